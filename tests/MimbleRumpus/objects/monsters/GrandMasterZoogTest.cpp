#include "objects/monsters/GrandMasterZoog.h"

#include "MimbleRumpus/objects/monsters/ZoogFixture.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "objects/monsters/SimpleZoog.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zoogtest::V2i;
using V = engine::Vector2<float>;

const float kDt = 1.0f / 60;
// The parts' sway reaches two pixels from their place.
const float kSway = 2.01f;

// The boss on the open 8 x 8 board, walking by one wandering definition of a
// second a cell.
class BossTest : public zoogtest::ZoogFixture {
protected:
    GrandMasterZoog* boss()
    {
        make("GrandMasterZoog", entry({ { "Wander", 1.0f, "1.0" } }).get());
        run(0.7f);
        EXPECT_TRUE(m_zoog->isSpawned());
        EXPECT_TRUE(is<SimpleZoog::PlayState>());
        return get();
    }

    GrandMasterZoog* get() const { return static_cast<GrandMasterZoog*>(m_zoog.get()); }
    GrandMasterZoog::BombedState* blinking() { return state<GrandMasterZoog::BombedState>(); }
    GrandMasterZoog::TragicDeathState* dying() { return state<GrandMasterZoog::TragicDeathState>(); }

    // One blast, played out to its end; the seconds it blinked.
    float hit()
    {
        m_zoog->bomb();
        EXPECT_NE(blinking(), nullptr);
        return until([this] { return !blinking(); }, 5.0f, kDt);
    }

    // Frames until the state ends, counting the times the body turns red.
    int countBlinks(float& seconds)
    {
        int blinks = 0;
        bool red = false;
        seconds = 0.0f;
        while (GrandMasterZoog::BombedState* state = blinking()) {
            if (state->isRed() && !red) {
                ++blinks;
                EXPECT_EQ(m_zoog->getData()->m_body->getColorMode(), 1);
                const engine::Color& tint = m_zoog->getData()->m_body->getColor();
                EXPECT_FLOAT_EQ(tint.red, 0.8f);
                EXPECT_EQ(tint.green, 0.0f);
                EXPECT_EQ(tint.blue, 0.0f);
            }
            red = state->isRed();
            EXPECT_FALSE(m_zoog->isDeadly());
            frame(kDt);
            seconds += kDt;
            if (seconds > 5.0f)
                break;
        }
        return blinks;
    }

    float playRate()
    {
        auto* play = state<SimpleZoog::PlayState>();
        return play && play->getMover() ? play->getMover()->getRate() : -1.0f;
    }

    // The recorded voices never finish: let them go so that the next sound
    // of a name is counted from zero.
    void silence()
    {
        for (testsupport::RecordingSoundHandle* handle : m_sound.handles()) {
            handle->stop();
            handle->plays = 0;
        }
    }
};

TEST_F(BossTest, EachHitBlinksOnceMoreAndSpeedsItUpToTheCap)
{
    const struct {
        int hit;
        int blinks;
        float speed;
    } hits[] = {
        { 1, 3, 1.2f },
        { 2, 4, 1.44f },
        { 3, 5, 1.728f },
        { 4, 6, 2.0736f },
        { 5, 7, 2.48832f },
        { 6, 8, 2.85f },
    };
    GrandMasterZoog* zoog = boss();
    EXPECT_FLOAT_EQ(playRate(), 1.0f);
    for (const auto& row : hits) {
        SCOPED_TRACE(row.hit);
        silence();
        zoog->bomb();
        ASSERT_NE(blinking(), nullptr);
        EXPECT_EQ(blinking()->getBlinksLeft(), row.blinks);
        // It cries out, one of its two cries.
        EXPECT_EQ(plays("gmzOw1") + plays("gmzOw2"), 1);
        float seconds = 0.0f;
        EXPECT_EQ(countBlinks(seconds), row.blinks);
        // A tenth of a second red, a tenth not, each ending on the frame
        // after its time.
        EXPECT_GE(seconds, 0.2f * static_cast<float>(row.blinks) - 1e-3f);
        EXPECT_LE(
            seconds, 0.2f * static_cast<float>(row.blinks) + kDt * static_cast<float>(2 * row.blinks + 1));
        EXPECT_EQ(zoog->getData()->m_body->getColorMode(), 0);
        EXPECT_EQ(zoog->getHitCount(), row.hit);
        EXPECT_NEAR(zoog->getSpeedFactor(), row.speed, 1e-5f);
        EXPECT_EQ(zoog->isDying(), row.hit == 6);
        EXPECT_FALSE(zoog->isDefeated());
        if (row.hit < 6) {
            // Back at play with a mover of the sped-up rate.
            ASSERT_TRUE(is<SimpleZoog::PlayState>());
            EXPECT_TRUE(zoog->isDeadly());
            EXPECT_FLOAT_EQ(playRate(), 1.0f / zoog->getSpeedFactor());
            run(0.5f, kDt);
        } else {
            EXPECT_NE(dying(), nullptr);
        }
    }
}

