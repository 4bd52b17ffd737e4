#include "objects/monsters/BombShooterZoog.h"

#include "MimbleRumpus/objects/monsters/ZoogFixture.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"
#include "model/CollisionObj.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/ZoogBomb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using zoogtest::V2i;
using V = engine::Vector2<float>;

// Bomb shooters and their bombs on the open 8 x 8 board, with a hero whose
// states the test chooses.
class BombShooterTest : public zoogtest::ZoogFixture {
protected:
    enum HeroState { PLAYING, INVINCIBLE, CHARGED, SPAWNING };

    // A bomb shooter of these class parameters (none: the defaults),
    // popped in and waiting.
    BombShooterZoog* shooter(const char* delay = nullptr, const char* accuracy = nullptr)
    {
        RefPtr<MonsterManifestEntry> type = entry({ { "Wander", 1.0f, "0.5" } });
        engine::Params params;
        if (delay)
            params.set("delayRange", delay);
        if (accuracy)
            params.set("accuracy", accuracy);
        type->setClassParams(params);
        make("BombShooterZoog", type.get());
        run(0.7f);
        EXPECT_TRUE(m_zoog->isSpawned());
        EXPECT_TRUE(waiting());
        return static_cast<BombShooterZoog*>(m_zoog.get());
    }

    BombShooterZoog* get() const { return static_cast<BombShooterZoog*>(m_zoog.get()); }
    bool waiting() { return is<BombShooterZoog::PlayState>(); }
    bool frozen() { return is<GenericZoog::FrozenState>(); }
    BombShooterZoog::FireBombState* firing() { return state<BombShooterZoog::FireBombState>(); }
    int phase()
    {
        BombShooterZoog::FireBombState* fire = firing();
        return fire ? fire->getPhase() : -1;
    }

    // The hero in the state, its shape at the cell's centre.
    HeroMimble* hero(const V2i& cell, HeroState how = PLAYING)
    {
        HeroMimble* made = m_mgr->getHero() ? m_mgr->getHero() : m_mgr->createHero();
        made->setCellLoc(cell);
        made->getCollisionObj()->setPosition(m_grid->getCellCenter(cell));
        engine::UpdateContext context;
        context.dt = 3.0f;
        if (how == SPAWNING) {
            made->spawn(m_mgr.get(), cell);
        } else {
            // Invincible for 2.5 s, then playing.
            made->makeInvincible();
            if (how != INVINCIBLE)
                made->update(&context);
            if (how == CHARGED)
                made->charge(10.0f);
        }
        return made;
    }

    std::vector<ZoogBomb*> bombs() const
    {
        std::vector<ZoogBomb*> found;
        for (const RefPtr<Projectile>& shot : m_mgr->getLists().getProjectiles())
            if (auto* bomb = dynamic_cast<ZoogBomb*>(shot.get()))
                found.push_back(bomb);
        return found;
    }

    // A bomb thrown by hand, as the shooter throws it.
    ZoogBomb* throwBomb(const V2i& from, const V2i& to, float flightTime = 2.5f)
    {
        RefPtr<ZoogBomb> bomb = new ZoogBomb(m_mgr.get());
        m_mgr->addObject(bomb.get());
        bomb->setGameMgr(m_mgr.get());
        bomb->launch(from, to, flightTime);
        return bomb.get();
    }

    // The recorded voices never finish: let them go so that the next sound
    // of a name is heard and counted from zero.
    void silence()
    {
        for (testsupport::RecordingSoundHandle* handle : m_sound.handles()) {
            handle->stop();
            handle->plays = 0;
        }
    }

    int calls(const std::string& name) const
    {
        return static_cast<int>(std::count(m_mgr->calls.begin(), m_mgr->calls.end(), name));
    }
};

