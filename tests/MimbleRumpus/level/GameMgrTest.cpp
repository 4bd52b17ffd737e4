#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/Projectile.h"
#include "objects/pickups/ColorChanger.h"
#include "objects/pickups/Powerup.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "view/GameScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Dirs = std::vector<int>;

// What a test reads of a filed object.
struct Probe {
    int updates = 0;
    bool finished = false;
};

// An object of a kind, filed under a category of the test's choice,
// counting its updates and finished on request.
template <class Kind> class Filed : public Kind, public Probe {
public:
    Filed(Level* owner, int category)
        : Kind(owner)
        , m_info { "Filed", nullptr, category }
    {
    }

    const std::string& getClassName() const override { return m_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return m_info; }
    void update(engine::UpdateContext*) override { ++updates; }
    bool isFinished() const override { return finished; }

private:
    GameObjClassInfo m_info;
};

// The kinds with no list of their own (the hero, the player spawner, a
// category the manager does not know), and a pickup that does nothing.
class PlainObj : public GameObj {
public:
    using GameObj::GameObj;
    const std::string& getClassName() const override { return m_name; }

private:
    std::string m_name = "PlainObj";
};

class PlainPickup : public Powerup {
public:
    using Powerup::Powerup;
    void onPickup(HeroMimble*) override { }
};

// A shot that hits nothing.
class PlainProjectile : public Projectile {
public:
    using Projectile::Projectile;
    void hitHero(HeroMimble*) override { }
    void hitMimble(FollowMimble*) override { }
};

using FiledObj = Filed<PlainObj>;

// A state that records what reaches it.
class RecordingState : public GameMgr::GameState {
public:
    RecordingState(GameMgr* mgr, std::vector<std::string>* log, std::string name, bool gameKeys = true)
        : GameState(mgr)
        , m_log(log)
        , m_name(std::move(name))
        , m_gameKeys(gameKeys)
    {
    }

    void enter() override { m_log->push_back(m_name + " enter"); }
    void exit() override { m_log->push_back(m_name + " exit"); }
    void onEvent(const std::string& event) override { m_log->push_back(m_name + " " + event); }
    void onKeyDown(int key) override { m_log->push_back(m_name + " down " + std::to_string(key)); }
    void onKeyUp(int key) override { m_log->push_back(m_name + " up " + std::to_string(key)); }
    void onLeftButtonDown() override { m_log->push_back(m_name + " click"); }
    bool acceptsGameKeys() const override { return m_gameKeys; }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_gameKeys;
};

class GameMgrTest : public ::testing::Test {
protected:
    GameMgrTest()
        : m_screen(new GameScreen())
        , m_mgr(new GameMgr(m_screen.get()))
    {
        m_screen->m_actionSignal.connect(&m_actions, &Actions::onAction);
    }

    struct Actions : public sigslot::HasSlots {
        void onAction(const std::string& action) { list.push_back(action); }
        std::vector<std::string> list;
    };

    // An object of the category's kind, in the level.
    GameObj* add(int category)
    {
        GameObj* obj = make(category);
        m_mgr->addObject(obj);
        return obj;
    }

    GameObj* make(int category)
    {
        Level* owner = m_mgr.get();
        switch (category) {
        case CAT_FOLLOWER:
        case CAT_SPECIAL_FOLLOWER:
            return new Filed<FollowMimble>(owner, category);
        case CAT_HOME:
            return new Filed<MimbleHome>(owner, category);
        case CAT_MONSTER:
            return new Filed<GenericZoog>(owner, category);
        case CAT_MONSTER_SPAWNER:
            return new Filed<MonsterSpawner>(owner, category);
        case CAT_CAGE_SPAWNER:
            return new Filed<CageSpawner>(owner, category);
        case CAT_PICKUP:
            return new Filed<PlainPickup>(owner, category);
        case CAT_COLOR_CHANGER:
            return new Filed<ColorChanger>(owner, category);
        case CAT_PROJECTILE:
            return new Filed<PlainProjectile>(owner, category);
        case CAT_WARP_HOLE:
            return new Filed<WarpHole>(owner, category);
        default:
            return new FiledObj(owner, category);
        }
    }

