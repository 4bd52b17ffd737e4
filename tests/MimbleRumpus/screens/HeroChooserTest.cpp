#include "MimbleRumpus/shell/ShellFixture.h"

#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ButtonBase.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextTyper.h"
#include "io/TextFormat.h"
#include "model/HeroTable.h"
#include "screens/HeroChooserScr.h"
#include "support/RecordingSoundSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace shelltest {
namespace {

// The shell at its main menu with the player Ann, its sounds recorded.
class HeroChooserTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        // Before the menu theme loads its sounds.
        m_engine->setSoundSystem(&m_sound);
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
        m_chooser = m_app->getScreens().getHeroChooser();
        ASSERT_NE(m_chooser, nullptr);
        played();
    }

    void TearDown() override
    {
        // The handles the themes hold go back to m_sound, which outlives
        // the application; the engine forgets it first.
        if (m_engine)
            m_engine->setSoundSystem(nullptr);
        ShellTest::TearDown();
    }

    // Medals of the story mode on the first `count` levels.
    void giveMedals(int medal, int count)
    {
        for (int i = 0; i < count; ++i)
            m_app->getUserGameData()->setMedal(GAME_MODE_NORMAL, i, medal);
    }

    bool shown(const char* item) { return m_chooser->findItem(item)->isVisible(); }
    // Whether the item is a mouse target while its screen takes input.
    bool takesMouse(const char* item)
    {
        return (m_chooser->findItem(item)->getFlags() & engine::COMPONENT_MOUSE) != 0;
    }

    // The effects that started playing since the last call; the menu's
    // music streams are not counted.
    std::vector<std::string> played()
    {
        std::vector<std::string> names;
        for (testsupport::RecordingSoundHandle* handle : m_sound.handles()) {
            if (handle->name.compare(0, 10, "res/music/") == 0)
                continue;
            if (handle->playing && !m_heard.count(handle->id)) {
                names.push_back(handle->name);
                m_heard.insert(handle->id);
            }
        }
        return names;
    }

    // One frame of the typer (the chooser is not on screen here).
    void typeFrame()
    {
        engine::UpdateContext context;
        context.dt = 1.0f / 30.0f;
        m_chooser->getTyper()->update(&context);
    }

    testsupport::RecordingSoundSystem m_sound;
    std::set<int> m_heard;
    HeroChooserScr* m_chooser = nullptr;
};

TEST_F(HeroChooserTest, WithoutMedalsOnlyTheFirstHeroesShow)
{
    EXPECT_TRUE(shown("DoridBtn"));
    EXPECT_TRUE(shown("VurovBtn"));
    EXPECT_FALSE(shown("ZuzarBtn"));
    EXPECT_FALSE(shown("RezuBtn"));
    EXPECT_FALSE(shown("docGrp"));
    EXPECT_EQ(m_chooser->findItem("docGrp")->getFlags() & engine::COMPONENT_MOUSE, 0u);
    // The description item only places the typer.
    EXPECT_FALSE(shown("heroDescText"));
    ASSERT_NE(m_chooser->getTyper(), nullptr);
    EXPECT_EQ(m_chooser->getTyper()->getParent(), m_chooser);
    EXPECT_EQ(m_chooser->getTyper()->getPosition(), m_chooser->findItem("heroDescText")->getPosition());
}

