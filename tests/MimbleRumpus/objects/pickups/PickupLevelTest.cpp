#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/UpdateContext.h"
#include "KorvoShared/SplatFactory.h"
#include "io/MonsterManifest.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/pickups/ChainCounter.h"
#include "objects/pickups/JewelPickup.h"
#include "objects/pickups/ZoogZapper.h"
#include "progress/GameStats.h"
#include "support/LevelPlayFixture.h"
#include "support/PathSteering.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"
#include "view/GameHudNormal.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using V2i = engine::Vector2<int>;

// A zapper at the start, two green cages on the way to the chain counter,
// and past it a pen whose one-way door lets the hero in but no zoog out.
//
//   +-+-+-+-+-+
//   |P Z g g .|   P the hero, Z the zapper, g caged green mimbles
//   +-+-+-+-+ +
//   |b|M . . <C|  M the zoog's spawner in its pen, C the chain counter;
//   +-+-+-+-+-+   the caged blue one, shut away, keeps the level going
const char* const kLevel = R"(<level name='Pickups'>
  <maze gridSize='5,2' cellSize='40' gridOffset='6,6'>
    <edge dir='h' edgeIndex='0,0' edgeType='0'/>
    <edge dir='h' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,0' edgeType='0'/>
    <edge dir='h' edgeIndex='3,0' edgeType='0'/>
    <edge dir='v' edgeIndex='0,1' edgeType='0'/>
    <edge dir='v' edgeIndex='3,1' edgeType='3'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <zoogZapper cellLoc='1,0'/>
    <cageSpawner cellLoc='2,0' color='Green'/>
    <cageSpawner cellLoc='3,0' color='Green'/>
    <cageSpawner cellLoc='0,1' color='Blue'/>
    <monsterSpawner cellLoc='1,1' type='SimpleZoog'/>
    <chainCounter cellLoc='4,1' mimbleCount='2' numJewelRange='3'/>
  </objectList>
</level>)";

// The real game manager with the game's themes and monster manifest, played
// by a scripted player through arrow keys on a hand-advanced clock.
class PickupLevel : public ::testing::Test {
protected:
    PickupLevel()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        EXPECT_TRUE(m_engine.addArchive(m_play.getLevelArchive().c_str()));
        std::srand(7);
    }
    ~PickupLevel() override
    {
        if (m_mgr)
            m_mgr->setMouseControl(true);
        m_play.endGame();
    }

    void frame()
    {
        engine::UpdateContext context;
        context.dt = 1.0f / 30;
        m_mgr->update(&context);
        m_screen->update(&context);
    }

    template <class S> bool in()
    {
        return dynamic_cast<S*>(m_mgr->getStateMgr().getCurrentState()) != nullptr;
    }

    // Frames, steering along the path, until the condition holds; false
    // when it never did within the time.
    template <class F> bool playUntil(const std::vector<V2i>& path, F condition, float seconds)
    {
        return m_steering.playUntil(
            m_mgr.get(), path, [this] { frame(); }, condition, seconds);
    }

    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    testsupport::LevelPlayFixture m_play { "pickuplevel", { { "res/levels/pickups.xml", kLevel } } };
    RefPtr<GameMgr> m_mgr;
    testsupport::PathSteering m_steering;
};

TEST_F(PickupLevel, TheZapperLetsTheHeroZapAZoogAndALongEnoughTailWinsTheChainBonus)
{
    ASSERT_TRUE(m_play.loadGameData()) << m_engine.errors();
    m_mgr = new GameMgr(m_screen.get());
    m_play.startGame(m_mgr.get());
    m_mgr->setTheme(m_play.baseTheme.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/pickups.xml")) << m_engine.errors();
    m_mgr->setMaxLetterCount(0);
    m_mgr->setMouseControl(false);
    m_mgr->startLevel();

    ASSERT_TRUE(playUntil(
        {}, [this] { return in<LevelStates::PlayState>(); }, 20.0f));
    ASSERT_EQ(m_mgr->getLists().getMonsters().size(), 1u);
    auto* zoog = dynamic_cast<GenericZoog*>(m_mgr->getLists().getMonsters()[0].get());
    ASSERT_NE(zoog, nullptr);
    HeroMimble* hero = m_mgr->getHero();
    ASSERT_NE(hero, nullptr);
    auto tailLength = [hero] {
        int links = 0;
        for (MimbleBase* link = hero->getChild(); link; link = link->getChild())
            ++links;
        return links;
    };
    auto counter = [this]() -> ChainCounter* {
        const auto& counters = m_mgr->getLists().getChainCounters();
        return counters.empty() ? nullptr : counters.front().get();
    };
    ASSERT_NE(counter(), nullptr);

    // East onto the zapper: the hero is charged.
    const std::vector<V2i> route = { V2i(0, 0), V2i(1, 0), V2i(2, 0), V2i(3, 0), V2i(4, 0), V2i(4, 1),
        V2i(3, 1), V2i(2, 1), V2i(1, 1) };
    ASSERT_TRUE(playUntil(
        route, [hero] { return hero->isCharged(); }, 3.0f));
    // On through the cages, whose mimbles join the tail, and onto the
    // counter, which counts them.
    ASSERT_TRUE(playUntil(
        route, [&] { return dynamic_cast<ChainCounter::Counting*>(counter()->getState()); }, 5.0f));
    EXPECT_EQ(tailLength(), 2);
    EXPECT_EQ(counter()->getTailLength(), 2);
    const int beforeBonus = m_mgr->getStats()->getScore();
    ASSERT_TRUE(playUntil(
        route, [&] { return dynamic_cast<ChainCounter::Accepted*>(counter()->getState()); }, 1.0f));
    int jewels = 0;
    for (const RefPtr<Powerup>& pickup : m_mgr->getLists().getPickups())
        jewels += dynamic_cast<JewelPickup*>(pickup.get()) ? 1 : 0;
    EXPECT_EQ(jewels, 3);

    // Through the one-way door into the pen: the charged hero zaps the zoog
    // instead of being caught, and the first zoog of a charge is worth 250.
    const int lives = m_mgr->getStats()->getLives();
    ASSERT_TRUE(playUntil(
        route, [&] { return dynamic_cast<GenericZoog::ZappedState*>(zoog->getState()); }, 8.0f));
    EXPECT_TRUE(hero->isCharged());
    EXPECT_EQ(m_mgr->getStats()->getLives(), lives);
    // The chain bonus came 0.3 s after the count, and the counter has been
    // hidden for good since; jewels picked up on the way add their own.
    EXPECT_FALSE(counter()->getDisplay()->isVisible());
    EXPECT_GE(m_mgr->getStats()->getScore() - beforeBonus, 750);
}

} // namespace
