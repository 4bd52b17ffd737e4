#include "KorvoShared/OpacityModifier.h"

#include "Korvo/Component.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Periodic.h"

OpacityModifier::OpacityModifier()
    : OpacityModifier(0, 0, 0, 0)
{
}

OpacityModifier::OpacityModifier(float period, float min, float max, float time)
    : m_period(period)
    , m_min(min)
    , m_max(max)
    , m_time(time)
{
}

void OpacityModifier::modify(engine::UpdateContext* context, engine::Component* target)
{
    m_time += context->dt;
    target->setAlpha(periodic::pulse(m_period, m_time, m_min, m_max));
}

void OpacityModifier::setPulse(float period, float min, float max)
{
    m_period = period;
    m_min = min;
    m_max = max;
}
