// The application's start-up parts, which the splash state has made one a
// frame so that the load bar moves while the archive is read.

#include "shell/MimbleRumpusApp.h"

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
#include "screens/StoryScr.h"
#include "shell/UserPopups.h"
#include "view/GameMusicPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <type_traits>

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
    if constexpr (std::is_constructible_v<T, IScreenHost*>)
        member = new T(this);
    else
        member = new T;
    if (!member->load(layout))
        engine::Engine::getInstance()->errorPrintf("Unable to load the screen layout %s\n", layout);
    member->setTransitions(in, out);
    if (connect)
        member->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
    return member.get();
}

template <class T>
void MimbleRumpusApp::standInIfUnusable(RefPtr<T>& member, const char* layout, Transition* in,
    Transition* out, std::string (*missing)(const GenericScreen&), void (*build)(GenericScreen&))
{
    const std::string lack = missing(*member);
    if (lack.empty())
        return;
    engine::Engine::getInstance()->errorPrintf(
        "The screen layout %s %s; a plain popup stands in\n", layout, lack.c_str());
    RefPtr<T> standIn = new T;
    build(*standIn);
    standIn->setTransitions(in, out);
    standIn->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
    member->m_actionSignal.disconnect(this);
    member = standIn;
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

void MimbleRumpusApp::setLoadBar(float fraction)
{
    engine::Image* bar = m_loadBar.get();
    if (!bar)
        return;
    const int right = static_cast<int>(static_cast<float>(m_loadBarWidth) * fraction);
    bar->setSourceRect(engine::Rect<int>(0, 0, right, m_loadBarHeight));
}

bool MimbleRumpusApp::loadNextStartUpPart()
{
    if (!m_menuTheme) {
        m_menuTheme = new Theme;
        loadReported("res/Themes/menuTheme.xml", [&] { m_menuTheme->load("res/Themes/menuTheme.xml"); });
        if (engine::Surface* background = m_menuTheme->getImage("menuBg")) {
            background->setPivotMode(0);
            RefPtr<engine::Image> image = new engine::Image(background);
            m_menuBackground->addChild(image);
        }
        m_menuBackground->setVisible(false);
        setLoadBar(0.1f);
    } else if (!m_mainMenu) {
        RefPtr<Transition> t = fade(0.5f);
        makeScreen(m_mainMenu, "res/screenLayouts/mainMenu.xml", t, t);
        setLoadBar(0.15f);
    } else if (!m_continuePrompt) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, -480.0f);
        makeScreen(m_continuePrompt, "res/screenLayouts/continuePrompt.xml", t, t);
        setLoadBar(0.2f);
    } else if (!m_postOnlinePrompt) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, -480.0f);
        makeScreen(m_postOnlinePrompt, "res/screenLayouts/postOnlinePrompt.xml", t, t);
        setLoadBar(0.225f);
    } else if (!m_userSelect) {
        RefPtr<Transition> t = slide(0.4f, 0.0f, -600.0f);
        makeScreen(m_userSelect, UserPopups::kUserSelectLayout, t, t);
        standInIfUnusable(m_userSelect, UserPopups::kUserSelectLayout, t, t,
            &UserPopups::missingForUserSelect, &UserPopups::buildUserSelect);
        m_userSelect->init();
        RefPtr<Transition> entryFade = fade(0.2f);
        makeScreen(m_userEntry, UserPopups::kUserEntryLayout, entryFade, entryFade);
        standInIfUnusable(m_userEntry, UserPopups::kUserEntryLayout, entryFade, entryFade,
            &UserPopups::missingForUserEntry, &UserPopups::buildUserEntry);
        RefPtr<Transition> deleteFade = fade(0.05f);
        makeScreen(m_userDeleteConfirm, "res/screenLayouts/userDeleteConfirm.xml", deleteFade, deleteFade);
        RefPtr<Transition> converterFade = fade(0.05f);
        makeScreen(m_mapConverter, "res/screenLayouts/mapConverter.xml", converterFade, converterFade);
        setLoadBar(0.25f);
    } else if (!m_menuStrings) {
        m_menuStrings = new StringTable;
        loadReported(
            "res/menuAssets/menuStrings.xml", [&] { m_menuStrings->load("res/menuAssets/menuStrings.xml"); });
        setMedalSlotCount(countMedalSlots());
        setLoadBar(0.3f);
    } else if (!m_optionScreen) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, -480.0f);
        makeScreen(m_optionScreen, "res/screenLayouts/optionMenu.xml", t, t);
        m_optionScreen->setup(this, m_options, m_menuStrings);
        setLoadBar(0.35f);
    } else if (!m_levelSetChooser) {
        makeScreen(m_levelSetChooser, "res/screenLayouts/levelChooser.xml", slide(0.3f, -640.0f, 0.0f),
            slide(0.3f, 640.0f, 0.0f));
        setLoadBar(0.0f);
    } else if (!m_restorePrompt) {
        RefPtr<Transition> t = fade(0.1f);
        makeScreen(m_restorePrompt, "res/screenLayouts/restoreGamePrompt.xml", t, t);
        setLoadBar(0.4f);
    } else if (!m_appQuitConfirm) {
        RefPtr<Transition> quitSlide = slide(0.2f, 0.0f, -480.0f);
        makeScreen(m_appQuitConfirm, "res/screenLayouts/appQuitConfirm.xml", quitSlide, quitSlide);
        RefPtr<Transition> exitSlide = slide(0.2f, 0.0f, -480.0f);
        makeScreen(m_gameExitConfirm, "res/screenLayouts/gameExitConfirm.xml", exitSlide, exitSlide);
        RefPtr<Transition> lockedSlide = slide(0.2f, 0.0f, -480.0f);
        makeScreen(m_retroLockedNotice, "res/screenLayouts/retroLockedNotice.xml", lockedSlide, lockedSlide);
        RefPtr<Transition> heroFade = fade(0.3f);
        makeScreen(m_heroUnlockNotice, "res/screenLayouts/heroUnlockNotify.xml", heroFade, heroFade);
        RefPtr<Transition> retroFade = fade(0.3f);
        makeScreen(m_retroUnlockNotice, "res/screenLayouts/retroUnlockNotify.xml", retroFade, retroFade);
        RefPtr<Transition> usersSlide = slide(0.2f, 0.0f, 480.0f);
        makeScreen(m_noMoreUsersNotice, "res/screenLayouts/noMoreUserNotify.xml", usersSlide, usersSlide);
        setLoadBar(0.4f);
    } else if (!m_newUserEntry) {
        RefPtr<Transition> t = slide(0.2f, 0.0f, 480.0f);
        makeScreen(m_newUserEntry, "res/screenLayouts/newUserEntry.xml", t, t);
        setLoadBar(0.45f);
    } else if (!m_baseTheme) {
        m_baseTheme = new GameTheme;
        loadReported("res/Themes/baseTheme.xml", [&] { m_baseTheme->load("res/Themes/baseTheme.xml"); });
        setLoadBar(0.5f);
    } else if (!m_mimbleTheme) {
        m_mimbleTheme = new Theme;
        loadReported(
            "res/Themes/mimbleTheme.xml", [&] { m_mimbleTheme->load("res/Themes/mimbleTheme.xml"); });
        setLoadBar(0.6f);
    } else if (!m_gameScreen) {
        RefPtr<Transition> t = fade(0.3f);
        m_gameScreen = new GameScreen;
        m_gameScreen->setTransitions(t, t);
        m_gameScreen->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
        m_gameScreen->loadLayout("res/screenLayouts/normalGameLayout.xml");
        setLoadBar(0.7f);
    } else if (!m_highScoreScreen) {
        RefPtr<Transition> t = fade(0.3f);
        m_highScoreScreen = new HighScoreScreen(this);
        m_highScoreScreen->init("res/screenLayouts/highScoreScreen.xml");
        m_highScoreScreen->setTransitions(t, t);
        m_highScoreScreen->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
        makeScreen(m_highScoreResetConfirm, "res/screenLayouts/highScoreResetConfirm.xml",
            slide(0.3f, 0.0f, -480.0f), slide(0.3f, 0.0f, 480.0f));
        setLoadBar(0.75f);
    } else if (!m_heroChooser) {
        makeScreen(m_heroChooser, "res/screenLayouts/heroChooser.xml", slide(0.3f, -640.0f, 0.0f),
            slide(0.3f, 640.0f, 0.0f));
        m_heroChooser->refresh();
        setLoadBar(0.8f);
    } else if (!m_pauseMenu) {
        RefPtr<Transition> t = fade(0.4f);
        makeScreen(m_pauseMenu, "res/screenLayouts/pauseMenu.xml", t, t);
        setLoadBar(0.85f);
    } else if (!m_storyScreen) {
        RefPtr<Transition> t = fade(0.4f);
        makeScreen(m_storyScreen, "res/screenLayouts/storyScreen.xml", t, t);
        m_storyScreen->initLayout();
        setLoadBar(0.9f);
    } else if (!m_editModeChooser) {
        makeScreen(m_editModeChooser, "res/screenLayouts/editModeChooser.xml", slide(0.3f, 0.0f, 480.0f),
            slide(0.3f, 0.0f, -480.0f));
        setLoadBar(0.95f);
    } else if (!m_mapScreen) {
        RefPtr<Transition> mapFade = fade(0.2f);
        m_mapScreen = new MapScreen(this);
        m_mapScreen->loadLayout("res/screenLayouts/mapScreenLayout.xml");
        m_mapScreen->setTransitions(mapFade, mapFade);
        m_mapScreen->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
        RefPtr<Transition> loadFade = fade(0.25f);
        makeScreen(m_levelLoadScreen, "res/screenLayouts/levelLoadScreen.xml", loadFade, loadFade, false);
        RefPtr<Transition> trophyFade = fade(0.25f);
        m_trophyMap = new MapScreenTrophy(this);
        m_trophyMap->loadLayout("res/screenLayouts/mapScreenTrophyLayout.xml");
        m_trophyMap->setTransitions(trophyFade, trophyFade);
        m_trophyMap->m_actionSignal.connect(this, &MimbleRumpusApp::onScreenEvent);
        setLoadBar(0.95f);
    } else if (!m_levelEndNormal) {
        makeTally(m_levelEndNormal, "res/screenLayouts/levelEndNormal.xml", fade(0.2f));
        parkInScene(m_scene, m_levelEndNormal);
        setLoadBar(1.0f);
    } else if (!m_retroEnd) {
        makeTally(m_retroEnd, "res/screenLayouts/gameEndRetro.xml", fade(0.4f));
        setLoadBar(1.0f);
    } else if (!m_levelEndBonus) {
        makeTally(m_levelEndBonus, "res/screenLayouts/levelEndBonus.xml", fade(0.2f));
        parkInScene(m_scene, m_levelEndBonus);
        setLoadBar(1.0f);
    } else if (!m_monsterManifest) {
        m_monsterManifest = new MonsterManifest;
        loadReported("res/monsters/monsterManifest.xml",
            [&] { m_monsterManifest->load("res/monsters/monsterManifest.xml"); });
        setLoadBar(1.0f);
    } else if (!m_levelTheme) {
        m_levelTheme = new GameTheme;
        setLoadBar(1.0f);
    } else if (!m_musicPlayer) {
        m_musicPlayer = new GameMusicPlayer;
        setLoadBar(1.0f);
    } else {
        return false;
    }
    return true;
}
