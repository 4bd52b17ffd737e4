#include "shell/ShellScreens.h"

#include "shell/MimbleRumpusApp.h"
#include "shell/UserPopups.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Scene.h"
#include "Korvo/Surface.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/SlideTransition.h"
#include "io/LevelManifest.h"
#include "io/MonsterManifest.h"
#include "io/StringTable.h"
#include "screens/HeroChooserScr.h"
#include "screens/HighScoreScreen.h"
#include "screens/LevelEndScrBonus.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/MapScreen.h"
#include "screens/MapScreenTrophy.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "screens/RetroEndScr.h"
#include "screens/StoryScr.h"
#include "view/GameMusicPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <iterator>
#include <type_traits>

// The start-up table and what reads it. Its rows name the holder's members,
// so it is the holder's friend.
struct ShellScreensTable {
    // How a row's screen reads its layout.
    enum class Load {
        Layout, // the generic reader; a layout that does not load is reported
        Deaf, // the same, but no one hears the screen's actions
        OwnLayout, // the screen's own loadLayout
        Init, // the screen's own init: the high scores and the tallies
    };
    // What a row's screen needs once it is made.
    enum class Then {
        Nothing,
        UserSelect, // a stand-in for an unusable layout, then its list filled
        UserEntry, // a stand-in for an unusable layout
        Options, // the options as they stand
        Refresh, // the heroes as they stand
        Story, // the story's own layout items
        Park, // a tally parked in the scene (parkInScene)
        MenuBackground, // the menu theme's backdrop in the application's background
        MedalSlots, // the medal slots counted, now that the texts are read
    };
    // A transition: a fade, or a slide from (x, y) to where the screen sits.
    struct Move {
        float seconds;
        float x;
        float y;
        bool slide;
    };
    static constexpr Move fade(float seconds) { return { seconds, 0.0f, 0.0f, false }; }
    static constexpr Move slide(float seconds, float x, float y) { return { seconds, x, y, true }; }
    // The out transition is the in transition's own object.
    static constexpr Move kSame = { -1.0f, 0.0f, 0.0f, false };
    // A row made in the same part as the row above it, and so in the same
    // frame; the part's share of the load bar is on its first row.
    static constexpr float kSamePart = -1.0f;

    struct Row {
        bool (*made)(const ShellScreens&); // null: one of the application's parts
        GenericScreen* (*make)(ShellScreens&, MimbleRumpusApp&, Load how, const char* layout);
        // One of the application's parts, made when missing; false when it exists.
        bool (*makeAppPart)(MimbleRumpusApp&, const char* file);
        Load load;
        const char* file;
        Move in;
        Move out;
        float bar;
        Then then;
    };

    template <auto Member>
    static constexpr Row screen(
        const char* layout, Move in, Move out, float bar, Load load = Load::Layout, Then then = Then::Nothing)
    {
        return { &isMade<Member>, &make<Member>, nullptr, load, layout, in, out, bar, then };
    }
    template <auto Member>
    static constexpr Row appPart(const char* file, float bar, Then then = Then::Nothing)
    {
        return { nullptr, nullptr, &makeAppPart<Member>, Load::Layout, file, kSame, kSame, bar, then };
    }

    // A theme, text table or manifest that does not load is reported and
    // the game goes on with what it has.
    template <auto Member> static bool makeAppPart(MimbleRumpusApp& app, const char* file)
    {
        auto& member = app.*Member;
        if (member)
            return false;
        using T = std::remove_pointer_t<decltype(member.get())>;
        member = new T;
        if constexpr (!std::is_same_v<T, GameMusicPlayer>) {
            try {
                if (file)
                    member->load(file);
            } catch (const engine::Exception& e) {
                engine::Engine::getInstance()->errorPrintf("%s: %s", file, e.what());
            }
        }
        return true;
    }

    template <auto Member> static bool isMade(const ShellScreens& screens)
    {
        return (screens.*Member).get() != nullptr;
    }

    template <auto Member>
    static GenericScreen* make(ShellScreens& screens, MimbleRumpusApp& app, Load how, const char* layout)
    {
        using T = std::remove_pointer_t<decltype((screens.*Member).get())>;
        if constexpr (std::is_constructible_v<T, IScreenHost*>)
            screens.*Member = new T(&app);
        else
            screens.*Member = new T;
        T* screen = (screens.*Member).get();
        if (how == Load::Layout || how == Load::Deaf) {
            if (!screen->load(layout))
                engine::Engine::getInstance()->errorPrintf("Unable to load the screen layout %s\n", layout);
        } else if (how == Load::OwnLayout) {
            if constexpr (std::is_same_v<T, GameScreen> || std::is_base_of_v<MapScreen, T>)
                screen->loadLayout(layout);
        } else if constexpr (std::is_same_v<T, HighScoreScreen> || std::is_base_of_v<TallyScreen, T>) {
            screen->init(layout);
        }
        return screen;
    }

