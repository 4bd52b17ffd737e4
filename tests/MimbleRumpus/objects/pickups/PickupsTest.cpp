#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/XMLWriter.h"
#include "load/LevelLoader.h"
#include "model/CollisionObj.h"
#include "model/MoveHelperWander.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/ChainCounter.h"
#include "objects/pickups/ColorChanger.h"
#include "objects/pickups/FallIn.h"
#include "objects/pickups/FreezePickup.h"
#include "objects/pickups/JewelPickup.h"
#include "objects/pickups/MimblePop.h"
#include "objects/pickups/TrappedPlayerPickup.h"
#include "objects/pickups/ZoogZapper.h"
#include "progress/GameStats.h"
#include "support/TestGameMgr.h"

#include "MimbleRumpus/objects/pickups/PickupFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pickuptest {
namespace {

namespace fs = std::filesystem;

template <class T> std::vector<T*> objectsOf(Level* mgr)
{
    std::vector<T*> found;
    for (const RefPtr<GameObj>& obj : mgr->getObjects())
        if (auto* typed = dynamic_cast<T*>(obj.get()))
            found.push_back(typed);
    return found;
}

struct Pickups : PickupFixture {
    // A hero on the cell, every pickup of the level armed.
    HeroMimble* startPlay(const V2i& heroCell = V2i(0, 0))
    {
        HeroMimble* hero = makeHero(heroCell);
        for (const RefPtr<GameObj>& obj : std::vector<RefPtr<GameObj>>(mgr->getObjects()))
            obj->setGameMgr(mgr.get());
        mgr->calls.clear();
        return hero;
    }

    template <class T> T* place(const V2i& cell)
    {
        RefPtr<T> pickup = new T(mgr.get());
        mgr->addObject(pickup.get());
        pickup->setCellLoc(cell);
        return pickup.get();
    }

    V2f centre(const V2i& cell) const { return grid->getCellCenter(cell); }
    engine::Image* firstImage(engine::Container* display) const
    {
        for (engine::Component* child : display->getChildren())
            if (auto* image = dynamic_cast<engine::Image*>(child))
                return image;
        return nullptr;
    }
};

TEST_F(Pickups, ClassRecordsAndWhichCanBeMadeByName)
{
    struct Case {
        GameObj* (*create)(Level*);
        const char* name;
        int category;
        bool byName;
    };
    const Case cases[] = {
        { &FallIn::create, "FallIn", CAT_PICKUP, true },
        { &FreezePickup::create, "FreezePickup", CAT_PICKUP, true },
        { &ZoogZapper::create, "ZoogZapper", CAT_PICKUP, true },
        { &ColorChanger::create, "ColorChanger", CAT_COLOR_CHANGER, true },
        { &AutoSort::create, "AutoSort", CAT_PICKUP, true },
        { &MimblePop::create, "MimblePop", CAT_PICKUP, true },
        { &ChainCounter::create, "ChainCounter", CAT_PICKUP, true },
        { &JewelPickup::create, "JewelPickup", CAT_PICKUP, false },
        { &LetterPickup::create, "LetterPickup", CAT_PICKUP, false },
        { &TrappedPlayerPickup::create, "TrappedPlayerPickup", CAT_PICKUP, false },
    };
    for (const Case& c : cases) {
        RefPtr<GameObj> obj(c.create(mgr.get()));
        EXPECT_NE(dynamic_cast<Powerup*>(obj.get()), nullptr) << c.name;
        EXPECT_EQ(obj->getClassName(), c.name);
        EXPECT_EQ(obj->getClassInfo().category, c.category) << c.name;
        if (c.byName) {
            RefPtr<GameObj> made(GameObjRegistry::create(c.name, mgr.get()));
            EXPECT_EQ(made->getClassName(), c.name);
        } else {
            EXPECT_THROW(GameObjRegistry::create(c.name, mgr.get()), engine::Exception) << c.name;
        }
    }
    // A colour changer is filed with the pickups and the colour changers.
    RefPtr<ColorChanger> changer = new ColorChanger(mgr.get());
    mgr->addObject(changer.get());
    EXPECT_EQ(mgr->getLists().getPickups().size(), 1u);
    EXPECT_EQ(mgr->getLists().getColorChangers().size(), 1u);
}

TEST_F(Pickups, LevelElementsAreReadAndWrittenBack)
{
    const char* const levelXml = R"(<level name='Pickups'>
      <maze gridSize='8,6' cellSize='40' gridOffset='6,6'/>
      <objectList>
        <playerSpawner cellLoc='0,5'/>
        <fallIn cellLoc='1,0'/>
        <freezePickup/>
        <zoogZapper cellLoc='2,1'/>
        <colorChanger cellLoc='3,1'/>
        <colorChanger color='Purple' cellLoc='3,2'/>
        <colorChanger color='Mauve' cellLoc='3,3'/>
        <mimblePop cellLoc='4,1'/>
        <mimblePop color='None' cellLoc='4,2'/>
        <autoSort cellLoc='5,1'/>
        <chainCounter cellLoc='6,1' mimbleCount='7' jewelPointRange='4' numJewelRange='( 2 , 3 )'
                      jewelLifeTime='(10.5, 11)'/>
        <chainCounter cellLoc='6,2'/>
      </objectList>
    </level>)";
    RefPtr<Level> base = new testsupport::TestGameMgr();
    base->setTheme(level.get());
    engine.addFile("levels/pickups.xml", levelXml);
    ASSERT_TRUE(LevelLoader::load(base, "levels/pickups.xml")) << engine.errors();

