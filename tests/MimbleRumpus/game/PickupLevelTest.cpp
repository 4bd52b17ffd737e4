#include "game/GameMgr.h"

#include "Korvo/UpdateContext.h"
#include "KorvoShared/SplatFactory.h"
#include "game/CollisionCircle.h"
#include "game/GameGrid.h"
#include "game/GameHudNormal.h"
#include "game/GameScreen.h"
#include "game/GameStats.h"
#include "game/GameTheme.h"
#include "game/MonsterManifest.h"
#include "game/Theme.h"
#include "gameObjects/ChainCounter.h"
#include "gameObjects/GenericZoog.h"
#include "gameObjects/HeroMimble.h"
#include "gameObjects/JewelPickup.h"
#include "gameObjects/ZoogZapper.h"
#include "support/ArchiveFixture.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using V2i = engine::Vector2<int>;

// A monster that stands on its spawner's cell and, zapped, reports it and
// leaves the level.
class ZappableZoog : public GenericZoog {
public:
    explicit ZappableZoog(GameMgrBase* owner)
        : GenericZoog(owner)
    {
        m_collisionObj = new CollisionCircle(12.0f);
    }
    const std::string& getClassName() const override { return s_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_info; }
    void setCellLoc(const V2i& cell) override
    {
        GameObj::setCellLoc(cell);
        if (GameGrid* grid = m_owner->getGrid())
            m_collisionObj->setPosition(grid->getCellCenter(cell));
    }
    void onHeroCharged(bool charged) override { (charged ? fleeing : calmed)++; }
    void zap() override
    {
        ++zaps;
        if (auto* mgr = dynamic_cast<GameMgr*>(m_owner))
            mgr->onZoogZapped(this);
        m_finished = true;
    }
    static GameObj* create(GameMgrBase* owner) { return new ZappableZoog(owner); }
    static const GameObjClassInfo s_info;
    static int zaps;
    static int fleeing;
    static int calmed;
};
const GameObjClassInfo ZappableZoog::s_info = {"ZappableZoog", &ZappableZoog::create, CAT_MONSTER};
int ZappableZoog::zaps = 0;
int ZappableZoog::fleeing = 0;
int ZappableZoog::calmed = 0;

// A zapper on the way to a zoog, and a chain counter below them.
//
//   +-+-+-+-+-+
//   |P Z . M g|   P the hero, Z the zapper, M the zoog's spawner,
//   + +-+-+-+ +   g caged green mimbles on the way to C, the chain counter;
//   |b . C g .|   the caged blue one keeps the level going
//   +-+-+-+-+-+
const char* const kLevel = R"(<level name='Pickups'>
  <maze gridSize='5,2' cellSize='40' gridOffset='6,6'>
    <edge dir='h' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,0' edgeType='0'/>
    <edge dir='h' edgeIndex='3,0' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='0,1' color='Blue'/>
    <cageSpawner cellLoc='4,0' color='Green'/>
    <cageSpawner cellLoc='3,1' color='Green'/>
    <zoogZapper cellLoc='1,0'/>
    <monsterSpawner cellLoc='3,0' type='Zapped'/>
    <chainCounter cellLoc='2,1' mimbleCount='2' numJewelRange='3'/>
  </objectList>
</level>)";

const char* const kManifest = "<monsterManifest><monsterType name='Zapped' aiClass='ZappableZoog' "
                              "moveChangeFreq='3'><moveParams kind='wander'/></monsterType></monsterManifest>";

class PickupLevel : public ::testing::Test {
protected:
    PickupLevel()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        std::ofstream(m_levels, std::ios::binary) << testsupport::buildArchive(
            {{"res/levels/pickups.xml", kLevel}, {"res/monsters/testManifest.xml", kManifest}});
        EXPECT_TRUE(m_engine.addArchive(m_levels.c_str()));
        GameObj::registerClass(ZappableZoog::s_info.name, &ZappableZoog::s_info);
        ZappableZoog::zaps = ZappableZoog::fleeing = ZappableZoog::calmed = 0;
    }
    ~PickupLevel() override { std::remove(m_levels.c_str()); }

    void frame()
    {
        engine::UpdateContext context;
        context.dt = 1.0f / 30;
        m_mgr->update(&context);
        m_screen->update(&context);
    }

    // Frames until the condition holds, at most the seconds given.
    template <class F>
    bool playUntil(F done, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 30) && !done(); ++i)
            frame();
        return done();
    }

    void press(int key)
    {
        m_mgr->onKeyDown(key);
    }
    void release(int key)
    {
        m_mgr->onKeyUp(key);
    }

    const std::string m_levels = (std::filesystem::temp_directory_path() /
        ("wobbadoo-pickuplevel-" + std::to_string(getpid()) + ".rzq")).string();
    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    RefPtr<GameMgr> m_mgr;
};

