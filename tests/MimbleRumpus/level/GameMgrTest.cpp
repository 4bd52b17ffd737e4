#include "level/GameMgr.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "model/GameObj.h"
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

// An object of any category, finished on request.
class FiledObj : public GameObj {
public:
    FiledObj(GameMgrBase* owner, int category)
        : GameObj(owner)
        , m_info { "FiledObj", nullptr, category }
    {
    }

    const std::string& getClassName() const override { return m_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return m_info; }
    void update(engine::UpdateContext*) override { ++updates; }
    bool isFinished() const override { return finished; }

    int updates = 0;
    bool finished = false;

private:
    GameObjClassInfo m_info;
};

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

    FiledObj* add(int category)
    {
        auto* obj = new FiledObj(m_mgr.get(), category);
        m_mgr->addObject(obj);
        return obj;
    }

    testsupport::TestEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen;
    RefPtr<GameMgr> m_mgr;
    Actions m_actions;
    std::vector<std::string> m_log;
};

TEST_F(GameMgrTest, ConstructionAndSpeedFactor)
{
    EXPECT_EQ(m_mgr->getSteeringCenter(), engine::Vector2<int>(0, 0));
    EXPECT_EQ(m_mgr->getLevelTime(), 0.0f);
    EXPECT_EQ(m_mgr->getCurrentState(), nullptr);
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
    std::array<FiledObj*, 13> objs {};
    for (int category = 0; category <= 12; ++category)
        objs[category] = add(category);

    EXPECT_EQ(m_mgr->getObjects().size(), 13u);
    EXPECT_EQ(m_mgr->getPlayerSpawner(), objs[CAT_PLAYER_SPAWNER]);
    auto only = [](const std::vector<RefPtr<GameObj>>& list) {
        std::vector<GameObj*> out;
        for (const RefPtr<GameObj>& entry : list)
            out.push_back(entry.get());
        return out;
    };
    using Objs = std::vector<GameObj*>;
    EXPECT_EQ(only(m_mgr->getFollowers()), (Objs { objs[2], objs[3] }));
    EXPECT_EQ(only(m_mgr->getSpecialFollowers()), (Objs { objs[3] }));
    EXPECT_EQ(only(m_mgr->getHomes()), (Objs { objs[4] }));
    EXPECT_EQ(only(m_mgr->getMonsters()), (Objs { objs[5] }));
    EXPECT_EQ(only(m_mgr->getMonsterSpawners()), (Objs { objs[6] }));
    EXPECT_EQ(only(m_mgr->getCageSpawners()), (Objs { objs[7] }));
    EXPECT_EQ(only(m_mgr->getPickups()), (Objs { objs[8], objs[9] }));
    EXPECT_EQ(only(m_mgr->getColorChangers()), (Objs { objs[9] }));
    EXPECT_EQ(only(m_mgr->getProjectiles()), (Objs { objs[10] }));
    EXPECT_EQ(only(m_mgr->getWarpHoles()), (Objs { objs[11] }));
    // The object list, its kind lists, and the test's none.
    EXPECT_EQ(objs[3]->getRefCount(), 3);
    EXPECT_EQ(objs[9]->getRefCount(), 3);
    EXPECT_EQ(objs[0]->getRefCount(), 1);
    EXPECT_EQ(objs[12]->getRefCount(), 1);
    EXPECT_EQ(objs[4]->getGameScreen(), m_screen.get());

    for (FiledObj* obj : objs)
        m_mgr->unfileObject(obj);
    EXPECT_EQ(m_mgr->getPlayerSpawner(), nullptr);
    EXPECT_TRUE(m_mgr->getFollowers().empty());
    EXPECT_TRUE(m_mgr->getSpecialFollowers().empty());
    EXPECT_TRUE(m_mgr->getPickups().empty());
    EXPECT_TRUE(m_mgr->getColorChangers().empty());
    EXPECT_TRUE(m_mgr->getWarpHoles().empty());
    for (FiledObj* obj : objs)
        EXPECT_EQ(obj->getRefCount(), 1);
}

TEST_F(GameMgrTest, UpdateObjectsPassesOverACopyAndDropsTheFinished)
{
    FiledObj* home = add(CAT_HOME);
    FiledObj* pickup = add(CAT_PICKUP);
    RefPtr<GameObj> keep(pickup);
    pickup->finished = true;
    engine::UpdateContext context;
    context.dt = 0.1f;
    m_mgr->updateObjects(&context);
    EXPECT_EQ(home->updates, 1);
    EXPECT_EQ(pickup->updates, 1);
    ASSERT_EQ(m_mgr->getObjects().size(), 1u);
    EXPECT_TRUE(m_mgr->getPickups().empty());
    EXPECT_EQ(pickup->getRefCount(), 1);
}

