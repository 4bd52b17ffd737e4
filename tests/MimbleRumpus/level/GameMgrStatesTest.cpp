#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/Projectile.h"
#include "objects/pickups/Powerup.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestMonsters.h"
#include "view/GameScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// What the scene's objects touch, shared by all of them.
struct Touches {
    std::set<std::pair<const GameObj*, const GameObj*>> pairs;
    void add(const GameObj* a, const GameObj* b)
    {
        pairs.insert({ a, b });
        pairs.insert({ b, a });
    }
    bool has(const GameObj* a, const GameObj* b) const { return pairs.count({ a, b }) != 0; }
};

// A hero whose animations end when the test says.
class ScriptedHero : public HeroMimble {
public:
    ScriptedHero(GameMgr* mgr, Log* log, Touches* touches)
        : HeroMimble(mgr)
        , m_log(log)
        , m_touches(touches)
    {
    }

    void update(engine::UpdateContext*) override { }
    void spawn(Level*, const engine::Vector2<int>& cell) override
    {
        m_log->push_back("hero spawn " + std::to_string(cell.x) + "," + std::to_string(cell.y));
        spawnDone = false;
    }
    bool isSpawnDone() const override { return spawnDone; }
    void makeInvincible() override { m_log->push_back("hero invincible"); }
    void die() override
    {
        m_log->push_back("hero die");
        dieDone = false;
    }
    bool isDieDone() const override { return dieDone; }
    bool isActive() override { return true; }
    bool isVulnerable() override { return vulnerable; }
    bool isCharged() override { return false; }
    int getDir() const override { return 4; }
    void levelFinished() override { m_log->push_back("hero levelFinished"); }
    void warp(WarpHole*, WarpHole*) override { m_log->push_back("hero warp"); }
    bool collidesWith(GameObj* other) override { return m_touches->has(this, other); }

    bool spawnDone = false;
    bool dieDone = false;
    bool vulnerable = true;

private:
    Log* m_log;
    Touches* m_touches;
};

// A manager with the scripted hero and a journal of the touches.
class ScriptedMgr : public GameMgr {
public:
    ScriptedMgr(GameScreen* screen, Log* log, Touches* touches)
        : GameMgr(screen)
        , m_log(log)
        , m_touches(touches)
    {
    }

    HeroMimble* createHero() override
    {
        m_hero = new ScriptedHero(this, m_log, m_touches);
        addObject(m_hero.get());
        return m_hero.get();
    }
    ScriptedHero* hero() const { return static_cast<ScriptedHero*>(m_hero.get()); }
    void onFollowerTouched(FollowMimble* f) override
    {
        m_log->push_back("follower " + f->getClassName());
        GameMgr::onFollowerTouched(f);
    }
    void onHeroAtHome(MimbleHome*) override { m_log->push_back("home"); }
    void onMonsterTouch(GenericZoog* monster) override
    {
        m_log->push_back("monster");
        GameMgr::onMonsterTouch(monster);
    }
    void recageFollower(MimbleBase*) override { m_log->push_back("recage"); }
    int computeRating() override { return 2; }
    bool cleared = false;
    bool isLevelCleared() override { return cleared; }

private:
    Log* m_log;
    Touches* m_touches;
};

// A follower that takes a few frames to pop in.
class SlowFollower : public FollowMimble {
public:
    SlowFollower(GameMgr* mgr, Log* log, Touches* touches, int frames)
        : FollowMimble(mgr)
        , m_log(log)
        , m_touches(touches)
        , m_frames(frames)
    {
    }
    void update(engine::UpdateContext*) override { ++updates; }
    bool isSpawned() override { return updates >= m_frames; }
    bool isCaged() override { return caged; }
    void warp(WarpHole*, WarpHole*) override { m_log->push_back("follower warp"); }
    bool collidesWith(GameObj* other) override { return m_touches->has(this, other); }

    int updates = 0;
    bool caged = false;

private:
    Log* m_log;
    Touches* m_touches;
    int m_frames;
};

class Journaled : public GameObj {
public:
    Journaled(Level* owner, Touches* touches, int category)
        : GameObj(owner)
        , m_touches(touches)
        , m_info { "Journaled", nullptr, category }
    {
    }
    const std::string& getClassName() const override { return m_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return m_info; }
    bool collidesWith(GameObj* other) override { return m_touches->has(this, other); }

private:
    Touches* m_touches;
    GameObjClassInfo m_info;
};

