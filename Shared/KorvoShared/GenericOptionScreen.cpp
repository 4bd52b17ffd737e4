#include "KorvoShared/GenericOptionScreen.h"

#include "KorvoShared/CheckBox.h"
#include "KorvoShared/GenericApplication.h"
#include "KorvoShared/GenericGameOptions.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/Engine.h"
#include "Korvo/StringUtil.h"

namespace {

// A box for a sound feature the machine lacks cannot be clicked and shows
// unchecked and dimmed; the stored option keeps its value.
void showAvailability(CheckBox* box, bool available, bool enabled)
{
    if (!box)
        return;
    box->setMouseEnabled(available);
    box->setChecked(available && enabled);
    box->setAlpha(available ? 1.0f : 0.8f);
}

} // namespace

GenericOptionScreen::GenericOptionScreen()
    : m_options(nullptr)
    , m_app(nullptr)
    , m_actionsConnected(false)
{
}

GenericOptionScreen::~GenericOptionScreen() = default;

void GenericOptionScreen::init(GenericApplication* app, GenericGameOptions* options)
{
    m_app = app;
    m_options = options;

    auto* sound = dynamic_cast<CheckBox*>(findItem("soundOptionCheck"));
    showAvailability(sound, app && app->isSoundAvailable(), options && options->isSoundEnabled());
    auto* music = dynamic_cast<CheckBox*>(findItem("musicOptionCheck"));
    showAvailability(music, app && app->isMusicAvailable(), options && options->isMusicEnabled());

    engine::Engine* engine = engine::Engine::getInstance();
    if (auto* fullScreen = dynamic_cast<CheckBox*>(findItem("fullScreenOptionCheck"))) {
        // The mode may have been switched elsewhere (Alt-Return): the
        // options follow it; the next save stores it.
        const bool on = engine->isFullscreen();
        fullScreen->setChecked(on);
        if (options)
            options->setFullScreen(on);
    }

    // Through the virtual slot, so a derived screen gets every action; once,
    // or each action would arrive as often as init ran.
    if (!m_actionsConnected) {
        m_actionSignal.connect(this, &GenericOptionScreen::handleAction);
        m_actionsConnected = true;
    }

    if (auto* version = dynamic_cast<TextItem*>(findItem("VersionText"))) {
        std::string text;
        engine::stringPrintf(text, "Version %s", engine->getVersion().c_str());
        version->setString(text);
    }
}

void GenericOptionScreen::handleAction(const std::string& action)
{
    if (!m_options)
        return;
    // A click has flipped its box before the action arrives, a mapped key
    // has not: the stored option is the old choice either way, so the new
    // one is its opposite, and the box is made to show it.
    if (action == "toggleSound") {
        auto* box = dynamic_cast<CheckBox*>(findItem("soundOptionCheck"));
        // A box for a feature the machine lacks takes no key either.
        if (!box || !box->isMouseEnabled())
            return;
        m_options->setSoundEnabled(!m_options->isSoundEnabled());
        box->setChecked(m_options->isSoundEnabled());
        if (m_app)
            m_app->setSoundEnabled(m_options->isSoundEnabled());
    } else if (action == "toggleMusic") {
        auto* box = dynamic_cast<CheckBox*>(findItem("musicOptionCheck"));
        if (!box || !box->isMouseEnabled())
            return;
        m_options->setMusicEnabled(!m_options->isMusicEnabled());
        box->setChecked(m_options->isMusicEnabled());
        if (m_app)
            m_app->setMusicEnabled(m_options->isMusicEnabled());
    } else if (action == "toggleFullScreen") {
        auto* box = dynamic_cast<CheckBox*>(findItem("fullScreenOptionCheck"));
        if (!box)
            return;
        m_options->setFullScreen(!m_options->isFullScreen());
        box->setChecked(m_options->isFullScreen());
        engine::Engine::getInstance()->setFullscreen(m_options->isFullScreen());
    } else {
        return;
    }
    if (!m_options->save())
        engine::Engine::getInstance()->errorPrintf("The options could not be saved.\n");
}
