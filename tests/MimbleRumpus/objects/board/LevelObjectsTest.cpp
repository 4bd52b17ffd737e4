#include "Korvo/Exception.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/Params.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "objects/GameObjKind.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/board/WarpHole.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"
#include "view/Deco.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V2i = engine::Vector2<int>;

class LevelObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mgr->getGrid()->init(6, 5, 40, V2i(6, 6))); }

    GameGrid* grid() const { return mgr->getGrid(); }

    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
};

TEST_F(LevelObjectsTest, ClassRecords)
{
    struct Case {
        GameObj* (*create)(Level*);
        const char* name;
        int category;
    };
    const Case cases[] = {
        { &PlayerSpawner::create, "PlayerSpawner", CAT_PLAYER_SPAWNER },
        { &MonsterSpawner::create, "MonsterSpawner", CAT_MONSTER_SPAWNER },
        { &CageSpawner::create, "CageSpawner", CAT_CAGE_SPAWNER },
        { &MimbleHome::create, "MimbleHome", CAT_HOME },
        { &WarpHole::create, "WarpHole", CAT_WARP_HOLE },
    };
    for (const Case& c : cases) {
        RefPtr<GameObj> obj(c.create(mgr));
        EXPECT_EQ(obj->getClassName(), c.name);
        EXPECT_EQ(obj->getClassInfo().name, c.name);
        EXPECT_EQ(obj->getClassInfo().category, c.category);
        EXPECT_EQ(obj->getOwner(), mgr.get());
    }
    // Of these only the warp hole can be made by name.
    RefPtr<GameObj> hole(GameObjRegistry::create("WarpHole", mgr));
    EXPECT_NE(dynamic_cast<WarpHole*>(hole.get()), nullptr);
    for (const char* name : { "PlayerSpawner", "MonsterSpawner", "CageSpawner", "MimbleHome" })
        EXPECT_THROW(GameObjRegistry::create(name, mgr), engine::Exception) << name;
}

TEST_F(LevelObjectsTest, EmergeDirIsAlwaysADirection)
{
    const std::pair<int, int> cases[] = { { 0, DIR_NORTH }, { 1, DIR_EAST }, { 3, DIR_WEST },
        { 4, DIR_NORTH }, { 5, DIR_EAST }, { 11, DIR_WEST }, { -1, DIR_WEST }, { -2, DIR_SOUTH },
        { -4, DIR_NORTH }, { -7, DIR_EAST }, { -2147483647 - 1, DIR_NORTH }, { 2147483647, DIR_WEST } };
    for (const auto& c : cases) {
        RefPtr<WarpHole> hole = new WarpHole(mgr);
        engine::Params params;
        params.setInt("emergeDir", c.first);
        hole->setParams(params);
        EXPECT_EQ(hole->getEmergeDir(), c.second) << c.first;
    }

    // Absent values keep what the hole had.
    RefPtr<WarpHole> hole = new WarpHole(mgr);
    engine::Params first;
    first.setInt("id", 9);
    first.setInt("emergeDir", 2);
    hole->setParams(first);
    hole->setParams(engine::Params());
    EXPECT_EQ(hole->getId(), 9);
    EXPECT_EQ(hole->getEmergeDir(), DIR_SOUTH);
    RefPtr<engine::Params> back(hole->getParams());
    EXPECT_EQ(back->getInt("id", -1), 9);
    EXPECT_EQ(back->getInt("emergeDir", -1), 2);
}

TEST_F(LevelObjectsTest, WarpHoleFlagFollowsTheHole)
{
    RefPtr<WarpHole> a = new WarpHole(mgr);
    RefPtr<WarpHole> b = new WarpHole(mgr);
    a->setCellLoc(V2i(2, 2));
    b->setCellLoc(V2i(2, 2));
    EXPECT_TRUE(grid()->hasCellFlag(V2i(2, 2), CELL_FLAG_WARP_HOLE));
    EXPECT_EQ(a->getCollisionObj()->getPosition(), grid()->getCellCenter(V2i(2, 2)));
    // Moving one clears the shared cell although the other still stands there.
    a->setCellLoc(V2i(3, 1));
    EXPECT_FALSE(grid()->hasCellFlag(V2i(2, 2), CELL_FLAG_WARP_HOLE));
    EXPECT_TRUE(grid()->hasCellFlag(V2i(3, 1), CELL_FLAG_WARP_HOLE));
    EXPECT_EQ(a->getCollisionObj()->getPosition(), grid()->getCellCenter(V2i(3, 1)));
}

TEST_F(LevelObjectsTest, WarpPartnersPairInReadingOrder)
{
    // Ids 1, 2, 1, 1, 5: the first pairs with the second of its id, the
    // others with the first; 2 and 5 have none.
    std::vector<RefPtr<WarpHole>> holes;
    for (int id : { 1, 2, 1, 1, 5 }) {
        RefPtr<WarpHole> hole = new WarpHole(mgr);
        engine::Params params;
        params.setInt("id", id);
        hole->setParams(params);
        mgr->addObject(hole);
        holes.push_back(hole);
    }
    for (const RefPtr<WarpHole>& hole : holes)
        hole->setGameMgr(mgr);
    EXPECT_EQ(holes[0]->getPartner(), holes[2].get());
    EXPECT_EQ(holes[1]->getPartner(), nullptr);
    EXPECT_EQ(holes[2]->getPartner(), holes[0].get());
    EXPECT_EQ(holes[3]->getPartner(), holes[0].get());
    EXPECT_EQ(holes[4]->getPartner(), nullptr);
    mgr->clearLevel();
}

