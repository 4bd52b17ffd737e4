#include "story/SoundAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"
#include "view/Theme.h"

SoundAction::SoundActionDocHandler::SoundActionDocHandler(const std::string& tag, MasterDocHandler* master,
    const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<SoundAction> action = new SoundAction;
    action->m_name = attributes.getString("name", std::string());
    sequence->addAction(action.get());
}

SoundAction::SoundAction()
    : m_done(false)
{
}

SoundAction::~SoundAction() = default;

void SoundAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
}

void SoundAction::begin()
{
    if (Theme* theme = m_sequence->getSoundTheme())
        theme->playSound(m_name, 1.0f, 1.0f);
    m_done = true;
}

void SoundAction::end()
{
}

void SoundAction::update(engine::UpdateContext*)
{
}

bool SoundAction::isDone()
{
    return m_done;
}
