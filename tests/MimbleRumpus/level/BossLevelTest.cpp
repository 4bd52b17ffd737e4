#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/UpdateContext.h"
#include "model/CollisionObj.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GrandMasterZoog.h"
#include "support/LevelPlayFixture.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The boss and a simple zoog shut in a pen east of the hero, and no mimbles:
// the level is the boss's.
//
//   +-+-+-+-+-+
//   |@ . .|M .|
//   +     +   +
//   |. . .|. 1|
//   +-+-+-+-+-+
const char* const kLevel = R"(<level name='Lair'>
  <maze gridSize='5,2' cellSize='40' gridOffset='6,6'>
    <edge dir='v' edgeIndex='2,0' edgeType='0'/>
    <edge dir='v' edgeIndex='2,1' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <monsterSpawner cellLoc='3,0' type='GrandMasterZoog'/>
    <monsterSpawner cellLoc='4,1' type='SimpleZoog'/>
  </objectList>
</level>)";

const float kFrame = 1.0f / 30;

// The real game manager with the game's themes and monster manifest on a
// hand-advanced clock; the hero stands at its spawner.
class BossLevel : public ::testing::Test {
protected:
    BossLevel()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        EXPECT_TRUE(m_engine.addArchive(m_play.getLevelArchive().c_str()));
        std::srand(5);
        EXPECT_TRUE(m_play.loadGameData()) << m_engine.errors();
        m_mgr = new GameMgr(m_screen.get());
        m_play.startGame(m_mgr.get());
        m_mgr->setTheme(m_play.baseTheme.get());
    }
    ~BossLevel() override { m_play.endGame(); }

    void frame()
    {
        engine::UpdateContext context;
        context.dt = kFrame;
        m_mgr->update(&context);
        m_screen->update(&context);
    }

    // Frames until the condition holds; the seconds it took, or -1.
    float until(const std::function<bool()>& condition, float limit = 20.0f)
    {
        for (float t = 0.0f; t < limit; t += kFrame) {
            if (condition())
                return t;
            frame();
        }
        return -1.0f;
    }

    template <class S> bool in()
    {
        return dynamic_cast<S*>(m_mgr->getStateMgr().getCurrentState()) != nullptr;
    }

    // The level loaded and played up to its first frame of play; the boss
    // and the other zoog.
    void start()
    {
        ASSERT_TRUE(m_mgr->loadLevel("res/levels/lair.xml")) << m_engine.errors();
        m_mgr->startLevel();
        ASSERT_GE(until([this] { return in<LevelStates::PlayState>(); }), 0.0f);
        ASSERT_EQ(m_mgr->getLists().getMonsters().size(), 2u);
        m_boss = dynamic_cast<GrandMasterZoog*>(m_mgr->getLists().getMonsters()[0].get());
        m_other = m_mgr->getLists().getMonsters()[1].get();
        ASSERT_NE(m_boss, nullptr);
        ASSERT_EQ(m_other->getClassName(), "SimpleZoog");
    }

    // A blast reaches the boss; the frames until it has stopped blinking.
    void hit()
    {
        m_boss->bomb();
        ASSERT_TRUE(dynamic_cast<GrandMasterZoog::BombedState*>(m_boss->getState()));
        ASSERT_GE(
            until([this] { return !dynamic_cast<GrandMasterZoog::BombedState*>(m_boss->getState()); }), 0.0f);
    }

    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    testsupport::LevelPlayFixture m_play { "bosslevel", { { "res/levels/lair.xml", kLevel } } };
    RefPtr<GameMgr> m_mgr;
    GrandMasterZoog* m_boss = nullptr; // the manager's
    GenericZoog* m_other = nullptr; // the manager's
};

TEST_F(BossLevel, TheLevelIsWonWhenTheBossIsDyingAndClearedWhenHeIsDefeated)
{
    start();
    // The boss's board brings many bonus letters.
    EXPECT_EQ(m_mgr->getMaxLetterCount(), 25);
    EXPECT_EQ(m_mgr->getLetterDelayRange().min, 3.0f);
    EXPECT_EQ(m_mgr->getLetterDelayRange().max, 5.0f);

    for (int i = 1; i < GrandMasterZoog::kHitsToDie; ++i) {
        hit();
        EXPECT_FALSE(m_mgr->isLevelCleared()) << i;
        EXPECT_TRUE(in<LevelStates::PlayState>()) << i;
    }
    HeroMimble* hero = m_mgr->getHero();
    ASSERT_NE(hero, nullptr);
    const engine::Vector2<float> heroAt = hero->getCollisionObj()->getPosition();
    hit();

    // Won on the frame he starts dying: the screen shakes, the other zoog
    // is blasted and stands still, the hero's level is over.
    EXPECT_TRUE(m_boss->isDying());
    EXPECT_FALSE(m_boss->isDefeated());
    EXPECT_TRUE(m_mgr->isLevelCleared());
    auto* death = dynamic_cast<LevelStates::GMZDeathState*>(m_mgr->getStateMgr().getCurrentState());
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->getBoss(), m_boss);
    EXPECT_GE(m_mgr->getShakeTimeLeft(), 3.0f - 2 * kFrame);
    EXPECT_EQ(m_mgr->getShakeAmplitude(), 5.0f);
    EXPECT_TRUE(dynamic_cast<GenericZoog::BombedState*>(m_other->getState()));
    EXPECT_TRUE(m_other->isPaused());
    EXPECT_FALSE(m_boss->isPaused());
    EXPECT_FALSE(hero->isVulnerable());
    EXPECT_TRUE(m_app.events.empty());

    // "ALL CLEAR!" waits for the end of his death, 5.3 s on.
    const float dying = until([this] { return !in<LevelStates::GMZDeathState>(); });
    EXPECT_NEAR(dying, 5.3f, 2 * kFrame);
    EXPECT_TRUE(in<LevelStates::LevelClearState>());
    EXPECT_TRUE(m_boss->isDefeated());
    EXPECT_EQ(hero->getCollisionObj()->getPosition(), heroAt);
    EXPECT_GE(
        until([this] { return !m_app.events.empty() && m_app.events.back() == "gameLevelClear"; }), 0.0f);
}

TEST_F(BossLevel, ABossThatCannotDieOutDoesNotHoldTheLevelUp)
{
    // Won while he still walks (the mimbles of a level were all freed): the
    // death state has nothing to wait for.
    start();
    m_mgr->getStateMgr().changeState(new LevelStates::GMZDeathState(m_boss, m_mgr.get()));
    frame();
    EXPECT_TRUE(in<LevelStates::LevelClearState>());
    EXPECT_TRUE(m_boss->isPaused());

    // Dying, but gone from the level before his death has played.
    start();
    for (int i = 0; i < GrandMasterZoog::kHitsToDie; ++i)
        hit();
    ASSERT_TRUE(in<LevelStates::GMZDeathState>());
    m_mgr->unfileObject(m_boss);
    frame();
    EXPECT_TRUE(in<LevelStates::LevelClearState>());
}

} // namespace
