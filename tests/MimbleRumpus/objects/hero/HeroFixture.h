#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "support/GridFixture.h"
#include "support/RecordingLevel.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace herotest {

using V = engine::Vector2<float>;
using V2i = engine::Vector2<int>;

// A hero on a grid drawn in ASCII, in a recording level (no game manager), both themes
// holding the hero's sounds, and a clock advanced by hand.
struct HeroFixture : ::testing::Test {
    HeroFixture()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        const char* const creatureSounds[]
            = { "heroSpawn", "playerDash", "heroDie", "warpEnter", "warpExit" };
        const char* const levelSounds[] = { "zapperStart", "zapperEnd", "zapperWarning", "zapperLoop" };
        for (const char* name : creatureSounds) {
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
            creatures->addSound(name, std::string("sfx/") + name + ".wav", 2, 1.0f, 1.0f, 0);
        }
        for (const char* name : levelSounds) {
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
            level->addSound(name, std::string("sfx/") + name + ".wav", 2, 1.0f, 1.0f, 0);
        }
        mgr->setTheme(level.get());
        mgr->setMimbleTheme(creatures.get());
        useGrid(testsupport::openBoard(8, 8));
    }

    ~HeroFixture() override
    {
        if (hero)
            hero->detachFromChain();
        hero = nullptr;
        mgr->clearLevel();
        level = nullptr;
        creatures = nullptr;
        engine.setSoundSystem(nullptr);
    }

    void useGrid(const std::vector<std::string>& drawing)
    {
        grid = testsupport::buildGrid(drawing);
        mgr->setGrid(grid.get());
    }

    HeroMimble* makeHero()
    {
        hero = mgr->createHero();
        return hero.get();
    }

    void step(float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        hero->update(&ctx);
    }

    // Steps of dt until the time has passed.
    void run(float seconds, float dt = 0.01f)
    {
        const int steps = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < steps; ++i)
            step(dt);
    }

    // Spawned, through invincibility, and standing in play at the cell's
    // centre with nothing held.
    void spawnToPlay(const V2i& cell)
    {
        if (!hero)
            makeHero();
        hero->spawn(mgr.get(), cell);
        run(2.4f, 0.05f);
        EXPECT_TRUE(hero->isSpawnDone());
        hero->makeInvincible();
        run(2.6f, 0.05f);
        ASSERT_TRUE(hero->isVulnerable()) << "not in play";
        ASSERT_EQ(hero->getProgress(), 1.0f);
        ASSERT_EQ(hero->getCellLoc(), cell);
    }

    void hold(const std::vector<int>& directions) { mgr->hold(directions); }

    V centre(const V2i& cell) const { return grid->getCellCenter(cell); }

    // Times that sound was started.
    int plays(const std::string& name) const
    {
        int n = 0;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            if (handle->name == name)
                n += handle->plays;
        return n;
    }
    // A live voice of that sound that is playing.
    const testsupport::RecordingSoundHandle* playing(const std::string& name) const
    {
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            if (handle->name == name && handle->playing)
                return handle;
        return nullptr;
    }

    std::vector<V> trail() const { return std::vector<V>(hero->getTrail().begin(), hero->getTrail().end()); }

    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    testsupport::TestGameApp app;
    RefPtr<GameTheme> level = new GameTheme();
    RefPtr<Theme> creatures = new Theme();
    RefPtr<testsupport::RecordingLevel> mgr = new testsupport::RecordingLevel();
    RefPtr<GameGrid> grid;
    RefPtr<HeroMimble> hero;
};

} // namespace herotest
