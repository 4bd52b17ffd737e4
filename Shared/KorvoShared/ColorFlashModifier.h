#pragma once

#include "Korvo/Color.h"
#include "Korvo/Modifier.h"
#include "Korvo/Object.h"

// Tints the target with a colour that pulses between black and the flash
// colour (its alpha unused), once per period.
class ColorFlashModifier : public engine::Modifier, public engine::Object {
public:
    ColorFlashModifier();
    // time is the clock's start value, which sets the starting phase.
    ColorFlashModifier(float period, const engine::Color& color, float time = 0);

    void modify(engine::UpdateContext* context, engine::Component* target) override;
    virtual void setFlash(float period, const engine::Color& color);

private:
    float m_period;
    engine::Color m_color;
    float m_time;
};
