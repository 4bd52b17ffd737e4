#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/MenuState.h"

#include "Korvo/Container.h"
#include "Korvo/Font.h"
#include "Korvo/Image.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/Scene.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextItem.h"
#include "io/LevelManifest.h"
#include "io/TextFormat.h"
#include "screens/MapScreen.h"
#include "screens/MapScreenPin.h"
#include "screens/MapScreenTrophy.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace shelltest {
namespace {

using Pos = engine::Vector2<float>;

// Two chapters: levels 1 to 8 in the garden, 9 to 11 after it.
const char* const kManifest = "<levelManifest>"
                              "<theme path='res/levels/gardenTheme.xml' strParam='The Garden'/>"
                              "<level path='l1.xml' mapPos='30,200'/>"
                              "<level path='l2.xml' mapPos='100,210'/>"
                              "<story path='s1.xml'/>"
                              "<level path='l3.xml' mapPos='150,230'/>"
                              "<level path='l4.xml' mapPos='200,240'/>"
                              "<level path='l5.xml' mapPos='250,250'/>"
                              "<level path='l6.xml' mapPos='300,260'/>"
                              "<level path='l7.xml' mapPos='350,270'/>"
                              "<level path='l8.xml' mapPos='400,280'/>"
                              "<theme path='res/themes/caveTheme.xml' strParam='The Caves'/>"
                              "<level path='l9.xml' mapPos='90,100'/>"
                              "<level path='l10.xml' mapPos='190,110'/>"
                              "<level path='l11.xml' mapPos='290,120'/>"
                              "</levelManifest>";

engine::Surface* surfaceOf(engine::Component* component)
{
    auto* image = dynamic_cast<engine::Image*>(component);
    return image ? image->getSurface() : nullptr;
}

// The shell at its main menu with the player Ann, and the two-chapter
// manifest loaded as the story (or retro) manifest.
class MapTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
        m_map = m_app->getScreens().getMapScreen();
        m_trophy = m_app->getScreens().getTrophyMap();
        ASSERT_TRUE(m_map && m_trophy);
        loadManifest("levelManifestNormal.xml");
    }

    void loadManifest(const std::string& name)
    {
        std::ofstream(m_dir / name) << kManifest;
        m_engine->setUsePlainFiles(true);
        ASSERT_TRUE(m_manifest.load(name));
        m_engine->setUsePlainFiles(false);
    }

    std::vector<int> looks(MapScreen* map)
    {
        std::vector<int> out;
        for (MapScreenPin* pin : map->getPins())
            out.push_back(pin->getSelector()->getSelectedIndex());
        return out;
    }

    std::vector<int> levels(MapScreen* map)
    {
        std::vector<int> out;
        for (MapScreenPin* pin : map->getPins())
            out.push_back(pin->getLevel());
        return out;
    }

    MapScreenPin* pin(MapScreen* map, int level)
    {
        for (MapScreenPin* p : map->getPins()) {
            if (p->getLevel() == level)
                return p;
        }
        ADD_FAILURE() << "no pin for level " << level;
        return nullptr;
    }

    engine::MouseEvent eventFor(engine::Component* target)
    {
        engine::MouseEvent event;
        event.target = target;
        event.scene = m_app->getScene();
        return event;
    }

    void update(engine::Component* component, float dt)
    {
        engine::UpdateContext context;
        context.dt = dt;
        component->update(&context);
    }

    void mouse(Uint8 type, int x, int y)
    {
        SDL_Event e {};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Uint16>(x);
            e.motion.y = static_cast<Uint16>(y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Uint16>(x);
            e.button.y = static_cast<Uint16>(y);
        }
        m_engine->handleEvent(e);
    }

    bool visible(MapScreen* map, const char* item) { return map->findItem(item)->isVisible(); }

    std::string text(MapScreen* map, const char* item)
    {
        auto* t = dynamic_cast<TextItem*>(map->findItem(item));
        return t ? t->getString() : "(none)";
    }

    Theme* menuTheme() { return m_app->getMenuTheme(); }

    MapScreen* m_map = nullptr;
    MapScreenTrophy* m_trophy = nullptr;
    LevelManifest m_manifest;
};