TEST_F(BombShooterTest, AccuracyGivesTheRadiusAndFlightTimeInSinglePrecision)
{
    struct Case {
        float accuracy;
        int radius;
        float flightTime;
    };
    const Case cases[] = {
        { 0.0f, 10, 2.5f },
        { 0.25f, 7, 2.5f },
        { 0.5f, 5, 2.5f },
        { 0.6f, 3, 2.5f },
        { 0.75f, 2, 2.5f },
        { 0.8f, 1, 2.5f },
        { 0.9f, 1, 2.5f },
        { 0.95f, 0, 2.5f },
        { 1.0f, 0, 2.5f },
        { 1.01f, 0, 1.5f },
        { 3.0f, 0, 1.5f },
        { -0.5f, 15, 2.5f },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BombShooterZoog::aimRadius(c.accuracy), c.radius) << c.accuracy;
        EXPECT_EQ(BombShooterZoog::flightTime(c.accuracy), c.flightTime) << c.accuracy;
    }

    // The manifest's text reaches the same numbers: 0.8 lands within a cell
    // of the hero, never on the same cell every time, and flies 2.5 s.
    hero(V2i(5, 5));
    BombShooterZoog* zoog = shooter(nullptr, "0.8");
    EXPECT_EQ(zoog->getAccuracy(), 0.8f);
    std::set<std::pair<int, int>> targets;
    for (int i = 0; i < 40; ++i) {
        zoog->getFireState()->fireBomb();
        ZoogBomb* bomb = bombs().back();
        EXPECT_EQ(bomb->getFlightTime(), 2.5f);
        auto* flight = dynamic_cast<ZoogBomb::Spawning*>(bomb->getState());
        ASSERT_NE(flight, nullptr);
        const V2i to = flight->getToCell();
        EXPECT_LE(std::abs(to.x - 5), 1);
        EXPECT_LE(std::abs(to.y - 5), 1);
        EXPECT_EQ(flight->getFromCell(), V2i(3, 3));
        targets.insert(std::make_pair(to.x, to.y));
    }
    EXPECT_GT(targets.size(), 3u);

    shooter(nullptr, "1.5");
    get()->getFireState()->fireBomb();
    EXPECT_EQ(bombs().back()->getFlightTime(), 1.5f);
    auto* flight = dynamic_cast<ZoogBomb::Spawning*>(bombs().back()->getState());
    EXPECT_EQ(flight->getToCell(), V2i(5, 5));
}

