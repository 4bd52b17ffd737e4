#pragma once

#include "Korvo/Modifier.h"
#include "Korvo/Object.h"
#include "Korvo/Vector2.h"

// Wobbles the target around its own path: each update moves it by the change
// of a sine offset, so it composes with any other movement and the target
// always sits exactly the current offset away from where it would be.
class WaveModifier : public engine::Modifier, public engine::Object {
public:
    // Periods 1, amplitudes 0.
    WaveModifier();
    // A period of exactly 0 becomes 1 second. time is the clock's start value,
    // which sets the starting phase.
    WaveModifier(float periodX, float periodY, float amplitudeX, float amplitudeY, float time = 0);

    void modify(engine::UpdateContext* context, engine::Component* target) override;
    virtual void setX(float period, float amplitude);
    virtual void setY(float period, float amplitude);

private:
    float m_periodX;
    float m_periodY;
    float m_amplitudeX;
    float m_amplitudeY;
    float m_time;
    engine::Vector2<float> m_lastOffset;
};
