#pragma once

#include "Korvo/Container.h"
#include "Korvo/UpdateContext.h"
#include "io/MonsterManifestEntry.h"
#include "level/GameMgr.h"
#include "model/GameGrid.h"
#include "objects/GameObjKind.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/Projectile.h"
#include "support/GridFixture.h"
#include "support/RecordingGameMgr.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace zoogtest {

using V2i = engine::Vector2<int>;

// The real manager with a test grid, noting the monsters' knock-out reports.
class ZoogMgr : public testsupport::RecordingGameMgr {
public:
    using RecordingGameMgr::RecordingGameMgr;
    void onZoogZapped(GenericZoog*) override { calls.push_back("onZoogZapped"); }
    void onZoogBombed(GenericZoog*) override { calls.push_back("onZoogBombed"); }
    // The blast is the real manager's.
    void onBombExploded(ZoogBomb* bomb) override
    {
        calls.push_back("onBombExploded");
        GameMgr::onBombExploded(bomb);
    }
    // The kill itself belongs to the level's states, which this manager
    // does not run.
    void killHero(bool byMonster) override { calls.push_back(byMonster ? "killHero monster" : "killHero"); }
};

// One movement definition: its attributes, "type" first.
struct Move {
    std::string type;
    float weight;
    std::string rate;
};

// Monsters of every simple kind on an open 8 x 8 board, drawn from the game's
// own theme, with recorded sounds and a clock advanced by hand.
class ZoogFixture : public ::testing::Test {
protected:
    ZoogFixture()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        m_engine.setSoundSystem(&m_sound);
        m_theme = new GameTheme();
        m_theme->load("res/Themes/baseTheme.xml");
        m_mgr = new ZoogMgr(m_screen.get());
        m_mgr->setTheme(m_theme.get());
        m_grid = testsupport::buildGrid(testsupport::openBoard(8, 8));
        m_mgr->setGrid(m_grid.get());
        m_spawner = new MonsterSpawner(m_mgr.get());
        m_spawner->setCellLoc(V2i(3, 3));
        std::srand(7);
    }

    ~ZoogFixture() override
    {
        m_zoog = nullptr;
        m_mgr->clearLevel();
        m_spawner = nullptr;
        m_mgr = nullptr;
        m_screen->setTheme(nullptr);
        m_theme = nullptr;
        m_engine.setSoundSystem(nullptr);
    }

    static RefPtr<MonsterManifestEntry> entry(
        const std::vector<Move>& moves, const char* freq = "(0,0)", const char* fleeRate = nullptr)
    {
        RefPtr<MonsterManifestEntry> made = new MonsterManifestEntry();
        engine::Params attributes;
        attributes.set("name", "T");
        attributes.set("aiClass", "SimpleZoog");
        attributes.set("moveChangeFreq", freq);
        made->readAttributes(attributes);
        for (const Move& move : moves) {
            engine::Params params;
            params.set("type", move.type);
            params.setFloat("weight", move.weight);
            if (!move.rate.empty())
                params.set("rate", move.rate);
            made->addMoveParams(MonsterMoveParams(params));
        }
        engine::Params flee;
        if (fleeRate)
            flee.set("rate", fleeRate);
        made->setFleeParams(MonsterMoveParams(flee));
        return made;
    }

    // A monster of the class as board set-up makes it, spawned.
    GenericZoog* make(const std::string& cls, MonsterManifestEntry* type, bool paused = false)
    {
        m_zoog = static_cast<GenericZoog*>(GameObjRegistry::create(cls, m_mgr.get()));
        m_zoog->setDefinition(type, m_mgr.get());
        m_mgr->addObject(m_zoog.get());
        m_zoog->spawn(m_mgr.get(), m_spawner.get(), paused);
        return m_zoog.get();
    }

    // A wandering monster of the class, popped in and playing.
    GenericZoog* playing(const std::string& cls = "SimpleZoog")
    {
        make(cls, entry({ { "Wander", 1.0f, "0.4" } }).get());
        run(0.7f);
        EXPECT_TRUE(m_zoog->isSpawned());
        EXPECT_TRUE(is<GenericZoog::PlayState>());
        return m_zoog.get();
    }

    // The monster, then the shots in the air, then the screen. As in the
    // game, a shot made in a frame first flies in the next.
    void frame(float dt = 1.0f / 30)
    {
        engine::UpdateContext context;
        context.dt = dt;
        const std::vector<RefPtr<Projectile>> shots = m_mgr->getLists().getProjectiles();
        if (m_zoog)
            m_zoog->update(&context);
        for (const RefPtr<Projectile>& shot : shots)
            shot->update(&context);
        m_mgr->removeFinishedObjects();
        m_screen->update(&context);
    }

    void run(float seconds, float dt = 1.0f / 30)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            frame(dt);
    }

    // Frames until the condition holds; the seconds it took, or -1.
    float until(const std::function<bool()>& condition, float limit = 20.0f, float dt = 1.0f / 30)
    {
        for (float t = 0.0f; t < limit; t += dt) {
            if (condition())
                return t;
            frame(dt);
        }
        return -1.0f;
    }

    template <class S> bool is() { return dynamic_cast<S*>(m_zoog->getState()) != nullptr; }
    template <class S> S* state() { return dynamic_cast<S*>(m_zoog->getState()); }

    // Times a theme sound of that name was started.
    int plays(const std::string& name) const
    {
        int n = 0;
        for (const testsupport::RecordingSoundHandle* handle : m_sound.handles())
            if (handle->name == name || handle->name.find("/" + name + ".") != std::string::npos)
                n += handle->plays;
        return n;
    }
    float lastPitch(const std::string& name) const
    {
        float pitch = -1.0f;
        for (const testsupport::RecordingSoundHandle* handle : m_sound.handles())
            if ((handle->name == name || handle->name.find("/" + name + ".") != std::string::npos)
                && handle->plays)
                pitch = handle->pitch;
        return pitch;
    }

    tooltest::DecodingEngine m_engine;
    testsupport::RecordingSoundSystem m_sound;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    RefPtr<GameTheme> m_theme;
    RefPtr<ZoogMgr> m_mgr;
    RefPtr<GameGrid> m_grid;
    RefPtr<MonsterSpawner> m_spawner;
    RefPtr<GenericZoog> m_zoog;
};

} // namespace zoogtest