    auto checkLevel = [](Level* holder) {
        ASSERT_EQ(objectsOf<FallIn>(holder).size(), 1u);
        EXPECT_EQ(objectsOf<FallIn>(holder)[0]->getCellLoc(), V2i(1, 0));
        ASSERT_EQ(objectsOf<FreezePickup>(holder).size(), 1u);
        EXPECT_EQ(objectsOf<FreezePickup>(holder)[0]->getCellLoc(), V2i(0, 0));
        ASSERT_EQ(objectsOf<ZoogZapper>(holder).size(), 1u);
        const auto changers = objectsOf<ColorChanger>(holder);
        ASSERT_EQ(changers.size(), 3u);
        EXPECT_EQ(changers[0]->getColor(), MC_GREEN);
        EXPECT_EQ(changers[1]->getColor(), MC_PURPLE);
        EXPECT_EQ(changers[2]->getColor(), MC_NONE);
        const auto pops = objectsOf<MimblePop>(holder);
        ASSERT_EQ(pops.size(), 2u);
        EXPECT_EQ(pops[0]->getColor(), MC_GREEN);
        EXPECT_EQ(pops[1]->getColor(), MC_NONE);
        ASSERT_EQ(objectsOf<AutoSort>(holder).size(), 1u);
        const auto counters = objectsOf<ChainCounter>(holder);
        ASSERT_EQ(counters.size(), 2u);
        EXPECT_EQ(counters[0]->getCellLoc(), V2i(6, 1));
        EXPECT_EQ(counters[0]->getMimbleCount(), 7);
        EXPECT_EQ(counters[0]->getJewelPointRange().min, 4);
        EXPECT_EQ(counters[0]->getJewelPointRange().max, 4);
        EXPECT_EQ(counters[0]->getJewelCountRange().min, 2);
        EXPECT_EQ(counters[0]->getJewelCountRange().max, 3);
        EXPECT_FLOAT_EQ(counters[0]->getJewelLifeTimeRange().min, 10.5f);
        EXPECT_FLOAT_EQ(counters[0]->getJewelLifeTimeRange().max, 11.0f);
        EXPECT_EQ(counters[1]->getMimbleCount(), 5);
        EXPECT_EQ(counters[1]->getJewelPointRange().min, 3);
        EXPECT_EQ(counters[1]->getJewelPointRange().max, 5);
        EXPECT_EQ(counters[1]->getJewelCountRange().min, 5);
        EXPECT_FLOAT_EQ(counters[1]->getJewelLifeTimeRange().max, 12.5f);
    };
    checkLevel(base.get());

    RefPtr<engine::Params> params = objectsOf<ChainCounter>(base.get())[0]->getParams();
    EXPECT_EQ(params->getString("jewelPointRange", ""), "(4,4)");
    EXPECT_EQ(params->getString("numJewelRange", ""), "(2,3)");
    EXPECT_EQ(params->getString("jewelLifeTime", ""), "(10.500000,11.000000)");
    EXPECT_EQ(params->getString("mimbleCount", ""), "7");
    RefPtr<engine::Params> colour = objectsOf<MimblePop>(base.get())[1]->getParams();
    EXPECT_EQ(colour->getString("color", ""), "None");