class LoggedPickup : public Powerup {
public:
    LoggedPickup(Level* owner, Log* log, std::function<void()> effect = nullptr)
        : Powerup(owner)
        , m_log(log)
        , m_effect(std::move(effect))
    {
    }
    const std::string& getClassName() const override { return s_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_info; }
    void onPickup(HeroMimble*) override
    {
        m_log->push_back("pickup");
        if (m_effect)
            m_effect();
    }
    static const GameObjClassInfo s_info;

private:
    Log* m_log;
    std::function<void()> m_effect;
};
const GameObjClassInfo LoggedPickup::s_info = { "LoggedPickup", nullptr, CAT_PICKUP };

class LoggedProjectile : public Projectile {
public:
    LoggedProjectile(Level* owner, Log* log, Touches* touches)
        : Projectile(owner)
        , m_log(log)
        , m_touches(touches)
    {
    }
    const std::string& getClassName() const override { return s_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_info; }
    bool collidesWith(GameObj* other) override { return m_touches->has(this, other); }
    void hitHero(HeroMimble*) override { m_log->push_back("shot hero"); }
    void hitMimble(FollowMimble*) override { m_log->push_back("shot follower"); }
    static const GameObjClassInfo s_info;

private:
    Log* m_log;
    Touches* m_touches;
};
const GameObjClassInfo LoggedProjectile::s_info = { "LoggedProjectile", nullptr, CAT_PROJECTILE };

class DeadlyZoog : public testsupport::TestZoog {
public:
    DeadlyZoog(Level* owner, Touches* touches)
        : TestZoog(owner)
        , m_touches(touches)
    {
    }
    bool isDeadly() override { return true; }
    bool collidesWith(GameObj* other) override { return m_touches->has(this, other); }

private:
    Touches* m_touches;
};

class GameMgrStates : public ::testing::Test {
protected:
    GameMgrStates()
        : m_screen(new GameScreen())
        , m_mgr(new ScriptedMgr(m_screen.get(), &m_log, &m_touches))
    {
        testsupport::registerTestMonsters();
        auto* spawner = new PlayerSpawner(m_mgr.get());
        spawner->setCellLoc(engine::Vector2<int>(2, 3));
        m_mgr->addObject(spawner);
    }

    void frame(float dt = 0.1f)
    {
        engine::UpdateContext context;
        context.dt = dt;
        m_mgr->update(&context);
    }

    template <class S> S* state() { return dynamic_cast<S*>(m_mgr->getStateMgr().getCurrentState()); }

    // Through the count-in into play, the hero's spawn taking one frame.
    void startToPlay()
    {
        m_mgr->startLevel();
        for (int i = 0; i < 10 && !state<LevelStates::SpawnPlayerState>(); ++i)
            frame();
        ASSERT_NE(state<LevelStates::SpawnPlayerState>(), nullptr);
        m_mgr->hero()->spawnDone = true;
        frame();
        ASSERT_NE(state<LevelStates::PrePlayState>(), nullptr);
        for (int i = 0; i < 20 && !state<LevelStates::PlayState>(); ++i)
            frame();
        ASSERT_NE(state<LevelStates::PlayState>(), nullptr);
        m_log.clear();
    }

    testsupport::TestEngine m_engine;
    testsupport::TestGameApp m_app;
    Log m_log;
    Touches m_touches;
    RefPtr<GameScreen> m_screen;
    RefPtr<ScriptedMgr> m_mgr;
};