TEST_F(BossTest, BlastsZapsAndFreezesWhileItBlinksOrDiesAreIgnored)
{
    GrandMasterZoog* zoog = boss();
    zoog->bomb();
    GrandMasterZoog::BombedState* first = blinking();
    ASSERT_NE(first, nullptr);
    run(0.25f, kDt);
    const int left = first->getBlinksLeft();
    EXPECT_LT(left, 3);
    zoog->bomb();
    zoog->zap();
    zoog->freeze();
    EXPECT_EQ(blinking(), first);
    EXPECT_EQ(first->getBlinksLeft(), left);
    until([this] { return !blinking(); }, 5.0f, kDt);
    EXPECT_EQ(zoog->getHitCount(), 1);

    for (int i = 1; i < GrandMasterZoog::kHitsToDie; ++i)
        hit();
    ASSERT_NE(dying(), nullptr);
    for (float t = 0.0f; t < 6.0f; t += kDt) {
        zoog->bomb();
        zoog->zap();
        zoog->freeze();
        EXPECT_FALSE(zoog->isDeadly());
        ASSERT_NE(dying(), nullptr) << t;
        frame(kDt);
    }
    EXPECT_EQ(zoog->getHitCount(), GrandMasterZoog::kHitsToDie);
    EXPECT_FLOAT_EQ(zoog->getSpeedFactor(), GrandMasterZoog::kMaxSpeedFactor);
    EXPECT_TRUE(zoog->isDefeated());
    // The hero's charge does not move it either.
    zoog->onHeroCharged(true);
    EXPECT_NE(dying(), nullptr);
}