    // Written out and read again, the level holds the same pickups.
    std::string dir = (fs::temp_directory_path() / "pickups-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const fs::path path = fs::path(dir) / "written.xml";
    {
        XMLWriter writer(path.string());
        writer.openTag("level");
        base->getGrid()->writeXml(&writer);
        writer.openTag("objectList");
        for (const RefPtr<GameObj>& obj : base->getObjects())
            obj->writeXml(&writer);
        writer.closeTag();
        writer.closeTag();
        ASSERT_TRUE(writer.close());
    }
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    RefPtr<Level> copy = new testsupport::TestGameMgr();
    engine.addFile("levels/written.xml", written);
    ASSERT_TRUE(LevelLoader::load(copy, "levels/written.xml")) << engine.errors() << written;
    checkLevel(copy.get());
    base->clearLevel();
    copy->clearLevel();
}

TEST_F(Pickups, SimplePickupsHandOneRequestToTheManager)
{
    mgr->intercept = true;
    auto* fallIn = place<FallIn>(V2i(1, 1));
    auto* freeze = place<FreezePickup>(V2i(2, 1));
    auto* zapper = place<ZoogZapper>(V2i(3, 1));
    auto* changer = place<ColorChanger>(V2i(4, 1));
    changer->setColor(MC_YELLOW);
    // Untouchable before the manager is set at the hero's first spawn.
    fallIn->onPickup(nullptr);
    EXPECT_TRUE(mgr->calls.empty());
    HeroMimble* hero = startPlay();

    fallIn->onPickup(hero);
    freeze->onPickup(hero);
    zapper->onPickup(hero);
    changer->onPickup(hero);
    changer->onPickup(hero);
    EXPECT_EQ(mgr->calls,
        (std::vector<std::string> {
            "startFallIn", "freezeMonsters", "chargeHero", "changeHeroColor 3", "changeHeroColor 3" }));
    EXPECT_TRUE(fallIn->isFinished());
    EXPECT_TRUE(freeze->isFinished());
    EXPECT_TRUE(zapper->isFinished());
    EXPECT_FALSE(changer->isFinished());

    // The manager removes the used ones at its next object update; their
    // pictures leave the sort layer at its next update.
    engine::UpdateContext context;
    context.dt = 0.05f;
    mgr->updateObjects(&context);
    screen->update(&context);
    EXPECT_EQ(mgr->getLists().getPickups().size(), 1u);
    EXPECT_EQ(mgr->getLists().getPickups()[0].get(), changer);
    EXPECT_EQ(layer(15)->getChildren().size(), 1u); // the hero
}

TEST_F(Pickups, APhaseTheManagerRefusesLeavesThePickupForTheNextTouch)
{
    auto* fallIn = place<FallIn>(V2i(1, 1));
    auto* pop = place<MimblePop>(V2i(2, 1));
    pop->setColor(MC_BLUE);
    RefPtr<AutoSort> sort = place<AutoSort>(V2i(3, 1));
    HeroMimble* hero = startPlay();
    mgr->refuse = true;
    fallIn->onPickup(hero);
    pop->onPickup(hero);
    sort->onPickup(hero);
    EXPECT_FALSE(fallIn->isFinished());
    EXPECT_FALSE(pop->isFinished());
    EXPECT_NE(dynamic_cast<AutoSort::WaitingState*>(sort->getState()), nullptr);

    mgr->refuse = false;
    mgr->intercept = true;
    fallIn->onPickup(hero);
    pop->onPickup(hero);
    sort->onPickup(hero);
    EXPECT_TRUE(fallIn->isFinished());
    EXPECT_TRUE(pop->isFinished());
    EXPECT_NE(dynamic_cast<AutoSort::SortState*>(sort->getState()), nullptr);
    EXPECT_EQ(mgr->calls,
        (std::vector<std::string> { "startFallIn", "startMimblePop 1", "startAutoSort", "startFallIn",
            "startMimblePop 1", "startAutoSort" }));
    // Touched again while it sorts: no second request.
    sort->onPickup(hero);
    EXPECT_EQ(mgr->count("startAutoSort"), 2);
}

TEST_F(Pickups, DisplaysStandOnTheirLayersAtTheCellCentre)
{
    auto* fallIn = place<FallIn>(V2i(1, 1));
    auto* zapper = place<ZoogZapper>(V2i(2, 3));
    auto* sort = place<AutoSort>(V2i(3, 1));
    auto* freeze = place<FreezePickup>(V2i(4, 2));
    auto* changer = place<ColorChanger>(V2i(5, 1));
    auto* pop = place<MimblePop>(V2i(6, 1));
    auto* counter = place<ChainCounter>(V2i(7, 1));
    struct Case {
        GameObj* obj;
        engine::Container* display;
        int layer;
        const char* image;
        bool background;
    };
    const Case cases[] = {
        { fallIn, fallIn->getDisplay(), 15, "fallIn", true },
        { zapper, zapper->getDisplay(), 15, "zoogZapper", true },
        { sort, sort->getDisplay(), 15, "autoSort", true },
        { freeze, freeze->getDisplay(), 15, "freezePuff", true },
        { changer, changer->getDisplay(), 4, "colorChangerBase", false },
        { pop, pop->getDisplay(), 4, "mimblePopGreen", false },
        { counter, counter->getDisplay(), 4, "chainCounterBase", false },
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.display, nullptr) << c.image;
        EXPECT_EQ(c.display->getParent(), layer(c.layer)) << c.image;
        EXPECT_EQ(c.display->getPosition(), centre(c.obj->getCellLoc())) << c.image;
        EXPECT_EQ(c.obj->getCollisionObj()->getPosition(), centre(c.obj->getCellLoc())) << c.image;
        EXPECT_EQ(c.display->getName() == "backgroundCharacter", c.background) << c.image;
        ASSERT_NE(firstImage(c.display), nullptr) << c.image;
        EXPECT_EQ(firstImage(c.display)->getSurface(), level->getImage(c.image)) << c.image;
    }
    // The freeze pickup: three drifting puffs, then the base drawn over them.
    ASSERT_EQ(freeze->getDisplay()->getChildren().size(), 4u);
    EXPECT_EQ(static_cast<engine::Image*>(freeze->getDisplay()->getChildren()[3])->getSurface(),
        level->getImage("freezePickupBase"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(freeze->getDisplay()->getChildren()[i]->getModifiers().size(), 1u);
    EXPECT_EQ(zapper->getDisplay()->getModifiers().size(), 1u);

    // Moving a pickup moves its picture and shape with it.
    zapper->setCellLoc(V2i(5, 4));
    EXPECT_EQ(zapper->getDisplay()->getPosition(), centre(V2i(5, 4)));
    EXPECT_EQ(zapper->getCollisionObj()->getPosition(), centre(V2i(5, 4)));

    // A colour changer shows its colour's tint; white for no colour.
    changer->setColor(MC_BLUE);
    EXPECT_EQ(changer->getDisplay()->getColorMode(), 1);
    EXPECT_EQ(changer->getDisplay()->getColor().blue, mimbleColorTint(MC_BLUE).blue);
    changer->setColor(MC_NONE);
    EXPECT_EQ(changer->getDisplay()->getColor().red, 1.0f);

    // A pop's picture follows its colour, one picture at a time.
    engine::Params params;
    params.set("color", "Yellow");
    pop->setParams(params);
    ASSERT_EQ(pop->getDisplay()->getChildren().size(), 1u);
    EXPECT_EQ(firstImage(pop->getDisplay())->getSurface(), level->getImage("mimblePopYellow"));
    params.set("color", "Teal");
    pop->setParams(params);
    ASSERT_EQ(pop->getDisplay()->getChildren().size(), 1u);
    EXPECT_EQ(firstImage(pop->getDisplay())->getSurface(), level->getImage("mimblePopNone"));
    EXPECT_EQ(pop->getColor(), MC_NONE);

    // The counter's number, in the splat font, sits over its base.
    ASSERT_NE(counter->getLabel(), nullptr);
    EXPECT_EQ(counter->getLabel()->getString(), "5");
    EXPECT_NE(counter->getLabel()->getStyle() & TEXT_SHADOW, 0);
}

TEST_F(Pickups, TheFreezeEffectBurstsWhereThePickupLayAndThenLeaves)
{
    auto* touched = place<FreezePickup>(V2i(2, 2));
    RefPtr<FreezePickup> untouched = place<FreezePickup>(V2i(5, 3));
    RefPtr<ParticleSystem> burst = touched->getFreezeEffect();
    RefPtr<ParticleSystem> idle = untouched->getFreezeEffect();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), layer(8));
    EXPECT_FALSE(burst->isRunning());
    EXPECT_EQ(burst->getPosition(), centre(V2i(2, 2)));
    HeroMimble* hero = startPlay();
    mgr->intercept = true;
    touched->onPickup(hero);
    EXPECT_TRUE(burst->isRunning());

