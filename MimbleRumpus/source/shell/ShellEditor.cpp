#include "shell/ShellEditor.h"

#include "shell/MimbleRumpusApp.h"
#include "shell/PopupState.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "KorvoShared/BaseDocHandler.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/TextItem.h"
#include "editor/Editor.h"
#include "editor/EditorScreen.h"
#include "editor/ParamEditDialog.h"
#include "io/LevelManifest.h"
#include "io/MonsterManifest.h"
#include "view/Theme.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The name a level file gives itself (its root's "name"); empty when the
// file does not read.
class LevelNameReader : public BaseDocHandler {
public:
    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        if (tag == "level" && !m_seen) {
            m_name = attributes.getString("name", std::string());
            m_seen = true;
        }
    }
    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
    bool m_seen = false;
};

std::string levelName(const std::string& path)
{
    RefPtr<LevelNameReader> reader = new LevelNameReader;
    try {
        engine::Engine::getInstance()->parseXml(path, reader.get());
    } catch (const engine::Exception& e) {
        engine::Engine::getInstance()->errorPrintf("Level %s: %s\n", path.c_str(), e.what());
        return std::string();
    }
    return reader->getName();
}

} // namespace

ShellEditor::ShellEditor(MimbleRumpusApp& app)
    : m_app(app)
    , m_paramsTime(0)
{
}

ShellEditor::~ShellEditor() = default;

void ShellEditor::release()
{
    m_editor = nullptr;
    m_editorScreen = nullptr;
    m_levelParamsDialog = nullptr;
}

void ShellEditor::checkMapConversion(int mode)
{
    GenericScreen* converter = m_app.getScreens().getMapConverter();
    auto* box = dynamic_cast<EditBox*>(m_app.getScreens().findItem(converter, "editBox"));
    auto* info = dynamic_cast<TextItem*>(m_app.getScreens().findItem(converter, "mapConvertInfo"));
    // The number the box begins with, like "%d" would read it; 0 without one.
    int level = 0;
    if (box) {
        const char* text = box->getText().c_str();
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (end != text && errno == 0 && value >= INT_MIN && value <= INT_MAX)
            level = static_cast<int>(value);
    }
    m_app.getLevelManifest().load(
        mode != 0 ? MimbleRumpusApp::kRetroManifestPath : MimbleRumpusApp::kNormalManifestPath);
    const int entry = m_app.getLevelManifest().findLevelEntry(level);
    const std::string text
        = entry >= 0 ? m_app.getLevelManifest().getEntryPath(entry) : std::string("bad entry");
    if (info)
        info->setString(text);
    // The file alone says little: the level's number in its mode and its
    // name go above it.
    if (auto* named = dynamic_cast<TextItem*>(m_app.getScreens().findItem(converter, "mapConvertLevel"))) {
        const int kind = entry >= 0 ? m_app.getLevelManifest().getEntryKind(entry) : -1;
        std::string title;
        if (kind == LevelManifestEntry::LEVEL || kind == LevelManifestEntry::BONUS) {
            title = std::string(mode != 0 ? "Retro" : "Adventure") + " level " + std::to_string(level);
            const std::string name = levelName(text);
            if (!name.empty())
                title += ": " + name;
        }
        named->setString(title);
    }
}

void ShellEditor::openMapConverter()
{
    // Each look-up starts afresh: a number typed now is not added to the
    // last one, and no answer to it is shown yet.
    GenericScreen* converter = m_app.getScreens().getMapConverter();
    if (auto* box = dynamic_cast<EditBox*>(m_app.getScreens().findItem(converter, "editBox")))
        box->setText(std::string());
    for (const char* name : { "mapConvertLevel", "mapConvertInfo" })
        if (auto* text = dynamic_cast<TextItem*>(m_app.getScreens().findItem(converter, name)))
            text->setString(std::string());
    m_app.changeState(new PopupState(&m_app, m_app.getScreens().getMapConverter(), m_app.getCurrentState()));
}

template <class T> void ShellEditor::makeDialog(RefPtr<T>& dialog, const char* layout)
{
    dialog = new T;
    if (!dialog->load(layout))
        engine::Engine::getInstance()->errorPrintf("Unable to load the screen layout %s\n", layout);
    RefPtr<Transition> fade = new FadeTransition(0.1f);
    dialog->setTransitions(fade, fade);
    dialog->m_actionSignal.connect(&m_app, &MimbleRumpusApp::onScreenEvent);
}

