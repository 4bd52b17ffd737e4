#include "KorvoShared/VisibilityFlashModifier.h"

#include "Korvo/Component.h"
#include "Korvo/UpdateContext.h"

VisibilityFlashModifier::VisibilityFlashModifier(float onTime, float offTime)
    : m_onTime(onTime)
    , m_offTime(offTime)
    , m_countdown(0)
{
}

void VisibilityFlashModifier::modify(engine::UpdateContext* context, engine::Component* target)
{
    m_countdown -= context->dt;
    // Written so that a NaN countdown waits too.
    if (!(m_countdown < 0))
        return;
    // The overshoot below 0 is dropped, not carried over.
    if (target->isVisible()) {
        target->setVisible(false);
        m_countdown = m_offTime;
    } else {
        target->setVisible(true);
        m_countdown = m_onTime;
    }
}