    static Probe* probe(GameObj* obj) { return dynamic_cast<Probe*>(obj); }

    testsupport::TestEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen;
    RefPtr<GameMgr> m_mgr;
    Actions m_actions;
    std::vector<std::string> m_log;
};

TEST_F(GameMgrTest, ConstructionAndSpeedFactor)
{
    EXPECT_EQ(m_mgr->getSteering().getSteeringCenter(), engine::Vector2<int>(0, 0));
    EXPECT_EQ(m_mgr->getLevelTime(), 0.0f);
    EXPECT_EQ(m_mgr->getStateMgr().getCurrentState(), nullptr);
    ASSERT_NE(m_mgr->getGrid(), nullptr);
    EXPECT_EQ(m_mgr->getStats()->getLives(), 3);
    EXPECT_EQ(m_mgr->getSpeedFactor(), 1.0f);
    m_mgr->setSpeedFactor(0.5f);
    EXPECT_EQ(m_mgr->getSpeedFactor(), 1.0f);
    m_mgr->setSpeedFactor(1.25f);
    EXPECT_EQ(m_mgr->getSpeedFactor(), 1.25f);
    EXPECT_EQ(m_mgr->getTailSpacing(), 23.0f);
}

TEST_F(GameMgrTest, FilesEachCategoryIntoItsListsAndUnfilesIt)
{
    std::array<GameObj*, 13> objs {};
    for (int category = 0; category <= 12; ++category)
        objs[category] = add(category);

    EXPECT_EQ(m_mgr->getObjects().size(), 13u);
    EXPECT_EQ(m_mgr->getPlayerSpawner(), objs[CAT_PLAYER_SPAWNER]);
    auto only = [](const auto& list) {
        std::vector<GameObj*> out;
        for (const auto& entry : list)
            out.push_back(entry.get());
        return out;
    };
    using Objs = std::vector<GameObj*>;
    EXPECT_EQ(only(m_mgr->getLists().getFollowers()), (Objs { objs[2], objs[3] }));
    EXPECT_EQ(only(m_mgr->getLists().getSpecialFollowers()), (Objs { objs[3] }));
    EXPECT_EQ(only(m_mgr->getLists().getHomes()), (Objs { objs[4] }));
    EXPECT_EQ(only(m_mgr->getLists().getMonsters()), (Objs { objs[5] }));
    EXPECT_EQ(only(m_mgr->getLists().getMonsterSpawners()), (Objs { objs[6] }));
    EXPECT_EQ(only(m_mgr->getLists().getCageSpawners()), (Objs { objs[7] }));
    EXPECT_EQ(only(m_mgr->getLists().getPickups()), (Objs { objs[8], objs[9] }));
    EXPECT_EQ(only(m_mgr->getLists().getColorChangers()), (Objs { objs[9] }));
    EXPECT_EQ(only(m_mgr->getLists().getProjectiles()), (Objs { objs[10] }));
    EXPECT_EQ(only(m_mgr->getLists().getWarpHoles()), (Objs { objs[11] }));
    // The object list, its kind lists, and the test's none.
    EXPECT_EQ(objs[3]->getRefCount(), 3);
    EXPECT_EQ(objs[9]->getRefCount(), 3);
    EXPECT_EQ(objs[0]->getRefCount(), 1);
    EXPECT_EQ(objs[12]->getRefCount(), 1);
    EXPECT_EQ(objs[4]->getGameScreen(), m_screen.get());

    for (GameObj* obj : objs)
        m_mgr->unfileObject(obj);
    EXPECT_EQ(m_mgr->getPlayerSpawner(), nullptr);
    EXPECT_TRUE(m_mgr->getLists().getFollowers().empty());
    EXPECT_TRUE(m_mgr->getLists().getSpecialFollowers().empty());
    EXPECT_TRUE(m_mgr->getLists().getPickups().empty());
    EXPECT_TRUE(m_mgr->getLists().getColorChangers().empty());
    EXPECT_TRUE(m_mgr->getLists().getWarpHoles().empty());
    for (GameObj* obj : objs)
        EXPECT_EQ(obj->getRefCount(), 1);
}