    // The pickup goes at the next object update; the burst plays on, then
    // leaves its layer by itself.
    frame();
    EXPECT_EQ(burst->getParent(), layer(8));
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(burst->getParent(), nullptr);

    // An effect that never started leaves with its pickup at the level's
    // end instead of staying on the layer.
    EXPECT_EQ(idle->getParent(), layer(8));
    mgr->clearLevel();
    frame();
    EXPECT_EQ(idle->getParent(), nullptr);
}

TEST_F(Pickups, AutoSortDealsTheColoursOutHighestFirstOneLinkPerHop)
{
    RefPtr<AutoSort> sort = place<AutoSort>(V2i(3, 3));
    startPlay();
    mgr->intercept = true;
    const auto tail = makeTail({ MC_GREEN, MC_YELLOW, MC_BLUE, MC_YELLOW });
    sort->onPickup(mgr->getHero());
    auto* sorting = dynamic_cast<AutoSort::SortState*>(sort->getState());
    ASSERT_NE(sorting, nullptr);
    EXPECT_EQ(sorting->getTotalCount(), 4);
    ASSERT_NE(sorting->getSortEffect(), nullptr);
    EXPECT_EQ(sorting->getSortEffect()->getParent(), layer(8));

    // One link every 0.15 s, each at a higher pitch.
    std::vector<float> pitches;
    for (int hop = 0; hop < 4; ++hop) {
        run(sort.get(), 0.1f);
        EXPECT_EQ(sorting->getDoneCount(), hop) << hop;
        run(sort.get(), 0.05f);
        EXPECT_EQ(sorting->getDoneCount(), hop + 1) << hop;
        for (float pitch : played("sortCount"))
            pitches.push_back(pitch);
    }
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_FLOAT_EQ(pitches[0], 0.875f);
    EXPECT_FLOAT_EQ(pitches[1], 1.25f);
    EXPECT_FLOAT_EQ(pitches[2], 1.625f);
    EXPECT_FLOAT_EQ(pitches[3], 2.0f);
    EXPECT_EQ(tail[0]->getColor(), MC_YELLOW);
    EXPECT_EQ(tail[1]->getColor(), MC_YELLOW);
    EXPECT_EQ(tail[2]->getColor(), MC_BLUE);
    EXPECT_EQ(tail[3]->getColor(), MC_GREEN);
    EXPECT_FALSE(sort->isDone());

    // The frame after the last hop ends the sort.
    RefPtr<engine::Container> effect = sorting->getSortEffect();
    run(sort.get(), 0.05f);
    EXPECT_TRUE(sort->isDone());
    EXPECT_TRUE(sort->isFinished());
    engine::UpdateContext context;
    screen->update(&context);
    EXPECT_EQ(effect->getParent(), nullptr);
}

TEST_F(Pickups, AutoSortWithoutATailIsDoneAtOnceAndOneLinkKeepsItsColour)
{
    RefPtr<AutoSort> alone = place<AutoSort>(V2i(3, 3));
    startPlay();
    mgr->intercept = true;
    alone->onPickup(mgr->getHero());
    EXPECT_FALSE(alone->isDone());
    run(alone.get(), 0.05f);
    EXPECT_TRUE(alone->isDone());
    EXPECT_TRUE(played("sortCount").empty());

    RefPtr<AutoSort> one = place<AutoSort>(V2i(4, 3));
    one->setGameMgr(mgr.get());
    const auto tail = makeTail({ MC_PURPLE });
    one->onPickup(mgr->getHero());
    run(one.get(), 0.15f);
    EXPECT_EQ(played("sortCount"), (std::vector<float> { 2.0f }));
    EXPECT_EQ(tail[0]->getColor(), MC_PURPLE);
    run(one.get(), 0.05f);
    EXPECT_TRUE(one->isDone());
}