    static RefPtr<Transition> transition(const Move& move)
    {
        if (!move.slide)
            return RefPtr<Transition>(new FadeTransition(move.seconds));
        RefPtr<SlideTransition> slide = new SlideTransition(move.seconds);
        slide->setPositions(engine::Vector2<float>(move.x, move.y), engine::Vector2<float>(0.0f, 0.0f));
        return RefPtr<Transition>(slide.get());
    }

    // Puts a plain popup built by build in place of the member when its
    // layout lacks what missing asks for, and says so once.
    template <class T>
    static void standInIfUnusable(RefPtr<T>& member, const char* layout, Transition* in, Transition* out,
        MimbleRumpusApp& app, std::string (*missing)(const GenericScreen&), void (*build)(GenericScreen&))
    {
        const std::string lack = missing(*member);
        if (lack.empty())
            return;
        engine::Engine::getInstance()->errorPrintf(
            "The screen layout %s %s; a plain popup stands in\n", layout, lack.c_str());
        RefPtr<T> standIn = new T;
        build(*standIn);
        standIn->setTransitions(in, out);
        standIn->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
        member->m_actionSignal.disconnect(&app);
        member = standIn;
    }

    // A tally lives in the scene above the screen manager, hidden, deaf and
    // not updated until the level-end state shows it.
    static void parkInScene(engine::Scene* scene, GenericScreen* screen)
    {
        scene->addChild(screen);
        screen->disableInput();
        screen->setMask(4);
        screen->setVisible(false);
    }

    static const Row kRows[];

    static void then(ShellScreens& screens, MimbleRumpusApp& app, const Row& row, GenericScreen* screen,
        Transition* in, Transition* out)
    {
        switch (row.then) {
        case Then::Nothing:
            break;
        case Then::UserSelect:
            standInIfUnusable(screens.m_userSelect, row.file, in, out, app, &UserPopups::missingForUserSelect,
                &UserPopups::buildUserSelect);
            screens.m_userSelect->init();
            break;
        case Then::UserEntry:
            standInIfUnusable(screens.m_userEntry, row.file, in, out, app, &UserPopups::missingForUserEntry,
                &UserPopups::buildUserEntry);
            UserPopups::fitNameEntry(*screens.m_userEntry);
            break;
        case Then::Options:
            app.refreshOptionScreen();
            break;
        case Then::Refresh:
            screens.m_heroChooser->refresh();
            break;
        case Then::Story:
            screens.m_storyScreen->initLayout();
            break;
        case Then::Park:
            if (screen)
                parkInScene(app.getScene(), screen);
            break;
        case Then::MenuBackground:
            if (engine::Surface* background = app.getMenuTheme()->getImage("menuBg")) {
                background->setPivotMode(0);
                RefPtr<engine::Image> image = new engine::Image(background);
                app.getMenuBackground()->addChild(image);
            }
            app.getMenuBackground()->setVisible(false);
            break;
        case Then::MedalSlots:
            app.setMedalSlotCount(MimbleRumpusApp::countMedalSlots());
            break;
        }
    }
};