TEST_F(MapTest, TheChapterOfTheLevelWithItsPinsPictureAndTitle)
{
    m_map->setup(5, &m_manifest);
    EXPECT_EQ(levels(m_map), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(looks(m_map), (std::vector<int> { 1, 1, 1, 1, 2, 0, 0, 0 }));
    for (MapScreenPin* p : m_map->getPins()) {
        SCOPED_TRACE(p->getLevel());
        EXPECT_EQ(p->getPosition(), m_manifest.getLevelMapPos(p->getLevel()));
        EXPECT_FALSE(p->getLevelLabel()->isVisible());
        EXPECT_EQ(p->getLevelLabel()->getString(), "Level:" + std::to_string(p->getLevel()));
        EXPECT_EQ(p->getCaption()->getParent(), m_map->getCaptionLayer());
        EXPECT_FALSE(p->getCaption()->isVisible());
        // The plain map's pins take no mouse.
        EXPECT_EQ(p->getFlags() & engine::COMPONENT_MOUSE, 0u);
    }
    // The caption sits 15 above the pin and at least 80 from the left edge.
    EXPECT_EQ(pin(m_map, 1)->getCaption()->getPosition(), Pos(80.0f, 185.0f));
    EXPECT_EQ(pin(m_map, 4)->getCaption()->getPosition(), Pos(200.0f, 225.0f));
    EXPECT_EQ(text(m_map, "headerText"), "The Garden");

    // The chapter's picture is "<theme path up to Theme.xml>/themeMap.jpg".
    auto* background = dynamic_cast<engine::Container*>(m_map->findItem("bgImgGrp"));
    ASSERT_EQ(background->getChildren().size(), 1u);
    engine::Surface* picture = surfaceOf(background->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, engine::Engine::getInstance()->getImage("res/levels/garden/themeMap.jpg"));

    // The current level's marker is the animated one.
    auto* marker = dynamic_cast<AnimImage*>(pin(m_map, 5)->getSelector()->getSelectedChild());
    ASSERT_NE(marker, nullptr);
    EXPECT_GT(marker->getFrameCount(), 1);
    EXPECT_TRUE(marker->isPlaying());

    // The second chapter has no picture: the group is emptied, the title
    // changes.
    m_map->setup(10, &m_manifest);
    EXPECT_EQ(levels(m_map), (std::vector<int> { 9, 10, 11 }));
    EXPECT_EQ(looks(m_map), (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ(text(m_map, "headerText"), "The Caves");
    EXPECT_TRUE(background->getChildren().empty());
    EXPECT_EQ(
        text(m_map, "statusLevelTextNoMedal"), formatText(m_app->getString("mapLevelCaptionFormat"), 10));
}

TEST_F(MapTest, MedalsInTheCaptionAndTheStatusBar)
{
    m_app->getUserGameData()->setMedal(GAME_MODE_NORMAL, 2, MEDAL_GOLD);
    ASSERT_NE(menuTheme()->getImage("medalGold"), nullptr);
    ASSERT_NE(menuTheme()->getImage("medalGoldSm"), nullptr);
    ASSERT_NE(menuTheme()->getImage("menuWindowMedTrans"), nullptr);

    m_map->setup(3, &m_manifest);
    const auto& gold = pin(m_map, 3)->getCaption()->getChildren();
    ASSERT_EQ(gold.size(), 4u);
    EXPECT_EQ(surfaceOf(gold[0]), menuTheme()->getImage("menuWindowMedTrans"));
    EXPECT_EQ(gold[0]->getPosition(), Pos(-20.0f, -30.0f));
    EXPECT_EQ(dynamic_cast<TextItem*>(gold[1])->getString(), "Level:3");
    EXPECT_EQ(surfaceOf(gold[2]), menuTheme()->getImage("medalGold"));
    EXPECT_EQ(dynamic_cast<TextItem*>(gold[3])->getString(),
        formatText(m_app->getString("mapMedalFormat"), std::string("Gold")));
    // The medal stands left of its text and inside the window, whatever the
    // size of the medal picture.
    {
        engine::Surface* medal = surfaceOf(gold[2]);
        engine::Surface* window = surfaceOf(gold[0]);
        const float medalHalf = static_cast<float>(medal->getWidth()) * gold[2]->getScale().x / 2.0f;
        const float windowHalf = static_cast<float>(window->getWidth()) * gold[0]->getScale().x / 2.0f;
        EXPECT_LE(medalHalf * 2.0f, 40.0f) << "a medal the size of a caption line";
        EXPECT_GE(gold[2]->getPosition().x - medalHalf, gold[0]->getPosition().x - windowHalf);
        auto* status = dynamic_cast<TextItem*>(gold[3]);
        EXPECT_EQ(status->getXAlign(), 0) << "the text starts after the medal";
        EXPECT_LT(gold[2]->getPosition().x + medalHalf, status->getPosition().x);
        // The longest medal text fits.
        ASSERT_NE(status->getFont(), nullptr);
        const std::string longest = formatText(m_app->getString("mapMedalFormat"), std::string("Platinum"));
        EXPECT_LE(
            status->getPosition().x + static_cast<float>(status->getFont()->getTextWidth(longest.c_str())),
            gold[0]->getPosition().x + windowHalf);
    }
    EXPECT_TRUE(visible(m_map, "statusBarMedalGrp"));
    EXPECT_FALSE(visible(m_map, "statusBarNoMedalGrp"));
    auto* small = dynamic_cast<engine::Container*>(m_map->findItem("statusMedalGrp"));
    ASSERT_EQ(small->getChildren().size(), 1u);
    EXPECT_EQ(surfaceOf(small->getChildren()[0]), menuTheme()->getImage("medalGoldSm"));
    EXPECT_EQ(text(m_map, "statusLevelTextMedal"), formatText(m_app->getString("mapLevelCaptionFormat"), 3));

    const auto& none = pin(m_map, 4)->getCaption()->getChildren();
    ASSERT_EQ(none.size(), 3u);
    // The window squeezed to the caption and the shrunk medal ask for
    // smoothing; the software renderer would draw them jagged without it.
    int stretched = 0;
    for (const auto* children : { &gold, &none }) {
        for (const auto& child : *children) {
            if (child->getScale().x == 1.0f && child->getScale().y == 1.0f)
                continue;
            ++stretched;
            EXPECT_NE(child->getSmoothing(), 0) << "child at " << child->getPosition().x;
        }
    }
    EXPECT_GE(stretched, 2);
    EXPECT_EQ(none[0]->getPosition(), Pos(0.0f, -30.0f));
    EXPECT_EQ(dynamic_cast<TextItem*>(none[2])->getString(), m_app->getString("mapLevelNotClear"));
    m_map->setup(4, &m_manifest);
    EXPECT_FALSE(visible(m_map, "statusBarMedalGrp"));
    EXPECT_TRUE(visible(m_map, "statusBarNoMedalGrp"));

    // A retro manifest reads the retro medals.
    loadManifest("levelManifestRetro.xml");
    m_map->setup(3, &m_manifest);
    EXPECT_EQ(pin(m_map, 3)->getCaption()->getChildren().size(), 3u);
    EXPECT_TRUE(visible(m_map, "statusBarNoMedalGrp"));
}

TEST_F(MapTest, TheCaptionFadeTurnsBackFromTheOpacityReached)
{
    m_map->setup(2, &m_manifest);
    m_map->enterEditMode(true);
    MapScreenPin* p = pin(m_map, 2);
    EXPECT_NE(p->getFlags() & engine::COMPONENT_MOUSE, 0u);
    EXPECT_TRUE(p->getLevelLabel()->isVisible());

    m_map->onPinEnter(eventFor(p));
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_FADING_IN);
    EXPECT_TRUE(p->getCaption()->isVisible());
    update(p, 0.15f);
    EXPECT_NEAR(p->getCaptionAlpha(), 0.5f, 1e-5f);
    EXPECT_NEAR(p->getCaption()->getAlpha(), 0.5f, 1e-5f);

    m_map->onPinExit(eventFor(p));
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_FADING_OUT);
    update(p, 0.06f);
    EXPECT_NEAR(p->getCaptionAlpha(), 0.3f, 1e-5f);

    m_map->onPinEnter(eventFor(p));
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_FADING_IN);
    update(p, 0.15f);
    EXPECT_NEAR(p->getCaptionAlpha(), 0.8f, 1e-5f);
    update(p, 0.15f);
    EXPECT_FLOAT_EQ(p->getCaptionAlpha(), 1.0f);
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_SHOWN);
    // Entering again while shown changes nothing.
    m_map->onPinEnter(eventFor(p));
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_SHOWN);

    m_map->onPinExit(eventFor(p));
    update(p, 0.4f);
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_HIDDEN);
    EXPECT_FLOAT_EQ(p->getCaptionAlpha(), 0.0f);
    update(p, 0.03f);
    EXPECT_FALSE(p->getCaption()->isVisible());
}