constexpr int KEY_LEFT = 37;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;

TEST_F(PickupLevel, TheZapperMakesAZoogZappableAndALongEnoughTailWinsTheChainBonus)
{
    RefPtr<GameTheme> level = new GameTheme();
    level->load("res/Themes/baseTheme.xml");
    RefPtr<Theme> creatures = new Theme();
    creatures->load("res/Themes/mimbleTheme.xml");
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    ASSERT_TRUE(manifest->load("res/monsters/testManifest.xml"));
    m_mgr = new GameMgr(m_screen.get());
    m_mgr->setMimbleTheme(creatures.get());
    m_mgr->setMonsterManifest(manifest.get());
    m_mgr->loadLevelStartScreens();
    m_mgr->createHud("res/screenLayouts/normalGameHUD.xml");
    m_mgr->setTheme(level.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/pickups.xml")) << m_engine.errors();
    m_mgr->setMaxLetterCount(0);
    m_mgr->setMouseControl(false);
    m_mgr->startLevel();

    // Into play: the zoog stands on its spawner.
    ASSERT_TRUE(playUntil([&] { return m_mgr->getCurrentState() == m_mgr->getPlayState(); }, 20.0f));
    ASSERT_EQ(m_mgr->getMonsters().size(), 1u);
    HeroMimble* hero = m_mgr->getHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->isCharged());

    // East onto the zapper: charged, and the zoog is told to flee.
    press(KEY_RIGHT);
    ASSERT_TRUE(playUntil([&] { return hero->isCharged(); }, 3.0f));
    EXPECT_EQ(ZappableZoog::fleeing, 1);
    frame();
    EXPECT_EQ(m_mgr->getPickups().size(), 1u); // the counter is left
    // On into the zoog, which the charged hero zaps instead of dying.
    const int lives = m_mgr->getStats()->getLives();
    const int beforeZap = m_mgr->getStats()->getScore();
    ASSERT_TRUE(playUntil([&] { return ZappableZoog::zaps > 0; }, 3.0f));
    release(KEY_RIGHT);
    EXPECT_EQ(ZappableZoog::zaps, 1);
    // The first zoog of a charge is worth 250.
    EXPECT_EQ(m_mgr->getStats()->getScore(), beforeZap + 250);
    frame();
    EXPECT_TRUE(m_mgr->getMonsters().empty());
    EXPECT_EQ(m_mgr->getStats()->getLives(), lives);

    // Round the corner, freeing the two green mimbles on the way, and West
    // onto the counter, which counts the tail they make.
    auto tailLength = [hero] {
        int links = 0;
        for (MimbleBase* link = hero->getChild(); link; link = link->getChild())
            ++links;
        return links;
    };
    press(KEY_RIGHT);
    ASSERT_TRUE(playUntil([&] { return hero->getCellLoc() == V2i(4, 0); }, 3.0f));
    release(KEY_RIGHT);
    EXPECT_EQ(tailLength(), 1);
    press(KEY_DOWN);
    ASSERT_TRUE(playUntil([&] { return hero->getCellLoc() == V2i(4, 1); }, 3.0f));
    release(KEY_DOWN);
    press(KEY_LEFT);
    ASSERT_TRUE(playUntil([&] { return tailLength() == 2; }, 3.0f));
    ChainCounter* counter = nullptr;
    for (const RefPtr<GameObj>& obj : m_mgr->getPickups())
        counter = counter ? counter : dynamic_cast<ChainCounter*>(obj.get());
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(playUntil([&] { return dynamic_cast<ChainCounter::Counting*>(counter->getState()); }, 3.0f));
    release(KEY_LEFT);
    const int score = m_mgr->getStats()->getScore();
    ASSERT_TRUE(playUntil([&] { return dynamic_cast<ChainCounter::Accepted*>(counter->getState()); }, 1.0f));
    // Three jewels thrown onto the board; a moment later the bonus.
    int jewels = 0;
    for (const RefPtr<GameObj>& obj : m_mgr->getPickups())
        jewels += dynamic_cast<JewelPickup*>(obj.get()) ? 1 : 0;
    EXPECT_EQ(jewels, 3);
    ASSERT_TRUE(playUntil([&] { return !counter->getRoot()->isVisible(); }, 1.0f));
    EXPECT_GE(m_mgr->getStats()->getScore(), score + 500);
    EXPECT_GT(m_mgr->getSplatFactory()->getPendingCount() + m_mgr->getSplatFactory()->getChildren().size(), 0u);

    m_mgr->setMouseControl(true);
    m_mgr->destroyHud();
    m_mgr->clearLevelStartScreens();
    m_mgr = nullptr;
}

} // namespace