// The lists are typed by kind: a class whose record names a category of
// another kind lives in the level but joins no list.
TEST_F(GameMgrTest, AnObjectOfAnotherKindThanItsCategoryJoinsNoList)
{
    for (int category : { CAT_FOLLOWER, CAT_SPECIAL_FOLLOWER, CAT_HOME, CAT_MONSTER, CAT_MONSTER_SPAWNER,
             CAT_CAGE_SPAWNER, CAT_PICKUP, CAT_COLOR_CHANGER, CAT_PROJECTILE, CAT_WARP_HOLE }) {
        RefPtr<GameObj> stray = new FiledObj(m_mgr.get(), category);
        m_mgr->addObject(stray.get());
        EXPECT_EQ(stray->getRefCount(), 2) << category;
    }
    // A pickup filed as a colour changer is a pickup, not a colour changer.
    RefPtr<GameObj> pickup = new Filed<PlainPickup>(m_mgr.get(), CAT_COLOR_CHANGER);
    m_mgr->addObject(pickup.get());
    EXPECT_EQ(m_mgr->getObjects().size(), 11u);
    EXPECT_EQ(m_mgr->getLists().getPickups().size(), 1u);
    EXPECT_TRUE(m_mgr->getLists().getColorChangers().empty());
    EXPECT_TRUE(m_mgr->getLists().getFollowers().empty());
    EXPECT_TRUE(m_mgr->getLists().getMonsters().empty());
    EXPECT_TRUE(m_mgr->getLists().getWarpHoles().empty());
}

TEST_F(GameMgrTest, MakesAndKeepsItsHero)
{
    EXPECT_EQ(m_mgr->getHero(), nullptr);
    HeroMimble* made = m_mgr->createHero();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_mgr->getHero(), made);
    EXPECT_EQ(made->getClassName(), "HeroMimble");
    EXPECT_EQ(made->getClassInfo().category, CAT_HERO);
    ASSERT_EQ(m_mgr->getObjects().size(), 1u);
    EXPECT_EQ(m_mgr->getObjects()[0].get(), made);
    EXPECT_EQ(made->getAbilityCharges(), 5);
    // The objects ask the level through the manager's running level.
    EXPECT_EQ(made->level(), static_cast<IRunningLevel*>(m_mgr.get()));
}

TEST_F(GameMgrTest, UpdateObjectsPassesOverACopyAndDropsTheFinished)
{
    GameObj* home = add(CAT_HOME);
    GameObj* pickup = add(CAT_PICKUP);
    RefPtr<GameObj> keep(pickup);
    ASSERT_EQ(m_mgr->getLists().getPickups().size(), 1u);
    probe(pickup)->finished = true;
    engine::UpdateContext context;
    context.dt = 0.1f;
    m_mgr->updateObjects(&context);
    EXPECT_EQ(probe(home)->updates, 1);
    EXPECT_EQ(probe(pickup)->updates, 1);
    ASSERT_EQ(m_mgr->getObjects().size(), 1u);
    EXPECT_TRUE(m_mgr->getLists().getPickups().empty());
    EXPECT_EQ(pickup->getRefCount(), 1);
}

TEST_F(GameMgrTest, ClearLevelDropsEveryList)
{
    for (int category : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 })
        add(category);
    auto sizes = [this] {
        const LevelObjects& lists = m_mgr->getLists();
        return std::vector<size_t> { lists.getFollowers().size(), lists.getSpecialFollowers().size(),
            lists.getHomes().size(), lists.getMonsters().size(), lists.getMonsterSpawners().size(),
            lists.getCageSpawners().size(), lists.getPickups().size(), lists.getColorChangers().size(),
            lists.getProjectiles().size(), lists.getWarpHoles().size() };
    };
    EXPECT_EQ(sizes(), (std::vector<size_t> { 2, 1, 1, 1, 1, 1, 2, 1, 1, 1 }));
    m_mgr->clearLevel();
    EXPECT_TRUE(m_mgr->getObjects().empty());
    EXPECT_EQ(m_mgr->getPlayerSpawner(), nullptr);
    EXPECT_EQ(sizes(), std::vector<size_t>(10, 0));
}

