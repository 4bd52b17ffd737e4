#include "MimbleRumpus/objects/hero/HeroFixture.h"
#include "support/RecordingGameMgr.h"

#include "Korvo/Container.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/Selector.h"
#include "view/GameScreen.h"

#include <map>
#include <sstream>

namespace {

using namespace herotest;

// The maze as a level file: 5 x 3 cells, the player spawner in the top
// left, a hidden secret wall on the way to the goal in the top right.
//
//   +-+-+-+-+-+
//   |P . .|G .|
//   +-+-+ +s+-+
//   |. . .|. .|
//   + +-+-+-+ +
//   |. . . . .|
//   +-+-+-+-+-+
const char* const kMazeLevel = R"(<level name='Maze'>
  <maze gridSize='5,3' cellSize='40' gridOffset='6,6'>
    <edge dir='v' edgeIndex='2,0' edgeType='0'/>
    <edge dir='v' edgeIndex='2,1' edgeType='0'/>
    <edge dir='h' edgeIndex='0,0' edgeType='0'/>
    <edge dir='h' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='3,0' edgeType='4'/>
    <edge dir='h' edgeIndex='4,0' edgeType='0'/>
    <edge dir='h' edgeIndex='1,1' edgeType='0'/>
    <edge dir='h' edgeIndex='2,1' edgeType='0'/>
    <edge dir='h' edgeIndex='3,1' edgeType='0'/>
  </maze>
  <objectList><playerSpawner cellLoc='0,0'/></objectList>
</level>)";

struct HeroMazeTest : HeroFixture {
    HeroMazeTest()
    {
        // Six walk frames a direction and the death pose, as the data build
        // makes them.
        for (const char* dir : { "North", "East", "South", "West" }) {
            for (int frame = 0; frame < 6; ++frame) {
                const std::string path
                    = std::string("res/themes/mimbles/Dorid") + dir + std::to_string(frame) + ".jpg";
                engine.addImage(path, 48, 48);
                engine.addFile(path, "jpg");
            }
        }
        engine.addImage("res/themes/mimbles/DoridDying.png", 48, 48);
        engine.addFile("res/themes/mimbles/DoridDying.png", "png");
        engine.addFile("levels/maze.xml", kMazeLevel);
    }
    ~HeroMazeTest() override
    {
        if (hero)
            hero->detachFromChain();
        hero = nullptr;
        game->clearLevel();
    }
    RefPtr<GameScreen> screen = new GameScreen();
    // The maze is played by the real manager, on the game screen.
    RefPtr<testsupport::RecordingGameMgr> game = new testsupport::RecordingGameMgr(screen.get());
};

