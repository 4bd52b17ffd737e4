#include "screens/MimbleRumpusOptionScreen.h"

#include "io/StringTable.h"
#include "io/TextFormat.h"
#include "progress/MimbleRumpusGameOptions.h"

#include "KorvoShared/CheckBox.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/Engine.h"

MimbleRumpusOptionScreen::MimbleRumpusOptionScreen()
    : m_gameOptions(nullptr)
    , m_app(nullptr)
{
}

MimbleRumpusOptionScreen::~MimbleRumpusOptionScreen() = default;

void MimbleRumpusOptionScreen::setup(
    GenericApplication* app, MimbleRumpusGameOptions* options, const StringTable* strings)
{
    m_app = app;
    m_gameOptions = options;
    init(app, options);
    if (options) {
        if (auto* box = dynamic_cast<CheckBox*>(findItem("mouseEnabledCheck")))
            box->setChecked(options->isMouseEnabled());
        if (auto* box = dynamic_cast<CheckBox*>(findItem("tipsEnabledCheck")))
            box->setChecked(options->isTipsEnabled());
        if (auto* box = dynamic_cast<CheckBox*>(findItem("helperArrowsCheck")))
            box->setChecked(options->isHelperArrowsEnabled());
    }
    auto* revision = dynamic_cast<TextItem*>(findItem("revNumber"));
    if (revision && strings)
        revision->setString(
            formatText(strings->getString("versionFormat"), engine::Engine::getInstance()->getVersion()));
}

void MimbleRumpusOptionScreen::handleAction(const std::string& action)
{
    const char* boxName = nullptr;
    void (MimbleRumpusGameOptions::*set)(bool) = nullptr;
    bool (MimbleRumpusGameOptions::*get)() = nullptr;
    if (action == "toggleMouse") {
        boxName = "mouseEnabledCheck";
        set = &MimbleRumpusGameOptions::setMouseEnabled;
        get = &MimbleRumpusGameOptions::isMouseEnabled;
    } else if (action == "toggleTips") {
        boxName = "tipsEnabledCheck";
        set = &MimbleRumpusGameOptions::setTipsEnabled;
        get = &MimbleRumpusGameOptions::isTipsEnabled;
    } else if (action == "toggleHelperArrows") {
        boxName = "helperArrowsCheck";
        set = &MimbleRumpusGameOptions::setHelperArrowsEnabled;
        get = &MimbleRumpusGameOptions::isHelperArrowsEnabled;
    } else {
        GenericOptionScreen::handleAction(action);
        return;
    }
    auto* box = dynamic_cast<CheckBox*>(findItem(boxName));
    if (!box || !m_gameOptions)
        return;
    // A click has flipped the box already, a mapped key has not: the new
    // choice is the opposite of the stored one, and the box shows it.
    const bool on = !(m_gameOptions->*get)();
    (m_gameOptions->*set)(on);
    box->setChecked(on);
    if (!m_gameOptions->save())
        engine::Engine::getInstance()->errorPrintf("The options could not be saved.\n");
}
