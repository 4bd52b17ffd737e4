#include "Korvo/Image.h"
#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextItem.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameGrid.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/board/WarpHole.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using V2i = engine::Vector2<int>;
using V2f = engine::Vector2<float>;

// The level objects' pictures on a real game screen: the creature theme
// gives cages and homes, the level theme spawners and warp holes.
struct ObjectDisplaysTest : ::testing::Test {
    ObjectDisplaysTest()
    {
        engine.setUsePlainFiles(true);
        const char* creatures[] = { "cageGreen", "cageNone", "trappedYellow0", "mimbleBomb", "DoridSouth0",
            "homeBlue", "homeActiveBlue", "homeNone" };
        std::string xml = "<theme basePath='c'>";
        for (const char* name : creatures) {
            image(std::string("c/") + name + ".png", 30, 30);
            xml += std::string("<image name='") + name + "' file='" + name + ".png'/>";
        }
        engine.addFile("c/theme.xml", xml + "</theme>");
        creatureTheme->load("c/theme.xml");

        image("l/floorTile0.jpg", 40, 40);
        image("l/playerSpawner.png", 36, 36);
        image("l/warpHoleBase.png", 34, 34);
        image("l/zoogEditor.png", 32, 24);
        engine.addFile("l/theme.xml",
            "<theme basePath='l'><image name='playerSpawner' file='playerSpawner.png'/>"
            "<image name='warpHoleBase' file='warpHoleBase.png'/>"
            "<image name='zoogEditor' file='zoogEditor.png' pivot='upperleft'/></theme>");
        levelTheme->load("l/theme.xml");
        mgr->setMimbleTheme(creatureTheme.get());
        mgr->setTheme(levelTheme.get());
        mgr->getGrid()->init(6, 5, 40, V2i(6, 6));
    }

    void image(const std::string& path, int w, int h)
    {
        engine.addImage(path, w, h, 2);
        engine.addFile(path, "img");
    }

    // The screen's next update takes out what asked to leave.
    void update()
    {
        engine::UpdateContext context;
        screen->update(&context);
    }

    engine::Container* layer(int index) const { return screen->getLayer(index); }

    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<Theme> creatureTheme = new Theme();
    RefPtr<GameTheme> levelTheme = new GameTheme();
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    RefPtr<GameScreen> screen = new GameScreen();
};

TEST_F(ObjectDisplaysTest, ACageShowsAFaintCageOnTheDebugLayerInPlayAndItsCreatureInTheEditor)
{
    RefPtr<CageSpawner> cage = new CageSpawner(mgr);
    cage->setup(MC_GREEN, CageSpawner::TYPE_FOLLOWER);
    cage->attachGameDisplay(screen);
    cage->attachGameDisplay(screen); // again: still one picture
    update();
    ASSERT_EQ(layer(13)->getChildren().size(), 1u);
    engine::Image* img = cage->getImage();
    EXPECT_EQ(layer(13)->getChildren()[0], img);
    EXPECT_EQ(img->getSurface(), creatureTheme->getImage("cageGreen"));
    EXPECT_EQ(img->getScale(), V2f(0.75f, 0.75f));
    EXPECT_FLOAT_EQ(img->getAlpha(), 0.4f);
    cage->setCellLoc(V2i(2, 3));
    EXPECT_EQ(img->getPosition(), V2f(106.0f, 146.0f));
    EXPECT_EQ(cage->getGameScreen(), screen.get());

    // The editor preview by type; an unknown type or a missing picture
    // shows an empty image.
    const std::pair<int, const char*> previews[] = { { CageSpawner::TYPE_BOMB, "mimbleBomb" },
        { CageSpawner::TYPE_ONE_UP, "DoridSouth0" }, { 7, nullptr } };
    for (const auto& [type, name] : previews) {
        cage->setup(MC_GREEN, type);
        cage->attachEditorDisplay(screen);
        EXPECT_EQ(cage->getImage()->getSurface(), name ? creatureTheme->getImage(name) : nullptr) << type;
    }
    cage->setup(MC_GREEN, CageSpawner::TYPE_FOLLOWER);
    cage->attachEditorDisplay(screen);
    EXPECT_EQ(cage->getImage()->getSurface(), nullptr); // no "trappedGreen0" in the theme
    cage->setup(MC_YELLOW, CageSpawner::TYPE_FOLLOWER);
    cage->attachEditorDisplay(screen);
    EXPECT_EQ(cage->getImage()->getSurface(), creatureTheme->getImage("trappedYellow0"));
    update();
    ASSERT_EQ(layer(4)->getChildren().size(), 1u);
    EXPECT_EQ(layer(4)->getChildren()[0], cage->getImage());

    cage->detachEditorDisplay();
    EXPECT_EQ(cage->getImage(), nullptr);
    cage->detachGameDisplay(); // nothing held: nothing happens
    update();
    EXPECT_TRUE(layer(4)->getChildren().empty());
    EXPECT_TRUE(layer(13)->getChildren().empty());

    // A colour whose cage picture is missing gives an empty picture.
    RefPtr<CageSpawner> blue = new CageSpawner(mgr);
    blue->setup(MC_BLUE, 0);
    blue->attachGameDisplay(screen);
    ASSERT_NE(blue->getImage(), nullptr);
    EXPECT_EQ(blue->getImage()->getSurface(), nullptr);
}