TEST_F(HeroMazeTest, TheHeroWalksTheMazeToTheGoalOnTheGameScreen)
{
    game->setTheme(level.get());
    game->setMimbleTheme(creatures.get());
    ASSERT_TRUE(game->loadLevel("levels/maze.xml")) << engine.errors();
    // The fixture's theme has no board art; the board builder says so.
    engine.clearOutput();
    grid = game->getGrid();
    V2i start(-1, -1);
    for (const RefPtr<GameObj>& obj : game->getObjects())
        if (obj->getClassInfo().category == CAT_PLAYER_SPAWNER)
            start = obj->getCellLoc();
    ASSERT_EQ(start, V2i(0, 0));

    hero = game->createHero();
    hero->attachGameDisplay(screen.get());
    engine::Container* picture = hero->getRoot();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), "foregroundCharacter");
    // On the screen, in whichever of its layers.
    bool onScreen = false;
    for (engine::Component* c = picture; c; c = c->getParent())
        onScreen = onScreen || c == screen.get();
    EXPECT_TRUE(onScreen);
    EXPECT_EQ(hero->getDirSelector()->getCount(), 4);
    auto* southWalk = dynamic_cast<AnimImage*>(hero->getDirSelector()->getSelectedChild());
    ASSERT_NE(southWalk, nullptr);
    EXPECT_EQ(southWalk->getFrameCount(), 6);

    hero->spawn(game.get(), start);
    run(2.4f, 0.05f);
    hero->makeInvincible();
    run(2.6f, 0.05f);
    ASSERT_TRUE(hero->isVulnerable());
    EXPECT_EQ(picture->getPosition(), centre(start));

    // The player holds, for the cell the hero stands on, the way on; in the
    // long corridor the turn south is held early, newest, and is refused
    // until it opens.
    const std::map<std::pair<int, int>, std::vector<int>> plan = {
        { { 0, 0 }, { DIR_EAST } },
        { { 1, 0 }, { DIR_EAST } },
        { { 2, 0 }, { DIR_SOUTH } },
        { { 2, 1 }, { DIR_WEST } },
        { { 1, 1 }, { DIR_WEST, DIR_SOUTH } },
        { { 0, 1 }, { DIR_WEST, DIR_SOUTH } },
        { { 0, 2 }, { DIR_EAST } },
        { { 1, 2 }, { DIR_EAST } },
        { { 2, 2 }, { DIR_EAST } },
        { { 3, 2 }, { DIR_EAST } },
        { { 4, 2 }, { DIR_NORTH } },
        { { 4, 1 }, { DIR_WEST } },
        { { 3, 1 }, { DIR_NORTH } },
        { { 3, 0 }, {} },
    };
    std::vector<V2i> visited = { start };
    bool sawWalking = false;
    for (int frame = 0; frame < 30 * 10; ++frame) {
        const V2i at = hero->getCellLoc();
        const auto entry = plan.find({ at.x, at.y });
        ASSERT_NE(entry, plan.end()) << "off the route at " << at.toString();
        game->hold(entry->second);
        step(1.0f / 30.0f);
        if (hero->getCellLoc() != visited.back())
            visited.push_back(hero->getCellLoc());
        // The picture goes where the hero goes, showing its way.
        ASSERT_EQ(picture->getPosition(), hero->getPixelPosition());
        if (hero->getDir() != DIR_NONE) {
            ASSERT_EQ(hero->getDirSelector()->getSelectedIndex(), hero->getDir());
            auto* walk = dynamic_cast<AnimImage*>(hero->getDirSelector()->getSelectedChild());
            sawWalking = sawWalking || (walk && walk->isPlaying() && walk->getFrameRate() == 17.0f);
        }
    }
    EXPECT_TRUE(sawWalking);
    const std::vector<V2i> route = { V2i(0, 0), V2i(1, 0), V2i(2, 0), V2i(2, 1), V2i(1, 1), V2i(0, 1),
        V2i(0, 2), V2i(1, 2), V2i(2, 2), V2i(3, 2), V2i(4, 2), V2i(4, 1), V2i(3, 1), V2i(3, 0) };
    std::ostringstream walked;
    for (const V2i& cell : visited)
        walked << cell.toString() << " ";
    EXPECT_EQ(visited, route) << walked.str();
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(3, 0)));
    EXPECT_EQ(hero->getDir(), DIR_NONE);
    // The secret wall on the way opened for the hero, once.
    EXPECT_EQ(grid->getEdgeType(V2i(3, 1), V2i(3, 0)), EDGE_SECRET_REVEALED);
    EXPECT_EQ(game->count("rebuildBoard"), 1);
    EXPECT_EQ(game->count("onSecretRevealed"), 1);
    EXPECT_LE(hero->getTrailLength(), 23.0f + 1e-3f);
    // Nothing else went wrong; the rebuild for the opened wall repeats the
    // board builder's notes on the fixture theme's missing board art.
    std::istringstream errors(engine.errors());
    for (std::string line; std::getline(errors, line);)
        EXPECT_EQ(line.rfind("Board theme ", 0), 0u) << line;
}

} // namespace