TEST_F(GameMgrStates, StartBringsMimblesOneByOneThenMonstersByClassThenTheHero)
{
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    m_engine.setUsePlainFiles(true);
    m_engine.addFile("monsters.xml", testsupport::testManifestXml());
    ASSERT_TRUE(manifest->load("monsters.xml")) << m_engine.errors();
    std::vector<RefPtr<SlowFollower>> followers;
    class Mgr : public ScriptedMgr {
    public:
        using ScriptedMgr::ScriptedMgr;
        std::vector<RefPtr<SlowFollower>>* made = nullptr;
        Log* log = nullptr;
        Touches* touches = nullptr;
        FollowMimble* spawnFromDescriptor(CageSpawner* spawner) override
        {
            auto* f = new SlowFollower(this, log, touches, 2);
            made->emplace_back(f);
            f->setSpawner(spawner);
            addObject(f);
            return f;
        }
    };
    RefPtr<Mgr> mgr = new Mgr(m_screen.get(), &m_log, &m_touches);
    mgr->made = &followers;
    mgr->log = &m_log;
    mgr->touches = &m_touches;
    m_mgr = mgr.get();
    auto* playerSpawner = new PlayerSpawner(mgr.get());
    mgr->addObject(playerSpawner);
    for (int i = 0; i < 3; ++i) {
        auto* cage = new CageSpawner(mgr.get());
        cage->setup(MC_GREEN, 0);
        mgr->addObject(cage);
    }
    mgr->setMonsterManifest(manifest.get());
    // A known class, then one the registry does not hold.
    auto* known = new MonsterSpawner(mgr.get());
    known->setManifestEntry(manifest->findEntry("Blob"));
    mgr->addObject(known);
    RefPtr<MonsterManifestEntry> unknown = new MonsterManifestEntry();
    engine::Params attributes;
    attributes.set("name", "Ghost");
    attributes.set("aiClass", "NoSuchZoog");
    unknown->readAttributes(attributes);
    auto* stray = new MonsterSpawner(mgr.get());
    stray->setManifestEntry(unknown.get());
    mgr->addObject(stray);

    mgr->startLevel();
    ASSERT_NE(state<LevelStates::SetupBoardState>(), nullptr);
    frame();
    ASSERT_EQ(followers.size(), 1u);
    frame();
    frame();
    // The first has appeared after its two updates; the second follows.
    EXPECT_EQ(followers[0]->updates, 2);
    EXPECT_EQ(followers.size(), 1u);
    frame();
    ASSERT_EQ(followers.size(), 2u);
    EXPECT_EQ(followers[0]->updates, 2);

    // A click brings the rest in at once; all of them are updated together.
    mgr->onLeftButtonDown(engine::Vector2<int>(0, 0));
    frame();
    frame();
    EXPECT_EQ(followers.size(), 2u);
    frame();
    ASSERT_EQ(followers.size(), 3u);
    frame();
    frame();
    EXPECT_EQ(followers[2]->updates, 2);
    frame();
    EXPECT_EQ(state<LevelStates::SetupBoardState>()->getPhase(), 1);
    EXPECT_TRUE(mgr->getLists().getMonsters().empty());

    frame();
    ASSERT_EQ(mgr->getLists().getMonsters().size(), 1u);
    auto* zoog = dynamic_cast<testsupport::TestZoog*>(mgr->getLists().getMonsters()[0].get());
    ASSERT_NE(zoog, nullptr);
    EXPECT_EQ(zoog->getDefinition(), manifest->findEntry("Blob"));
    EXPECT_EQ(zoog->getSpawner(), known);
    frame();
    frame();
    EXPECT_NE(m_engine.errors().find("NoSuchZoog"), std::string::npos);
    EXPECT_EQ(mgr->getLists().getMonsters().size(), 1u);
    frame();
    ASSERT_NE(state<LevelStates::SpawnPlayerState>(), nullptr);
    ASSERT_NE(mgr->getHero(), nullptr);
    EXPECT_EQ(m_engine.mousePosition, engine::Vector2<int>(320, 240));
    mgr->clearLevel();
}

TEST_F(GameMgrStates, CountInShowsReadySetGoOverOneAndAHalfSeconds)
{
    m_mgr->startLevel();
    frame();
    // An arrow pressed before the hero spawns is cleared by the spawn...
    m_mgr->onKeyDown(37);
    EXPECT_EQ(m_mgr->getDirectionQueue(), (std::vector<int> { 3 }));
    frame();
    ASSERT_NE(state<LevelStates::SpawnPlayerState>(), nullptr);
    EXPECT_EQ(m_log, (Log { "hero spawn 2,3" }));
    EXPECT_TRUE(m_mgr->getDirectionQueue().empty());
    m_mgr->hero()->spawnDone = true;
    frame();
    ASSERT_NE(state<LevelStates::PrePlayState>(), nullptr);
    TextItem* text = m_mgr->getBanners().getCountInText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "READY");
    // ...one pressed during the count-in is still held in play.
    m_mgr->onKeyDown(38);

    struct Step {
        float dt;
        const char* text;
    };
    for (const Step& step : { Step { 0.25f, "READY" }, Step { 0.25f, "READY" }, Step { 0.25f, "SET" },
             Step { 0.25f, "SET" }, Step { 0.25f, "GO!" }, Step { 0.125f, "GO!" } }) {
        frame(step.dt);
        EXPECT_EQ(text->getString(), step.text);
    }
    EXPECT_NE(state<LevelStates::PrePlayState>(), nullptr);
    frame(0.125f);
    EXPECT_NE(state<LevelStates::PlayState>(), nullptr);
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(m_mgr->getDirectionQueue(), (std::vector<int> { 0 }));
    EXPECT_NEAR(m_mgr->getLevelTime(), 1.5f, 1e-4f);
    EXPECT_EQ(m_log.back(), "hero invincible");
}

