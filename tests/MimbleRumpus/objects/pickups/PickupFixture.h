#pragma once

#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/pickups/AutoSort.h"
#include "objects/pickups/LetterPickup.h"
#include "objects/tail/FollowMimble.h"
#include "support/GridFixture.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingGameMgr.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestFont.h"
#include "support/TestGameApp.h"
#include "view/GameHudNormal.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pickuptest {

using V2i = engine::Vector2<int>;
using V2f = engine::Vector2<float>;

// A follower of a given colour whose cage, path and break-out the test
// decides; it counts its updates and touches.
class StagedFollower : public FollowMimble {
public:
    StagedFollower(GameMgr* mgr, MimbleColor color, const V2i& cell)
        : FollowMimble(mgr)
    {
        m_color = color;
        GameObj::setCellLoc(cell);
        if (GameGrid* grid = mgr->getGrid())
            setPosition(grid->getCellCenter(cell));
    }
    void update(engine::UpdateContext*) override { ++updates; }
    bool isCaged() override { return caged; }
    bool isBreakingFree() override { return breaking; }
    bool canReachTailEnd() override { return reachable; }
    void touchedByOther(HeroMimble*) override
    {
        ++poppedBy;
        caged = false;
        breaking = true;
    }

    bool caged = true;
    bool breaking = false;
    bool reachable = true;
    int updates = 0;
    int poppedBy = 0;
};

// The running game's manager with a journal of the pickups' requests. Each
// request is recorded and then carried out, unless the test intercepts them
// (answered as accepted, nothing done) or has the pickup phases refused.
class PickupMgr : public testsupport::RecordingGameMgr {
public:
    using RecordingGameMgr::RecordingGameMgr;

    bool startFallIn() override
    {
        return phase("startFallIn", [this] { return GameMgr::startFallIn(); });
    }
    bool startAutoSort(AutoSort* pickup) override
    {
        return phase("startAutoSort", [this, pickup] { return GameMgr::startAutoSort(pickup); });
    }
    bool startMimblePop(int color) override
    {
        return phase("startMimblePop " + std::to_string(color),
            [this, color] { return GameMgr::startMimblePop(color); });
    }
    void freezeMonsters() override
    {
        act("freezeMonsters", [this] { GameMgr::freezeMonsters(); });
    }
    void changeHeroColor(int color) override
    {
        act("changeHeroColor " + std::to_string(color), [this, color] { GameMgr::changeHeroColor(color); });
    }
    void onJewelCollected(int points, const V2f& position) override
    {
        act("onJewelCollected " + std::to_string(points),
            [=] { GameMgr::onJewelCollected(points, position); });
    }
    void onLetterCollected(LetterPickup* letter) override
    {
        act("onLetterCollected", [=] { GameMgr::onLetterCollected(letter); });
    }
    void giveOneUp(const V2f& position) override
    {
        act("giveOneUp", [=] { GameMgr::giveOneUp(position); });
    }
    void showChainCounterProgress(int count, int needed, const V2f& position) override
    {
        act("progress " + std::to_string(count) + "/" + std::to_string(needed),
            [=] { GameMgr::showChainCounterProgress(count, needed, position); });
    }
    void awardChainBonus(int mimbleCount, int color, const V2i& cell) override
    {
        act("awardChainBonus", [=] { GameMgr::awardChainBonus(mimbleCount, color, cell); });
    }

    // A HUD the test made, without a layout, in place of the level's as the
    // pickups ask for it.
    void setHud(GameHudNormal* hud) { m_testHud = hud; }
    GameHudNormal* getHud() const override { return m_testHud ? m_testHud.get() : GameMgr::getHud(); }

    bool intercept = false;
    bool refuse = false;

private:
    RefPtr<GameHudNormal> m_testHud;

    template <class F> bool phase(const std::string& call, F run)
    {
        calls.push_back(call);
        if (refuse)
            return false;
        return intercept ? true : run();
    }
    template <class F> void act(const std::string& call, F run)
    {
        calls.push_back(call);
        if (!intercept)
            run();
    }
};

// The in-memory engine, with a small font of big letters for the letter
// bubbles and the last draw context it made kept for a look.
class PickupEngine : public testsupport::TestEngine {
public:
    static constexpr const char* kBigFont = "fonts/big.xml";

    engine::Font* createFont(const char* name) override
    {
        if (std::string(name) != kBigFont)
            return TestEngine::createFont(name);
        glyphs = new testsupport::MemorySurface(120, 30);
        auto* font = new testsupport::TestFont(glyphs.get(), 30, 8);
        const char letters[] = "UBRA";
        for (int i = 0; i < 4; ++i)
            font->setGlyph(letters[i], 0, 20, 0, engine::Rect<int>(i * 30, 0, i * 30 + 20, 30));
        return font;
    }
    engine::DrawContext* createDrawContext(engine::Surface* target) override
    {
        lastContext = new testsupport::RecordingDrawContext(
            target ? target->getWidth() : 0, target ? target->getHeight() : 0);
        return lastContext.get();
    }

    RefPtr<engine::Surface> glyphs;
    RefPtr<testsupport::RecordingDrawContext> lastContext;
};