TEST_F(BossTest, ItsDeathStandsTwoSecondsThenTheHeadRisesTheArmsFlyAndItIsDefeated)
{
    GrandMasterZoog* zoog = boss();
    for (int i = 1; i < GrandMasterZoog::kHitsToDie; ++i)
        hit();
    silence();
    zoog->showFacing(DIR_EAST);
    zoog->bomb();
    until([this] { return dying() != nullptr; }, 5.0f, kDt);
    ASSERT_NE(dying(), nullptr);
    EXPECT_TRUE(zoog->isDying());
    // It turns to face the player with the parts that fly; two blasts sound
    // its fall, the second an octave lower.
    EXPECT_EQ(zoog->getDirectionSelector()->getSelectedIndex(), DIR_SOUTH);
    EXPECT_EQ(plays("bombExplode"), 2);
    EXPECT_FLOAT_EQ(lastPitch("bombExplode"), 0.5f);
    const V at = zoog->getShapeCenter();
    ASSERT_NE(zoog->getHead(), nullptr);

    // Two seconds standing still, whole.
    const float wait = until([this] { return dying()->isStarted(); }, 5.0f, kDt);
    EXPECT_GE(wait, GrandMasterZoog::kDeathWait);
    EXPECT_LE(wait, GrandMasterZoog::kDeathWait + 2 * kDt);
    EXPECT_EQ(zoog->getShapeCenter(), at);
    EXPECT_EQ(plays("gmzDeath"), 1);
    EXPECT_FALSE(zoog->isDefeated());

    // Half way through the fall: the head half way up, the parts whole.
    run(1.5f - kDt, kDt);
    EXPECT_NEAR(zoog->getHead()->getPosition().y, -17.0f - 64.0f, kSway);
    EXPECT_NEAR(zoog->getLeftArm()->getPosition().x, 66.0f, kSway);
    EXPECT_NEAR(zoog->getRightArm()->getPosition().x, -66.0f, kSway);
    EXPECT_NEAR(zoog->getHead()->getAlpha(), 1.0f, 0.02f);
    EXPECT_NEAR(zoog->getHead()->getScale().x, 1.5f, 0.01f);
    EXPECT_FALSE(zoog->isDefeated());
    // The grown and shrinking parts are filtered, not nearest-sampled.
    {
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        dc->drawComponent(zoog->getDirectionSelector());
        EXPECT_GE(dc->stretchedImages().size(), 3u);
        EXPECT_TRUE(dc->jaggedStretches().empty());
    }

    // Defeated 3.3 s after it started to fall.
    const float fall = 1.5f + until([zoog] { return zoog->isDefeated(); }, 5.0f, kDt);
    EXPECT_NEAR(fall, 3.3f, 2 * kDt);
    const struct {
        engine::Image* part;
        V at;
    } ends[] = {
        { zoog->getHead(), V(0.0f, -145.0f) },
        { zoog->getLeftArm(), V(120.0f, -12.0f) },
        { zoog->getRightArm(), V(-120.0f, -12.0f) },
    };
    for (const auto& end : ends) {
        // Give or take the sway, which goes on as they fly.
        EXPECT_NEAR(end.part->getPosition().x, end.at.x, kSway);
        EXPECT_NEAR(end.part->getPosition().y, end.at.y, kSway);
        EXPECT_NEAR(end.part->getAlpha(), 0.0f, 1e-4f);
        EXPECT_NEAR(end.part->getScale().x, 2.0f, 1e-4f);
    }
    EXPECT_NEAR(zoog->getBodyPart()->getScale().x, 0.0f, 1e-4f);
    ASSERT_NE(zoog->getData()->m_trail, nullptr);
    EXPECT_FALSE(zoog->getData()->m_trail->isRunning());
    // It stays where it fell, defeated.
    run(1.0f, kDt);
    EXPECT_NE(dying(), nullptr);
    EXPECT_TRUE(zoog->isDefeated());
}

