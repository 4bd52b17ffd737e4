#include "KorvoShared/SlideTransition.h"

#include "Korvo/Component.h"

SlideTransition::SlideTransition(float duration)
    : Transition(duration)
    , m_from(0, 0)
    , m_to(0, 0)
{
}

void SlideTransition::setPositions(const engine::Vector2<float>& from, const engine::Vector2<float>& to)
{
    m_from = from;
    m_to = to;
}

void SlideTransition::apply()
{
    if (!m_target)
        return;
    m_target->setAlpha(1);
    engine::Vector2<float> offset = m_to - m_from;
    offset *= m_progress;
    m_target->setPosition(m_from + offset);
}