TEST_F(MapTest, OutsideEditModeKeysDoNothing)
{
    m_map->setup(5, &m_manifest);
    for (int code : { 27, 37, 39, 13 })
        m_map->onKey(code);
    EXPECT_EQ(m_map->getLevel(), 5);
    EXPECT_FALSE(m_map->isEditMode());
    EXPECT_NE(currentStateAs<MenuState>(), nullptr);
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
}

TEST_F(MapTest, EditModeTurnsTheChaptersWithinTheirBounds)
{
    m_map->setup(5, &m_manifest);
    m_map->enterEditMode(false);

    // Left on the first chapter: the first chapter with level 1 current.
    m_map->onKey(37);
    EXPECT_TRUE(m_map->isEditMode());
    EXPECT_EQ(m_map->getLevel(), 1);
    EXPECT_EQ(looks(m_map), (std::vector<int> { 2, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(pin(m_map, 1)->getLevelLabel()->isVisible());

    // Right: the next chapter with its first level current.
    m_map->onKey(39);
    EXPECT_EQ(m_map->getLevel(), 9);
    EXPECT_EQ(levels(m_map), (std::vector<int> { 9, 10, 11 }));

    // Right on the last chapter: the same chapter, every pin checked.
    m_map->onKey(39);
    EXPECT_EQ(m_map->getLevel(), 12);
    EXPECT_EQ(looks(m_map), (std::vector<int> { 1, 1, 1 }));
    EXPECT_TRUE(visible(m_map, "statusBarNoMedalGrp"));
    EXPECT_EQ(text(m_map, "headerText"), "The Caves");

    // Left: the chapter before with its last level current.
    m_map->onKey(37);
    EXPECT_EQ(m_map->getLevel(), 8);
    EXPECT_EQ(looks(m_map), (std::vector<int> { 1, 1, 1, 1, 1, 1, 1, 2 }));
}

TEST_F(MapTest, TheEditorsKeysAreHeardOnceHoweverEditModeBegan)
{
    // The editor comes from the menu; once shown, the screen's own input is
    // on as well. One key must still turn one chapter.
    m_map->setup(1, &m_manifest);
    m_map->enterEditMode(false);
    m_app->getScreenMgr()->queueScreen(m_map, 0.0f);
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_map);
    m_map->enterEditMode(false);
    m_engine->m_keyDownSignal.emit(39);
    EXPECT_EQ(m_map->getLevel(), 9);
    m_engine->m_keyDownSignal.emit(37);
    EXPECT_EQ(m_map->getLevel(), 8);

    // Escape closes the editor; the menu queues the main menu and no key
    // reaches the map any more.
    m_engine->m_keyDownSignal.emit(27);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
    m_map->enterEditMode(true);
    m_engine->m_keyDownSignal.emit(39);
    EXPECT_EQ(m_map->getLevel(), 8);
}

TEST_F(MapTest, DraggingAPinSavesTheManifestAtItsDevelopmentPath)
{
    const std::filesystem::path saved = m_dir / "edited.xml";
    m_manifest.setSavePath(saved.string());
    m_map->setup(2, &m_manifest);
    m_map->enterEditMode(true);
    MapScreenPin* p = pin(m_map, 3);
    engine::Scene* scene = m_app->getScene();

    // Outside edit mode a press does nothing.
    m_map->setup(2, &m_manifest);
    m_map->onPinLeftDown(eventFor(pin(m_map, 3)));
    EXPECT_EQ(m_map->getDragPin(), nullptr);
    EXPECT_EQ(scene->getCapture(), nullptr);

    m_map->enterEditMode(true);
    p = pin(m_map, 3);
    m_map->onPinLeftDown(eventFor(p));
    EXPECT_EQ(m_map->getDragPin(), p);
    EXPECT_EQ(scene->getCapture(), p);
    // The captured pin follows the mouse and is dropped where it is let go.
    mouse(SDL_MOUSEMOTION, 210, 300);
    EXPECT_EQ(p->getPosition(), Pos(210.0f, 300.0f));
    mouse(SDL_MOUSEMOTION, 222, 333);
    mouse(SDL_MOUSEBUTTONUP, 222, 333);
    EXPECT_EQ(m_map->getDragPin(), nullptr);
    EXPECT_EQ(scene->getCapture(), nullptr);
    EXPECT_EQ(m_manifest.getLevelMapPos(3), Pos(222.0f, 333.0f));

    LevelManifest reread;
    m_engine->setUsePlainFiles(true);
    ASSERT_TRUE(reread.load(saved.string()));
    EXPECT_EQ(reread.getLevelMapPos(3), Pos(222.0f, 333.0f));
    EXPECT_EQ(reread.getEntryCount(), m_manifest.getEntryCount());

    // A second drag of the same pin overwrites the first.
    m_map->onPinLeftDown(eventFor(p));
    mouse(SDL_MOUSEMOTION, 50, 60);
    mouse(SDL_MOUSEBUTTONUP, 50, 60);
    ASSERT_TRUE(reread.load(saved.string()));
    EXPECT_EQ(reread.getLevelMapPos(3), Pos(50.0f, 60.0f));
    m_engine->setUsePlainFiles(false);
}

TEST_F(MapTest, ADropWithoutADevelopmentPathWritesNothing)
{
    m_map->setup(2, &m_manifest);
    m_map->enterEditMode(true);
    MapScreenPin* p = pin(m_map, 2);
    m_map->onPinLeftDown(eventFor(p));
    mouse(SDL_MOUSEMOTION, 70, 80);
    mouse(SDL_MOUSEBUTTONUP, 70, 80);
    EXPECT_EQ(m_manifest.getLevelMapPos(2), Pos(70.0f, 80.0f));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "levelManifestNormal.xml"));
    std::ifstream in(m_dir / "levelManifestNormal.xml");
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), kManifest);
}

