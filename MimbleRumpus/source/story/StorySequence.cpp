#include "story/StorySequence.h"

#include "story/DialogAction.h"
#include "story/EventAction.h"
#include "story/IStoryStage.h"
#include "story/ImageAction.h"
#include "story/LayoutAction.h"
#include "story/PauseAction.h"
#include "story/SoundAction.h"
#include "story/StoryAction.h"
#include "story/WaitEventAction.h"

#include "Korvo/Container.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Params.h"
#include "KorvoShared/MasterDocHandler.h"
#include "KorvoShared/TextTyper.h"
#include "view/Theme.h"

namespace {

using MakeReader
    = SubDocHandler* (*)(const std::string&, MasterDocHandler*, const engine::Params&, StorySequence*);

template <class Reader>
SubDocHandler* makeReader(const std::string& tag, MasterDocHandler* master, const engine::Params& attributes,
    StorySequence* sequence)
{
    return new Reader(tag, master, attributes, sequence);
}

// The action elements and their readers; each reader appends its action.
const struct {
    const char* tag;
    MakeReader make;
} kActionReaders[] = {
    { "dialog", makeReader<DialogAction::DialogActionDocHandler> },
    { "pause", makeReader<PauseAction::PauseActionDocHandler> },
    { "waitEvent", makeReader<WaitEventAction::WaitEventActionDocHandler> },
    { "image", makeReader<ImageAction::ImageActionDocHandler> },
    { "layout", makeReader<LayoutAction::LayoutActionDocHandler> },
    { "event", makeReader<EventAction::EventActionDocHandler> },
    { "sound", makeReader<SoundAction::SoundActionDocHandler> },
};

} // namespace

// Reading

StorySequence::StorySequenceDocHandler::StorySequenceDocHandler(
    const std::string& tag, MasterDocHandler* master)
    : SubDocHandler(tag, master)
{
}

StorySequence::StorySequenceDocHandler::~StorySequenceDocHandler() = default;

void StorySequence::StorySequenceDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "sequence") {
        // An earlier sequence is dropped here: it was never initialised, so
        // none of its actions holds it.
        RefPtr<StorySequence> sequence = new StorySequence;
        sequence->setName(attributes.getString("name", "No Name"));
        const std::string theme = attributes.getString("theme", std::string());
        if (!theme.empty())
            sequence->loadTheme(theme);
        m_sequence = sequence;
        // No reader is pushed: the children of "sequence" come here.
        return;
    }
    for (const auto& reader : kActionReaders) {
        if (tag != reader.tag)
            continue;
        if (!m_sequence)
            throw engine::Exception("the action \"" + tag + "\" comes before any sequence");
        RefPtr<SubDocHandler> handler = reader.make(tag, m_master, attributes, m_sequence.get());
        m_master->pushHandler(handler.get());
        return;
    }
}

// The player

StorySequence::StorySequence()
    : m_index(0)
    , m_running(false)
    , m_done(false)
    , m_screen(nullptr)
{
}

StorySequence::~StorySequence()
{
    clear();
    m_typer = nullptr;
}

void StorySequence::init(IStoryStage* screen, TextTyper* typer)
{
    m_typer = typer;
    m_screen = screen;
    m_index = 0;
    m_running = false;
    m_done = false;
}

bool StorySequence::hasCurrent() const
{
    return m_index >= 0 && m_index < getActionCount();
}

void StorySequence::beginCurrent()
{
    // Held across the calls: an action may clear the sequence under itself.
    RefPtr<StoryAction> action = m_actions[static_cast<size_t>(m_index)];
    action->init(this);
    action->begin();
}

void StorySequence::start()
{
    m_index = 0;
    if (m_actions.empty())
        return;
    beginCurrent();
    m_running = true;
    m_done = false;
}

void StorySequence::update(engine::UpdateContext* context)
{
    if (!hasCurrent()) {
        if (m_running)
            m_done = true;
        m_running = false;
        return;
    }
    if (!m_running)
        return;
    RefPtr<StoryAction> action = m_actions[static_cast<size_t>(m_index)];
    action->update(context);
    if (action->isDone())
        next();
}

void StorySequence::next()
{
    ++m_index;
    if (hasCurrent()) {
        beginCurrent();
        return;
    }
    if (m_running)
        m_done = true;
    m_running = false;
}

void StorySequence::stop()
{
    if (hasCurrent()) {
        RefPtr<StoryAction> action = m_actions[static_cast<size_t>(m_index)];
        action->end();
    }
    m_running = false;
}

void StorySequence::onEvent(const std::string& name)
{
    if (!m_running || !hasCurrent())
        return;
    RefPtr<StoryAction> action = m_actions[static_cast<size_t>(m_index)];
    action->onEvent(name);
}

void StorySequence::clear()
{
    // The actions go last: the references they hold may be the last ones
    // to this sequence.
    std::vector<RefPtr<StoryAction>> actions;
    actions.swap(m_actions);
    m_theme = nullptr;
    m_screen = nullptr;
}

// What the actions use

void StorySequence::post(const std::string& name, const std::string& param)
{
    if (m_screen)
        m_screen->post(name, param);
}

void StorySequence::showImage(const std::string& dest, const std::string& img)
{
    engine::Surface* surface = m_theme ? m_theme->getImage(img) : nullptr;
    RefPtr<engine::Image> image = new engine::Image(surface);
    showComponent(dest, image.get());
}

void StorySequence::showComponent(const std::string& dest, engine::Component* component)
{
    engine::Container* container = m_screen ? m_screen->findStoryPlace(dest) : nullptr;
    if (!container)
        return;
    container->removeAllChildren();
    if (component)
        container->addChild(component);
}

std::string StorySequence::whyUnanswered(const std::string& action) const
{
    return m_screen ? m_screen->whyUnanswered(action) : std::string();
}

void StorySequence::reportElement(const std::string& element, const std::string& why)
{
    if (m_screen)
        m_screen->reportStoryElement(element, why);
}

Theme* StorySequence::getSoundTheme() const
{
    return m_screen ? m_screen->getMenuTheme() : nullptr;
}

// What the reader uses

void StorySequence::loadTheme(const std::string& path)
{
    RefPtr<Theme> theme = new Theme;
    m_theme = theme;
    theme->load(path);
}

void StorySequence::addAction(StoryAction* action)
{
    m_actions.push_back(RefPtr<StoryAction>(action));
}

StoryAction* StorySequence::getAction(int index) const
{
    return index >= 0 && index < getActionCount() ? m_actions[static_cast<size_t>(index)].get() : nullptr;
}