TEST_F(GameMgrTest, ClearLevelDropsEveryList)
{
    for (int category : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 })
        add(category);
    m_mgr->clearLevel();
    EXPECT_TRUE(m_mgr->getObjects().empty());
    EXPECT_EQ(m_mgr->getPlayerSpawner(), nullptr);
    for (const auto* list :
        { &m_mgr->getFollowers(), &m_mgr->getSpecialFollowers(), &m_mgr->getHomes(), &m_mgr->getMonsters(),
            &m_mgr->getMonsterSpawners(), &m_mgr->getCageSpawners(), &m_mgr->getPickups(),
            &m_mgr->getColorChangers(), &m_mgr->getProjectiles(), &m_mgr->getWarpHoles() })
        EXPECT_TRUE(list->empty());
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
    m_mgr->pressDirectionKey(38);
    m_mgr->pressDirectionKey(39);
    m_mgr->pressDirectionKey(65);
    m_mgr->pressDirectionKey(38);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 0, 1, 0 }));
    EXPECT_TRUE(m_mgr->isDirectionHeld(0));
    m_mgr->releaseDirectionKey(38);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1 }));
    EXPECT_FALSE(m_mgr->isDirectionHeld(0));
    EXPECT_TRUE(m_mgr->isDirectionHeld(1));
    m_mgr->pressDirectionKey(40);
    m_mgr->pressDirectionKey(37);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1, 2, 3 }));
    m_mgr->clearHeldKeys();
    EXPECT_TRUE(m_mgr->getDirectionQueue().empty());
    for (int dir = 0; dir < 4; ++dir)
        EXPECT_FALSE(m_mgr->isDirectionHeld(dir));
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

    m_mgr->getStateMgr().changeState(new GameMgr::PauseState(m_mgr.get()));
    m_mgr->onKeyDown(27);
    EXPECT_TRUE(m_actions.list.empty());
}

TEST_F(GameMgrTest, ScreenEventsReachTheStateAndInterruptStopsShrinking)
{
    m_mgr->getStateMgr().changeState(new RecordingState(m_mgr.get(), &m_log, "s"));
    m_screen->onLayoutAction("somethingElse");
    m_mgr->onScreenEvent("levelInterrupted");
    EXPECT_EQ(m_log, (std::vector<std::string> { "s enter", "s somethingElse", "s levelInterrupted" }));
    EXPECT_FALSE(m_mgr->isFallInRunning());
}

TEST_F(GameMgrTest, MouseCaptureMakesTheArrowsOnceAndReleaseDropsThem)
{
    m_mgr->setMouseControl(false);
    engine::Container* arrows = m_mgr->getArrowContainer();
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->getChildren().size(), 4u);
    EXPECT_EQ(m_engine.cursorVisible, 0);
    EXPECT_EQ(m_engine.inputGrabbed, 1);
    m_mgr->setMouseControl(false);
    EXPECT_EQ(m_mgr->getArrowContainer(), arrows);

    m_mgr->setMouseControl(true);
    EXPECT_EQ(m_mgr->getArrowContainer(), nullptr);
    EXPECT_EQ(m_mgr->getSteeringArrow(0), nullptr);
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
    m_mgr->setSteeringCenter(engine::Vector2<int>(320, 240));
    m_engine.mousePosition = engine::Vector2<int>(320 + c.dx, 240 + c.dy);
    m_mgr->steerByMouse(1.0f / 30, false, 4);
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
    m_mgr->setSteeringCenter(engine::Vector2<int>(320, 240));
    m_mgr->setMouseControl(false);
    m_engine.mousePosition = engine::Vector2<int>(500, 200);
    m_mgr->steerByMouse(1.0f / 30, false, 4);
    // Without a hero the pointer stays where it was clamped to.
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(400, 200));
    EXPECT_TRUE(m_mgr->getArrowContainer()->isVisible());
    engine::Image* east = m_mgr->getSteeringArrow(2);
    engine::Image* north = m_mgr->getSteeringArrow(0);
    EXPECT_FLOAT_EQ(east->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(east->getAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(north->getScale().y, 0.5f);
    EXPECT_FLOAT_EQ(north->getAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(m_mgr->getSteeringArrow(1)->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(m_mgr->getSteeringArrow(3)->getScale().x, 0.0f);

    m_app.helperArrows = false;
    m_mgr->steerByMouse(1.0f / 30, false, 4);
    EXPECT_FALSE(m_mgr->getArrowContainer()->isVisible());
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1 }));

    m_mgr->pressDirectionKey(40);
    m_engine.mousePosition = engine::Vector2<int>(100, 100);
    m_mgr->steerByMouse(1.0f / 30, false, 4);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(320, 240));
    EXPECT_EQ(m_mgr->getDirectionQueue(), (Dirs { 1, 2 }));
}

TEST_F(GameMgrTest, MouseRecentringCreepsOnTheHeroSideAndReturnsElsewhere)
{
    m_mgr->setSteeringCenter(engine::Vector2<int>(320, 240));
    // Hero running East: East offset 80 shrinks by max(1, trunc(20 dt)).
    m_engine.mousePosition = engine::Vector2<int>(400, 240);
    m_mgr->steerByMouse(1.0f / 30, true, 1);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(399, 240));
    m_engine.mousePosition = engine::Vector2<int>(400, 240);
    m_mgr->steerByMouse(0.2f, true, 1);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(396, 240));
    // Within 60 on the hero's side nothing moves.
    m_engine.mousePosition = engine::Vector2<int>(380, 240);
    m_mgr->steerByMouse(1.0f / 30, true, 1);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(380, 240));
    // Other sides: a 28th of the offset beyond the dead zone.
    m_engine.mousePosition = engine::Vector2<int>(400, 160);
    m_mgr->steerByMouse(1.0f / 30, true, 4);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(398, 162));
    m_engine.mousePosition = engine::Vector2<int>(260, 240);
    m_mgr->steerByMouse(1.0f / 30, true, 2);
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