TEST_F(Pickups, AJewelFliesInLivesAndBlinksOutItsLife)
{
    RefPtr<JewelPickup> jewel = new JewelPickup(mgr.get());
    mgr->addObject(jewel.get());
    jewel->setLifeTime(12.0f);
    jewel->setPoints(400);
    HeroMimble* hero = startPlay();
    EXPECT_FALSE(jewel->getDisplay()->isVisible());
    EXPECT_EQ(jewel->getDisplay()->getParent(), layer(7));
    // Three cells to the right: 120 px at 400 px/s, 0.3 s.
    jewel->launch(V2i(1, 1), V2i(4, 1));
    auto* flight = dynamic_cast<JewelPickup::Spawning*>(jewel->getState());
    ASSERT_NE(flight, nullptr);
    EXPECT_FLOAT_EQ(flight->getDuration(), 0.3f);
    EXPECT_TRUE(jewel->getDisplay()->isVisible());
    EXPECT_FLOAT_EQ(jewel->getDisplay()->getScale().x, 0.1f);
    run(jewel.get(), 0.15f);
    // Halfway it is swollen to about twice its size.
    EXPECT_NEAR(jewel->getDisplay()->getScale().x, 2.0f, 1e-4f);
    expectSmoothWhenStretched(jewel->getDisplay());
    EXPECT_NEAR(jewel->getCollisionObj()->getPosition().x, centre(V2i(1, 1)).x + 60.0f, 1e-3f);
    // In flight it cannot be taken.
    jewel->onPickup(hero);
    EXPECT_TRUE(mgr->calls.empty());
    run(jewel.get(), 0.2f);
    ASSERT_NE(dynamic_cast<JewelPickup::Active*>(jewel->getState()), nullptr);
    EXPECT_NEAR(jewel->getDisplay()->getScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(jewel->getCollisionObj()->getPosition(), centre(V2i(4, 1)));
    // Its life is 1.8 times the time set; it blinks over the last 5 s, at
    // full and half opacity in turn every 0.15 s.
    // (It may have lived one frame of it already.)
    EXPECT_GE(jewel->getRemainingLife(), 21.55f - 1e-4f);
    EXPECT_LE(jewel->getRemainingLife(), 21.6f);
    run(jewel.get(), 16.45f);
    EXPECT_EQ(dynamic_cast<JewelPickup::Flashing*>(jewel->getState()), nullptr);
    run(jewel.get(), 0.2f);
    ASSERT_NE(dynamic_cast<JewelPickup::Flashing*>(jewel->getState()), nullptr);
    int toggles = 0;
    float alpha = jewel->getDisplay()->getAlpha();
    for (int i = 0; i < 150; ++i) {
        run(jewel.get(), 0.01f, 0.01f);
        const float now = jewel->getDisplay()->getAlpha();
        EXPECT_TRUE(now == 0.5f || now == 1.0f) << now;
        toggles += now != alpha ? 1 : 0;
        alpha = now;
    }
    EXPECT_GE(toggles, 9);
    EXPECT_LE(toggles, 10);
    // Some 3.4 s of life left.
    run(jewel.get(), 3.35f);
    EXPECT_FALSE(jewel->isFinished());
    run(jewel.get(), 0.15f);
    EXPECT_TRUE(jewel->isFinished());
}

TEST_F(Pickups, ACollectedJewelPaysOnceAndFliesOffTheTop)
{
    RefPtr<JewelPickup> jewel = new JewelPickup(mgr.get());
    mgr->addObject(jewel.get());
    jewel->setPoints(300);
    // 4.5 s to live: it blinks from the start.
    jewel->setLifeTime(2.5f);
    HeroMimble* hero = startPlay();
    mgr->intercept = true;
    // Launched onto its own cell it lands at once.
    jewel->launch(V2i(2, 0), V2i(2, 0));
    run(jewel.get(), 0.05f);
    ASSERT_NE(dynamic_cast<JewelPickup::Active*>(jewel->getState()), nullptr);
    run(jewel.get(), 0.05f);
    ASSERT_NE(dynamic_cast<JewelPickup::Flashing*>(jewel->getState()), nullptr);
    // Taken while dimmed.
    run(jewel.get(), 0.2f);
    EXPECT_FLOAT_EQ(jewel->getDisplay()->getAlpha(), 0.5f);
    jewel->onPickup(hero);
    jewel->onPickup(hero);
    EXPECT_EQ(mgr->calls, (std::vector<std::string> { "onJewelCollected 300" }));
    EXPECT_FLOAT_EQ(jewel->getDisplay()->getAlpha(), 1.0f);
    // It rises ever faster and is gone once above the board.
    float last = jewel->getDisplay()->getPosition().y;
    float lastStep = 0.0f;
    int frames = 0;
    while (!jewel->isFinished() && frames++ < 200) {
        run(jewel.get(), 0.05f);
        const float step = last - jewel->getDisplay()->getPosition().y;
        if (!jewel->isFinished()) {
            EXPECT_GE(step, lastStep);
        }
        lastStep = step;
        last = jewel->getDisplay()->getPosition().y;
    }
    EXPECT_TRUE(jewel->isFinished());
    EXPECT_LT(last, -100.0f);
    EXPECT_FALSE(jewel->getDisplay()->isVisible());
}

struct ChainCounters : Pickups {
    ChainCounter* counter = nullptr;
    HeroMimble* hero = nullptr;

    void arm(int tailLength, const char* attributes = nullptr)
    {
        counter = place<ChainCounter>(V2i(3, 2));
        if (attributes) {
            engine::Params params;
            std::string text = attributes;
            const size_t eq = text.find('=');
            params.set(text.substr(0, eq), text.substr(eq + 1));
            counter->setParams(params);
        }
        hero = startPlay(V2i(3, 2));
        makeTail(std::vector<MimbleColor>(static_cast<size_t>(tailLength), MC_GREEN));
    }

    std::vector<JewelPickup*> jewels() { return objectsOf<JewelPickup>(mgr.get()); }
};

TEST_F(ChainCounters, AHeroWithoutATailCanStandOnIt)
{
    arm(0);
    for (int i = 0; i < 10; ++i) {
        counter->onPickup(hero);
        run(counter, 0.1f);
    }
    EXPECT_NE(dynamic_cast<ChainCounter::Active*>(counter->getState()), nullptr);
    EXPECT_TRUE(mgr->calls.empty());
}

TEST_F(ChainCounters, ATailTooShortIsCountedRejectedAndTheCounterRearms)
{
    arm(3);
    counter->onPickup(hero);
    ASSERT_NE(dynamic_cast<ChainCounter::Counting*>(counter->getState()), nullptr);
    // The first link after 0.25 s, then one every 0.08 s.
    run(counter, 0.125f, 0.125f);
    EXPECT_EQ(counter->getCounted(), 0);
    run(counter, 0.125f, 0.125f);
    EXPECT_EQ(counter->getCounted(), 1);
    EXPECT_EQ(counter->getLabel()->getString(), "4");
    run(counter, 0.08f, 0.08f);
    EXPECT_EQ(counter->getCounted(), 2);
    run(counter, 0.08f, 0.08f);
    EXPECT_EQ(counter->getCounted(), 3);
    const std::vector<float> pitches = played("counterCount");
    ASSERT_EQ(pitches.size(), 3u);
    EXPECT_FLOAT_EQ(pitches[0], 1.3f);
    EXPECT_FLOAT_EQ(pitches[2], 1.7f);
    run(counter, 0.08f, 0.08f);
    ASSERT_NE(dynamic_cast<ChainCounter::Rejected*>(counter->getState()), nullptr);
    EXPECT_EQ(played("countReject").size(), 1u);
    EXPECT_EQ(counter->getLabel()->getString(), "5");
    EXPECT_EQ(mgr->calls, (std::vector<std::string> { "progress 1/5", "progress 2/5", "progress 3/5" }));

    // While the hero stays on it nothing more happens; stepped off, it is
    // armed again, and a second touch counts again.
    run(counter, 0.5f);
    EXPECT_NE(dynamic_cast<ChainCounter::Rejected*>(counter->getState()), nullptr);
    hero->setCellLoc(V2i(6, 4));
    run(counter, 0.05f);
    ASSERT_NE(dynamic_cast<ChainCounter::Active*>(counter->getState()), nullptr);
    hero->setCellLoc(V2i(3, 2));
    counter->onPickup(hero);
    EXPECT_NE(dynamic_cast<ChainCounter::Counting*>(counter->getState()), nullptr);
}

TEST_F(ChainCounters, ALongTailIsAcceptedWithJewelsAndTheBonusAMomentLater)
{
    arm(7);
    const int score = mgr->getStats()->getScore();
    counter->onPickup(hero);
    run(counter, 0.25f, 0.25f);
    for (int i = 0; i < 4; ++i)
        run(counter, 0.08f, 0.08f);
    // Counting stops at five of five.
    ASSERT_NE(dynamic_cast<ChainCounter::Accepted*>(counter->getState()), nullptr);
    EXPECT_EQ(counter->getCounted(), 5);
    EXPECT_EQ(counter->getLabel()->getString(), "0");
    EXPECT_EQ(played("countAccept").size(), 1u);
    const auto thrown = jewels();
    ASSERT_EQ(thrown.size(), 5u);
    for (JewelPickup* jewel : thrown) {
        EXPECT_NE(dynamic_cast<JewelPickup::Spawning*>(jewel->getState()), nullptr);
        EXPECT_GE(jewel->getPoints(), 300);
        EXPECT_LE(jewel->getPoints(), 500);
        EXPECT_EQ(jewel->getPoints() % 100, 0);
        EXPECT_GE(jewel->getLifeTime(), 12.0f);
        EXPECT_LE(jewel->getLifeTime(), 12.5f);
        EXPECT_EQ(jewel->getGameMgr(), mgr.get());
    }
    EXPECT_EQ(mgr->count("awardChainBonus"), 0);
    run(counter, 0.25f, 0.25f);
    EXPECT_EQ(mgr->count("awardChainBonus"), 0);
    run(counter, 0.1f, 0.1f);
    EXPECT_EQ(mgr->count("awardChainBonus"), 1);
    EXPECT_EQ(mgr->getStats()->getScore(), score + 500);
    EXPECT_FALSE(counter->getDisplay()->isVisible());
    // Gone for good: touches do nothing, and it never finishes.
    counter->onPickup(hero);
    run(counter, 2.0f);
    EXPECT_EQ(mgr->count("awardChainBonus"), 1);
    EXPECT_EQ(jewels().size(), 5u);
    EXPECT_FALSE(counter->isFinished());
}

TEST_F(ChainCounters, OddCountsAndRanges)
{
    // A jewel count range of 0 still throws one jewel, worth 400 when the
    // point range is the one number 4.
    arm(2, "numJewelRange=0");
    engine::Params params;
    params.set("jewelPointRange", "4");
    params.setInt("mimbleCount", 2);
    counter->setParams(params);
    counter->onPickup(hero);
    run(counter, 0.25f, 0.25f);
    run(counter, 0.08f, 0.08f);
    ASSERT_EQ(jewels().size(), 1u);
    EXPECT_EQ(jewels()[0]->getPoints(), 400);
    mgr->clearLevel();
    mgr->calls.clear();
    played("counterCount");

    // A count of 0 or less asks for one link, and no pitch divides by it.
    arm(1, "mimbleCount=-3");
    EXPECT_EQ(counter->getNeededCount(), 1);
    counter->onPickup(hero);
    run(counter, 0.25f, 0.25f);
    EXPECT_EQ(mgr->calls, (std::vector<std::string> { "progress 1/1" }));
    EXPECT_NE(dynamic_cast<ChainCounter::Accepted*>(counter->getState()), nullptr);
    EXPECT_EQ(played("counterCount"), (std::vector<float> { 2.1f }));
}

TEST_F(ChainCounters, ABoardWithoutAFreeCellGetsNoJewels)
{
    arm(1, "mimbleCount=1");
    // Something stands on every cell: nowhere to land.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 6; ++y)
            grid->addCellObject(V2i(x, y), counter);
    counter->onPickup(hero);
    run(counter, 0.25f, 0.25f);
    EXPECT_NE(dynamic_cast<ChainCounter::Accepted*>(counter->getState()), nullptr);
    EXPECT_TRUE(jewels().empty());
}

struct Letters : Pickups {
    LetterPickup* letter = nullptr;

    void spawn(char which, const V2i& cell)
    {
        RefPtr<LetterPickup> bubble = new LetterPickup(mgr.get());
        bubble->setLetter(which);
        mgr->addObject(bubble.get());
        bubble->setGameMgr(mgr.get());
        bubble->spawnAt(cell);
        bubble->setPosition(centre(cell));
        letter = bubble.get();
    }
};

TEST_F(Letters, ABubblePopsInThenWandersAndBlinksOutFourteenSeconds)
{
    HeroMimble* hero = startPlay();
    mgr->intercept = true;
    spawn('B', V2i(4, 3));
    EXPECT_TRUE(letter->getDisplay()->isVisible());
    EXPECT_EQ(letter->getDisplay()->getParent(), layer(15));
    EXPECT_FLOAT_EQ(letter->getDisplay()->getAlpha(), 0.0f);
    // Not to be had while it pops in.
    run(letter, 0.35f);
    letter->onPickup(hero);
    EXPECT_TRUE(mgr->calls.empty());
    run(letter, 0.05f);
    auto* active = dynamic_cast<LetterPickup::Active*>(letter->getState());
    ASSERT_NE(active, nullptr);
    EXPECT_FLOAT_EQ(letter->getDisplay()->getScale().x, 0.9f);
    expectSmoothWhenStretched(letter->getDisplay());
    // A cell a second at speed factor 1.
    EXPECT_FLOAT_EQ(active->getMover()->getRate(), 1.0f);

    const V2f start = letter->getCollisionObj()->getPosition();
    for (int i = 0; i < 218; ++i) {
        run(letter, 0.05f);
        ASSERT_EQ(letter->getDisplay()->getColorMode(), 0) << i;
    }
    EXPECT_NE(letter->getCollisionObj()->getPosition(), start);
    // From 11 s on it darkens and brightens every 0.15 s.
    int toggles = 0;
    int mode = 0;
    for (int i = 0; i < 150; ++i) {
        run(letter, 0.01f, 0.01f);
        toggles += letter->getDisplay()->getColorMode() != mode ? 1 : 0;
        mode = letter->getDisplay()->getColorMode();
    }
    EXPECT_GE(toggles, 8);
    EXPECT_LE(toggles, 10);
    // 1.6 s left.
    run(letter, 1.55f);
    EXPECT_FALSE(letter->isFinished());
    run(letter, 0.1f);
    EXPECT_TRUE(letter->isFinished());
}

TEST_F(Letters, ACollectedLetterFliesToTheHudOnce)
{
    HeroMimble* hero = startPlay();
    mgr->intercept = true;
    mgr->setSpeedFactor(1.5f);
    spawn('R', V2i(2, 2));
    run(letter, 0.4f);
    auto* active = dynamic_cast<LetterPickup::Active*>(letter->getState());
    ASSERT_NE(active, nullptr);
    EXPECT_NEAR(active->getMover()->getRate(), 0.6667f, 1e-4f);
    letter->onPickup(hero);
    letter->onPickup(hero);
    EXPECT_EQ(mgr->calls, (std::vector<std::string> { "onLetterCollected" }));
    // Above the HUD, the letter alone.
    EXPECT_EQ(letter->getDisplay()->getParent(), layer(11));
    EXPECT_FALSE(letter->getBubbleImage()->isVisible());
    run(letter, 0.95f);
    EXPECT_FALSE(letter->isFinished());
    run(letter, 0.05f);
    EXPECT_TRUE(letter->isFinished());
    EXPECT_EQ(letter->getCollisionObj()->getPosition(), V2f(600.0f, 310.0f));
    EXPECT_FLOAT_EQ(letter->getDisplay()->getScale().x, 0.75f);
}

TEST_F(Letters, TheLetterIsDrawnIntoAPictureOneCellSquare)
{
    startPlay();
    spawn('U', V2i(1, 1));
    engine::Image* image = letter->getLetterImage();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->getSurface(), nullptr);
    EXPECT_EQ(image->getSurface()->getWidth(), grid->getCellSize());
    EXPECT_EQ(image->getSurface()->getHeight(), grid->getCellSize());
    EXPECT_EQ(image->getSurface()->getAlphaMode(), 2);
    // Red, in the big header font squeezed a little, centred 3 px right of
    // the middle of the cell.
    ASSERT_NE(engine.lastContext, nullptr);
    const auto& calls = engine.lastContext->calls();
    ASSERT_EQ(calls.size(), 1u);
    const engine::DrawState& state = calls[0].state;
    EXPECT_EQ(calls[0].rect.right, 20);
    EXPECT_EQ(calls[0].rect.bottom, 30);
    EXPECT_EQ(state.font.get(), level->getFont("bigHeaderFont"));
    EXPECT_EQ(state.color.red, 1.0f);
    EXPECT_EQ(state.color.green, 0.0f);
    EXPECT_EQ(state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT), 2u);
    EXPECT_EQ(state.scale, V2f(0.8f, 0.65f));
    EXPECT_EQ(state.position.x + calls[0].at.x + 10.0f * 0.8f, 23.0f);
    // The bubble is drawn over the letter.
    ASSERT_EQ(letter->getInner()->getChildren().size(), 2u);
    EXPECT_EQ(letter->getInner()->getChildren()[0], image);
    EXPECT_EQ(letter->getBubbleImage()->getSurface(), creatures->getImage("bubbleCage"));
}