// Before any button is hovered the box describes the hero last chosen, or
// the first one.
TEST_F(HeroChooserTest, TheBoxDescribesTheChosenHeroBeforeAnyHover)
{
    const struct {
        const char* chosen;
        const char* described;
    } cases[] = {
        { "", "Dorid" },
        { "Vurov", "Vurov" },
        { "Vaz", "Dorid" }, // locked: not his to describe
        { "Nobody", "Dorid" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        m_app->setHeroName(c.chosen);
        m_chooser->refresh();
        EXPECT_EQ(m_chooser->getTypedText(), m_app->getString(std::string("heroChoose") + c.described));
        EXPECT_FALSE(m_chooser->getTypedText().empty());
        typeFrame();
        EXPECT_GT(m_chooser->getTyper()->getRevealed(), 0) << "typing started";
    }
}

TEST_F(HeroChooserTest, ButtonsFollowTheUnlocksAtEachRefresh)
{
    const struct {
        int medal;
        int count;
        bool zuzar, rezu, docGroup, vaz;
    } cases[] = {
        { MEDAL_BRONZE, 60, false, false, false, false },
        { MEDAL_SILVER, 25, true, false, false, false },
        { MEDAL_GOLD, 40, true, true, true, false },
        { MEDAL_PLATINUM, 50, true, true, true, true },
    };
    TextTyper* typer = m_chooser->getTyper();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.medal);
        giveMedals(c.medal, c.count);
        m_chooser->refresh();
        EXPECT_TRUE(shown("VurovBtn"));
        EXPECT_EQ(shown("ZuzarBtn"), c.zuzar);
        EXPECT_EQ(shown("RezuBtn"), c.rezu);
        EXPECT_EQ(shown("docGrp"), c.docGroup);
        // Only the buttons take the pointer, and only those shown.
        EXPECT_EQ(m_chooser->findItem("docGrp")->getFlags() & engine::COMPONENT_MOUSE, 0u);
        EXPECT_EQ(takesMouse("DocBtn"), c.vaz);
        EXPECT_EQ(takesMouse("VazLockedBtn"), !c.vaz);
        EXPECT_EQ(takesMouse("ZuzarLockedBtn"), !c.zuzar);
        EXPECT_EQ(takesMouse("ZuzarBtn"), c.zuzar);
        EXPECT_EQ(shown("VazLockedBtn"), !c.vaz);
        EXPECT_EQ(shown("ZuzarLockedBtn"), !c.zuzar);
        EXPECT_EQ(shown("RezuLockedBtn"), !c.rezu);
        if (c.docGroup) {
            EXPECT_EQ(shown("DocBtn"), c.vaz);
        }
        EXPECT_EQ(m_chooser->getTyper(), typer) << "one typer for the screen's life";
    }
}

TEST_F(HeroChooserTest, HoverTextsAndSounds)
{
    giveMedals(MEDAL_GOLD, 40);
    m_chooser->refresh();
    const struct {
        const char* action;
        bool over;
        std::string text;
        std::vector<std::string> sounds;
    } cases[] = {
        { "heroChooseVurov", true, m_app->getString("heroChooseVurov"), { "VurovOverSound" } },
        { "heroChooseRezu", true, m_app->getString("heroChooseRezu"), { "RezuOverSound" } },
        { "heroChooseVaz", true,
            formatText(m_app->getString("lockedHeroVaz"), m_app->getHeroUnlockMedals("Vaz")), {} },
        { "heroChooseCancel", true, m_app->getString("heroChooserBack"), {} },
        // Leaving a button, the box goes back to the hero last pointed at.
        { "heroChooseVurov", false,
            formatText(m_app->getString("lockedHeroVaz"), m_app->getHeroUnlockMedals("Vaz")), {} },
        { "heroChooseCancel", false,
            formatText(m_app->getString("lockedHeroVaz"), m_app->getHeroUnlockMedals("Vaz")), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.over ? " over" : " out"));
        if (c.over)
            m_chooser->onButtonOver(c.action);
        else
            m_chooser->onButtonOut(c.action);
        EXPECT_EQ(m_chooser->getTypedText(), c.text);
        EXPECT_EQ(played(), c.sounds);
        typeFrame();
        EXPECT_GT(m_chooser->getTyper()->getRevealed(), 0) << "typing started";
    }
}

TEST_F(HeroChooserTest, LockedHeroesSayWhatFreesThem)
{
    for (const char* hero : { "Zuzar", "Rezu" }) {
        SCOPED_TRACE(hero);
        const int medals = m_app->getHeroUnlockMedals(hero);
        ASSERT_GT(medals, 0);
        m_chooser->onButtonOver(std::string("heroChoose") + hero);
        EXPECT_EQ(m_chooser->getTypedText(),
            formatText(m_app->getString(std::string("lockedHero") + hero), medals));
        EXPECT_NE(m_chooser->getTypedText().find(std::to_string(medals)), std::string::npos);
        EXPECT_TRUE(played().empty());
    }
    // Vaz behind a locked Rezu gets the default text.
    m_chooser->onButtonOver("heroChooseVaz");
    EXPECT_EQ(m_chooser->getTypedText(), m_app->getString("heroChooserDefText"));
    EXPECT_EQ(m_app->getHeroUnlockMedals("Dorid"), 0);
}

TEST_F(HeroChooserTest, AnotherButtonRetypesTheHeldText)
{
    m_chooser->onButtonOver("heroChooseDorid");
    const std::string held = m_chooser->getTypedText();
    EXPECT_EQ(held, m_app->getString("heroChooseDorid"));
    for (int i = 0; i < 30; ++i)
        typeFrame();
    EXPECT_TRUE(m_chooser->getTyper()->isDone());
    m_chooser->onButtonOver("somethingElse");
    EXPECT_EQ(m_chooser->getTypedText(), held);
    EXPECT_EQ(m_chooser->getTyper()->getRevealed(), 0);
    typeFrame();
    EXPECT_GT(m_chooser->getTyper()->getRevealed(), 0);
}

