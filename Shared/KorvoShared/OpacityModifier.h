#pragma once

#include "Korvo/Modifier.h"
#include "Korvo/Object.h"

// Pulses the target's alpha between min and max, once per period.
class OpacityModifier : public engine::Modifier, public engine::Object {
public:
    OpacityModifier();
    // time is the clock's start value, which sets the starting phase.
    OpacityModifier(float period, float min, float max, float time = 0);

    void modify(engine::UpdateContext* context, engine::Component* target) override;
    virtual void setPulse(float period, float min, float max);

private:
    float m_period;
    float m_min;
    float m_max;
    float m_time;
};