TEST_F(Pickups, ATrappedHeroLeavesABubbleWorthALife)
{
    app.heroName = "Vaz";
    HeroMimble* hero = makeHero(V2i(2, 3));
    for (const RefPtr<GameObj>& obj : std::vector<RefPtr<GameObj>>(mgr->getObjects()))
        obj->setGameMgr(mgr.get());
    hero->spawn(mgr.get(), V2i(2, 3));
    run(hero, 2.4f);
    hero->makeInvincible();
    run(hero, 2.6f);
    ASSERT_TRUE(hero->isVulnerable());
    const V2f caught = hero->getCollisionObj()->getPosition();
    hero->trap();
    EXPECT_EQ(mgr->count("onHeroTrapped"), 1);
    const auto bubbles = objectsOf<TrappedPlayerPickup>(mgr.get());
    ASSERT_EQ(bubbles.size(), 1u);
    RefPtr<TrappedPlayerPickup> bubble = bubbles[0];
    EXPECT_EQ(bubble->getCellLoc(), V2i(2, 3));
    EXPECT_EQ(bubble->getCollisionObj()->getPosition(), caught);
    EXPECT_TRUE(bubble->getDisplay()->isVisible());
    EXPECT_EQ(bubble->getDisplay()->getParent(), layer(7));
    // The chosen hero inside the cage bubble.
    ASSERT_EQ(bubble->getDisplay()->getChildren().size(), 2u);
    EXPECT_EQ(static_cast<engine::Image*>(bubble->getDisplay()->getChildren()[0])->getSurface(),
        creatures->getImage("VazSouth0"));
    EXPECT_EQ(bubble->getBubbleImage()->getSurface(), creatures->getImage("bubbleCage"));
    EXPECT_NE(dynamic_cast<TrappedPlayerPickup::Active*>(bubble->getState()), nullptr);

    // Collected from the first frame on; one life, then the flight.
    const int lives = mgr->getStats()->getLives();
    bubble->onPickup(hero);
    bubble->onPickup(hero);
    EXPECT_EQ(mgr->count("giveOneUp"), 1);
    EXPECT_EQ(mgr->getStats()->getLives(), lives + 1);
    EXPECT_FALSE(bubble->getBubbleImage()->isVisible());
    run(bubble.get(), 0.95f);
    EXPECT_FALSE(bubble->isFinished());
    run(bubble.get(), 0.05f);
    EXPECT_TRUE(bubble->isFinished());
    EXPECT_FLOAT_EQ(bubble->getDisplay()->getScale().x, 0.5f);
}

