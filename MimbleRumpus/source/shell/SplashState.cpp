#include "shell/SplashState.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Scene.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/SlideTransition.h"
#include "io/MonsterManifest.h"
#include "io/StringTable.h"
#include "level/GameMgr.h"
#include "screens/HeroChooserScr.h"
#include "screens/HighScoreScreen.h"
#include "screens/LevelEndScrBonus.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/MapScreen.h"
#include "screens/MapScreenTrophy.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "screens/RetroEndScr.h"
#include "view/GameMusicPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

namespace {

RefPtr<Transition> fade(float seconds)
{
    return RefPtr<Transition>(new FadeTransition(seconds));
}

RefPtr<Transition> slide(float seconds, float x, float y)
{
    RefPtr<SlideTransition> transition = new SlideTransition(seconds);
    transition->setPositions(engine::Vector2<float>(x, y), engine::Vector2<float>(0.0f, 0.0f));
    return RefPtr<Transition>(transition.get());
}

// A theme, table or manifest that does not load is reported and the game
// goes on with what it has.
template <class Loader> void loadReported(const char* path, Loader load)
{
    try {
        load();
    } catch (const engine::Exception& e) {
        engine::Engine::getInstance()->errorPrintf("%s: %s", path, e.what());
    }
}

// A tally lives in the scene above the screen manager, hidden, deaf and not
// updated until the level-end state shows it.
void parkInScene(engine::Scene* scene, GenericScreen* screen)
{
    scene->addChild(screen);
    screen->disableInput();
    screen->setMask(4);
    screen->setVisible(false);
}

} // namespace

template <class T>
T* MimbleRumpusApp::makeScreen(
    RefPtr<T>& member, const char* layout, Transition* in, Transition* out, bool connect)
{
    member = new T;
    if (!member->load(layout))
        engine::Engine::getInstance()->errorPrintf("Unable to load the screen layout %s\n", layout);
    member->setTransitions(in, out);
    if (connect)
        member->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
    return member.get();
}

template <class T> T* MimbleRumpusApp::makeTally(RefPtr<T>& member, const char* layout, Transition* fade)
{
    member = new T(this);
    // The tally hears its own actions first: it credits its bonus before the
    // state machine moves on.
    member->init(layout);
    member->setTransitions(fade, fade);
    member->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
    return member.get();
}

MimbleRumpusApp::SplashState::SplashState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_countdown(0.0f)
{
}

void MimbleRumpusApp::SplashState::enter()
{
    m_countdown = 1.0f;
    m_app->m_screenMgr->queueScreen(m_app->m_splashScreen, 0.0f);
}

void MimbleRumpusApp::SplashState::exit()
{
}

void MimbleRumpusApp::SplashState::onEvent(const std::string&)
{
}

void MimbleRumpusApp::SplashState::update(engine::UpdateContext* context)
{
    m_countdown -= context->dt;
    if (m_app->m_screenMgr->isBusy())
        return;
    if (!(m_countdown < 0.0f))
        return;
    if (!runNextStep()) {
        engine::Engine::getInstance()->debugPrintf("Start-up complete.\n");
        m_app->showMainMenu();
    }
}

void MimbleRumpusApp::SplashState::setLoadBar(float fraction)
{
    engine::Image* bar = m_app->m_loadBar.get();
    if (!bar)
        return;
    const int right = static_cast<int>(static_cast<float>(m_app->m_loadBarWidth) * fraction);
    bar->setSourceRect(engine::Rect<int>(0, 0, right, m_app->m_loadBarHeight));
}