Editor* ShellEditor::ensureEditor()
{
    if (m_editor)
        return m_editor.get();
    m_editorScreen = new EditorScreen();
    RefPtr<Transition> fade = new FadeTransition(0.3f);
    m_editorScreen->setTransitions(fade, fade);
    // The editor connects first and so hears its screen's commands before
    // the state machine does: a save is written before a try is offered.
    m_editor = new Editor(m_editorScreen.get());
    m_editorScreen->m_actionSignal.connect(&m_app, &MimbleRumpusApp::onScreenEvent);
    // A manifest of its own: a try loads the application's again, which
    // must not pull entries from under the editor's spawners.
    RefPtr<MonsterManifest> monsters = new MonsterManifest;
    if (!monsters->load("res/monsters/monsterManifest.xml"))
        engine::Engine::getInstance()->errorPrintf("Unable to load the monster manifest for the editor\n");
    m_editor->setMonsterManifest(monsters);
    m_editor->setMimbleTheme(m_app.getMimbleTheme());
    m_editor->useTheme(std::string());
    // The editor opens in the mode its panel shows chosen, with that mode's
    // palette and help.
    m_editor->onScreenCommand(m_editorScreen->getMainSelection());

    makeDialog(m_levelParamsDialog, "res/themes/editor/levelParams.xml");
    makeDialog(m_objectParamsDialog, "res/themes/editor/objectParams.xml");
    return m_editor.get();
}

void ShellEditor::openObjectParams()
{
    if (!m_editor || !m_objectParamsDialog)
        return;
    engine::Params params;
    std::string title;
    std::string hint;
    if (!m_editor->getObjectParams(params, title, hint))
        return;
    m_objectParamsDialog->setParams(params, title, hint);
    m_app.changeState(new PopupState(&m_app, m_objectParamsDialog, m_app.getCurrentState()));
}

bool ShellEditor::applyObjectParams(bool accepted)
{
    if (!m_editor)
        return true;
    if (!accepted || !m_objectParamsDialog) {
        m_editor->cancelObjectParams();
        return true;
    }
    std::string why;
    std::string which;
    if (m_editor->setObjectParams(m_objectParamsDialog->getChanges(), &why, &which))
        return true;
    m_objectParamsDialog->showSetting(which);
    m_objectParamsDialog->showProblem(why);
    return false;
}

void ShellEditor::openLevelParams()
{
    if (!m_editor || !m_levelParamsDialog)
        return;
    engine::Params params;
    m_editor->getLevelParams(params);
    m_paramsTime = params.getInt("time", 0);
    m_paramsType = params.getString("type", "normal");
    m_paramsName = params.getString("name", "");
    if (auto* name = dynamic_cast<EditBox*>(m_app.getScreens().findItem(m_levelParamsDialog, "paramName"))) {
        // Typing stops at what a name may have; a longer name from a file is
        // shown whole, never cut, and refused only when changed.
        name->setMaxLength(std::max(Editor::kMaxNameLength, static_cast<int>(m_paramsName.size())));
        name->setText(m_paramsName);
    }
    showLevelParamsProblem(std::string());
    if (auto* bonus = dynamic_cast<CheckBox*>(m_app.getScreens().findItem(m_levelParamsDialog, "paramBonus")))
        bonus->setChecked(m_paramsType == "bonus");
    stepLevelParamsTime(0);
    m_app.changeState(new PopupState(&m_app, m_levelParamsDialog, m_app.getCurrentState()));
}

void ShellEditor::showLevelParamsProblem(const std::string& text)
{
    if (auto* problem
        = dynamic_cast<TextItem*>(m_app.getScreens().findItem(m_levelParamsDialog, "problemText")))
        problem->setString(text);
}

void ShellEditor::stepLevelParamsTime(int seconds)
{
    // A level's clock as the level files hold it: whole seconds, 0 to 999.
    m_paramsTime = std::clamp(m_paramsTime + seconds, 0, 999);
    if (auto* time = dynamic_cast<TextItem*>(m_app.getScreens().findItem(m_levelParamsDialog, "paramTime")))
        time->setString(std::to_string(m_paramsTime));
}

bool ShellEditor::applyLevelParams()
{
    if (!m_editor || !m_levelParamsDialog)
        return true;
    engine::Params params;
    m_editor->getLevelParams(params);
    auto* name = dynamic_cast<EditBox*>(m_app.getScreens().findItem(m_levelParamsDialog, "paramName"));
    if (name && name->getText() != m_paramsName) {
        const std::string why = Editor::checkLevelName(name->getText());
        if (!why.empty()) {
            showLevelParamsProblem(why);
            return false;
        }
        params.set("name", name->getText());
    }
    if (auto* bonus
        = dynamic_cast<CheckBox*>(m_app.getScreens().findItem(m_levelParamsDialog, "paramBonus"))) {
        // A type the box does not name stays unless the box makes it a
        // bonus level.
        if (bonus->isChecked())
            params.set("type", "bonus");
        else
            params.set("type", m_paramsType == "bonus" ? "normal" : m_paramsType);
    }
    params.setInt("time", m_paramsTime);
    m_editor->setLevelParams(params);
    return true;
}