TEST_F(MapTest, ChangingChapterDuringADragEndsTheCapture)
{
    m_map->setup(2, &m_manifest);
    m_map->enterEditMode(true);
    m_map->onPinLeftDown(eventFor(pin(m_map, 2)));
    ASSERT_NE(m_app->getScene()->getCapture(), nullptr);
    m_map->onKey(39);
    EXPECT_EQ(m_app->getScene()->getCapture(), nullptr);
    EXPECT_EQ(m_map->getDragPin(), nullptr);
    // The mouse goes back to the scene: moving it touches no pin.
    mouse(SDL_MOUSEMOTION, 5, 5);
    mouse(SDL_MOUSEBUTTONUP, 5, 5);
    EXPECT_EQ(m_manifest.getLevelMapPos(2), Pos(100.0f, 210.0f));
}

TEST_F(MapTest, ModeTabsAreDimmedByTheManifestsMode)
{
    m_trophy->setup(1, &m_manifest);
    EXPECT_FLOAT_EQ(m_trophy->findItem("adventureMode")->getAlpha(), 0.7f);
    EXPECT_FLOAT_EQ(m_trophy->findItem("retroMode")->getAlpha(), 1.0f);
    loadManifest("levelManifestRetro.xml");
    m_trophy->setup(1, &m_manifest);
    EXPECT_FLOAT_EQ(m_trophy->findItem("adventureMode")->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(m_trophy->findItem("retroMode")->getAlpha(), 0.7f);
}

TEST_F(MapTest, TrophyPinsShowMedalsUpToTheHighestLevelReached)
{
    UserGameData* data = m_app->getUserGameData();
    data->raiseMaxLevel(GAME_MODE_NORMAL, 5);
    data->setMedal(GAME_MODE_NORMAL, 1, MEDAL_SILVER);
    m_trophy->setup(3, &m_manifest);
    EXPECT_EQ(looks(m_trophy), (std::vector<int> { 3, 3, 3, 3, 3, 0, 0, 0 }));
    EXPECT_FALSE(visible(m_trophy, "statusBarMedalGrp"));
    EXPECT_FALSE(visible(m_trophy, "statusBarNoMedalGrp"));

    // The medal pin: the medal's dot, or the plain pin for a level reached
    // and never cleared, which its caption calls not cleared.
    auto* silverPin = dynamic_cast<engine::Container*>(pin(m_trophy, 2)->getSelector()->getSelectedChild());
    ASSERT_NE(silverPin, nullptr);
    ASSERT_EQ(silverPin->getChildren().size(), 1u);
    ASSERT_NE(menuTheme()->getImage("dotPinSilver"), nullptr);
    EXPECT_EQ(surfaceOf(silverPin->getChildren()[0]), menuTheme()->getImage("dotPinSilver"));
    auto* unclearedPin
        = dynamic_cast<engine::Container*>(pin(m_trophy, 3)->getSelector()->getSelectedChild());
    ASSERT_NE(unclearedPin, nullptr);
    ASSERT_EQ(unclearedPin->getChildren().size(), 1u);
    EXPECT_EQ(surfaceOf(unclearedPin->getChildren()[0]), m_app->getBaseTheme()->getImage("mapPin"));
    EXPECT_NE(surfaceOf(unclearedPin->getChildren()[0]), m_app->getBaseTheme()->getImage("mapPinChecked"));
    const auto& caption = pin(m_trophy, 3)->getCaption()->getChildren();
    EXPECT_EQ(dynamic_cast<TextItem*>(caption.back())->getString(), m_app->getString("mapLevelNotClear"));

    // Trophy pins take the mouse: hovering fades the caption in, and the
    // status bar stays hidden.
    MapScreenPin* p = pin(m_trophy, 2);
    EXPECT_NE(p->getFlags() & engine::COMPONENT_MOUSE, 0u);
    p->m_mouseEnterSignal.emit(eventFor(p));
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_FADING_IN);
    EXPECT_FALSE(visible(m_trophy, "statusBarMedalGrp"));
    p->m_mouseExitSignal.emit(eventFor(p));
    EXPECT_EQ(p->getCaptionState(), MapScreenPin::CAPTION_FADING_OUT);
    EXPECT_FALSE(visible(m_trophy, "statusBarNoMedalGrp"));
}

