#include "objects/monsters/TunnelZoog.h"

#include "MimbleRumpus/objects/monsters/ZoogFixture.h"

#include "Korvo/Container.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "objects/hero/HeroMimble.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using zoogtest::V2i;
using V = engine::Vector2<float>;
using Drill = TunnelZoog::DrillState;

// Tunnel zoogs that slide two cells at a time on the open 8 x 8 board.
class TunnelZoogTest : public zoogtest::ZoogFixture {
protected:
    TunnelZoog* tunneller(const char* slide = "(2, 2)")
    {
        RefPtr<MonsterManifestEntry> type = entry({ { "Slide", 1.0f, "0.2" } });
        engine::Params params = type->getMoveParams(0).getParams();
        params.set("slideDist", slide);
        RefPtr<MonsterManifestEntry> made = new MonsterManifestEntry();
        engine::Params attributes;
        attributes.set("name", "Tunneller");
        attributes.set("aiClass", "TunnelZoog");
        attributes.set("moveChangeFreq", "(0,0)");
        made->readAttributes(attributes);
        made->addMoveParams(MonsterMoveParams(params));
        m_type = made;
        make("TunnelZoog", m_type.get());
        run(0.7f);
        EXPECT_TRUE(m_zoog->isSpawned());
        EXPECT_TRUE(walking());
        return get();
    }

    TunnelZoog* get() const { return static_cast<TunnelZoog*>(m_zoog.get()); }
    bool walking() { return is<TunnelZoog::PlayState>(); }
    Drill* drilling() { return state<Drill>(); }
    TunnelZoog::EmergeState* emerging() { return state<TunnelZoog::EmergeState>(); }
    int phase()
    {
        Drill* drill = drilling();
        return drill ? drill->getPhase() : -1;
    }
    // Walks until its slide ends and it starts drilling.
    void untilDrilling()
    {
        ASSERT_GT(until([this] { return drilling() != nullptr; }), 0.0f);
    }

    RefPtr<MonsterManifestEntry> m_type;
};

TEST_F(TunnelZoogTest, FromTheEndOfItsSlideToWalkingAgainTakesSixAndAHalfToEightAndAHalfSeconds)
{
    TunnelZoog* zoog = tunneller();
    TunnelZoogVisGroup* group = zoog->getVisGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getDrills()->getCount(), 4);
    for (int dir = 0; dir < 4; ++dir)
        EXPECT_EQ(static_cast<AnimImage*>(group->getDrills()->getChildren()[dir])->getFrameCount(), 4);
    ASSERT_NE(zoog->getDrillFx(), nullptr);
    ASSERT_NE(zoog->getEmergeFx(), nullptr);
    EXPECT_EQ(zoog->getDrillFx()->getPosition(), V(0.0f, 15.0f));
    EXPECT_EQ(zoog->getEmergeFx()->getPosition(), V(0.0f, 18.0f));
    EXPECT_TRUE(zoog->isExposed());

    for (int round = 0; round < 3; ++round) {
        untilDrilling();
        const V2i down = zoog->getCellLoc();
        EXPECT_EQ(group->getDrills()->getSelectedIndex(), DIR_SOUTH);
        const float dt = 1.0f / 30;
        EXPECT_NEAR(until([this] { return phase() == Drill::SINK; }), 1.0f, dt + 0.01f);
        EXPECT_TRUE(zoog->getDrillFx()->isRunning());
        EXPECT_NEAR(until([this] { return phase() == Drill::UNDER_GROUND; }), 0.95f, dt + 0.01f);
        const float below = until([this] { return emerging() != nullptr; });
        EXPECT_GE(below, 2.0f);
        EXPECT_LE(below, 4.0f + dt + 0.01f);
        // Up on a free cell within three of the descent.
        const V2i up = zoog->getCellLoc();
        EXPECT_LE(std::abs(up.x - down.x), 3);
        EXPECT_LE(std::abs(up.y - down.y), 3);
        EXPECT_EQ(zoog->getShapeCenter(), m_grid->getCellCenter(up));
        EXPECT_TRUE(zoog->getEmergeFx()->isRunning());
        EXPECT_NEAR(until([this] { return walking(); }), 2.6f, dt + 0.01f);
        EXPECT_FALSE(group->isClipped());
        EXPECT_EQ(group->getDrills()->getPosition(), V(0.0f, 0.0f));
    }
    EXPECT_EQ(plays("drillerIn"), 1);
    EXPECT_EQ(plays("drillerOut"), 1);
}

