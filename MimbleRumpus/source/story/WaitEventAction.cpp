#include "story/WaitEventAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"

WaitEventAction::WaitEventActionDocHandler::WaitEventActionDocHandler(const std::string& tag,
    MasterDocHandler* master, const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<WaitEventAction> action = new WaitEventAction;
    action->m_preAction = attributes.getString("preAction", std::string());
    action->m_waitAction = attributes.getString("waitAction", std::string());
    sequence->addAction(action.get());
}

WaitEventAction::WaitEventAction()
    : m_done(false)
{
}

WaitEventAction::~WaitEventAction() = default;

void WaitEventAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
    m_done = false;
}

void WaitEventAction::begin()
{
    m_sequence->post(m_preAction, std::string());
    m_done = false;
}

void WaitEventAction::end()
{
}

void WaitEventAction::update(engine::UpdateContext*)
{
}

bool WaitEventAction::isDone()
{
    return m_done;
}

void WaitEventAction::onEvent(const std::string& name)
{
    if (name == m_waitAction)
        m_done = true;
}
