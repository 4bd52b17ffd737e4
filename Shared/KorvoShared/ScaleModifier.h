#pragma once

#include "Korvo/Modifier.h"
#include "Korvo/Object.h"

// Pulses the target's scale on each axis between its min and max; both axes
// share one clock and differ in period and range.
class ScaleModifier : public engine::Modifier, public engine::Object {
public:
    ScaleModifier();
    // time is the clock's start value, which sets the starting phase.
    ScaleModifier(
        float periodX, float minX, float maxX, float periodY, float minY, float maxY, float time = 0);

    void modify(engine::UpdateContext* context, engine::Component* target) override;
    virtual void setX(float period, float min, float max);
    virtual void setY(float period, float min, float max);

private:
    float m_periodX;
    float m_periodY;
    float m_minX;
    float m_maxX;
    float m_minY;
    float m_maxY;
    float m_time;
};
