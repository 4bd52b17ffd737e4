#include "shell/EditorStates.h"

#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Keys.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ScreenMgr.h"
#include "editor/Editor.h"
#include "editor/EditorRules.h"
#include "editor/EditorScreen.h"
#include "io/MonsterManifest.h"
#include "level/GameMgr.h"
#include "view/GameMusicPlayer.h"
#include "view/Theme.h"

namespace {

const char* const kMonsterManifest = "res/monsters/monsterManifest.xml";

} // namespace

// Editor

EditorState::EditorState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
{
}

void EditorState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (GameMusicPlayer* music = app.getMusicPlayer())
        music->stop();
    Editor* editor = app.getShellEditor().ensureEditor();
    editor->setKeysEnabled(true);
    app.getScreenMgr()->queueScreen(app.getShellEditor().getEditorScreen(), 0.0f);
    // The level under edit stays across the map converter and a try.
    if (!editor->hasLevel())
        editor->newLevel();
}

void EditorState::exit()
{
    if (Editor* editor = m_app->getShellEditor().getEditor())
        editor->setKeysEnabled(false);
}

void EditorState::onKeyDown(int key)
{
    if (key == engine::KEY_C)
        m_app->getShellEditor().openMapConverter();
}

void EditorState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    Editor* editor = app.getShellEditor().getEditor();
    if (!editor)
        return;
    if (event == "editorExit") {
        if (!editor->canLeave())
            return;
        // showMainMenu would also reset the hero's speed, which the editor
        // leaves as it is.
        if (app.getMusicPlayer() && app.getMenuTheme())
            app.getMusicPlayer()->playClip(app.getMenuTheme()->pickRandomMusicClip());
        app.changeState(new MenuState(&app));
    } else if (event == "editorPlay") {
        if (!editor->canLeave())
            return;
        // A try plays the level as it stands on the board, not as it was
        // last saved; a file the board did not come from is never replaced
        // for a try, and a save that does not happen says why on the status
        // line.
        if (editor->hasLevel() && !editor->saveForTry())
            return;
        if (editor->getLevelPath().empty())
            return;
        // The dialog takes the editor's place and paints only its words:
        // the menu's backdrop goes under it, as under every dialog of the
        // menus, or each frame of its slide would stay on the screen.
        if (engine::Container* background = app.getMenuBackground())
            background->setVisible(true);
        app.getScreenMgr()->queueScreen(m_screens.getEditModeChooser(), 0.0f);
    } else if (event == "editTryCancel") {
        app.getScreenMgr()->queueScreen(app.getShellEditor().getEditorScreen(), 0.0f);
    } else if (event == "editObjectParams") {
        app.getShellEditor().openObjectParams();
    } else if (event == "editLevelParams") {
        app.getShellEditor().openLevelParams();
    } else if (event == "editTryModeNormal") {
        app.changeState(new EditorTryLevelState(&app, GAME_MODE_NORMAL));
    } else if (event == "editTryModeRetro") {
        app.changeState(new EditorTryLevelState(&app, GAME_MODE_RETRO));
    }
}

// Editor try level

EditorTryLevelState::EditorTryLevelState(MimbleRumpusApp* app, GameMode mode)
    : MimbleRumpusAppState(app)
    , m_mode(mode)
{
}

void EditorTryLevelState::enter()
{
    MimbleRumpusApp& app = *m_app;
    engine::Engine* engine = engine::Engine::getInstance();
    MonsterManifest* monsters = app.ensureMonsterManifest();
    if (!monsters->load(kMonsterManifest))
        engine->errorPrintf("Unable to load the monster manifest %s\n", kMonsterManifest);

    // The manager of an earlier game goes as a new game's does: its HUD and
    // start screens first, so that only one HUD is ever shown.
    app.retireGameMgr();
    GameMgr* mgr = app.makeGameMgr(m_mode);
    const char* manifest = m_mode == GAME_MODE_RETRO ? MimbleRumpusApp::kRetroManifestPath
                                                     : MimbleRumpusApp::kNormalManifestPath;
    if (!app.getLevelManifest().load(manifest))
        engine->errorPrintf("Unable to load the level manifest %s\n", manifest);

    Editor* editor = app.getShellEditor().getEditor();
    const std::string themePath = editor && !editor->getEditorThemePath().empty()
        ? editor->getEditorThemePath()
        : std::string(Editor::kDefaultThemePath);
    app.loadLevelTheme(themePath);
    mgr->setMimbleTheme(app.getMimbleTheme());
    mgr->setMonsterManifest(monsters);
    mgr->getBanners().createHud("res/screenLayouts/normalGameHUD.xml");
    mgr->getBanners().loadLevelStartScreens();

    app.setLevelNumber(MimbleRumpusApp::kTriedLevel);
    app.setManifestIndex(MimbleRumpusApp::kTriedLevel);
}

void EditorTryLevelState::update(engine::UpdateContext* context)
{
    MimbleRumpusApp& app = *m_app;
    Editor* editor = app.getShellEditor().getEditor();
    GameMgr* mgr = app.getGameMgr();
    const std::string path = editor ? editor->getLevelPath() : std::string();
    if (!mgr || path.empty() || !mgr->loadLevel(path)) {
        engine::Engine::getInstance()->errorPrintf(
            "The edited level %s could not be loaded; back to the editor.\n", path.c_str());
        // Back to the editor with the reason, the level under edit as it was.
        if (mgr) {
            mgr->clearLevel();
            mgr->clearDecos();
        }
        if (editor)
            editor->setStatus("Not played: "
                + (mgr && !mgr->getLoadProblem().empty() ? editorrules::shownProblem(mgr->getLoadProblem())
                                                         : Editor::shownPath(path)));
        app.endTriedLevel();
        return;
    }
    mgr->update(context);
    app.changeState(new GameplayState(&app));
}