TEST_F(BombShooterTest, WaitsOpensThrowsAndClosesOnItsTimeline)
{
    hero(V2i(6, 6));
    BombShooterZoog* zoog = shooter(nullptr, "1.0");
    EXPECT_EQ(zoog->getDelayRange().min, 1.0f);
    EXPECT_EQ(zoog->getDelayRange().max, 1.0f);
    ASSERT_NE(zoog->getHatch(), nullptr);
    EXPECT_EQ(zoog->getHatch()->getFrameCount(), 6);
    const V at = zoog->getShapeCenter();

    // The default wait is one second; the hatch opens at ten frames a second.
    EXPECT_NEAR(until([this] { return firing() != nullptr; }), 1.0f, 0.05f);
    EXPECT_EQ(plays("bombShooterOpen"), 1);
    EXPECT_NEAR(until([this] { return phase() == BombShooterZoog::FireBombState::OPEN; }), 0.6f, 0.05f);
    EXPECT_EQ(zoog->getHatch()->getCurrentFrame(), 5);
    EXPECT_TRUE(bombs().empty());
    EXPECT_NEAR(until([this] { return !bombs().empty(); }), 1.0f, 0.05f);
    EXPECT_EQ(plays("bombShoot"), 1);
    ASSERT_NE(zoog->getLaunchFx(), nullptr);
    EXPECT_TRUE(zoog->getLaunchFx()->isRunning());
    EXPECT_EQ(zoog->getLaunchFx()->getPosition(), V(at.x, at.y - 6.0f));
    RefPtr<ZoogBomb> bomb = bombs().front();
    EXPECT_EQ(bomb->getClassName(), "ZoogBomb");
    EXPECT_EQ(bomb->getClassInfo().category, CAT_PROJECTILE);

    // The bomb rises out of nothing to half again its size and lands at half.
    EXPECT_EQ(bomb->getContainer()->getScale().x, 0.0f);
    EXPECT_TRUE(bomb->getContainer()->isVisible());
    const float open = until([this] { return phase() == BombShooterZoog::FireBombState::CLOSING; });
    EXPECT_NEAR(open, 1.0f, 0.05f);
    EXPECT_NEAR(bomb->getContainer()->getScale().x, 1.5f, 0.01f);
    // Back from the last frame to the first.
    const float closing = until([this] { return waiting(); });
    EXPECT_NEAR(closing, 0.5f, 0.05f);
    EXPECT_EQ(zoog->getHatch()->getCurrentFrame(), 0);

    // It lands at the hero's cell 2.5 s after the throw.
    EXPECT_NEAR(until([this] { return calls("onBombExploded") > 0; }), 2.5f - open - closing, 0.05f);
    EXPECT_EQ(bomb->getCollisionObj()->getPosition(), m_grid->getCellCenter(V2i(6, 6)));
    EXPECT_NEAR(bomb->getContainer()->getScale().x, 0.5f, 0.01f);
    EXPECT_FALSE(bomb->getContainer()->isVisible());
    EXPECT_EQ(plays("bombExplode"), 1);
    EXPECT_EQ(calls("killHero"), 1);
    RefPtr<ParticleSystem> blast = bomb->getExplosionFx();
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->isRunning());
    // It leaves the level once its explosion has died down.
    const float gone = until([this] { return bombs().empty(); });
    EXPECT_GT(gone, 0.3f);
    EXPECT_TRUE(bomb->isFinished());
    EXPECT_TRUE(blast->isFinished());
    EXPECT_EQ(bomb->getContainer(), nullptr);

    // A delay range of (3, 5) waits a uniform 3 to 5 s each time.
    shooter("(3, 5)");
    auto* wait = state<BombShooterZoog::PlayState>();
    float shortest = 5.0f, longest = 3.0f;
    for (int i = 0; i < 60; ++i) {
        wait->enter();
        shortest = std::min(shortest, wait->getTimeLeft());
        longest = std::max(longest, wait->getTimeLeft());
    }
    EXPECT_GE(shortest, 3.0f);
    EXPECT_LE(longest, 5.0f);
    EXPECT_LT(shortest, 3.3f);
    EXPECT_GT(longest, 4.7f);
}

TEST_F(BombShooterTest, AFreezeStopsAThrowNotYetMadeAndWaitsForTheHatchAfterOne)
{
    using Fire = BombShooterZoog::FireBombState;
    struct Case {
        int at; // the phase the freeze arrives in; -1 waiting
        bool thrown; // a bomb is out by the time it is frozen
    };
    const Case cases[] = {
        { -1, false },
        { Fire::OPENING, false },
        { Fire::OPEN, false },
        { Fire::THROWN, true },
        { Fire::CLOSING, true },
    };
    hero(V2i(6, 6));
    for (const Case& c : cases) {
        shooter();
        silence();
        m_mgr->calls.clear();
        ASSERT_GT(until([&] { return phase() == c.at || (c.at < 0 && waiting()); }), -1.0f) << c.at;
        get()->freeze();
        if (c.at == Fire::THROWN) {
            // The bomb is out: the hatch starts closing first.
            EXPECT_EQ(phase(), Fire::THROWN);
            EXPECT_TRUE(firing()->isFreezePending());
            EXPECT_NEAR(until([this] { return frozen(); }), 1.0f, 0.05f);
        }
        ASSERT_TRUE(frozen()) << c.at;
        EXPECT_EQ(get()->getHatch()->getCurrentFrame(), 0) << c.at;
        EXPECT_FALSE(get()->getHatch()->isPlaying()) << c.at;
        EXPECT_EQ(state<GenericZoog::FrozenState>()->getIceImage()->getSurface(),
            m_theme->getImage("bombShooterIceOver"));
        // Frozen, it throws nothing more; a bomb in the air still lands.
        run(3.0f);
        EXPECT_EQ(plays("bombShoot"), c.thrown ? 1 : 0) << c.at;
        EXPECT_EQ(calls("onBombExploded"), c.thrown ? 1 : 0) << c.at;
        // A second freeze while frozen changes nothing.
        const float left = state<GenericZoog::FrozenState>()->getTimer();
        get()->freeze();
        EXPECT_EQ(state<GenericZoog::FrozenState>()->getTimer(), left);
        // It thaws into waiting, never into flight, even for a charged hero.
        get()->onHeroCharged(true);
        EXPECT_GT(until([this] { return !frozen(); }), 4.0f);
        EXPECT_TRUE(waiting()) << c.at;
    }
}

