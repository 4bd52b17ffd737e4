#include "KorvoShared/ScaleModifier.h"

#include "Korvo/Component.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Periodic.h"

ScaleModifier::ScaleModifier()
    : ScaleModifier(0, 0, 0, 0, 0, 0, 0)
{
}

ScaleModifier::ScaleModifier(
    float periodX, float minX, float maxX, float periodY, float minY, float maxY, float time)
    : m_periodX(periodX)
    , m_periodY(periodY)
    , m_minX(minX)
    , m_maxX(maxX)
    , m_minY(minY)
    , m_maxY(maxY)
    , m_time(time)
{
}

void ScaleModifier::modify(engine::UpdateContext* context, engine::Component* target)
{
    m_time += context->dt;
    const float y = periodic::pulse(m_periodY, m_time, m_minY, m_maxY);
    const float x = periodic::pulse(m_periodX, m_time, m_minX, m_maxX);
    target->setScale(x, y);
}

void ScaleModifier::setX(float period, float min, float max)
{
    m_periodX = period;
    m_minX = min;
    m_maxX = max;
}

void ScaleModifier::setY(float period, float min, float max)
{
    m_periodY = period;
    m_minY = min;
    m_maxY = max;
}