TEST_F(HeroChooserTest, TheLayoutsButtonsReachTheHooksAndTheMenu)
{
    auto* vurov = dynamic_cast<ButtonBase*>(m_chooser->findItem("VurovBtn"));
    ASSERT_NE(vurov, nullptr);
    vurov->notifyOver();
    EXPECT_EQ(m_chooser->getTypedText(), m_app->getString("heroChooseVurov"));
    vurov->notifyOut();
    EXPECT_EQ(m_chooser->getTypedText(), m_app->getString("heroChooseVurov"));

    // Heroes freed since the last visit show when the menu opens it again.
    m_app->onScreenEvent("newGame");
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_chooser);
    EXPECT_FALSE(shown("ZuzarBtn"));
    m_app->onScreenEvent("heroChooseCancel");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
    giveMedals(MEDAL_SILVER, 25);
    m_app->onScreenEvent("newGame");
    settle();
    EXPECT_TRUE(shown("ZuzarBtn"));
}

// A mouse event as the platform delivers it.
void mouse(sdldriver::EngineImpl* engine, Uint8 type, const engine::Vector2<int>& at)
{
    SDL_Event e {};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Uint16>(at.x);
        e.motion.y = static_cast<Uint16>(at.y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Uint16>(at.x);
        e.button.y = static_cast<Uint16>(at.y);
    }
    engine->handleEvent(e);
}

// Actions the chooser sends, kept from the menu so that the chooser stays
// on screen between clicks.
struct ActionLog : public sigslot::HasSlots {
    void onAction(const std::string& action) { actions.push_back(action); }
    std::vector<std::string> actions;
};

// The pointer over a hero's place shows what the hero's button says, and a
// click sends that hero's action: the freed hero's own button answers, not
// the padlock that stood there while the hero was locked.
TEST_F(HeroChooserTest, ThePointerHoversAndPicksEveryHero)
{
    const struct {
        const char* what;
        int medal;
        int count;
        int freed; // the first heroes of the table free
    } cases[] = {
        { "none freed", MEDAL_BRONZE, 10, 2 },
        { "Zuzar and Rezu freed", MEDAL_GOLD, 40, 4 },
        { "all freed", MEDAL_PLATINUM, 50, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveMedals(c.medal, c.count);
        m_app->onScreenEvent("newGame");
        settle();
        ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_chooser);
        ActionLog log;
        m_chooser->m_actionSignal.disconnect(m_app);
        m_chooser->m_actionSignal.connect(&log, &ActionLog::onAction);

        for (int i = 0; i < kHeroCount; ++i) {
            const HeroRow& hero = kHeroTable[i];
            SCOPED_TRACE(hero.name);
            const bool freed = i < c.freed;
            // Where the hero stands: his padlock's place when he has one.
            engine::Component* button
                = m_chooser->findItem(hero.unlockCount > 0 ? std::string(hero.name) + "LockedBtn"
                                                           : std::string(hero.chooserButton));
            ASSERT_NE(button, nullptr);
            // The button's place in the screen, which is at rest.
            const engine::Vector2<float> centre = m_chooser->getPosition() + button->getPosition();
            const engine::Vector2<int> at(static_cast<int>(centre.x), static_cast<int>(centre.y));
            mouse(m_engine.get(), SDL_MOUSEMOTION, at);
            frame();
            std::string expected;
            if (freed)
                expected = m_app->getString(std::string("heroChoose") + hero.name);
            else if (hero.chooserGroup && i - 1 >= c.freed) // hidden behind the hero before him
                expected = m_app->getString("heroChooserDefText");
            else
                expected = formatText(m_app->getString(std::string("lockedHero") + hero.name),
                    m_app->getHeroUnlockMedals(hero.name));
            EXPECT_EQ(m_chooser->getTypedText(), expected);
            log.actions.clear();
            mouse(m_engine.get(), SDL_MOUSEBUTTONDOWN, at);
            mouse(m_engine.get(), SDL_MOUSEBUTTONUP, at);
            EXPECT_EQ(log.actions, std::vector<std::string> { std::string("heroChoose") + hero.name });
            mouse(m_engine.get(), SDL_MOUSEMOTION, engine::Vector2<int>(4, 4));
            frame();
        }
        m_chooser->m_actionSignal.disconnect(&log);
        m_chooser->m_actionSignal.connect(m_app, &MimbleRumpusApp::onScreenEvent);
        m_app->onScreenEvent("heroChooseCancel");
        settle();
    }
}

