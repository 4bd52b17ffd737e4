#include "story/WaitEventAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"
#include "Korvo/StringUtil.h"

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
    // A wait that nothing on the screen can answer would hold the story
    // until Escape: it is said once and played as answered.
    const std::string why = m_sequence->whyUnanswered(m_waitAction);
    if (why.empty())
        return;
    std::string element;
    engine::stringPrintf(element, "action %d, <waitEvent preAction=\"%s\" waitAction=\"%s\"/>",
        m_sequence->getIndex() + 1, m_preAction.c_str(), m_waitAction.c_str());
    m_sequence->reportElement(element, why);
    m_done = true;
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