TEST_F(ObjectDisplaysTest, AHomeShowsIdleOrActiveAndItsCountOnlyWhereItMeansSomething)
{
    RefPtr<MimbleHome> home = new MimbleHome(mgr);
    home->setColor(MC_BLUE);
    home->setActive(true); // before any display: only stored
    home->attachGameDisplay(screen);
    home->setCellLoc(V2i(1, 1));
    engine::Container* root = home->getRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(layer(4)->getChildren().size(), 1u);
    EXPECT_EQ(layer(4)->getChildren()[0], root);
    EXPECT_EQ(root->getPosition(), V2f(66.0f, 66.0f));
    ASSERT_EQ(root->getChildren().size(), 2u);
    Selector* selector = home->getSelector();
    EXPECT_EQ(root->getChildren()[0], selector);
    EXPECT_EQ(root->getChildren()[1], home->getLabel());
    EXPECT_EQ(selector->getPosition(), V2f(0.0f, 4.0f));
    EXPECT_EQ(home->getLabel()->getPosition(), V2f(0.0f, 14.0f));
    EXPECT_EQ(home->getLabel()->getXAlign(), 1);
    EXPECT_EQ(home->getLabel()->getYAlign(), 1);
    ASSERT_EQ(selector->getCount(), 2);
    EXPECT_EQ(selector->getSelectedIndex(), 0); // starts idle
    auto surfaceOf = [](engine::Component* c) { return static_cast<engine::Image*>(c)->getSurface(); };
    EXPECT_EQ(surfaceOf(selector->getChildren()[0]), creatureTheme->getImage("homeBlue"));
    auto* active = static_cast<engine::Container*>(selector->getChildren()[1]);
    EXPECT_EQ(surfaceOf(active->getChildren()[0]), creatureTheme->getImage("homeActiveBlue"));

    home->setActive(true);
    EXPECT_EQ(selector->getSelectedIndex(), 1);
    home->setActive(false);
    EXPECT_EQ(selector->getSelectedIndex(), 0);

    // The count: hidden at 0, in play and in the editor alike, with commas.
    EXPECT_EQ(home->getLabel()->getString(), "");
    engine::Params params;
    params.setInt("minCount", 1234);
    home->setParams(params);
    EXPECT_EQ(home->getLabel()->getString(), "1,234");
    home->setMinCount(0); // not refreshed
    EXPECT_EQ(home->getLabel()->getString(), "1,234");
    home->attachEditorDisplay(screen);
    EXPECT_EQ(home->getLabel()->getString(), "");
    params.setInt("minCount", 3);
    home->setParams(params);
    EXPECT_EQ(home->getLabel()->getString(), "3");
    EXPECT_EQ(home->getSelector()->getCount(), 1);
    update();
    EXPECT_EQ(layer(4)->getChildren().size(), 1u);

    // A colourless home takes the "None" pictures.
    RefPtr<MimbleHome> plain = new MimbleHome(mgr);
    plain->attachGameDisplay(screen);
    EXPECT_EQ(surfaceOf(plain->getSelector()->getChildren()[0]), creatureTheme->getImage("homeNone"));
    plain->detachGameDisplay();
    home->detachEditorDisplay();
    EXPECT_EQ(home->getRoot(), nullptr);
    update();
    EXPECT_TRUE(layer(4)->getChildren().empty());
}

