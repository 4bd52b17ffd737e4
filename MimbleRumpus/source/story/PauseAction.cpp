#include "story/PauseAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"

#include <cmath>

PauseAction::PauseActionDocHandler::PauseActionDocHandler(const std::string& tag, MasterDocHandler* master,
    const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<PauseAction> action = new PauseAction;
    action->m_time = attributes.getTime("time", 1.0f);
    // A time that is no number would never run out.
    if (std::isnan(action->m_time))
        action->m_time = 1.0f;
    sequence->addAction(action.get());
}

PauseAction::PauseAction()
    : m_running(false)
    , m_done(false)
    , m_remaining(0.0f)
    , m_time(0.0f)
{
}

PauseAction::~PauseAction() = default;

void PauseAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
    m_remaining = m_time;
    m_running = false;
    m_done = false;
}

void PauseAction::begin()
{
    m_running = true;
}

void PauseAction::end()
{
    m_running = false;
}

void PauseAction::update(engine::UpdateContext* context)
{
    if (!m_running)
        return;
    m_remaining -= context->dt;
    // Strictly below: a pause with exactly nothing left still takes a frame.
    if (m_remaining < 0.0f) {
        m_running = false;
        m_done = true;
    }
}

bool PauseAction::isDone()
{
    return m_done;
}

void PauseAction::onEvent(const std::string& name)
{
    if (name == "fastForwardStep")
        m_remaining = -1.0f;
}
