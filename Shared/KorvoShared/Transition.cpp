#include "KorvoShared/Transition.h"

#include "Korvo/UpdateContext.h"

#include <cassert>

Transition::Transition(float duration)
    : m_target(nullptr)
    , m_direction(TRANSITION_FORWARD)
    , m_progress(0)
    , m_duration(duration)
    , m_remaining(0)
    , m_done(true)
{
    // A sweep of no length has no progress to show and would never end.
    assert(duration > 0);
}

void Transition::modify(engine::UpdateContext* context, engine::Component*)
{
    if (m_done)
        return;
    m_remaining -= context->dt;
    if (m_remaining < 0)
        m_remaining = 0;
    const bool forward = m_direction == TRANSITION_FORWARD;
    m_progress = forward ? 1 - m_remaining / m_duration : m_remaining / m_duration;
    const bool finished = m_progress == (forward ? 1.0f : 0.0f);
    apply();
    if (finished)
        m_done = true;
}

void Transition::setTarget(engine::Component* target)
{
    m_target = target;
}

void Transition::setProgress(float progress)
{
    m_progress = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
    m_remaining = remainingFromProgress();
    apply();
    if (!m_done && m_progress == (m_direction == TRANSITION_FORWARD ? 1.0f : 0.0f))
        m_done = true;
}

void Transition::start(int32_t direction)
{
    if (m_done) {
        m_direction = direction;
        m_remaining = m_duration;
        m_progress = 0;
        m_done = false;
    } else if (direction != m_direction) {
        m_direction = direction;
        m_remaining = remainingFromProgress();
    }
}

bool Transition::isDone()
{
    return m_done;
}

float Transition::remainingFromProgress() const
{
    return m_direction == TRANSITION_FORWARD ? (1 - m_progress) * m_duration : m_progress * m_duration;
}