TEST_F(TunnelZoogTest, DeadlyAndZappableWindows)
{
    TunnelZoog* zoog = tunneller();
    untilDrilling();
    // Frames of a hundredth of a second: the windows' edges to within one.
    const float dt = 0.01f;
    EXPECT_TRUE(zoog->isDeadly());
    ASSERT_GT(until([this] { return phase() == Drill::SINK; }, 2.0f, dt), 0.0f);
    float lastDeadly = -1.0f, lastExposed = -1.0f;
    while (phase() == Drill::SINK) {
        const float t = drilling()->getSinkTime();
        if (zoog->isDeadly())
            lastDeadly = t;
        if (zoog->isExposed())
            lastExposed = t;
        frame(dt);
    }
    EXPECT_NEAR(lastDeadly, 0.59f, dt + 1e-3f);
    EXPECT_NEAR(lastExposed, 0.75f, dt + 1e-3f);
    // Under ground it is neither deadly nor zappable, nor bombed nor frozen.
    EXPECT_FALSE(zoog->isDeadly());
    EXPECT_FALSE(zoog->isExposed());
    Drill* down = drilling();
    zoog->zap();
    zoog->bomb();
    zoog->freeze();
    EXPECT_EQ(zoog->getState(), down);

    ASSERT_GT(until([this] { return emerging() != nullptr; }, 5.0f, dt), 0.0f);
    float firstDeadly = -1.0f, firstExposed = -1.0f;
    while (TunnelZoog::EmergeState* up = emerging()) {
        const float t = up->getRiseTime();
        if (zoog->isDeadly() && firstDeadly < 0.0f)
            firstDeadly = t;
        if (zoog->isExposed() && firstExposed < 0.0f)
            firstExposed = t;
        frame(dt);
    }
    EXPECT_NEAR(firstDeadly, 2.01f, dt + 1e-3f);
    EXPECT_NEAR(firstExposed, 1.51f, dt + 1e-3f);
    EXPECT_TRUE(zoog->isDeadly());
}

TEST_F(TunnelZoogTest, AZapReachesItOnlyWhileItIsExposed)
{
    struct Case {
        const char* when;
        float sinkTime; // into the sinking; negative: into the emergence
        bool zapped;
    };
    const Case cases[] = {
        { "stopping", -100.0f, true },
        { "sinking 0.7 s", 0.7f, true },
        { "sinking 0.8 s", 0.8f, false },
        { "emerging 1.4 s", -1.4f, false },
        { "emerging 1.6 s", -1.6f, true },
    };
    for (const Case& c : cases) {
        TunnelZoog* zoog = tunneller();
        untilDrilling();
        if (c.sinkTime > 0.0f) {
            until([this] { return phase() == Drill::SINK; });
            until([this, &c] { return drilling()->getSinkTime() >= c.sinkTime; }, 2.0f, 0.01f);
        } else if (c.sinkTime > -100.0f) {
            until([this] { return emerging() != nullptr; });
            until([this, &c] { return emerging()->getRiseTime() >= -c.sinkTime; }, 3.0f, 0.01f);
        }
        const bool clipped = zoog->getVisGroup()->isClipped();
        EXPECT_EQ(clipped, c.sinkTime != -100.0f) << c.when;
        m_mgr->calls.clear();
        zoog->onHeroCharged(true);
        zoog->zap();
        EXPECT_EQ(is<GenericZoog::ZappedState>(), c.zapped) << c.when;
        EXPECT_EQ(m_mgr->calls.size(), c.zapped ? 1u : 0u) << c.when;
        // Knocked out, it is shown whole.
        if (c.zapped) {
            EXPECT_FALSE(zoog->getVisGroup()->isClipped()) << c.when;
        }
    }

    // The charge alone never sends it running; a frozen one is zapped.
    TunnelZoog* zoog = tunneller("(5, 5)");
    zoog->onHeroCharged(true);
    EXPECT_TRUE(walking());
    zoog->freeze();
    EXPECT_TRUE(is<GenericZoog::FrozenState>());
    zoog->zap();
    EXPECT_TRUE(is<GenericZoog::ZappedState>());
    // Back at its spawner, it pops in whole and walks again.
    zoog->onHeroCharged(false);
    EXPECT_GT(until([this] { return walking(); }, 10.0f), 0.0f);
    EXPECT_EQ(zoog->getVisGroup()->getDrills()->getPosition(), V(0.0f, 0.0f));
}