TEST_F(BombShooterTest, IsHarmlessAndCannotBeZappedBombedOrSentRunning)
{
    hero(V2i(6, 6));
    BombShooterZoog* zoog = shooter(nullptr, "1.0");
    GenericZoog::ZoogStateData* data = zoog->getData();
    EXPECT_EQ(data->m_zappedState, nullptr);
    EXPECT_EQ(data->m_fleeState, nullptr);
    EXPECT_EQ(data->m_bombedState, nullptr);
    EXPECT_EQ(zoog->getSpawnFx(), nullptr);
    EXPECT_EQ(data->m_eyes, nullptr);
    // Through a whole round of waiting, throwing and its own bomb going off.
    int seen = 0;
    for (float t = 0.0f; t < 6.0f; t += 1.0f / 30) {
        GenericZoog::ZoogState* before = zoog->getState();
        EXPECT_FALSE(zoog->isDeadly());
        zoog->zap();
        zoog->bomb();
        zoog->onHeroCharged(true);
        zoog->onHeroCharged(false);
        EXPECT_EQ(zoog->getState(), before);
        seen |= firing() ? 1 : 2;
        frame();
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(calls("onBombExploded"), 1);
    EXPECT_EQ(calls("onZoogBombed"), 0);
    EXPECT_EQ(calls("onZoogZapped"), 0);
}

TEST_F(BombShooterTest, ABombKillsOnlyAVulnerableHeroStrictlyWithinReachAndBombsTheMonsters)
{
    struct Case {
        V offset; // of the hero's shape from where the bomb lands
        int state;
        bool dies;
    };
    const Case cases[] = {
        { V(0.0f, 0.0f), PLAYING, true },
        { V(74.9f, 0.0f), PLAYING, true },
        { V(0.0f, -74.9f), PLAYING, true },
        { V(75.0f, 0.0f), PLAYING, false },
        { V(45.0f, 60.0f), PLAYING, false },
        { V(44.9f, 59.9f), PLAYING, true },
        { V(0.0f, 0.0f), INVINCIBLE, false },
        { V(0.0f, 0.0f), CHARGED, false },
        { V(0.0f, 0.0f), SPAWNING, false },
    };
    const V landing = m_grid->getCellCenter(V2i(3, 3));
    for (const Case& c : cases) {
        m_zoog = nullptr;
        m_mgr->clearLevel();
        m_mgr->calls.clear();
        HeroMimble* h = hero(V2i(3, 3), static_cast<HeroState>(c.state));
        // Thrown straight up, it comes down exactly on the cell's centre.
        ZoogBomb* bomb = throwBomb(V2i(3, 3), V2i(3, 3));
        h->getCollisionObj()->setPosition(landing + c.offset);
        run(2.5f + 0.1f);
        EXPECT_EQ(calls("onBombExploded"), 1);
        EXPECT_EQ(calls("killHero"), c.dies ? 1 : 0)
            << c.offset.x << "," << c.offset.y << " state " << c.state;
        EXPECT_EQ(bomb->getCollisionObj()->getPosition(), landing);
    }

    // A hero that walked away while the bomb flew survives; a monster that
    // walked in is bombed, and a bomb shooter, even the thrower, is not.
    m_mgr->calls.clear();
    // Away from the spawner while the monsters pop in.
    HeroMimble* h = hero(V2i(6, 6));
    shooter();
    RefPtr<GenericZoog> thrower = m_zoog;
    ZoogBomb* bomb = throwBomb(V2i(0, 0), V2i(3, 3));
    // The frames from here on update the walking monster, not the thrower.
    ZoogFixture::playing("SimpleZoog");
    h->getCollisionObj()->setPosition(landing);
    run(0.3f);
    h->getCollisionObj()->setPosition(m_grid->getCellCenter(V2i(5, 5)));
    m_zoog->getCollisionObj()->setPosition(landing + V(30.0f, 20.0f));
    m_zoog->pause();
    until([bomb] { return !dynamic_cast<ZoogBomb::Spawning*>(bomb->getState()); });
    EXPECT_EQ(calls("killHero"), 0);
    EXPECT_TRUE(is<GenericZoog::BombedState>());
    EXPECT_EQ(calls("onZoogBombed"), 1);
    EXPECT_TRUE(dynamic_cast<BombShooterZoog::PlayState*>(thrower->getState()) != nullptr);
    EXPECT_EQ(m_mgr->getShakeAmplitude(), 2.0f);
}

TEST_F(BombShooterTest, ABombAimedOffTheBoardOrAtAClosedCellGoesOffWhereItLands)
{
    hero(V2i(6, 6));
    struct Case {
        V2i to;
    };
    for (const Case& c : { Case { V2i(-3, 12) }, Case { V2i(8, 8) }, Case { V2i(1000000, -1000000) } }) {
        m_mgr->calls.clear();
        ZoogBomb* bomb = throwBomb(V2i(3, 3), c.to, 1.5f);
        run(1.5f + 0.1f);
        EXPECT_EQ(calls("onBombExploded"), 1);
        // Where it lands, to the curve's rounding.
        const V centre = m_grid->getCellCenter(c.to);
        EXPECT_LE(
            (bomb->getCollisionObj()->getPosition() - centre).length(), 1e-5f * centre.length() + 0.01f);
        EXPECT_GE(until([this] { return bombs().empty(); }), 0.0f);
    }
    // A board of closed cells: the throw falls back on the hero's cell.
    m_grid = testsupport::buildGrid({ "+-+-+-+", "|.x.x.|", "+x+x+x+", "|.x.x.|", "+-+-+-+" });
    m_mgr->setGrid(m_grid.get());
    hero(V2i(1, 1));
    shooter();
    get()->getFireState()->fireBomb();
    auto* flight = dynamic_cast<ZoogBomb::Spawning*>(bombs().back()->getState());
    ASSERT_NE(flight, nullptr);
    EXPECT_TRUE(m_grid->isInside(flight->getToCell()));
}

TEST_F(BombShooterTest, WithoutTheThemesEffectsNothingWaits)
{
    RefPtr<GameTheme> bare = new GameTheme();
    m_mgr->setTheme(bare.get());
    hero(V2i(6, 6));
    BombShooterZoog* zoog = shooter(nullptr, "1.0");
    EXPECT_EQ(zoog->getLaunchFx(), nullptr);
    EXPECT_GT(until([this] { return !bombs().empty(); }), 0.0f);
    ZoogBomb* bomb = bombs().front();
    EXPECT_EQ(bomb->getFuseFx(), nullptr);
    EXPECT_EQ(bomb->getExplosionFx(), nullptr);
    // Gone on the frame after it went off.
    const float landed = until([this] { return calls("onBombExploded") > 0; });
    EXPECT_NEAR(landed, 2.5f, 0.05f);
    frame();
    EXPECT_TRUE(bombs().empty());
    EXPECT_GT(until([this] { return waiting(); }), -1.0f);
}

} // namespace