TEST_F(ObjectDisplaysTest, SpawnersShowFaintPicturesInPlayAndPreviewsInTheEditor)
{
    RefPtr<PlayerSpawner> player = new PlayerSpawner(mgr);
    player->setCellLoc(V2i(0, 0));
    player->attachGameDisplay(screen);
    ASSERT_NE(player->getImage(), nullptr);
    EXPECT_EQ(player->getImage()->getSurface(), levelTheme->getImage("playerSpawner"));
    EXPECT_EQ(player->getImage()->getScale(), V2f(0.75f, 0.75f));
    EXPECT_FLOAT_EQ(player->getImage()->getAlpha(), 0.4f);
    EXPECT_EQ(layer(13)->getChildren().back(), player->getImage());
    player->setCellLoc(V2i(5, 4));
    EXPECT_EQ(player->getImage()->getPosition(), V2f(226.0f, 186.0f));
    player->detachGameDisplay(); // keeps its picture: the editor detach drops it
    EXPECT_NE(player->getImage(), nullptr);
    player->attachEditorDisplay(screen);
    EXPECT_EQ(layer(4)->getChildren().back(), player->getImage());
    player->detachEditorDisplay();
    EXPECT_EQ(player->getImage(), nullptr);
    update();
    EXPECT_TRUE(layer(4)->getChildren().empty());
    EXPECT_TRUE(layer(13)->getChildren().empty());

    RefPtr<MonsterManifestEntry> type = new MonsterManifestEntry();
    engine::Params attributes;
    attributes.set("name", "Zoog");
    attributes.set("editorImg", "zoogEditor");
    type->readAttributes(attributes);
    RefPtr<MonsterSpawner> monster = new MonsterSpawner(mgr);
    monster->setManifestEntry(type);
    monster->setCellLoc(V2i(3, 2));
    monster->attachEditorDisplay(screen);
    engine::Surface* picture = levelTheme->getImage("zoogEditor");
    EXPECT_EQ(monster->getImage()->getSurface(), picture);
    EXPECT_EQ(picture->getPivot(), engine::Vector2<int>(16, 12)); // centred when found
    EXPECT_EQ(layer(7)->getChildren().back(), monster->getImage());
    EXPECT_EQ(monster->getImage()->getPosition(), V2f(146.0f, 106.0f));
    monster->attachGameDisplay(screen);
    update();
    EXPECT_TRUE(layer(7)->getChildren().empty());
    EXPECT_EQ(layer(13)->getChildren().back(), monster->getImage());
    EXPECT_EQ(monster->getImage()->getScale(), V2f(0.8f, 0.8f));
    EXPECT_FLOAT_EQ(monster->getImage()->getAlpha(), 0.4f);

    // A type whose picture the theme lacks shows an empty picture.
    attributes.set("editorImg", "nothing");
    type->readAttributes(attributes);
    monster->attachGameDisplay(screen);
    EXPECT_EQ(monster->getImage()->getSurface(), nullptr);
}

TEST_F(ObjectDisplaysTest, AWarpHoleShowsItsPictureAndInTheEditorItsIdAndExit)
{
    RefPtr<WarpHole> hole = new WarpHole(mgr);
    engine::Params params;
    params.setInt("id", 7);
    params.setInt("emergeDir", 2);
    hole->setParams(params);
    hole->attachGameDisplay(screen);
    hole->setCellLoc(V2i(4, 1));
    engine::Container* root = hole->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(layer(4)->getChildren().back(), root);
    EXPECT_EQ(root->getPosition(), V2f(186.0f, 66.0f));
    ASSERT_EQ(root->getChildren().size(), 1u); // no label in play
    EXPECT_EQ(static_cast<engine::Image*>(root->getChildren()[0])->getSurface(),
        levelTheme->getImage("warpHoleBase"));
    EXPECT_EQ(hole->getLabel(), nullptr);

    hole->attachEditorDisplay(screen);
    ASSERT_NE(hole->getLabel(), nullptr);
    EXPECT_EQ(hole->getLabel()->getString(), "id:7\\n(South)");
    EXPECT_EQ(hole->getLabel()->getLines().size(), 2u);
    EXPECT_EQ(hole->getRoot()->getChildren().back(), hole->getLabel());
    params.setInt("emergeDir", 5);
    hole->setParams(params);
    EXPECT_EQ(hole->getLabel()->getString(), "id:7\\n(East)");
    update();
    EXPECT_EQ(layer(4)->getChildren().size(), 1u);
    hole->detachGameDisplay();
    EXPECT_EQ(hole->getRoot(), nullptr);
    EXPECT_EQ(hole->getLabel(), nullptr);
    update();
    EXPECT_TRUE(layer(4)->getChildren().empty());
}

TEST_F(ObjectDisplaysTest, AnObjectThatGoesTakesItsPictureOffTheScreen)
{
    {
        RefPtr<WarpHole> hole = new WarpHole(mgr);
        hole->attachGameDisplay(screen);
        RefPtr<MimbleHome> home = new MimbleHome(mgr);
        home->attachGameDisplay(screen);
    }
    update();
    EXPECT_TRUE(layer(4)->getChildren().empty());
}

} // namespace