// Everything start-up makes, in order, one part a frame: the screens, and
// between them the application's themes, texts, manifest and music.
const ShellScreensTable::Row ShellScreensTable::kRows[] = {
    appPart<&MimbleRumpusApp::m_menuTheme>("res/Themes/menuTheme.xml", 0.1f, Then::MenuBackground),
    screen<&ShellScreens::m_mainMenu>("res/screenLayouts/mainMenu.xml", fade(0.5f), kSame, 0.15f),
    screen<&ShellScreens::m_continuePrompt>(
        "res/screenLayouts/continuePrompt.xml", slide(0.2f, 0.0f, -480.0f), kSame, 0.2f),
    screen<&ShellScreens::m_postOnlinePrompt>(
        "res/screenLayouts/postOnlinePrompt.xml", slide(0.2f, 0.0f, -480.0f), kSame, 0.225f),
    screen<&ShellScreens::m_userSelect>(UserPopups::kUserSelectLayout, slide(0.4f, 0.0f, -600.0f), kSame,
        0.25f, Load::Layout, Then::UserSelect),
    screen<&ShellScreens::m_userEntry>(
        UserPopups::kUserEntryLayout, fade(0.2f), kSame, kSamePart, Load::Layout, Then::UserEntry),
    screen<&ShellScreens::m_userDeleteConfirm>(
        "res/screenLayouts/userDeleteConfirm.xml", fade(0.05f), kSame, kSamePart),
    screen<&ShellScreens::m_mapConverter>(
        "res/screenLayouts/mapConverter.xml", fade(0.05f), kSame, kSamePart),
    appPart<&MimbleRumpusApp::m_menuStrings>("res/menuAssets/menuStrings.xml", 0.3f, Then::MedalSlots),
    screen<&ShellScreens::m_optionScreen>("res/screenLayouts/optionMenu.xml", slide(0.2f, 0.0f, -480.0f),
        kSame, 0.35f, Load::Layout, Then::Options),
    // The bar shows nothing for a frame here, as it always has.
    screen<&ShellScreens::m_levelSetChooser>(
        "res/screenLayouts/levelChooser.xml", slide(0.3f, -640.0f, 0.0f), slide(0.3f, 640.0f, 0.0f), 0.0f),
    screen<&ShellScreens::m_restorePrompt>(
        "res/screenLayouts/restoreGamePrompt.xml", fade(0.1f), kSame, 0.4f),
    screen<&ShellScreens::m_appQuitConfirm>(
        "res/screenLayouts/appQuitConfirm.xml", slide(0.2f, 0.0f, -480.0f), kSame, 0.4f),
    screen<&ShellScreens::m_gameExitConfirm>(
        "res/screenLayouts/gameExitConfirm.xml", slide(0.2f, 0.0f, -480.0f), kSame, kSamePart),
    screen<&ShellScreens::m_retroLockedNotice>(
        "res/screenLayouts/retroLockedNotice.xml", slide(0.2f, 0.0f, -480.0f), kSame, kSamePart),
    screen<&ShellScreens::m_heroUnlockNotice>(
        "res/screenLayouts/heroUnlockNotify.xml", fade(0.3f), kSame, kSamePart),
    screen<&ShellScreens::m_retroUnlockNotice>(
        "res/screenLayouts/retroUnlockNotify.xml", fade(0.3f), kSame, kSamePart),
    screen<&ShellScreens::m_noMoreUsersNotice>(
        "res/screenLayouts/noMoreUserNotify.xml", slide(0.2f, 0.0f, 480.0f), kSame, kSamePart),
    screen<&ShellScreens::m_newUserEntry>(
        "res/screenLayouts/newUserEntry.xml", slide(0.2f, 0.0f, 480.0f), kSame, 0.45f),
    appPart<&MimbleRumpusApp::m_baseTheme>("res/Themes/baseTheme.xml", 0.5f),
    appPart<&MimbleRumpusApp::m_mimbleTheme>("res/Themes/mimbleTheme.xml", 0.6f),
    screen<&ShellScreens::m_gameScreen>(
        "res/screenLayouts/normalGameLayout.xml", fade(0.3f), kSame, 0.7f, Load::OwnLayout),
    screen<&ShellScreens::m_highScoreScreen>(
        "res/screenLayouts/highScoreScreen.xml", fade(0.3f), kSame, 0.75f, Load::Init),
    screen<&ShellScreens::m_highScoreResetConfirm>("res/screenLayouts/highScoreResetConfirm.xml",
        slide(0.3f, 0.0f, -480.0f), slide(0.3f, 0.0f, 480.0f), kSamePart),
    screen<&ShellScreens::m_heroChooser>("res/screenLayouts/heroChooser.xml", slide(0.3f, -640.0f, 0.0f),
        slide(0.3f, 640.0f, 0.0f), 0.8f, Load::Layout, Then::Refresh),
    screen<&ShellScreens::m_pauseMenu>("res/screenLayouts/pauseMenu.xml", fade(0.4f), kSame, 0.85f),
    screen<&ShellScreens::m_storyScreen>(
        "res/screenLayouts/storyScreen.xml", fade(0.4f), kSame, 0.9f, Load::Layout, Then::Story),
    screen<&ShellScreens::m_editModeChooser>("res/screenLayouts/editModeChooser.xml",
        slide(0.3f, 0.0f, 480.0f), slide(0.3f, 0.0f, -480.0f), 0.95f),
    screen<&ShellScreens::m_mapScreen>(
        "res/screenLayouts/mapScreenLayout.xml", fade(0.2f), kSame, 0.95f, Load::OwnLayout),
    // The level loader's screen only shows; it has no actions to hear.
    screen<&ShellScreens::m_levelLoadScreen>(
        "res/screenLayouts/levelLoadScreen.xml", fade(0.25f), kSame, kSamePart, Load::Deaf),
    screen<&ShellScreens::m_trophyMap>(
        "res/screenLayouts/mapScreenTrophyLayout.xml", fade(0.25f), kSame, kSamePart, Load::OwnLayout),
    // A tally hears its own actions first: it credits its bonus before the
    // state machine moves on.
    screen<&ShellScreens::m_levelEndNormal>(
        "res/screenLayouts/levelEndNormal.xml", fade(0.2f), kSame, 1.0f, Load::Init, Then::Park),
    screen<&ShellScreens::m_retroEnd>(
        "res/screenLayouts/gameEndRetro.xml", fade(0.4f), kSame, 1.0f, Load::Init),
    screen<&ShellScreens::m_levelEndBonus>(
        "res/screenLayouts/levelEndBonus.xml", fade(0.2f), kSame, 1.0f, Load::Init, Then::Park),
    appPart<&MimbleRumpusApp::m_monsterManifest>("res/monsters/monsterManifest.xml", 1.0f),
    appPart<&MimbleRumpusApp::m_levelTheme>(nullptr, 1.0f),
    appPart<&MimbleRumpusApp::m_musicPlayer>(nullptr, 1.0f),
};

