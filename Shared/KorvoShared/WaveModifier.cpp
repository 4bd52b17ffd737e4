#include "KorvoShared/WaveModifier.h"

#include "Korvo/Component.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Periodic.h"

WaveModifier::WaveModifier()
    : WaveModifier(1, 1, 0, 0, 0)
{
}

WaveModifier::WaveModifier(float periodX, float periodY, float amplitudeX, float amplitudeY, float time)
    : m_periodX(periodX == 0 ? 1.0f : periodX)
    , m_periodY(periodY == 0 ? 1.0f : periodY)
    , m_amplitudeX(amplitudeX)
    , m_amplitudeY(amplitudeY)
    , m_time(time)
    , m_lastOffset(0, 0)
{
}

void WaveModifier::modify(engine::UpdateContext* context, engine::Component* target)
{
    m_time += context->dt;
    const engine::Vector2<float> offset(static_cast<float>(m_amplitudeX * periodic::sine(m_periodX, m_time)),
        static_cast<float>(m_amplitudeY * periodic::sine(m_periodY, m_time)));
    target->setPosition(target->getPosition() + (offset - m_lastOffset));
    m_lastOffset = offset;
}

void WaveModifier::setX(float period, float amplitude)
{
    m_periodX = period;
    m_amplitudeX = amplitude;
}

void WaveModifier::setY(float period, float amplitude)
{
    m_periodY = period;
    m_amplitudeY = amplitude;
}