TEST_F(TunnelZoogTest, ItSinksBelowAndRisesThroughAGroundLineClipAroundItsShape)
{
    TunnelZoog* zoog = tunneller();
    TunnelZoogVisGroup* group = zoog->getVisGroup();
    untilDrilling();
    EXPECT_FALSE(group->isClipped());
    until([this] { return phase() == Drill::SINK; });
    const V at = zoog->getShapeCenter();
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    ASSERT_TRUE(group->isClipped());
    EXPECT_EQ(group->getClipRect().left, x - 30);
    EXPECT_EQ(group->getClipRect().top, y - 30);
    EXPECT_EQ(group->getClipRect().right, x + 30);
    EXPECT_EQ(group->getClipRect().bottom, y + 18);
    // It drills on the spot for half a second, then goes 40 pixels down,
    // spinning through the four pictures 20 steps a second.
    int turns = 0;
    int shown = group->getDrills()->getSelectedIndex();
    for (float t = 0.0f; t < 0.5f; t += 1.0f / 30) {
        frame();
        EXPECT_EQ(group->getDrills()->getPosition(), V(0.0f, 0.0f));
        turns += group->getDrills()->getSelectedIndex() != shown ? 1 : 0;
        shown = group->getDrills()->getSelectedIndex();
    }
    EXPECT_GE(turns, 9);
    until([this] { return phase() == Drill::UNDER_GROUND; });
    EXPECT_EQ(group->getDrills()->getPosition(), V(0.0f, 40.0f));

    // Drawn through the clip, intersected with the target's.
    testsupport::RecordingDrawContext dc;
    m_zoog->getData()->m_body->setVisible(true);
    group->draw(&dc);
    for (const auto& call : dc.calls()) {
        EXPECT_EQ(call.state.clip.left, x - 30);
        EXPECT_EQ(call.state.clip.bottom, y + 18);
    }
    EXPECT_EQ(dc.getClipRect().right, 640);

    // Up again: the clip stands around the new cell, the body rises 10
    // pixels past its rest and settles.
    until([this] { return emerging() != nullptr; });
    const V up = zoog->getShapeCenter();
    EXPECT_EQ(group->getClipRect().left, static_cast<int>(up.x) - 30);
    EXPECT_EQ(group->getClipRect().bottom, static_cast<int>(up.y) + 18);
    until([this] { return emerging()->getRiseTime() >= 1.35f; }, 3.0f, 0.01f);
    EXPECT_NEAR(group->getDrills()->getPosition().y, -10.0f, 0.5f);
    until([this] { return emerging()->getRiseTime() >= 1.65f; }, 3.0f, 0.01f);
    EXPECT_NEAR(group->getDrills()->getPosition().y, 0.0f, 0.5f);
}

TEST_F(TunnelZoogTest, ADirectionOutsideTheFourShowsNoDrillAndTheShownOneLoops)
{
    TunnelZoog* zoog = tunneller();
    Selector* drills = zoog->getVisGroup()->getDrills();
    for (int dir : { DIR_NORTH, DIR_EAST, DIR_SOUTH, DIR_WEST }) {
        zoog->showFacing(dir);
        auto* drill = static_cast<AnimImage*>(drills->getSelectedChild());
        ASSERT_EQ(drill, drills->getChildren()[dir]);
        EXPECT_TRUE(drill->isPlaying());
        EXPECT_TRUE(drill->isLooping());
        EXPECT_EQ(drill->getFrameRate(), 20.0f);
    }
    auto* west = static_cast<AnimImage*>(drills->getChildren()[DIR_WEST]);
    zoog->showFacing(DIR_NONE);
    EXPECT_EQ(drills->getSelectedChild(), nullptr);
    EXPECT_FALSE(west->isPlaying());
}

} // namespace
