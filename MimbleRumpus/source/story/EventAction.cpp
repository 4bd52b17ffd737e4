#include "story/EventAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"

EventAction::EventActionDocHandler::EventActionDocHandler(const std::string& tag, MasterDocHandler* master,
    const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<EventAction> action = new EventAction;
    action->m_action = attributes.getString("action", std::string());
    action->m_param = attributes.getString("param", std::string());
    sequence->addAction(action.get());
}

EventAction::EventAction()
    : m_done(false)
{
}

EventAction::~EventAction() = default;

void EventAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
    m_done = false;
}

void EventAction::begin()
{
    m_sequence->post(m_action, m_param);
    m_done = true;
}

void EventAction::end()
{
}

void EventAction::update(engine::UpdateContext*)
{
}

bool EventAction::isDone()
{
    return m_done;
}
