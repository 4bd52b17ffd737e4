#pragma once

#include "Korvo/Modifier.h"
#include "Korvo/Object.h"

// Blinks the target: shown for onTime seconds, hidden for offTime. The first
// update after attaching toggles the target at once.
class VisibilityFlashModifier : public engine::Modifier, public engine::Object {
public:
    VisibilityFlashModifier(float onTime, float offTime);

    void modify(engine::UpdateContext* context, engine::Component* target) override;

private:
    float m_onTime;
    float m_offTime;
    float m_countdown;
};