TEST_F(GameMgrTest, OneGuardedChangePerFrame)
{
    auto& states = m_mgr->getStateMgr();
    states.changeState(new RecordingState(m_mgr.get(), &m_log, "a"));
    EXPECT_TRUE(states.changeStateGuarded(new RecordingState(m_mgr.get(), &m_log, "b")));
    EXPECT_FALSE(states.changeStateGuarded(new RecordingState(m_mgr.get(), &m_log, "c")));
    EXPECT_EQ(m_log, (std::vector<std::string> { "a enter", "a exit", "b enter" }));
    // A direct change is never refused.
    EXPECT_TRUE(states.changeState(new RecordingState(m_mgr.get(), &m_log, "d")));

    engine::UpdateContext context;
    m_mgr->update(&context);
    EXPECT_TRUE(states.changeStateGuarded(new RecordingState(m_mgr.get(), &m_log, "e")));
    EXPECT_TRUE(states.isGuardedChangeMade());
}

TEST_F(GameMgrTest, DirectionKeysQueueAndRelease)
{
    m_mgr->getSteering().pressDirectionKey(38);
    m_mgr->getSteering().pressDirectionKey(39);
    m_mgr->getSteering().pressDirectionKey(65);
    m_mgr->getSteering().pressDirectionKey(38);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 0, 1, 0 }));
    EXPECT_TRUE(m_mgr->getSteering().isDirectionHeld(0));
    // A frame has seen the keys: a release takes them out at once.
    m_mgr->getSteering().endFrame();
    m_mgr->getSteering().releaseDirectionKey(38);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1 }));
    EXPECT_FALSE(m_mgr->getSteering().isDirectionHeld(0));
    EXPECT_TRUE(m_mgr->getSteering().isDirectionHeld(1));
    m_mgr->getSteering().pressDirectionKey(40);
    m_mgr->getSteering().pressDirectionKey(37);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1, 2, 3 }));
    m_mgr->getSteering().clearHeldKeys();
    EXPECT_TRUE(m_mgr->getDirectionQueue().empty());
    for (int dir = 0; dir < 4; ++dir)
        EXPECT_FALSE(m_mgr->getSteering().isDirectionHeld(dir));
}

// A key pressed and released between two frames is still seen by the next
// frame of the level, and only by that one.
TEST_F(GameMgrTest, ATapShorterThanAFrameSteersOneFrame)
{
    engine::UpdateContext context;
    context.dt = 1.0f / 30.0f;
    m_mgr->getSteering().pressDirectionKey(39);
    m_mgr->getSteering().releaseDirectionKey(39);
    EXPECT_FALSE(m_mgr->getSteering().isDirectionHeld(1));
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1 }));
    m_mgr->update(&context);
    EXPECT_TRUE(m_mgr->getDirectionQueue().empty());

    // Tapped again and held in the same gap: it stays.
    m_mgr->getSteering().pressDirectionKey(38);
    m_mgr->getSteering().releaseDirectionKey(38);
    m_mgr->getSteering().pressDirectionKey(38);
    m_mgr->update(&context);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 0, 0 }));
    EXPECT_TRUE(m_mgr->getSteering().isDirectionHeld(0));
    m_mgr->getSteering().releaseDirectionKey(38);
    EXPECT_TRUE(m_mgr->getDirectionQueue().empty()) << "held through a frame: let go at once";

    // A tap beside a held key leaves the held one alone.
    m_mgr->getSteering().pressDirectionKey(40);
    m_mgr->update(&context);
    m_mgr->getSteering().pressDirectionKey(37);
    m_mgr->getSteering().releaseDirectionKey(37);
    m_mgr->update(&context);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 2 }));

    // Forgetting the keys forgets a pending tap too.
    m_mgr->getSteering().pressDirectionKey(39);
    m_mgr->getSteering().releaseDirectionKey(39);
    m_mgr->getSteering().clearHeldKeys();
    m_mgr->update(&context);
    m_mgr->getSteering().pressDirectionKey(38);
    m_mgr->update(&context);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 0 }));
}

