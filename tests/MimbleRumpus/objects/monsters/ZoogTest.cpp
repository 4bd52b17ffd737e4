#include "objects/monsters/GenericZoog.h"

#include "MimbleRumpus/objects/monsters/ZoogFixture.h"

#include "Korvo/Container.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/MoveHelperMedChase.h"
#include "model/MoveHelperSimpleChase.h"
#include "model/MoveHelperSimpleFlee.h"
#include "model/MoveHelperSlider.h"
#include "model/MoveHelperWander.h"
#include "objects/GameObjKind.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/ArmorZoog.h"
#include "objects/monsters/CloakZoog.h"
#include "objects/monsters/FireZoog.h"
#include "objects/monsters/SimpleZoog.h"
#include "support/GridFixture.h"
#include "support/RecordingDrawContext.h"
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

namespace {

using zoogtest::Move;
using zoogtest::V2i;
using ZoogTest = zoogtest::ZoogFixture;

TEST_F(ZoogTest, MovementTypesAreExactNamesAndTheManifestAcceptsExactlyThose)
{
    struct Case {
        const char* type;
        std::function<bool(MoveHelper*)> isKind;
    };
    const Case cases[] = {
        { "Wander", [](MoveHelper* m) { return typeid(*m) == typeid(MoveHelperWander); } },
        { "SimpleChase", [](MoveHelper* m) { return typeid(*m) == typeid(MoveHelperSimpleChase); } },
        { "MedChase", [](MoveHelper* m) { return typeid(*m) == typeid(MoveHelperMedChase); } },
        { "Slide", [](MoveHelper* m) { return typeid(*m) == typeid(MoveHelperSlider); } },
        { "wander", nullptr },
        { "SIMPLECHASE", nullptr },
        { "Flee", nullptr },
        { "", nullptr },
    };
    make("GenericZoog", entry({ { "Wander", 1.0f, "" } }, "(3,5)").get());
    for (const Case& c : cases) {
        engine::Params params;
        params.set("type", c.type);
        params.set("rate", "0.25");
        RefPtr<MoveHelper> mover = m_zoog->createMoveHelper(MonsterMoveParams(params));
        EXPECT_EQ(GenericZoog::isMoveType(c.type), c.isKind != nullptr) << c.type;
        if (!c.isKind) {
            EXPECT_EQ(mover, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(mover, nullptr) << c.type;
        EXPECT_TRUE(c.isKind(mover.get())) << c.type;
        EXPECT_EQ(mover->getRate(), 0.25f);
        EXPECT_GE(mover->getStopAfter(), 3);
        EXPECT_LE(mover->getStopAfter(), 5);
        EXPECT_EQ(mover->getCell(), V2i(3, 3));
    }
}

TEST_F(ZoogTest, AnUnknownMovementTypeThrowsWhenPlayStarts)
{
    // The manifest drops such types; one built by hand reaches the play state.
    make("SimpleZoog", entry({ { "wander", 1.0f, "" } }).get());
    try {
        run(1.0f);
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Undefined movement type in monster definition encountered");
    }
}

TEST_F(ZoogTest, TheBaseStartsWithAWeightedPickAndTheSimpleKindWithTheFirstDefinition)
{
    // Weight 0 is picked only by a draw of exactly 0.
    const RefPtr<MonsterManifestEntry> type = entry({ { "Slide", 0.0f, "0.4" }, { "Wander", 1.0f, "0.4" } });
    make("GenericZoog", type.get());
    run(0.7f);
    auto* play = state<GenericZoog::PlayState>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(typeid(*play->getMover()), typeid(MoveHelperWander));

    make("SimpleZoog", type.get());
    run(0.7f);
    play = state<GenericZoog::PlayState>();
    ASSERT_NE(play, nullptr);
    EXPECT_NE(dynamic_cast<SimpleZoog::PlayState*>(play), nullptr);
    EXPECT_EQ(typeid(*play->getMover()), typeid(MoveHelperSlider));
}

TEST_F(ZoogTest, ANewDefinitionEveryFewCellsCarriesTheDirectionOn)
{
    // The first definition walks slowly; after two cells the weighted pick
    // takes the fast one, heading on the same way.
    make("SimpleZoog", entry({ { "Wander", 0.0f, "0.5" }, { "Wander", 1.0f, "0.25" } }, "(2,2)").get());
    run(0.7f);
    auto* play = state<GenericZoog::PlayState>();
    ASSERT_NE(play, nullptr);
    // Held, so that the next mover cannot be made at the address the first
    // one is freed from and go unseen.
    RefPtr<MoveHelper> first = play->getMover();
    EXPECT_EQ(first->getRate(), 0.5f);
    int dirBefore = DIR_NONE;
    engine::Vector2<float> before(0.0f, 0.0f);
    const float took = until([&] {
        if (play->getMover() != first)
            return true;
        dirBefore = first->getDir();
        before = m_zoog->getShapeCenter();
        return false;
    });
    ASSERT_GT(took, 0.5f);
    MoveHelper* second = play->getMover();
    EXPECT_EQ(second->getRate(), 0.25f);
    EXPECT_EQ(second->getStopAfter(), 2);
    EXPECT_EQ(second->getDir(), dirBefore);
    EXPECT_EQ(m_zoog->getData()->m_facing, dirBefore);
    // The monster goes on from where it was: no jump back to a cell centre.
    EXPECT_LT((m_zoog->getShapeCenter() - before).length(), 10.0f);
    EXPECT_EQ(m_zoog->getShapeCenter(), second->getPos());
}

TEST_F(ZoogTest, ZapBombAndFreezeGoByTheCurrentStatesRole)
{
    enum Role { SPAWN, PLAY, FLEE, FROZEN, ZAPPED, BOMBED };
    auto roleOf = [this]() -> int {
        if (is<GenericZoog::SpawnState>())
            return SPAWN;
        if (is<GenericZoog::PlayState>())
            return PLAY;
        if (is<GenericZoog::FleeState>())
            return FLEE;
        if (is<GenericZoog::FrozenState>())
            return FROZEN;
        if (is<GenericZoog::ZappedState>())
            return ZAPPED;
        if (is<GenericZoog::BombedState>())
            return BOMBED;
        return -1;
    };
    auto reach = [this](int role) {
        if (role == SPAWN) {
            make("SimpleZoog", entry({ { "Wander", 1.0f, "0.4" } }).get());
            return;
        }
        playing();
        if (role == FLEE)
            m_zoog->onHeroCharged(true);
        else if (role == FROZEN)
            m_zoog->freeze();
        else if (role == ZAPPED)
            m_zoog->zap();
        else if (role == BOMBED)
            m_zoog->bomb();
    };
    struct Case {
        int from;
        void (GenericZoog::*op)();
        int to;
    };
    const Case cases[] = {
        { SPAWN, &GenericZoog::zap, SPAWN },
        { SPAWN, &GenericZoog::bomb, SPAWN },
        { SPAWN, &GenericZoog::freeze, SPAWN },
        { PLAY, &GenericZoog::zap, ZAPPED },
        { PLAY, &GenericZoog::bomb, BOMBED },
        { PLAY, &GenericZoog::freeze, FROZEN },
        { FLEE, &GenericZoog::zap, ZAPPED },
        { FLEE, &GenericZoog::bomb, BOMBED },
        { FLEE, &GenericZoog::freeze, FROZEN },
        { FROZEN, &GenericZoog::zap, ZAPPED },
        { FROZEN, &GenericZoog::bomb, FROZEN },
        { FROZEN, &GenericZoog::freeze, FROZEN },
        { ZAPPED, &GenericZoog::zap, ZAPPED },
        { ZAPPED, &GenericZoog::bomb, ZAPPED },
        { ZAPPED, &GenericZoog::freeze, ZAPPED },
        { BOMBED, &GenericZoog::zap, BOMBED },
        { BOMBED, &GenericZoog::bomb, BOMBED },
        { BOMBED, &GenericZoog::freeze, BOMBED },
    };
    for (const Case& c : cases) {
        reach(c.from);
        ASSERT_EQ(roleOf(), c.from);
        GenericZoog::ZoogState* before = m_zoog->getState();
        m_mgr->calls.clear();
        (m_zoog.get()->*c.op)();
        EXPECT_EQ(roleOf(), c.to) << "from " << c.from << " case " << (&c - cases);
        // Nothing re-enters a state: a knock-out is reported once.
        if (c.to == c.from) {
            EXPECT_EQ(m_zoog->getState(), before);
        }
        EXPECT_EQ(m_mgr->calls.size(), c.to != c.from && (c.to == ZAPPED || c.to == BOMBED) ? 1u : 0u);
    }
    // Only the play state is deadly; the charge turns it to flight and back.
    playing();
    EXPECT_TRUE(m_zoog->isDeadly());
    m_zoog->onHeroCharged(true);
    EXPECT_FALSE(m_zoog->isDeadly());
    m_zoog->onHeroCharged(true);
    EXPECT_TRUE(is<GenericZoog::FleeState>());
    m_zoog->onHeroCharged(false);
    EXPECT_TRUE(is<GenericZoog::PlayState>());
}

TEST_F(ZoogTest, TheEyesFollowTheFacing)
{
    make("GenericZoog", entry({ { "Wander", 1.0f, "" } }).get());
    GenericZoog::ZoogStateData* data = m_zoog->getData();
    ASSERT_NE(data->m_eyes, nullptr);
    // The blobs, shrunk and waving, are filtered: nearest-sampled they
    // shimmer in the software renderer.
    {
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        dc->drawComponent(data->m_blobs.get());
        EXPECT_GE(dc->stretchedImages().size(), 3u);
        EXPECT_TRUE(dc->jaggedStretches().empty());
    }
    // North shows the front eyes and no side eyes; none looks ahead.
    const int eyes[5] = { -1, 0, 1, 2, 3 };
    for (int dir = DIR_NORTH; dir <= DIR_NONE; ++dir) {
        m_zoog->showFacing(dir);
        EXPECT_EQ(data->m_eyes->getSelectedIndex(), eyes[dir]) << dir;
        EXPECT_EQ(data->m_scaredEyes->getSelectedIndex(), dir) << dir;
        EXPECT_EQ(data->m_frontEyes->isVisible(), dir == DIR_NORTH) << dir;
    }
    // The eyes' fourth child is the front-looking South picture again.
    EXPECT_EQ(static_cast<engine::Image*>(data->m_eyes->getChildren()[3])->getSurface(),
        m_theme->getImage("genericZoogEyesSouth"));

    make("FireZoog", entry({ { "Wander", 1.0f, "" } }).get());
    auto* fire = static_cast<FireZoog*>(m_zoog.get());
    const int horns[5] = { -1, 0, 1, 2, 1 };
    for (int dir = DIR_NORTH; dir <= DIR_NONE; ++dir) {
        fire->showFacing(dir);
        EXPECT_EQ(fire->getNorthHorns()->isVisible(), dir == DIR_NORTH) << dir;
        EXPECT_EQ(fire->getHorns()->isVisible(), dir != DIR_NORTH) << dir;
        if (dir != DIR_NORTH) {
            EXPECT_EQ(fire->getHorns()->getSelectedIndex(), horns[dir]) << dir;
        }
        EXPECT_EQ(fire->getData()->m_eyes->getSelectedIndex(), dir - 1) << dir;
    }
    // Side horns behind the blobs, north horns in front.
    const auto& parts = fire->getData()->m_blobs->getChildren();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts.front(), fire->getHorns());
    EXPECT_EQ(parts.back(), fire->getNorthHorns());

    for (const char* cls : { "ArmorZoog", "CloakZoog" }) {
        make(cls, entry({ { "Wander", 1.0f, "" } }).get());
        Selector* sprites = std::string(cls) == "ArmorZoog"
            ? static_cast<ArmorZoog*>(m_zoog.get())->getSprites()
            : static_cast<CloakZoog*>(m_zoog.get())->getSprites();
        ASSERT_NE(sprites, nullptr);
        EXPECT_EQ(m_zoog->getData()->m_eyes, nullptr);
        EXPECT_EQ(m_zoog->getData()->m_trail, nullptr);
        ASSERT_NE(m_zoog->getData()->m_spriteHolder, nullptr);
        const int shown[5] = { 0, 1, 2, 3, 2 };
        for (int dir = DIR_NORTH; dir <= DIR_NONE; ++dir) {
            m_zoog->showFacing(dir);
            EXPECT_EQ(sprites->getSelectedIndex(), shown[dir]) << cls << " " << dir;
        }
        const std::string south = std::string(cls) == "ArmorZoog" ? "armorZoogSouth" : "cloakZoogSouth";
        EXPECT_EQ(
            static_cast<engine::Image*>(sprites->getChildren()[2])->getSurface(), m_theme->getImage(south));
    }
}

TEST_F(ZoogTest, SpawningWaitsWhileTheHeroIsWithinOneAndAHalfCells)
{
    HeroMimble* hero = m_mgr->createHero();
    struct Case {
        V2i heroCell;
        bool waits;
    };
    // Cells are 40 px: one cell or a diagonal step is close, two cells not.
    for (const Case& c : { Case { V2i(3, 3), true }, Case { V2i(4, 3), true }, Case { V2i(4, 4), true },
             Case { V2i(5, 3), false }, Case { V2i(3, 1), false } }) {
        hero->setCellLoc(c.heroCell);
        make("SimpleZoog", entry({ { "Wander", 1.0f, "0.4" } }).get());
        // The first spawn has no delay.
        EXPECT_LE(state<GenericZoog::SpawnState>()->getDelay(), 0.0f);
        run(1.0f);
        EXPECT_EQ(m_zoog->isSpawned(), !c.waits) << c.heroCell.x << "," << c.heroCell.y;
        if (c.waits) {
            EXPECT_EQ(m_zoog->getData()->m_body->getAlpha(), 0.0f);
            hero->setCellLoc(V2i(6, 6));
            run(0.7f);
            EXPECT_TRUE(m_zoog->isSpawned());
        }
    }
}

TEST_F(ZoogTest, AZappedMonsterComesBackOnlyAfterTheChargeAndItsDelay)
{
    playing("GenericZoog");
    m_zoog->onHeroCharged(true);
    m_zoog->zap();
    auto* zapped = state<GenericZoog::ZappedState>();
    ASSERT_NE(zapped, nullptr);
    EXPECT_EQ(m_mgr->calls, (std::vector<std::string> { "onZoogZapped" }));
    EXPECT_EQ(plays("zapperStart"), 1);
    EXPECT_FALSE(m_zoog->getData()->m_blobs->isVisible());
    // The charge lasts ten seconds in all; the monster stays out meanwhile.
    run(9.0f);
    EXPECT_EQ(m_zoog->getState(), zapped);
    EXPECT_EQ(zapped->getBlinkCount(), 2);
    m_zoog->onHeroCharged(false);
    frame();
    auto* spawn = state<GenericZoog::SpawnState>();
    ASSERT_NE(spawn, nullptr);
    // It waits two seconds by the spawner's effect before popping in.
    ASSERT_NE(m_zoog->getSpawnFx(), nullptr);
    const float out = until([this] { return m_zoog->isSpawned(); });
    EXPECT_NEAR(out, 2.0f + 0.65f, 0.1f);
    EXPECT_TRUE(m_zoog->getData()->m_blobs->isVisible());
    EXPECT_EQ(m_zoog->getData()->m_scaredEyes->getScale().x, 1.0f);
    EXPECT_EQ(m_zoog->getData()->m_body->getName(), "foregroundCharacter");
}

TEST_F(ZoogTest, KnockOutTimelines)
{
    // Zapped as the charge ends: two seconds out at least, and until the eyes
    // have blinked twice (from 1.5 s) and shrunk for a second.
    playing("GenericZoog");
    m_zoog->zap();
    m_zoog->onHeroCharged(false);
    const float zappedOut = until([this] { return !is<GenericZoog::ZappedState>(); });
    // Looking its way, the first blink turns the eyes forward: about 3.0 s.
    EXPECT_GE(zappedOut, 2.95f);
    EXPECT_LE(zappedOut, 1.5f + 0.2f + 0.3f + 0.2f + 1.0f + 0.1f);
    EXPECT_EQ(state<GenericZoog::SpawnState>()->getDelay(), 2.0f);

    // Bombed: dazed at once, forward-looking scared eyes, back after the same
    // eyes, then a four-second delay.
    playing("GenericZoog");
    m_zoog->bomb();
    GenericZoog::ZoogStateData* data = m_zoog->getData();
    EXPECT_TRUE(data->m_scaredEyes->isVisible());
    EXPECT_EQ(data->m_scaredEyes->getSelectedIndex(), 4);
    EXPECT_FALSE(data->m_eyes->isVisible());
    EXPECT_FALSE(data->m_blobs->isVisible());
    EXPECT_EQ(plays("zoogBombed"), 1);
    EXPECT_EQ(m_mgr->calls, (std::vector<std::string> { "onZoogZapped", "onZoogBombed" }));
    // A charge that starts meanwhile keeps it out too.
    run(1.0f);
    m_zoog->onHeroCharged(true);
    run(4.0f);
    EXPECT_TRUE(is<GenericZoog::BombedState>());
    m_zoog->onHeroCharged(false);
    frame();
    auto* spawn = state<GenericZoog::SpawnState>();
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getDelay(), 4.0f);
    EXPECT_NEAR(until([this] { return m_zoog->isSpawned(); }), 4.0f + 0.65f, 0.1f);

    // A sprite kind has no scared eyes: its sprite flies up 480 px in 0.8 s
    // and it is back as soon as its timer and the effect allow.
    playing("CloakZoog");
    m_zoog->bomb();
    run(0.8f);
    EXPECT_NEAR(m_zoog->getData()->m_spriteHolder->getY(), -480.0f, 1.0f);
    EXPECT_NEAR(until([this] { return !is<GenericZoog::BombedState>(); }) + 0.8f, 3.0f, 0.1f);
}

TEST_F(ZoogTest, FreezeRefreezeAndBreakingFree)
{
    playing("GenericZoog");
    m_zoog->freeze();
    auto* frozen = state<GenericZoog::FrozenState>();
    ASSERT_NE(frozen, nullptr);
    EXPECT_FALSE(m_zoog->isDeadly());
    ASSERT_NE(frozen->getIceImage(), nullptr);
    EXPECT_EQ(frozen->getIceImage()->getSurface(), m_theme->getImage("iceCube"));
    EXPECT_EQ(frozen->getIceImage()->getParent(), m_zoog->getData()->m_body.get());
    const engine::Vector2<float> at = m_zoog->getShapeCenter();
    frame();
    EXPECT_EQ(frozen->getPhase(), 1);
    EXPECT_GE(frozen->getTimer(), 7.7f);
    EXPECT_LE(frozen->getTimer(), 8.25f);

    // Frozen again in phase 1: a fresh freeze time from now.
    run(5.0f);
    m_zoog->freeze();
    EXPECT_EQ(m_zoog->getState(), frozen);
    EXPECT_GE(frozen->getTimer(), 7.75f);
    const float broke = until([frozen] { return frozen->getPhase() == 2; });
    EXPECT_GE(broke, 7.7f);
    EXPECT_LE(broke, 8.3f);
    EXPECT_EQ(plays("zoogUnfreeze"), 1);
    EXPECT_FALSE(frozen->getIceImage()->isVisible());
    EXPECT_EQ(m_zoog->getShapeCenter(), at);

    // Frozen again while breaking free: it freezes again after the effect.
    m_zoog->freeze();
    EXPECT_TRUE(frozen->isRefreezePending());
    EXPECT_GT(until([frozen] { return frozen->getPhase() == 0; }), 0.0f);
    EXPECT_TRUE(frozen->getIceImage()->isVisible());
    EXPECT_EQ(m_zoog->getState(), frozen);

    // A charge that starts while frozen sends it fleeing when it breaks free.
    m_zoog->onHeroCharged(true);
    EXPECT_GT(until([this] { return !is<GenericZoog::FrozenState>(); }), 7.0f);
    EXPECT_TRUE(is<GenericZoog::FleeState>());
    EXPECT_EQ(frozen->getIceImage(), nullptr);
    auto* flee = state<GenericZoog::FleeState>();
    // Without a rate of its own the flight keeps 0.65 s a cell.
    EXPECT_FLOAT_EQ(flee->getMover()->getRate(), 0.65f);
    EXPECT_EQ(typeid(*flee->getMover()), typeid(MoveHelperSimpleFlee));
    EXPECT_TRUE(m_zoog->getData()->m_scaredEyes->isVisible());
    m_zoog->onHeroCharged(false);
    EXPECT_TRUE(is<GenericZoog::PlayState>());
    EXPECT_FALSE(m_zoog->getData()->m_scaredEyes->isVisible());
}

TEST_F(ZoogTest, ASimpleZoogStandsStillWhilePausedButKeepsBobbing)
{
    make("SimpleZoog", entry({ { "Wander", 1.0f, "0.2" } }).get(), true);
    run(0.7f);
    ASSERT_TRUE(is<GenericZoog::PlayState>());
    EXPECT_TRUE(m_zoog->isPaused());
    const engine::Vector2<float> at = m_zoog->getShapeCenter();
    std::vector<float> scales;
    for (int i = 0; i < 10; ++i) {
        frame();
        scales.push_back(m_zoog->getData()->m_blobs->getScale().x);
    }
    EXPECT_EQ(m_zoog->getShapeCenter(), at);
    EXPECT_NE(scales.front(), scales.back());
    m_zoog->resume();
    run(0.5f);
    EXPECT_NE(m_zoog->getShapeCenter(), at);
    m_zoog->pause();
    const engine::Vector2<float> stopped = m_zoog->getShapeCenter();
    run(0.5f);
    EXPECT_EQ(m_zoog->getShapeCenter(), stopped);
}

TEST_F(ZoogTest, AnArmouredZoogLaughsOffZapsAtMostEveryTwoSeconds)
{
    playing("ArmorZoog");
    m_zoog->zap();
    EXPECT_EQ(plays("armorZoogZapped"), 1);
    auto laughs = [this] {
        int n = 0;
        for (int i = 1; i <= 5; ++i)
            n += plays("zoogLaugh" + std::to_string(i));
        return n;
    };
    EXPECT_EQ(laughs(), 1);
    auto* armor = static_cast<ArmorZoog*>(m_zoog.get());
    EXPECT_EQ(armor->getLaughTimer(), 0.0f);
    // The recorded voices never finish: let them go so the next laugh sounds.
    auto silence = [this] {
        for (testsupport::RecordingSoundHandle* handle : m_sound.handles())
            handle->stop();
    };
    silence();
    run(1.0f);
    m_zoog->zap();
    EXPECT_EQ(plays("armorZoogZapped"), 1);
    EXPECT_NEAR(armor->getLaughTimer(), 1.0f, 0.01f);
    run(1.5f);
    m_zoog->zap();
    EXPECT_EQ(plays("armorZoogZapped"), 2);
    EXPECT_EQ(laughs(), 2);
    EXPECT_EQ(armor->getLaughTimer(), 0.0f);
    EXPECT_TRUE(is<GenericZoog::PlayState>());
    EXPECT_TRUE(m_mgr->calls.empty());
    // It still flees, and bombs work on it.
    m_zoog->onHeroCharged(true);
    EXPECT_TRUE(is<GenericZoog::FleeState>());
    m_zoog->bomb();
    EXPECT_TRUE(is<GenericZoog::BombedState>());
}

TEST_F(ZoogTest, AFireZoogThawsInHalfASecondAndJeers)
{
    playing("FireZoog");
    m_zoog->freeze();
    auto* frozen = state<GenericZoog::FrozenState>();
    ASSERT_NE(frozen, nullptr);
    const float broke = until([frozen] { return frozen->getPhase() == 2; });
    EXPECT_NEAR(broke, 0.5f + 1.0f / 30, 0.07f);
    EXPECT_EQ(plays("zoogNyaNya"), 1);
    EXPECT_GE(lastPitch("zoogNyaNya"), 0.8f);
    EXPECT_LE(lastPitch("zoogNyaNya"), 1.1f);
    EXPECT_GT(until([this] { return is<GenericZoog::PlayState>(); }), 0.0f);

    // Dazed by a blast, it hides its horns; the next pop-in shows them.
    m_zoog->bomb();
    auto* fire = static_cast<FireZoog*>(m_zoog.get());
    EXPECT_FALSE(fire->getHorns()->isVisible());
    EXPECT_FALSE(fire->getNorthHorns()->isVisible());
    EXPECT_GT(until([this] { return is<GenericZoog::SpawnState>(); }), 0.0f);
    run(4.7f);
    EXPECT_TRUE(fire->getHorns()->isVisible());
}

TEST_F(ZoogTest, ASecondSpawnKeepsTheStatesAndRestoresThePicture)
{
    playing("GenericZoog");
    GenericZoog::ZoogState* play = m_zoog->getState();
    m_zoog->bomb();
    GenericZoog::ZoogStateData* data = m_zoog->getData();
    data->m_body->setName("backgroundCharacter");
    m_zoog->spawn(m_mgr.get(), m_spawner.get(), false);
    EXPECT_TRUE(data->m_blobs->isVisible());
    EXPECT_TRUE(data->m_eyes->isVisible());
    EXPECT_FALSE(data->m_scaredEyes->isVisible());
    EXPECT_EQ(data->m_body->getName(), "foregroundCharacter");
    EXPECT_EQ(data->m_body->getAlpha(), 0.0f);
    EXPECT_TRUE(data->m_trail->isRunning());
    EXPECT_EQ(m_zoog->getCellLoc(), V2i(3, 3));
    EXPECT_EQ(m_zoog->getShapeCenter(), m_grid->getCellCenter(V2i(3, 3)));
    run(0.7f);
    EXPECT_EQ(m_zoog->getState(), play);
}

TEST_F(ZoogTest, WithoutTheThemesPicturesAndEffectsNothingWaits)
{
    RefPtr<GameTheme> bare = new GameTheme();
    m_mgr->setTheme(bare.get());
    playing("FireZoog");
    EXPECT_EQ(m_zoog->getSpawnFx(), nullptr);
    EXPECT_EQ(m_zoog->getData()->m_trail, nullptr);
    EXPECT_EQ(m_zoog->getData()->m_frontEyes->getSurface(), nullptr);

    // No break-free effect to wait for: play follows the thaw at once.
    m_zoog->freeze();
    EXPECT_NEAR(until([this] { return is<GenericZoog::PlayState>(); }), 0.5f + 2.0f / 30, 0.05f);

    // No knock-out effect, and no spawn effect to time the delay by: back
    // as soon as the eyes are done, popping in at once.
    m_zoog->bomb();
    // The eyes' four blink steps and their shrink take 3.2 s, each step
    // ending on the frame after its time.
    const float out = until([this] { return is<GenericZoog::SpawnState>(); });
    EXPECT_GE(out, 3.2f);
    EXPECT_LE(out, 3.2f + 5.0f / 30);
    EXPECT_EQ(state<GenericZoog::SpawnState>()->getDelay(), 4.0f);
    EXPECT_NEAR(until([this] { return m_zoog->isSpawned(); }), 0.65f, 0.05f);
}

TEST(ZoogClasses, EveryKindIsAMonsterKnownByName)
{
    for (const char* name : { "GenericZoog", "SimpleZoog", "ArmorZoog", "CloakZoog", "FireZoog",
             "BombShooterZoog", "TunnelZoog", "GrandMasterZoog" }) {
        const GameObjClassInfo& info = GameObjRegistry::findClassInfo(name);
        EXPECT_EQ(info.name, name);
        EXPECT_EQ(info.category, CAT_MONSTER);
        RefPtr<GameObj> made = GameObjRegistry::create(name, nullptr);
        EXPECT_EQ(made->getClassName(), name);
        EXPECT_NE(dynamic_cast<GenericZoog*>(made.get()), nullptr);
    }
}

} // namespace