ShellScreens::ShellScreens()
    : m_loadBarWidth(0)
    , m_loadBarHeight(0)
{
}

ShellScreens::~ShellScreens() = default;

void ShellScreens::makeSplash(MimbleRumpusApp& app)
{
    engine::Engine* engine = engine::Engine::getInstance();
    RefPtr<Transition> fade = new FadeTransition(0.5f);
    m_splashScreen = new GenericScreen;
    if (!m_splashScreen->load("splash/splashScreen.xml"))
        engine->errorPrintf("Unable to load the splash screen splash/splashScreen.xml\n");
    m_splashScreen->setTransitions(fade, fade);
    m_splashScreen->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);

    engine::Surface* bar = nullptr;
    try {
        bar = engine->getImage("splash/loadBarFull.png");
    } catch (const engine::Exception& e) {
        engine->errorPrintf("splash/loadBarFull.png: %s\n", e.what());
    }
    if (bar) {
        bar->setPivotMode(1);
        m_loadBar = new engine::Image(bar);
        m_loadBarWidth = bar->getWidth();
        m_loadBarHeight = bar->getHeight();
        m_loadBar->setUseSourceRect(true);
        m_loadBar->setSourceRect(engine::Rect<int>(0, 0, 0, m_loadBarHeight));
        if (auto* slot = dynamic_cast<engine::Container*>(findItem(m_splashScreen, "loadBar")))
            slot->addChild(m_loadBar);
    }
}

void ShellScreens::setLoadBar(float fraction)
{
    engine::Image* bar = m_loadBar.get();
    if (!bar)
        return;
    const int right = static_cast<int>(static_cast<float>(m_loadBarWidth) * fraction);
    bar->setSourceRect(engine::Rect<int>(0, 0, right, m_loadBarHeight));
}

bool ShellScreens::makeNextPart(MimbleRumpusApp& app)
{
    using Table = ShellScreensTable;
    const std::size_t count = std::size(Table::kRows);
    for (std::size_t first = 0, end = 0; first < count; first = end) {
        // A part is its first row and the rows made with it.
        for (end = first + 1; end < count && Table::kRows[end].bar == Table::kSamePart; ++end) { }
        const Table::Row& row = Table::kRows[first];
        if (row.makeAppPart) {
            if (!row.makeAppPart(app, row.file))
                continue;
            Table::then(*this, app, row, nullptr, nullptr, nullptr);
        } else if (row.made(*this)) {
            continue;
        } else {
            for (std::size_t i = first; i < end; ++i) {
                const Table::Row& each = Table::kRows[i];
                RefPtr<Transition> in = Table::transition(each.in);
                RefPtr<Transition> out = each.out.seconds < 0.0f ? in : Table::transition(each.out);
                GenericScreen* screen = each.make(*this, app, each.load, each.file);
                screen->setTransitions(in, out);
                if (each.load != Table::Load::Deaf)
                    screen->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
                Table::then(*this, app, each, screen, in, out);
            }
        }
        setLoadBar(row.bar);
        return true;
    }
    return false;
}