TEST_F(GameMgrStates, DeathRespawnsWithoutCountInThenTheLastOneIsGameOver)
{
    startToPlay();
    GameStats* stats = m_mgr->getStats();
    stats->addLives(-1); // two left
    stats->addScore(12000, true);
    GameMgr::GameState* play = m_mgr->getPlayState();

    m_mgr->killHero(false);
    ASSERT_NE(state<LevelStates::KillHeroState>(), nullptr);
    EXPECT_EQ(stats->getLives(), 1);
    frame();
    EXPECT_NE(state<LevelStates::KillHeroState>(), nullptr);
    m_mgr->hero()->dieDone = true;
    frame();
    ASSERT_NE(state<LevelStates::SpawnPlayerState>(), nullptr);
    m_mgr->hero()->spawnDone = true;
    frame();
    EXPECT_EQ(m_mgr->getStateMgr().getCurrentState(), play);
    EXPECT_EQ(m_log, (Log { "hero die", "hero spawn 2,3", "hero invincible" }));

    m_mgr->killHero(true);
    m_mgr->hero()->dieDone = true;
    frame();
    auto* over = state<LevelStates::GameOverState>();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(m_app.events, (Log { "gameOverPreNotify" }));
    EXPECT_EQ(m_app.gameLog.back(), "GameOver/.");
    // Escape does not pause a lost game.
    m_mgr->onKeyDown(27);
    frame(2.4f);
    EXPECT_FALSE(over->hasBurst());
    frame(0.2f);
    EXPECT_TRUE(over->hasBurst());
    frame(1.9f);
    EXPECT_EQ(m_app.events.size(), 1u);
    frame(0.2f);
    frame(0.2f);
    frame(0.2f);
    EXPECT_EQ(m_app.events, (Log { "gameOverPreNotify", "gameOver" }));

    m_mgr->onScreenEvent("gameContinue");
    EXPECT_EQ(stats->getScore(), 7000);
    EXPECT_EQ(stats->getLives(), 3);
    ASSERT_EQ(m_app.continuations.size(), 1u);
    EXPECT_EQ(m_app.continuations[0].score, 7000);
    // Continuing does not count the level as done.
    EXPECT_TRUE(m_app.completions.empty());
    EXPECT_NE(state<LevelStates::SpawnPlayerState>(), nullptr);
}

TEST_F(GameMgrStates, ContinueNeverTakesTheScoreBelowZero)
{
    m_mgr->getStats()->addScore(3000, true);
    m_mgr->getStateMgr().changeState(new LevelStates::GameOverState(m_mgr.get()));
    m_mgr->onScreenEvent("levelInterrupted");
    m_mgr->onScreenEvent("gameContinue");
    EXPECT_EQ(m_mgr->getStats()->getScore(), 0);
    EXPECT_EQ(m_mgr->getStats()->getLives(), 3);
}

TEST_F(GameMgrStates, ADeathInAFrameWhoseChangeAPickupTookFollowsInTheNextFrame)
{
    startToPlay();
    // The pickup's phase takes the frame's one guarded change.
    auto* pickup = new LoggedPickup(m_mgr.get(), &m_log,
        [this] { m_mgr->getStateMgr().changeStateGuarded(new LevelStates::PauseState(m_mgr.get())); });
    m_mgr->addObject(pickup);
    auto* monster = new DeadlyZoog(m_mgr.get(), &m_touches);
    m_mgr->addObject(monster);
    m_touches.add(m_mgr->hero(), pickup);
    m_touches.add(m_mgr->hero(), monster);
    frame();
    EXPECT_EQ(m_log, (Log { "pickup", "monster", "hero die" }));
    EXPECT_NE(state<LevelStates::PauseState>(), nullptr);
    EXPECT_TRUE(m_mgr->isKillPending());
    const int lives = m_mgr->getStats()->getLives();
    frame();
    auto* kill = state<LevelStates::KillHeroState>();
    ASSERT_NE(kill, nullptr);
    EXPECT_TRUE(kill->isKilledByMonster());
    EXPECT_EQ(m_mgr->getStats()->getLives(), lives - 1);
    EXPECT_FALSE(m_mgr->isKillPending());
}

