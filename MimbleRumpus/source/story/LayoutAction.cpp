#include "story/LayoutAction.h"

#include "story/StorySequence.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "KorvoShared/ScreenLayout.h"

LayoutAction::LayoutActionDocHandler::LayoutActionDocHandler(const std::string& tag, MasterDocHandler* master,
    const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<LayoutAction> action = new LayoutAction;
    action->m_dest = attributes.getString("dest", std::string());
    const std::string file = attributes.getString("file", std::string());
    action->m_layout = new ScreenLayout;
    if (!action->m_layout->load(file)) {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf("Story layout %s cannot be read\n", file.c_str());
    }
    sequence->addAction(action.get());
}

LayoutAction::LayoutAction()
    : m_done(false)
{
}

LayoutAction::~LayoutAction()
{
    m_layout = nullptr;
}

void LayoutAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
}

void LayoutAction::begin()
{
    m_sequence->showComponent(m_dest, m_layout.get());
    m_done = true;
}

void LayoutAction::end()
{
}

void LayoutAction::update(engine::UpdateContext*)
{
}

bool LayoutAction::isDone()
{
    return m_done;
}