bool MimbleRumpusApp::SplashState::runNextStep()
{
    MimbleRumpusApp& app = *m_app;

    if (!app.m_menuTheme) {
        app.m_menuTheme = new Theme;
        loadReported("res/Themes/menuTheme.xml", [&] { app.m_menuTheme->load("res/Themes/menuTheme.xml"); });
        if (engine::Surface* background = app.m_menuTheme->getImage("menuBg")) {
            background->setPivotMode(0);
            RefPtr<engine::Image> image = new engine::Image(background);
            app.m_menuBackground->addChild(image);
        }
        app.m_menuBackground->setVisible(false);
        setLoadBar(0.1f);
    } else if (!app.m_mainMenu) {
        RefPtr<Transition> t = fade(0.5f);
        app.makeScreen(app.m_mainMenu, "res/screenLayouts/mainMenu.xml", t, t);
        // The editor entries never show: the container drops the group at its
        // next update, before the menu's first drawing.
        if (engine::Component* editGroup = app.findShellItem(app.m_mainMenu, "editGroup"))
            editGroup->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        setLoadBar(0.15f);
    } else if (!app.m_continuePrompt) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, -480.0f);
        app.makeScreen(app.m_continuePrompt, "res/screenLayouts/continuePrompt.xml", t, t);
        setLoadBar(0.2f);
    } else if (!app.m_postOnlinePrompt) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, -480.0f);
        app.makeScreen(app.m_postOnlinePrompt, "res/screenLayouts/postOnlinePrompt.xml", t, t);
        setLoadBar(0.225f);
    } else if (!app.m_userSelect) {
        RefPtr<Transition> t = slide(0.4f, 0.0f, -600.0f);
        app.makeScreen(app.m_userSelect, "res/screenLayouts/userSelect.xml", t, t);
        app.m_userSelect->init();
        RefPtr<Transition> entryFade = fade(0.2f);
        app.makeScreen(app.m_userEntry, "res/screenLayouts/userEntry.xml", entryFade, entryFade);
        RefPtr<Transition> deleteFade = fade(0.05f);
        app.makeScreen(
            app.m_userDeleteConfirm, "res/screenLayouts/userDeleteConfirm.xml", deleteFade, deleteFade);
        RefPtr<Transition> converterFade = fade(0.05f);
        app.makeScreen(
            app.m_mapConverter, "res/screenLayouts/mapConverter.xml", converterFade, converterFade);
        setLoadBar(0.25f);
    } else if (!app.m_menuStrings) {
        app.m_menuStrings = new StringTable;
        loadReported("res/menuAssets/menuStrings.xml",
            [&] { app.m_menuStrings->load("res/menuAssets/menuStrings.xml"); });
        setLoadBar(0.3f);
    } else if (!app.m_optionScreen) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, -480.0f);
        app.makeScreen(app.m_optionScreen, "res/screenLayouts/optionMenu.xml", t, t);
        app.m_optionScreen->setup(&app, app.m_options, app.m_menuStrings);
        setLoadBar(0.35f);
    } else if (!app.m_levelSetChooser) {
        app.makeScreen(app.m_levelSetChooser, "res/screenLayouts/levelChooser.xml",
            slide(0.3f, -640.0f, 0.0f), slide(0.3f, 640.0f, 0.0f));
        setLoadBar(0.0f);
    } else if (!app.m_restorePrompt) {
        RefPtr<Transition> t = fade(0.1f);
        app.makeScreen(app.m_restorePrompt, "res/screenLayouts/restoreGamePrompt.xml", t, t);
        setLoadBar(0.4f);
    } else if (!app.m_appQuitConfirm) {
        RefPtr<Transition> quitSlide = slide(0.2f, 0.0f, -480.0f);
        app.makeScreen(app.m_appQuitConfirm, "res/screenLayouts/appQuitConfirm.xml", quitSlide, quitSlide);
        RefPtr<Transition> exitSlide = slide(0.2f, 0.0f, -480.0f);
        app.makeScreen(app.m_gameExitConfirm, "res/screenLayouts/gameExitConfirm.xml", exitSlide, exitSlide);
        RefPtr<Transition> lockedSlide = slide(0.2f, 0.0f, -480.0f);
        app.makeScreen(
            app.m_retroLockedNotice, "res/screenLayouts/retroLockedNotice.xml", lockedSlide, lockedSlide);
        RefPtr<Transition> heroFade = fade(0.3f);
        app.makeScreen(app.m_heroUnlockNotice, "res/screenLayouts/heroUnlockNotify.xml", heroFade, heroFade);
        RefPtr<Transition> retroFade = fade(0.3f);
        app.makeScreen(
            app.m_retroUnlockNotice, "res/screenLayouts/retroUnlockNotify.xml", retroFade, retroFade);
        RefPtr<Transition> usersSlide = slide(0.2f, 0.0f, 480.0f);
        app.makeScreen(
            app.m_noMoreUsersNotice, "res/screenLayouts/noMoreUserNotify.xml", usersSlide, usersSlide);
        setLoadBar(0.4f);
    } else if (!app.m_newUserEntry) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, 480.0f);
        app.makeScreen(app.m_newUserEntry, "res/screenLayouts/newUserEntry.xml", t, t);
        setLoadBar(0.45f);
    } else if (!app.m_baseTheme) {
        app.m_baseTheme = new GameTheme;
        loadReported("res/Themes/baseTheme.xml", [&] { app.m_baseTheme->load("res/Themes/baseTheme.xml"); });
        setLoadBar(0.5f);
    } else if (!app.m_mimbleTheme) {
        app.m_mimbleTheme = new Theme;
        loadReported(
            "res/Themes/mimbleTheme.xml", [&] { app.m_mimbleTheme->load("res/Themes/mimbleTheme.xml"); });
        setLoadBar(0.6f);
    } else if (!app.m_gameScreen) {
        RefPtr<Transition> t = fade(0.3f);
        app.m_gameScreen = new GameScreen;
        app.m_gameScreen->setTransitions(t, t);
        app.m_gameScreen->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
        app.m_gameScreen->loadLayout("res/screenLayouts/normalGameLayout.xml");
        setLoadBar(0.7f);
    } else if (!app.m_highScoreScreen) {
        RefPtr<Transition> t = fade(0.3f);
        app.m_highScoreScreen = new HighScoreScreen;
        app.m_highScoreScreen->init("res/screenLayouts/highScoreScreen.xml");
        app.m_highScoreScreen->setTransitions(t, t);
        app.m_highScoreScreen->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
        app.makeScreen(app.m_highScoreResetConfirm, "res/screenLayouts/highScoreResetConfirm.xml",
            slide(0.3f, 0.0f, -480.0f), slide(0.3f, 0.0f, 480.0f));
        setLoadBar(0.75f);
    } else if (!app.m_heroChooser) {
        app.makeScreen(app.m_heroChooser, "res/screenLayouts/heroChooser.xml", slide(0.3f, -640.0f, 0.0f),
            slide(0.3f, 640.0f, 0.0f));
        app.m_heroChooser->refresh();
        setLoadBar(0.8f);
    } else if (!app.m_pauseMenu) {
        RefPtr<Transition> t = fade(0.4f);
        app.makeScreen(app.m_pauseMenu, "res/screenLayouts/pauseMenu.xml", t, t);
        setLoadBar(0.85f);
    } else if (!app.m_storyScreen) {
        RefPtr<Transition> t = fade(0.4f);
        app.makeScreen(app.m_storyScreen, "res/screenLayouts/storyScreen.xml", t, t);
        setLoadBar(0.9f);
    } else if (!app.m_editModeChooser) {
        app.makeScreen(app.m_editModeChooser, "res/screenLayouts/editModeChooser.xml",
            slide(0.3f, 0.0f, 480.0f), slide(0.3f, 0.0f, -480.0f));
        setLoadBar(0.95f);
    } else if (!app.m_mapScreen) {
        RefPtr<Transition> mapFade = fade(0.2f);
        app.m_mapScreen = new MapScreen;
        app.m_mapScreen->loadLayout("res/screenLayouts/mapScreenLayout.xml");
        app.m_mapScreen->setTransitions(mapFade, mapFade);
        app.m_mapScreen->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
        RefPtr<Transition> loadFade = fade(0.25f);
        app.makeScreen(
            app.m_levelLoadScreen, "res/screenLayouts/levelLoadScreen.xml", loadFade, loadFade, false);
        RefPtr<Transition> trophyFade = fade(0.25f);
        app.m_trophyMap = new MapScreenTrophy;
        app.m_trophyMap->loadLayout("res/screenLayouts/mapScreenTrophyLayout.xml");
        app.m_trophyMap->setTransitions(trophyFade, trophyFade);
        app.m_trophyMap->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
        setLoadBar(0.95f);
    } else if (!app.m_levelEndNormal) {
        app.makeTally(app.m_levelEndNormal, "res/screenLayouts/levelEndNormal.xml", fade(0.2f));
        parkInScene(app.m_scene, app.m_levelEndNormal);
        setLoadBar(1.0f);
    } else if (!app.m_retroEnd) {
        app.makeTally(app.m_retroEnd, "res/screenLayouts/gameEndRetro.xml", fade(0.4f));
        setLoadBar(1.0f);
    } else if (!app.m_levelEndBonus) {
        app.makeTally(app.m_levelEndBonus, "res/screenLayouts/levelEndBonus.xml", fade(0.2f));
        parkInScene(app.m_scene, app.m_levelEndBonus);
        setLoadBar(1.0f);
    } else if (!app.m_monsterManifest) {
        app.m_monsterManifest = new MonsterManifest;
        loadReported("res/monsters/monsterManifest.xml",
            [&] { app.m_monsterManifest->load("res/monsters/monsterManifest.xml"); });
        setLoadBar(1.0f);
    } else if (!app.m_levelTheme) {
        app.m_levelTheme = new GameTheme;
        setLoadBar(1.0f);
    } else if (!app.m_musicPlayer) {
        app.m_musicPlayer = new GameMusicPlayer;
        setLoadBar(1.0f);
    } else {
        return false;
    }
    return true;
}