TEST_F(MapTest, TrophyPagingMovesOneChapterForEveryActionAndStopsAtTheEnds)
{
    m_trophy->setup(1, &m_manifest);
    m_trophy->setup(2, &m_manifest);
    EXPECT_TRUE(m_trophy->isActionLinked());
    m_trophy->onLayoutAction("mapNextChapt");
    EXPECT_EQ(levels(m_trophy), (std::vector<int> { 9, 10, 11 }));
    m_trophy->onLayoutAction("mapNextChapt");
    EXPECT_EQ(levels(m_trophy), (std::vector<int> { 9, 10, 11 }));
    m_trophy->onLayoutAction("mapPrevChapt");
    EXPECT_EQ(levels(m_trophy), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    m_trophy->onLayoutAction("mapPrevChapt");
    EXPECT_EQ(levels(m_trophy), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(m_trophy->getLevel(), 1);
    m_trophy->onLayoutAction("somethingElse");
    EXPECT_EQ(m_trophy->getLevel(), 1);

    // The layout's keys work here: the arrows turn the chapters, Escape
    // goes back to the menu.
    m_app->getScreenMgr()->queueScreen(m_trophy, 0.0f);
    settle();
    m_engine->m_keyDownSignal.emit(39);
    EXPECT_EQ(levels(m_trophy), (std::vector<int> { 9, 10, 11 }));
    m_engine->m_keyDownSignal.emit(37);
    EXPECT_EQ(m_trophy->getLevel(), 8);
    m_engine->m_keyDownSignal.emit(27);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
}

// A chapter turned by the keys while the pointer rests on a pin takes that
// pin's caption away with its chapter: nothing of it is drawn over the next.
TEST_F(MapTest, TurningTheChapterByKeyTakesTheHoverCaptionAlong)
{
    m_app->getUserGameData()->raiseMaxLevel(GAME_MODE_NORMAL, 11);
    m_trophy->setup(2, &m_manifest);
    m_app->getScreenMgr()->queueScreen(m_trophy, 0.0f);
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_trophy);
    MapScreenPin* hovered = pin(m_trophy, 5);
    const Pos at = m_trophy->getPosition() + hovered->getPosition();
    mouse(SDL_MOUSEMOTION, static_cast<int>(at.x), static_cast<int>(at.y));
    for (int i = 0; i < 15; ++i)
        frame();
    ASSERT_EQ(hovered->getCaptionState(), MapScreenPin::CAPTION_SHOWN);
    keepPicture(drawFrame(), "trophy-map-hover");

    // The pointer stays where it was, over no pin of the next chapter.
    m_engine->m_keyDownSignal.emit(39);
    ASSERT_EQ(levels(m_trophy), (std::vector<int> { 9, 10, 11 }));
    for (int i = 0; i < 15; ++i)
        frame();
    const Picture turned = drawFrame();
    keepPicture(turned, "trophy-map-turned");
    m_trophy->getCaptionLayer()->setVisible(false);
    const Picture withoutCaptions = drawFrame();
    m_trophy->getCaptionLayer()->setVisible(true);
    int changed = 0;
    for (size_t i = 0; i < turned.pixels.size(); ++i)
        changed += colourDistance(turned.pixels[i], withoutCaptions.pixels[i]) != 0;
    EXPECT_EQ(changed, 0) << "a caption of the last chapter is still drawn";

    // A pin of the new chapter still shows its own.
    MapScreenPin* next = pin(m_trophy, 10);
    const Pos nextAt = m_trophy->getPosition() + next->getPosition();
    mouse(SDL_MOUSEMOTION, static_cast<int>(nextAt.x), static_cast<int>(nextAt.y));
    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_EQ(next->getCaptionState(), MapScreenPin::CAPTION_SHOWN);
}

TEST_F(MapTest, TheMenuOpensTheTrophyMapOnTheSavedLevel)
{
    // The menu reads the manifests from the archive.
    m_app->onScreenEvent("displayTrophyMap");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_trophy);
    EXPECT_EQ(m_trophy->getLevel(), 1);
    EXPECT_EQ(m_trophy->getManifest(), &m_app->getLevelManifest());
    m_app->getUserGameData()->setLastLevel(GAME_MODE_RETRO, 7);
    m_app->onScreenEvent("levelMapRetro");
    EXPECT_EQ(m_trophy->getLevel(), 7);
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_trophy);
    m_app->onScreenEvent("levelMapAdventure");
    EXPECT_EQ(m_trophy->getLevel(), 1);
    m_app->onScreenEvent("mapTrophyDone");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
    EXPECT_TRUE(m_app->getMenuBackground()->isVisible());

    m_app->onScreenEvent("mapEdit");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_map);
    EXPECT_TRUE(m_map->isEditMode());
    m_engine->m_keyDownSignal.emit(27);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
}

} // namespace
} // namespace shelltest