// A key as the platform delivers it.
void key(sdldriver::EngineImpl* engine, SDLKey sym)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    engine->handleEvent(e);
    e.type = SDL_KEYUP;
    engine->handleEvent(e);
}

// Enter starts the hero the box describes, wherever the pointer is; Left and
// Right move the choice over the heroes' places as the pointer does, the
// portrait highlighted and described.
TEST_F(HeroChooserTest, TheKeysMoveTheChoiceAndEnterStartsTheHeroDescribed)
{
    giveMedals(MEDAL_GOLD, 40); // Vaz still locked
    m_app->setHeroName("Vurov");
    m_app->onScreenEvent("newGame");
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_chooser);
    ActionLog log;
    m_chooser->m_actionSignal.disconnect(m_app);
    m_chooser->m_actionSignal.connect(&log, &ActionLog::onAction);
    auto place = [&](const char* button) {
        const engine::Vector2<float> centre
            = m_chooser->getPosition() + m_chooser->findItem(button)->getPosition();
        return engine::Vector2<int>(static_cast<int>(centre.x), static_cast<int>(centre.y));
    };
    auto highlighted = [&](const char* button) {
        return dynamic_cast<ButtonBase*>(m_chooser->findItem(button))->getState() == BUTTON_OVER;
    };
    const std::string vazLocked
        = formatText(m_app->getString("lockedHeroVaz"), m_app->getHeroUnlockMedals("Vaz"));

    const struct {
        const char* what;
        SDLKey sym; // SDLK_UNKNOWN: the pointer moves to `pointer` instead
        const char* pointer; // a button, or null for a corner of the screen
        std::string text; // what the box then says
        const char* lit; // the portrait highlighted, if any
        const char* enter; // what Enter then sends
    } steps[] = {
        { "the last hero", SDLK_UNKNOWN, nullptr, m_app->getString("heroChooseVurov"), nullptr,
            "heroChooseVurov" },
        { "right", SDLK_RIGHT, nullptr, m_app->getString("heroChooseZuzar"), "ZuzarBtn", "heroChooseZuzar" },
        { "right", SDLK_RIGHT, nullptr, m_app->getString("heroChooseRezu"), "RezuBtn", "heroChooseRezu" },
        { "right to a padlock", SDLK_RIGHT, nullptr, vazLocked, "VazLockedBtn", "heroChooseVaz" },
        { "right at the end", SDLK_RIGHT, nullptr, vazLocked, "VazLockedBtn", "heroChooseVaz" },
        { "the pointer on Dorid", SDLK_UNKNOWN, "DoridBtn", m_app->getString("heroChooseDorid"), "DoridBtn",
            "heroChooseDorid" },
        { "right under the pointer", SDLK_RIGHT, nullptr, m_app->getString("heroChooseVurov"), "VurovBtn",
            "heroChooseVurov" },
        { "left", SDLK_LEFT, nullptr, m_app->getString("heroChooseDorid"), "DoridBtn", "heroChooseDorid" },
        { "left at the start", SDLK_LEFT, nullptr, m_app->getString("heroChooseDorid"), "DoridBtn",
            "heroChooseDorid" },
        { "the pointer on Rezu", SDLK_UNKNOWN, "RezuBtn", m_app->getString("heroChooseRezu"), "RezuBtn",
            "heroChooseRezu" },
        { "the pointer away", SDLK_UNKNOWN, nullptr, m_app->getString("heroChooseRezu"), nullptr,
            "heroChooseRezu" },
        { "the pointer on Back", SDLK_UNKNOWN, "cancelBtn", m_app->getString("heroChooserBack"), nullptr,
            "heroChooseCancel" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.sym != SDLK_UNKNOWN)
            key(m_engine.get(), step.sym);
        else
            mouse(m_engine.get(), SDL_MOUSEMOTION,
                step.pointer ? place(step.pointer) : engine::Vector2<int>(4, 4));
        frame();
        EXPECT_EQ(m_chooser->getTypedText(), step.text);
        for (const char* button : { "DoridBtn", "VurovBtn", "ZuzarBtn", "RezuBtn", "VazLockedBtn" })
            EXPECT_EQ(highlighted(button), step.lit && std::string(step.lit) == button) << button;
        log.actions.clear();
        key(m_engine.get(), SDLK_RETURN);
        EXPECT_EQ(log.actions, std::vector<std::string> { step.enter });
    }
    m_chooser->m_actionSignal.disconnect(&log);
    m_chooser->m_actionSignal.connect(m_app, &MimbleRumpusApp::onScreenEvent);
}

} // namespace
} // namespace shelltest