TEST_F(GameMgrTest, PauseKeysOnlyInStatesThatTakeGameKeys)
{
    m_mgr->getStateMgr().changeState(new RecordingState(m_mgr.get(), &m_log, "play"));
    m_log.clear();
    m_mgr->onKeyDown(27);
    m_mgr->onKeyDown(80);
    m_mgr->onKeyDown(32);
    m_mgr->onKeyUp(80);
    m_mgr->onLeftButtonDown(engine::Vector2<int>(1, 2));
    EXPECT_EQ(m_actions.list, (std::vector<std::string> { "gamePause", "gamePause" }));
    // The pause goes no further as a key; it reaches the state as the
    // screen's command, like any layout action.
    EXPECT_EQ(m_log,
        (std::vector<std::string> {
            "play gamePause", "play gamePause", "play down 32", "play up 80", "play click" }));

    m_log.clear();
    m_actions.list.clear();
    m_mgr->getStateMgr().changeState(new RecordingState(m_mgr.get(), &m_log, "over", false));
    m_log.clear();
    m_mgr->onKeyDown(27);
    m_mgr->onKeyDown(80);
    EXPECT_TRUE(m_actions.list.empty());
    EXPECT_EQ(m_log, (std::vector<std::string> { "over down 27", "over down 80" }));

    m_mgr->getStateMgr().changeState(new LevelStates::PauseState(m_mgr.get()));
    m_mgr->onKeyDown(27);
    EXPECT_TRUE(m_actions.list.empty());
}

TEST_F(GameMgrTest, ScreenEventsReachTheStateAndInterruptStopsShrinking)
{
    m_mgr->getStateMgr().changeState(new RecordingState(m_mgr.get(), &m_log, "s"));
    m_screen->onLayoutAction("somethingElse");
    m_mgr->onScreenEvent("levelInterrupted");
    EXPECT_EQ(m_log, (std::vector<std::string> { "s enter", "s somethingElse", "s levelInterrupted" }));
    EXPECT_FALSE(m_mgr->getFallIn().isRunning());
}

TEST_F(GameMgrTest, MouseCaptureMakesTheArrowsOnceAndReleaseDropsThem)
{
    m_mgr->setMouseControl(false);
    engine::Container* arrows = m_mgr->getSteering().getArrowContainer();
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->getChildren().size(), 4u);
    EXPECT_EQ(m_engine.cursorVisible, 0);
    EXPECT_EQ(m_engine.inputGrabbed, 1);
    m_mgr->setMouseControl(false);
    EXPECT_EQ(m_mgr->getSteering().getArrowContainer(), arrows);

    m_mgr->setMouseControl(true);
    EXPECT_EQ(m_mgr->getSteering().getArrowContainer(), nullptr);
    EXPECT_EQ(m_mgr->getSteering().getSteeringArrow(0), nullptr);
    EXPECT_EQ(m_engine.cursorVisible, 1);
    EXPECT_EQ(m_engine.inputGrabbed, 0);
    // Releasing twice is harmless.
    m_mgr->setMouseControl(true);
    EXPECT_EQ(m_engine.cursorVisible, 1);
}

struct SteerCase {
    int dx;
    int dy;
    Dirs queue;
};

class MouseSteering : public GameMgrTest, public ::testing::WithParamInterface<SteerCase> { };

TEST_P(MouseSteering, DeadZoneAndOrder)
{
    const SteerCase& c = GetParam();
    m_mgr->getSteering().setSteeringCenter(engine::Vector2<int>(320, 240));
    m_engine.mousePosition = engine::Vector2<int>(320 + c.dx, 240 + c.dy);
    m_mgr->getSteering().steerByMouse(1.0f / 30, false, 4);
    EXPECT_EQ(m_mgr->getDirectionQueue(), c.queue);
}