// A HUD whose hero portrait stands where the test says.
class PortraitHud : public GameHudNormal {
public:
    V2f getHeroHudPosition() override { return V2f(590.0f, 420.0f); }
};

TEST_F(Pickups, TheRescuedHeroFliesToItsPortraitOnTheHud)
{
    mgr->setHud(new PortraitHud());
    HeroMimble* hero = startPlay();
    RefPtr<TrappedPlayerPickup> bubble = new TrappedPlayerPickup(mgr.get());
    mgr->addObject(bubble.get());
    bubble->setGameMgr(mgr.get());
    EXPECT_FALSE(bubble->getDisplay()->isVisible());
    bubble->spawnAt(V2i(3, 2));
    bubble->setPosition(V2f(135.0f, 101.0f));
    EXPECT_EQ(bubble->getCellLoc(), V2i(3, 2));
    EXPECT_EQ(bubble->getDisplay()->getPosition(), V2f(135.0f, 101.0f));
    // Untouched it floats there for good.
    run(bubble.get(), 60.0f, 0.5f);
    EXPECT_FALSE(bubble->isFinished());
    bubble->onPickup(hero);
    run(bubble.get(), 0.5f);
    const V2f halfway = bubble->getCollisionObj()->getPosition();
    EXPECT_NEAR(halfway.x, (135.0f + 590.0f) / 2, 0.01f);
    EXPECT_NEAR(halfway.y, (101.0f + 420.0f) / 2, 0.01f);
    EXPECT_NEAR(bubble->getDisplay()->getScale().x, 0.75f, 1e-4f);
    run(bubble.get(), 0.5f);
    EXPECT_TRUE(bubble->isFinished());
    EXPECT_EQ(bubble->getCollisionObj()->getPosition(), V2f(590.0f, 420.0f));
    mgr->setHud(nullptr);
}

} // namespace
} // namespace pickuptest