TEST_F(LevelObjectsTest, HomeBlocksItsCellsAndKeepsItsCount)
{
    RefPtr<MimbleHome> home = new MimbleHome(mgr);
    EXPECT_EQ(home->getColor(), MC_NONE);
    home->setCellLoc(V2i(1, 1));
    EXPECT_FALSE(grid()->isWalkable(V2i(1, 1)));
    EXPECT_EQ(home->getCollisionObj()->getPosition(), grid()->getCellCenter(V2i(1, 1)));
    // The old cell keeps its flag when the home moves.
    home->setCellLoc(V2i(4, 3));
    EXPECT_TRUE(grid()->hasCellFlag(V2i(1, 1), CELL_FLAG_HOME));
    EXPECT_TRUE(grid()->hasCellFlag(V2i(4, 3), CELL_FLAG_HOME));

    home->setActive(true);
    EXPECT_TRUE(home->isActive());
    engine::Params params;
    params.setInt("minCount", 4);
    home->setParams(params);
    home->setParams(engine::Params());
    EXPECT_EQ(home->getMinCount(), 4);
    RefPtr<engine::Params> back(home->getParams());
    EXPECT_EQ(back->getInt("minCount", 0), 4);
}

TEST_F(LevelObjectsTest, SpawnerCellsAndParams)
{
    RefPtr<PlayerSpawner> player = new PlayerSpawner(mgr);
    player->setCellLoc(V2i(5, 4));
    EXPECT_TRUE(grid()->hasCellFlag(V2i(5, 4), CELL_FLAG_PLAYER_SPAWNER));
    EXPECT_TRUE(grid()->isWalkable(V2i(5, 4)));

    RefPtr<MonsterSpawner> monster = new MonsterSpawner(mgr);
    monster->setCellLoc(V2i(2, 3));
    for (uint32_t flag : { CELL_FLAG_WARP_HOLE, CELL_FLAG_PLAYER_SPAWNER, CELL_FLAG_HOME })
        EXPECT_FALSE(grid()->hasCellFlag(V2i(2, 3), flag));
    engine::Params params;
    params.set("spawnParams", " N 3, E 2 ");
    monster->setParams(params);
    monster->setParams(engine::Params());
    EXPECT_EQ(monster->getSpawnParams(), " N 3, E 2 ");
    RefPtr<engine::Params> back(monster->getParams());
    EXPECT_EQ(back->getString("spawnParams", ""), " N 3, E 2 ");

    RefPtr<CageSpawner> cage = new CageSpawner(mgr);
    EXPECT_EQ(cage->getColor(), MC_NONE);
    EXPECT_EQ(cage->getType(), 0);
    const std::pair<int, int> types[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 0 }, { -1, 0 }, { 100, 0 } };
    for (const auto& t : types) {
        cage->setup(MC_BLUE, t.first);
        EXPECT_EQ(cage->getType(), t.second) << t.first;
        EXPECT_EQ(cage->getStoredType(), t.first);
    }
}

class DecoListener : public IDecoListener {
public:
    void onDecoPressed(Deco* deco, const engine::MouseEvent&) override { pressed.push_back(deco); }
    std::vector<Deco*> pressed;
};

TEST(Deco, WallDecorationsAndPresses)
{
    const std::pair<const char*, bool> names[]
        = { { "brickwall2", true }, { "wall", true }, { "stonewallCorner", true }, { "brickWall2", false },
              { "corner", false }, { "", false }, { "WALL", false } };
    for (const auto& n : names) {
        RefPtr<Deco> deco = new Deco(n.first, nullptr, true);
        EXPECT_EQ(deco->isWallDeco(), n.second) << n.first;
        EXPECT_FALSE(deco->isPlaced());
        EXPECT_EQ(deco->getName(), n.first);
        EXPECT_FALSE(deco->hasImage());
    }

    RefPtr<Deco> deco = new Deco("fern", nullptr, false);
    EXPECT_TRUE(deco->hasImage());
    deco->setPlaced(true);
    EXPECT_TRUE(deco->isPlaced());
    engine::MouseEvent event;
    // Without a listener a press does nothing and mouse input is off.
    EXPECT_EQ(deco->getFlags() & engine::COMPONENT_MOUSE, 0u);
    deco->m_leftDownSignal.emit(event);
    DecoListener listener;
    deco->setEditorListener(&listener);
    EXPECT_NE(deco->getFlags() & engine::COMPONENT_MOUSE, 0u);
    deco->m_leftDownSignal.emit(event);
    // A second listener replaces the first without a second connection.
    DecoListener other;
    deco->setEditorListener(&other);
    deco->m_leftDownSignal.emit(event);
    EXPECT_EQ(listener.pressed, std::vector<Deco*> { deco.get() });
    EXPECT_EQ(other.pressed, std::vector<Deco*> { deco.get() });
}

} // namespace