TEST_F(BossTest, ItIsDrawnInPartsForEachFacing)
{
    GrandMasterZoog* zoog = boss();
    EXPECT_EQ(zoog->getClassName(), "GrandMasterZoog");
    EXPECT_EQ(zoog->getClassInfo().category, CAT_MONSTER);
    EXPECT_TRUE(zoog->isBoss());
    GenericZoog::ZoogStateData* data = zoog->getData();
    EXPECT_EQ(data->m_eyes, nullptr);
    EXPECT_EQ(data->m_scaredEyes, nullptr);
    EXPECT_EQ(data->m_spriteHolder, nullptr);
    ASSERT_NE(data->m_trail, nullptr);
    EXPECT_TRUE(data->m_trail->isRunning());
    EXPECT_EQ(data->m_freezeTime.min, 0.5f);
    EXPECT_EQ(data->m_freezeTime.max, 0.5f);

    // The body holds the trail, the empty blobs and the facings.
    const auto& children = data->m_body->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], data->m_trail.get());
    EXPECT_EQ(children[1], data->m_blobs.get());
    Selector* facings = zoog->getDirectionSelector();
    EXPECT_EQ(children[2], facings);
    ASSERT_EQ(facings->getChildren().size(), 4u);

    const struct {
        int facing;
        const char* files[4];
        V at[4];
    } looks[] = {
        { DIR_NORTH, { "ArmLNorth", "ArmRNorth", "HeadNorth", "BodNorth" },
            { V(-12, -10), V(12, -10), V(0, -23), V(0, -6) } },
        { DIR_EAST, { "BodEast", "ArmLEast", "ArmLEast", "HeadEast" },
            { V(0, -6), V(-8, -8), V(16, -12), V(10, -20) } },
        { DIR_SOUTH, { "BodSouth", "ArmLSouth", "ArmRSouth", "HeadNorth" },
            { V(0, -6), V(12, -2), V(-12, -2), V(0, -17) } },
        { DIR_WEST, { "BodWest", "ArmLWest", "ArmRWest", "HeadWest" },
            { V(0, -6), V(8, -8), V(-16, -12), V(-10, -20) } },
    };
    engine::Engine* engine = engine::Engine::getInstance();
    for (const auto& look : looks) {
        SCOPED_TRACE(look.facing);
        auto* facing = dynamic_cast<engine::Container*>(facings->getChildren()[look.facing]);
        ASSERT_NE(facing, nullptr);
        ASSERT_EQ(facing->getChildren().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            auto* image = dynamic_cast<engine::Image*>(facing->getChildren()[i]);
            ASSERT_NE(image, nullptr);
            const std::string file = std::string("res/monsters/gmZoog/gmz") + look.files[i] + ".jpg";
            EXPECT_EQ(image->getSurface(), engine->getImage(file.c_str())) << file;
            // Everything sways about its place but the body.
            const bool body = look.files[i][0] == 'B';
            EXPECT_EQ(image->getModifiers().empty(), body) << file;
            EXPECT_NEAR(image->getPosition().x, look.at[i].x, body ? 0.0f : kSway) << file;
            EXPECT_NEAR(image->getPosition().y, look.at[i].y, body ? 0.0f : kSway) << file;
        }
        zoog->showFacing(look.facing);
        EXPECT_EQ(facings->getSelectedIndex(), look.facing);
    }
    zoog->showFacing(DIR_NONE);
    EXPECT_EQ(facings->getSelectedIndex(), DIR_SOUTH);
    // The south facing's pictures are the parts the death moves.
    const auto& south = dynamic_cast<engine::Container*>(facings->getChildren()[DIR_SOUTH])->getChildren();
    EXPECT_EQ(south[0], zoog->getBodyPart());
    EXPECT_EQ(south[1], zoog->getLeftArm());
    EXPECT_EQ(south[2], zoog->getRightArm());
    EXPECT_EQ(south[3], zoog->getHead());
}

TEST_F(BossTest, AZappedBossComesBackLaughingWithItsHitsAndAFreezeHoldsItHalfASecond)
{
    GrandMasterZoog* zoog = boss();
    EXPECT_EQ(plays("gmzLaugh"), 1);
    hit();
    hit();
    silence();
    zoog->onHeroCharged(true);
    zoog->zap();
    ASSERT_TRUE(is<GenericZoog::ZappedState>());
    zoog->onHeroCharged(false);
    EXPECT_GT(until([this] { return m_zoog->isSpawned() && is<SimpleZoog::PlayState>(); }), 2.0f);
    EXPECT_EQ(plays("gmzLaugh"), 1);
    EXPECT_EQ(zoog->getHitCount(), 2);
    EXPECT_NEAR(zoog->getSpeedFactor(), 1.44f, 1e-5f);
    EXPECT_FLOAT_EQ(playRate(), 1.0f / zoog->getSpeedFactor());

    zoog->freeze();
    ASSERT_TRUE(is<GenericZoog::FrozenState>());
    frame();
    EXPECT_EQ(state<GenericZoog::FrozenState>()->getTimer(), GrandMasterZoog::kFreezeTime);
    // A blast does not reach it in the ice.
    zoog->bomb();
    EXPECT_TRUE(is<GenericZoog::FrozenState>());
}

TEST_F(BossTest, WithoutItsTrailAndEffectsItStillDies)
{
    RefPtr<GameTheme> bare = new GameTheme();
    m_mgr->setTheme(bare.get());
    GrandMasterZoog* zoog = boss();
    EXPECT_EQ(zoog->getData()->m_trail, nullptr);
    for (int i = 0; i < GrandMasterZoog::kHitsToDie; ++i)
        hit();
    ASSERT_NE(dying(), nullptr);
    EXPECT_NEAR(until([zoog] { return zoog->isDefeated(); }, 10.0f, kDt), 5.3f, 3 * kDt);
}

} // namespace