TEST_F(GameMgrStates, PlayFrameTouchesInOrderThenTheLevelCompleteCheck)
{
    startToPlay();
    ScriptedHero* hero = m_mgr->hero();
    auto* follower = new SlowFollower(m_mgr.get(), &m_log, &m_touches, 0);
    m_mgr->addObject(follower);
    auto* home = new MimbleHome(m_mgr.get());
    m_mgr->addObject(home);
    auto* pickup = new LoggedPickup(m_mgr.get(), &m_log);
    m_mgr->addObject(pickup);
    auto* monster = new DeadlyZoog(m_mgr.get(), &m_touches);
    m_mgr->addObject(monster);
    auto* shot = new LoggedProjectile(m_mgr.get(), &m_log, &m_touches);
    m_mgr->addObject(shot);
    auto* loose = new SlowFollower(m_mgr.get(), &m_log, &m_touches, 0);
    m_mgr->addObject(loose);
    hero->vulnerable = false;
    m_touches.add(hero, follower);
    m_touches.add(hero, pickup);
    m_touches.add(hero, monster);
    m_touches.add(monster, loose);
    m_touches.add(shot, loose);
    m_touches.add(shot, follower);
    frame();
    // The home does not touch the hero here; the shot misses it and hits both
    // loose followers in the same frame.
    EXPECT_EQ(m_log,
        (Log { "follower FollowMimble", "pickup", "monster", "recage", "shot follower", "shot follower" }));
    EXPECT_NE(state<LevelStates::PlayState>(), nullptr);

    // A shot that touches the hero hits no follower.
    m_log.clear();
    m_touches.pairs.clear();
    m_touches.add(shot, hero);
    m_touches.add(shot, loose);
    frame();
    EXPECT_EQ(m_log, (Log { "shot hero" }));

    m_log.clear();
    m_touches.pairs.clear();
    m_mgr->cleared = true;
    frame();
    auto* clear = state<LevelStates::LevelClearState>();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(m_log, (Log { "hero levelFinished" }));
}

TEST_F(GameMgrStates, AClearedLevelRatesAndReportsOnce)
{
    startToPlay();
    m_mgr->getStats()->addScore(1500, true);
    m_mgr->cleared = true;
    frame();
    auto* clear = state<LevelStates::LevelClearState>();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(m_mgr->getStats()->getMedal(), 2);
    ASSERT_EQ(m_app.completions.size(), 1u);
    EXPECT_EQ(m_app.completions[0].score, 1500);
    EXPECT_EQ(m_app.events, (Log { "levelClearPreNotify" }));
    // Keys do not pause a won level.
    m_mgr->onKeyDown(80);
    for (int i = 0; i < 60; ++i)
        frame(0.1f);
    EXPECT_TRUE(clear->hasBurst());
    EXPECT_EQ(m_app.events, (Log { "levelClearPreNotify", "gameLevelClear" }));
    EXPECT_EQ(m_app.completions.size(), 1u);
}

TEST_F(GameMgrStates, AllClearWaitsForTheLastFreedMimbleToLeave)
{
    auto* follower = new SlowFollower(m_mgr.get(), &m_log, &m_touches, 0);
    m_mgr->addObject(follower);
    m_mgr->getStateMgr().changeState(new LevelStates::LevelClearState(m_mgr.get()));
    auto* clear = state<LevelStates::LevelClearState>();
    frame(3.0f);
    EXPECT_FALSE(clear->hasBurst());
    RefPtr<GameObj> keep(follower);
    m_mgr->unfileObject(follower);
    frame(0.1f);
    EXPECT_TRUE(clear->hasBurst());
}

TEST_F(GameMgrStates, ABonusLevelLostWithoutSpecialsReportsOnce)
{
    m_mgr->getStateMgr().changeState(new LevelStates::BonusFailedState(m_mgr.get()));
    auto* failed = state<LevelStates::BonusFailedState>();
    EXPECT_EQ(m_app.events, (Log { "gameOverPreNotify" }));
    frame(0.1f);
    EXPECT_EQ(failed->getPhase(), 2);
    frame(2.1f);
    EXPECT_EQ(failed->getPhase(), 3);
    for (int i = 0; i < 30; ++i)
        frame(0.1f);
    EXPECT_EQ(m_app.events, (Log { "gameOverPreNotify", "bonusLevelFailed" }));
}

TEST_F(GameMgrStates, ClearingTheLevelBreaksTheTail)
{
    startToPlay();
    RefPtr<MimbleBase> a = new FollowMimble(m_mgr.get());
    RefPtr<MimbleBase> b = new FollowMimble(m_mgr.get());
    m_mgr->addObject(a.get());
    m_mgr->addObject(b.get());
    m_mgr->getHero()->appendToTail(a.get());
    m_mgr->getHero()->appendToTail(b.get());
    ASSERT_EQ(a->getChild(), b.get());
    m_mgr->clearLevel();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getChild(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(m_mgr->getHero(), nullptr);
}

} // namespace