void ShellScreens::clear()
{
    for (RefPtr<GenericScreen>* screen : { &m_splashScreen, &m_mainMenu, &m_continuePrompt,
             &m_postOnlinePrompt, &m_userEntry, &m_userDeleteConfirm, &m_mapConverter, &m_levelSetChooser,
             &m_restorePrompt, &m_appQuitConfirm, &m_gameExitConfirm, &m_retroLockedNotice,
             &m_heroUnlockNotice, &m_retroUnlockNotice, &m_noMoreUsersNotice, &m_newUserEntry,
             &m_highScoreResetConfirm, &m_pauseMenu, &m_editModeChooser, &m_levelLoadScreen, &m_helpScreen })
        *screen = nullptr;
    m_loadBar = nullptr;
    m_userSelect = nullptr;
    m_optionScreen = nullptr;
    m_gameScreen = nullptr;
    m_highScoreScreen = nullptr;
    m_heroChooser = nullptr;
    m_storyScreen = nullptr;
    m_mapScreen = nullptr;
    m_trophyMap = nullptr;
    m_levelEndNormal = nullptr;
    m_retroEnd = nullptr;
    m_levelEndBonus = nullptr;
}

void ShellScreens::setHelpScreen(GenericScreen* screen)
{
    m_helpScreen = screen;
}

bool ShellScreens::coversWindow(const GenericScreen* screen) const
{
    return screen
        && (screen == m_gameScreen.get() || screen == m_mapScreen.get() || screen == m_levelLoadScreen.get()
            || screen == m_trophyMap.get());
}

engine::Component* ShellScreens::findItem(GenericScreen* screen, const std::string& name)
{
    engine::Component* item = screen ? screen->findItem(name) : nullptr;
    if (!item && m_missingItems.insert(std::make_pair(screen, name)).second)
        engine::Engine::getInstance()->errorPrintf("A screen layout has no item \"%s\".\n", name.c_str());
    return item;
}

std::set<std::string> ShellScreens::getMissingItems() const
{
    std::set<std::string> names;
    for (const auto& item : m_missingItems)
        names.insert(item.second);
    return names;
}

void ShellScreens::showItems(GenericScreen* screen, std::initializer_list<ShownItem> items)
{
    for (const ShownItem& item : items) {
        if (engine::Component* component = findItem(screen, item.name)) {
            component->setVisible(item.shown);
            // A hidden button would still take the pointer.
            component->setMouseEnabled(item.shown);
        }
    }
}

void ShellScreens::preparePostOnlinePrompt(bool online)
{
    if (!m_postOnlinePrompt)
        return;
    showItems(m_postOnlinePrompt.get(),
        {
            { "messageText", online },
            { "postOnlineScoreYesBtn", online },
            { "postOnlineScoreNoBtn", online },
            { "localOnlyText", !online },
            { "localOnlyOkBtn", !online },
        });
}

void ShellScreens::prepareLeaveDialogs(bool tried)
{
    if (m_gameExitConfirm)
        showItems(m_gameExitConfirm.get(),
            {
                { "titleText", !tried },
                { "messageText", !tried },
                { "gameExitYesBtn", !tried },
                { "gameExitNoSaveBtn", !tried },
                { "triedTitleText", tried },
                { "triedMessageText", tried },
                { "triedLeaveBtn", tried },
            });
    if (m_pauseMenu)
        showItems(m_pauseMenu.get(), { { "pauseSaveQuitBtn", !tried }, { "triedLeaveBtn", tried } });
}

void ShellScreens::prepareLevelSetChooser(int maxLevel, const LevelManifest& manifest, Theme* menuTheme)
{
    if (!m_levelSetChooser)
        return;
    for (int set = 1; set <= 99; ++set) {
        auto* button
            = dynamic_cast<ImageButton*>(m_levelSetChooser->findItem("levelSet" + std::to_string(set)));
        if (!button)
            continue;
        const bool open = set <= maxLevel && manifest.findLevelEntry(set) >= 1;
        engine::Surface* normal = nullptr;
        engine::Surface* high = nullptr;
        if (menuTheme) {
            if (open) {
                normal = menuTheme->getImage("levelSet" + std::to_string(set));
                high = menuTheme->getImage("levelSet" + std::to_string(set) + "Hi");
            } else {
                normal = menuTheme->getImage("levelSetLocked");
                high = normal;
            }
        }
        button->setImages(normal, high, nullptr);
    }
}