// The pickups on a real game screen over an open 8 x 6 board, the level and
// creature themes holding the pickups' pictures, effects and sounds, a
// recording sound system and a clock advanced by hand.
struct PickupFixture : ::testing::Test {
    PickupFixture()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        image("fx/spark0.png", 4, 4);
        image("l/floorTile0.jpg", 40, 40);
        // A short burst that ends by itself.
        engine.addFile("fx/burst.xml",
            "<particleSystem><particleStream emitRate='40' autoStop='0.1'>"
            "<particleLife lifeTime='0.2'/><resource path='fx/spark'/>"
            "</particleStream></particleSystem>");
        const std::vector<const char*> levelImages
            = { "fallIn", "freezePickupBase", "freezePuff", "zoogZapper", "autoSort", "colorChangerBase",
                  "chainCounterBase", "jewelPickupBase", "jewelUnderGlow", "oneUpSplatBg", "mimblePopGreen",
                  "mimblePopBlue", "mimblePopPurple", "mimblePopYellow", "mimblePopNone" };
        const std::vector<const char*> levelEffects
            = { "freezePickupFx", "autoSortBaseFx", "autoSortSplashFx", "jewelGlowFx" };
        const std::vector<const char*> levelSounds
            = { "freezePickup", "shrinkPickup", "shrinkOver", "shrinkLoop", "shrinkWarningLoop", "sortCount",
                  "zapperStart", "zapperEnd", "zapperWarning", "zapperLoop" };
        const std::vector<const char*> creatureImages = { "bubbleCage", "DoridSouth0", "VazSouth0" };
        const std::vector<const char*> creatureSounds
            = { "mimbleFreeChime", "mimbleFreed3", "freeLife", "jewelPickup", "bubblePop", "counterCount",
                  "countAccept", "countReject", "heroDie", "heroSpawn" };
        try {
            level->load(themeFile("l", levelImages, levelEffects, levelSounds));
            creatures->load(themeFile("c", creatureImages, { "bubblePop" }, creatureSounds));
        } catch (const engine::Exception& e) {
            ADD_FAILURE() << e.what() << engine.errors();
        }
        mgr->setTheme(level.get());
        mgr->setMimbleTheme(creatures.get());
        grid = testsupport::buildGrid(testsupport::openBoard(8, 6));
        mgr->setGrid(grid.get());
    }

    ~PickupFixture() override
    {
        mgr->clearLevel();
        mgr = nullptr;
        engine.setSoundSystem(nullptr);
    }

    void image(const std::string& path, int w, int h)
    {
        engine.addImage(path, w, h, 2);
        engine.addFile(path, "img");
    }

    std::string themeFile(const std::string& dir, const std::vector<const char*>& images,
        const std::vector<const char*>& effects, const std::vector<const char*>& sounds)
    {
        std::string xml = "<theme basePath='" + dir + "'>";
        for (const char* name : images) {
            image(dir + "/" + name + ".png", 20, 20);
            xml += std::string("<image name='") + name + "' file='" + name + ".png'/>";
        }
        if (dir == "l")
            xml += std::string("<font name='bigHeaderFont' fullPath='") + PickupEngine::kBigFont + "'/>";
        for (const char* name : effects)
            xml += std::string("<particleEffect name='") + name + "' fullPath='fx/burst.xml'/>";
        for (const char* name : sounds) {
            engine.addFile(dir + "/" + name + ".wav", "RIFF");
            xml += std::string("<sound name='") + name + "' file='" + name + ".wav' count='4'/>";
        }
        const std::string path = dir + "/theme.xml";
        engine.addFile(path, xml + "</theme>");
        return path;
    }

    void frame(float dt = 0.05f)
    {
        engine::UpdateContext context;
        context.dt = dt;
        mgr->update(&context);
        screen->update(&context);
    }

    // Advances the object alone by dt, steps at a time.
    static void run(GameObj* obj, float seconds, float dt = 0.05f)
    {
        const int steps = static_cast<int>(seconds / dt + 0.5f);
        engine::UpdateContext context;
        context.dt = dt;
        for (int i = 0; i < steps; ++i)
            obj->update(&context);
    }

    // The pitches the sound was started at since the last look, oldest
    // first; the voices are free again afterwards.
    std::vector<float> played(const std::string& name)
    {
        std::vector<float> pitches;
        for (testsupport::RecordingSoundHandle* handle : sound.handles()) {
            if (handle->name != name)
                continue;
            for (int i = 0; i < handle->plays; ++i)
                pitches.push_back(handle->pitch);
            handle->plays = 0;
            handle->playing = false;
        }
        return pitches;
    }

    // A hero standing on the cell, with no spawn animation to wait for.
    HeroMimble* makeHero(const V2i& cell)
    {
        HeroMimble* hero = mgr->createHero();
        hero->setCellLoc(cell);
        return hero;
    }

    // Followers of the colours behind the hero, in that order.
    std::vector<RefPtr<StagedFollower>> makeTail(const std::vector<MimbleColor>& colors)
    {
        std::vector<RefPtr<StagedFollower>> tail;
        int x = 1;
        for (MimbleColor color : colors) {
            RefPtr<StagedFollower> link = new StagedFollower(mgr.get(), color, V2i(x++ % 8, 5));
            mgr->addObject(link.get());
            mgr->getHero()->appendToTail(link.get());
            link->caged = false;
            tail.push_back(link);
        }
        return tail;
    }

    engine::Container* layer(int index) const { return screen->getLayer(index); }

    // A display drawn at another size than its own is filtered: the
    // software renderer draws it jagged without smoothing.
    void expectSmoothWhenStretched(engine::Component* display)
    {
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        dc->drawComponent(display);
        EXPECT_FALSE(dc->stretchedImages().empty());
        EXPECT_TRUE(dc->jaggedStretches().empty());
    }

    PickupEngine engine;
    testsupport::RecordingSoundSystem sound;
    testsupport::TestGameApp app;
    RefPtr<GameScreen> screen = new GameScreen();
    RefPtr<GameTheme> level = new GameTheme();
    RefPtr<Theme> creatures = new Theme();
    RefPtr<PickupMgr> mgr = new PickupMgr(screen.get());
    RefPtr<GameGrid> grid;
};

} // namespace pickuptest