INSTANTIATE_TEST_SUITE_P(GameMgr, MouseSteering,
    ::testing::Values(SteerCase { 0, 0, {} }, SteerCase { 50, -50, {} }, SteerCase { 51, 0, { 1 } },
        SteerCase { -51, 0, { 3 } }, SteerCase { 0, 51, { 2 } }, SteerCase { 0, -51, { 0 } },
        // Both: the larger push last, where the hero looks first; ties vertical.
        SteerCase { 70, 60, { 2, 1 } }, SteerCase { -60, -70, { 3, 0 } }, SteerCase { 60, 60, { 1, 2 } },
        // Clamped to 80 on each axis first.
        SteerCase { 300, 60, { 2, 1 } }, SteerCase { 300, 300, { 1, 2 } }));

TEST_F(GameMgrTest, MouseSteeringClampsArrowsAndKeyboardWins)
{
    m_mgr->getSteering().setSteeringCenter(engine::Vector2<int>(320, 240));
    m_mgr->setMouseControl(false);
    m_engine.mousePosition = engine::Vector2<int>(500, 200);
    m_mgr->getSteering().steerByMouse(1.0f / 30, false, 4);
    // Without a hero the pointer stays where it was clamped to.
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(400, 200));
    EXPECT_TRUE(m_mgr->getSteering().getArrowContainer()->isVisible());
    engine::Image* east = m_mgr->getSteering().getSteeringArrow(2);
    engine::Image* north = m_mgr->getSteering().getSteeringArrow(0);
    EXPECT_FLOAT_EQ(east->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(east->getAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(north->getScale().y, 0.5f);
    EXPECT_FLOAT_EQ(north->getAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(m_mgr->getSteering().getSteeringArrow(1)->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(m_mgr->getSteering().getSteeringArrow(3)->getScale().x, 0.0f);

    m_app.helperArrows = false;
    m_mgr->getSteering().steerByMouse(1.0f / 30, false, 4);
    EXPECT_FALSE(m_mgr->getSteering().getArrowContainer()->isVisible());
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1 }));

    m_mgr->getSteering().pressDirectionKey(40);
    m_engine.mousePosition = engine::Vector2<int>(100, 100);
    m_mgr->getSteering().steerByMouse(1.0f / 30, false, 4);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(320, 240));
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1, 2 }));
}

TEST_F(GameMgrTest, MouseRecentringCreepsOnTheHeroSideAndReturnsElsewhere)
{
    m_mgr->getSteering().setSteeringCenter(engine::Vector2<int>(320, 240));
    // Hero running East: East offset 80 shrinks by max(1, trunc(20 dt)).
    m_engine.mousePosition = engine::Vector2<int>(400, 240);
    m_mgr->getSteering().steerByMouse(1.0f / 30, true, 1);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(399, 240));
    m_engine.mousePosition = engine::Vector2<int>(400, 240);
    m_mgr->getSteering().steerByMouse(0.2f, true, 1);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(396, 240));
    // Within 60 on the hero's side nothing moves.
    m_engine.mousePosition = engine::Vector2<int>(380, 240);
    m_mgr->getSteering().steerByMouse(1.0f / 30, true, 1);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(380, 240));
    // Other sides: a 28th of the offset beyond the dead zone.
    m_engine.mousePosition = engine::Vector2<int>(400, 160);
    m_mgr->getSteering().steerByMouse(1.0f / 30, true, 4);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(398, 162));
    m_engine.mousePosition = engine::Vector2<int>(260, 240);
    m_mgr->getSteering().steerByMouse(1.0f / 30, true, 2);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(262, 240));
}

TEST_F(GameMgrTest, ShakeKeepsTheLongerTimeAndTheNewAmplitude)
{
    m_mgr->shakeScreen(3.0f, 5.0f);
    m_mgr->shakeScreen(0.5f, 2.0f);
    EXPECT_EQ(m_mgr->getShakeTimeLeft(), 3.0f);
    EXPECT_EQ(m_mgr->getShakeAmplitude(), 2.0f);
}

} // namespace
