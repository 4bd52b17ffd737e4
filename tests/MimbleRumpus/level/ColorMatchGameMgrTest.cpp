#include "level/ColorMatchGameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/Image.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "objects/board/MimbleHome.h"
#include "objects/hero/ColorMatchHeroMimble.h"
#include "objects/hero/HeroAbility.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "support/LevelPlayFixture.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Six green cages and a blue one on an open board, and a green home that
// frees runs of three or more.
const char* const kLevel = R"(<level name='Match'>
  <maze gridSize='8,2' cellSize='40' gridOffset='6,6'/>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' type='0' color='Green'/>
    <cageSpawner cellLoc='2,0' type='0' color='Green'/>
    <cageSpawner cellLoc='3,0' type='0' color='Green'/>
    <cageSpawner cellLoc='4,0' type='0' color='Green'/>
    <cageSpawner cellLoc='5,0' type='0' color='Green'/>
    <cageSpawner cellLoc='6,0' type='0' color='Green'/>
    <cageSpawner cellLoc='7,0' type='0' color='Blue'/>
    <mimbleHome cellLoc='0,1' color='Green' minCount='3'/>
  </objectList>
</level>)";

class ColorMatch : public ::testing::Test {
protected:
    ColorMatch()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        EXPECT_TRUE(m_engine.addArchive(m_play.getLevelArchive().c_str()));
        m_play.loadGameData(false);
    }
    ~ColorMatch() override
    {
        m_play.endGame();
        m_mgr = nullptr;
        m_screen->setTheme(nullptr);
    }

    void start()
    {
        m_mgr = new ColorMatchGameMgr(m_screen.get());
        m_play.startGame(m_mgr.get());
        m_mgr->setTheme(m_play.baseTheme.get());
        ASSERT_TRUE(m_mgr->loadLevel("res/levels/match.xml")) << m_engine.errors();
        m_mgr->startLevel();
        m_mgr->onKeyDown(32);
        for (int i = 0;
             i < 30 * 20 && !dynamic_cast<LevelStates::PrePlayState*>(m_mgr->getStateMgr().getCurrentState());
             ++i)
            frame();
        m_mgr->onKeyUp(32);
        ASSERT_NE(m_mgr->getColorHero(), nullptr);
        for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers()) {
            if (follower->getColor() == MC_BLUE)
                m_blue = follower.get();
            else if (m_greens < 6)
                m_green[m_greens++] = follower.get();
        }
        ASSERT_EQ(m_greens, 6);
        ASSERT_NE(m_blue, nullptr);
    }

    void frame(float dt = 1.0f / 30)
    {
        engine::UpdateContext context;
        context.dt = dt;
        m_mgr->update(&context);
        m_screen->update(&context);
    }

    // The followers run their own states (the hero stands): a touched one
    // breaks its cage and takes its place in the tail.
    void settle()
    {
        engine::UpdateContext context;
        context.dt = 1.0f / 30;
        for (int i = 0; i < 30 * 3; ++i)
            m_mgr->updateFollowers(&context);
    }

    std::vector<MimbleBase*> tail() const
    {
        std::vector<MimbleBase*> links;
        for (MimbleBase* link = m_mgr->getHero()->getChild(); link; link = link->getChild())
            links.push_back(link);
        return links;
    }

    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    testsupport::LevelPlayFixture m_play { "colormatch", { { "res/levels/match.xml", kLevel } } };
    RefPtr<ColorMatchGameMgr> m_mgr;
    FollowMimble* m_green[6] = {};
    int m_greens = 0;
    FollowMimble* m_blue = nullptr;
};

TEST_F(ColorMatch, TheHeroShowsItsColourAsOneOfFourShiftedStills)
{
    start();
    ColorMatchHeroMimble* hero = m_mgr->getColorHero();
    EXPECT_EQ(m_mgr->getHero(), hero);
    EXPECT_EQ(hero->getClassName(), "ColorMatchHeroMimble");
    EXPECT_EQ(hero->getColor(), MC_GREEN);
    EXPECT_FLOAT_EQ(m_mgr->getTailSpacing(), 35.0f);
    Selector* colours = hero->getColorSelector();
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->getChildren().size(), 4u);
    EXPECT_EQ(colours->getSelectedIndex(), MC_GREEN);
    engine::Surface* still = m_play.creatureTheme->getImage("heroSouth0");
    ASSERT_NE(still, nullptr) << "the creature theme lacks the colour-match hero's still";
    for (engine::Component* child : colours->getChildren()) {
        auto* image = dynamic_cast<engine::Image*>(child);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->getSurface(), nullptr);
        EXPECT_EQ(image->getSurface()->getWidth(), still->getWidth());
        EXPECT_EQ(image->getSurface()->getHeight(), still->getHeight());
        EXPECT_EQ(image->getSurface()->getPivot(), still->getPivot());
        EXPECT_EQ(image->getSurface()->getAlphaMode(), 2);
    }
    hero->setColor(MC_PURPLE);
    EXPECT_EQ(colours->getSelectedIndex(), MC_PURPLE);
    EXPECT_EQ(hero->getColor(), MC_PURPLE);
    // No speed burst for this hero.
    const int charges = hero->getAbilityCharges();
    hero->useAbility();
    EXPECT_EQ(hero->getAbilityCharges(), charges);
    EXPECT_FALSE(hero->getAbility() && hero->getAbility()->isActive());
}

TEST_F(ColorMatch, AnotherColourBreaksTheTailAndHomesFreeOnlyLongEnoughRuns)
{
    start();
    ColorMatchHeroMimble* hero = m_mgr->getColorHero();
    MimbleHome* home = m_mgr->getLists().getHomes().at(0).get();
    ASSERT_EQ(home->getMinCount(), 3);

    m_mgr->onFollowerTouched(m_green[0]);
    m_mgr->onFollowerTouched(m_green[1]);
    settle();
    ASSERT_EQ(tail().size(), 2u);
    // Two are too few for this home: they stay and earn nothing.
    m_mgr->onHeroAtHome(home);
    EXPECT_EQ(tail().size(), 2u);
    EXPECT_EQ(m_mgr->getStats()->getScore(), 0);

    // A blue mimble sends the greens back and turns the hero blue.
    m_mgr->onFollowerTouched(m_blue);
    EXPECT_EQ(hero->getColor(), MC_BLUE);
    EXPECT_TRUE(!hero->getChild() || hero->getChild() == m_blue);
    settle();
    EXPECT_TRUE(m_green[0]->isCaged());
    EXPECT_TRUE(m_green[1]->isCaged());
    ASSERT_EQ(tail(), (std::vector<MimbleBase*> { m_blue }));

    // A changer of the hero's own colour does nothing; another one breaks
    // the tail too.
    m_mgr->changeHeroColor(MC_BLUE);
    EXPECT_EQ(tail().size(), 1u);
    m_mgr->changeHeroColor(MC_GREEN);
    EXPECT_EQ(hero->getColor(), MC_GREEN);
    EXPECT_EQ(hero->getChild(), nullptr);
    settle();
    EXPECT_TRUE(m_blue->isCaged());

    for (int i = 2; i < 5; ++i)
        m_mgr->onFollowerTouched(m_green[i]);
    settle();
    ASSERT_EQ(tail().size(), 3u);
    m_mgr->onHeroAtHome(home);
    EXPECT_EQ(m_mgr->getStats()->getScore(), 900);
    EXPECT_EQ(m_mgr->getStats()->getBestRunLength(), 3);
}

} // namespace
