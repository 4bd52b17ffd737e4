#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/Particle.h"
#include "KorvoShared/ParticleStream.h"
#include "KorvoShared/ParticleStreamDef.h"
#include "KorvoShared/ParticleSystemDef.h"
#include "KorvoShared/ParticleSystemDocHandler.h"
#include "KorvoShared/ParticleSystemPool.h"
#include "KorvoShared/WaveModifier.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/MathConst.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDrawContext;

// An engine with plain files: frames "fx/spark<i>.png" exist for i = 0, 1.
struct ParticleFixture : ::testing::Test {
    ParticleFixture()
    {
        engine.setUsePlainFiles(true);
        addFrame("fx/spark0.png");
        addFrame("fx/spark1.png");
    }

    void addFrame(const std::string& name, int w = 8, int h = 8)
    {
        engine.addFile(name, "img");
        engine.addImage(name, w, h);
    }

    // A definition of one stream with the spark frames loaded.
    RefPtr<ParticleStreamDef> streamDef()
    {
        RefPtr<ParticleStreamDef> def = new ParticleStreamDef;
        def->framePath = "fx/spark";
        EXPECT_TRUE(def->loadImages());
        return def;
    }
    RefPtr<ParticleSystem> systemOf(ParticleStreamDef* stream, float autoStop = -1.0f, float warmup = 0.0f)
    {
        RefPtr<ParticleSystemDef> def = new ParticleSystemDef;
        def->autoStop = autoStop;
        def->warmup = warmup;
        def->streams.push_back(stream);
        RefPtr<ParticleSystem> system = new ParticleSystem;
        EXPECT_TRUE(system->init(def));
        return system;
    }
    static void step(engine::Component* c, float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        c->update(&ctx);
    }
    static Particle* liveParticle(ParticleStream* stream, size_t i = 0)
    {
        return static_cast<Particle*>(stream->getChildren().at(i));
    }

    testsupport::TestEngine engine;
};

TEST_F(ParticleFixture, PoolIsMadeUpFrontAndTheFirstUpdateEmitsAtOnce)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 5.0f;
    def->lifeTime = engine::Range<float>(1.0f, 2.0f);
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getPool().size(), 16u);
    // Frames are handed out in turn.
    const auto& pool = stream->getPool();
    for (size_t i = 0; i < pool.size(); ++i) {
        auto* image = static_cast<engine::Image*>(pool[i]->getChildren().at(0));
        EXPECT_EQ(image->getSurface(), def->frames[i % 2].get());
    }

    system->start();
    EXPECT_EQ(stream->getLiveCount(), 0);
    step(system, 0.01f);
    EXPECT_EQ(stream->getLiveCount(), 1);
    EXPECT_NEAR(stream->getAccumulator(), 0.05f, 1e-6f);
}

TEST_F(ParticleFixture, EmissionCarriesFractionsBetweenFrames)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 10.0f;
    def->lifeTime = engine::Range<float>(10.0f, 10.0f);
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    system->start();
    // At 30 frames per second: one at once, then one every third frame.
    std::vector<int> live;
    for (int i = 0; i < 7; ++i) {
        step(system, 1.0f / 30.0f);
        live.push_back(stream->getLiveCount());
    }
    EXPECT_EQ(live, (std::vector<int> { 1, 1, 2, 2, 2, 3, 3 }));

    // At the longest step three or four a frame, the fraction kept.
    RefPtr<ParticleSystem> slow = systemOf(def);
    ParticleStream* s = slow->getStream(0);
    slow->start();
    std::vector<int> added;
    int before = 0;
    for (int i = 0; i < 4; ++i) {
        step(slow, 0.33f);
        added.push_back(s->getLiveCount() - before);
        before = s->getLiveCount();
    }
    EXPECT_EQ(added, (std::vector<int> { 4, 3, 3, 4 }));
    EXPECT_NEAR(s->getAccumulator(), 0.2f, 1e-4f);
}

TEST_F(ParticleFixture, MaxParticlesHoldsEmissionBackUntilOneDies)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 10.0f;
    def->maxParticles = 3;
    def->lifeTime = engine::Range<float>(1.0f, 1.0f);
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    system->start();
    for (int i = 0; i < 8; ++i) {
        step(system, 0.1f);
        ASSERT_LE(stream->getLiveCount(), 3);
    }
    EXPECT_EQ(stream->getLiveCount(), 3);
    const float held = stream->getAccumulator();
    EXPECT_GT(held, 4.0f);
    step(system, 0.1f);
    EXPECT_GT(stream->getAccumulator(), held);
    // The first three die past one second and are replaced one for one:
    // three more steps owe three particles, three were spawned.
    for (int i = 0; i < 3; ++i)
        step(system, 0.1f);
    EXPECT_EQ(stream->getLiveCount(), 3);
    EXPECT_NEAR(stream->getAccumulator(), held + 1.0f, 1e-4f);
}

TEST_F(ParticleFixture, StartDelayThenAutoStopWhileEmitting)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 4.0f;
    def->startDelay = 0.5f;
    def->autoStop = 2.0f;
    def->lifeTime = engine::Range<float>(0.5f, 0.5f);
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    system->start();
    EXPECT_FALSE(stream->isEmitting());
    EXPECT_FALSE(stream->isFinished());
    step(system, 0.25f);
    EXPECT_EQ(stream->getLiveCount(), 0);
    // The delay runs out exactly on this frame: emission begins with the
    // one owed at once and the frame's one.
    step(system, 0.25f);
    EXPECT_TRUE(stream->isEmitting());
    EXPECT_EQ(stream->getLiveCount(), 2);
    // Two seconds of emission from then: the clock runs only while emitting.
    for (int i = 0; i < 7; ++i)
        step(system, 0.25f);
    EXPECT_TRUE(stream->isEmitting());
    step(system, 0.25f);
    EXPECT_FALSE(stream->isEmitting());
    EXPECT_FALSE(stream->isFinished());
    for (int i = 0; i < 4; ++i)
        step(system, 0.25f);
    EXPECT_EQ(stream->getLiveCount(), 0);
    EXPECT_TRUE(stream->isFinished());
    EXPECT_TRUE(system->isFinished());
}

TEST_F(ParticleFixture, SystemAutoStopAndAutoRemove)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->lifeTime = engine::Range<float>(0.5f, 0.5f);
    RefPtr<engine::Container> parent = new engine::Container;
    RefPtr<ParticleSystem> system = systemOf(def, 1.0f);
    parent->addChild(system);
    system->setAutoRemove(true);
    system->start();
    EXPECT_TRUE(system->isRunning());
    for (int i = 0; i < 5; ++i)
        step(parent, 0.25f);
    EXPECT_FALSE(system->isRunning());
    EXPECT_EQ(system->getParent(), parent.get());
    // Removed by the update pass once the last particle has died.
    for (int i = 0; i < 4 && system->getParent(); ++i)
        step(parent, 0.25f);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(ParticleFixture, MotionFollowsVelocityAccelerationAndForce)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->velocityX = engine::Range<float>(10.0f, 10.0f);
    def->rotation = engine::Range<float>(engine::PI / 2, engine::PI / 2);
    def->accelRate = engine::Range<float>(4.0f, 4.0f);
    def->force = engine::Vector2<float>(2.0f, 0.0f);
    def->positionX = engine::Range<float>(3.0f, 3.0f);
    def->startScale = engine::Range<float>(1.0f, 1.0f);
    def->endScale = engine::Range<float>(0.0f, 0.0f);
    def->opacityConstant = false;
    def->startOpacity = engine::Range<float>(1.0f, 1.0f);
    def->endOpacity = engine::Range<float>(-1.0f, -1.0f);
    def->lifeTime = engine::Range<float>(2.0f, 2.0f);
    def->emitRate = 0.0f;
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    system->start();
    step(system, 1.0f);
    ASSERT_EQ(stream->getLiveCount(), 1);
    Particle* p = liveParticle(stream);
    // Turned by a quarter turn: (0, 10), then one second of thrust along
    // the motion (4) and the force (2, 0).
    EXPECT_NEAR(p->getVelocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(p->getVelocity().y, 14.0f, 1e-4f);
    EXPECT_NEAR(p->getX(), 5.0f, 1e-4f);
    EXPECT_NEAR(p->getY(), 14.0f, 1e-4f);
    // Half its life: scale halfway to 0, opacity clamped at 0.
    EXPECT_NEAR(p->getScale().x, 0.5f, 1e-6f);
    EXPECT_EQ(p->getAlpha(), 0.0f);
    step(system, 1.5f);
    EXPECT_EQ(p->getScale().x, 0.0f);
    EXPECT_EQ(p->getScale().y, 0.0f);
}

TEST_F(ParticleFixture, SameSeedSameParticles)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->velocityX = engine::Range<float>(-5.0f, 5.0f);
    def->velocityY = engine::Range<float>(-20.0f, 0.0f);
    def->rotation = engine::Range<float>(0.0f, 3.1416f);
    def->lifeTime = engine::Range<float>(1.0f, 3.0f);
    def->startScale = engine::Range<float>(0.5f, 2.0f);
    def->emitRate = 20.0f;
    auto run = [&](unsigned seed) {
        std::srand(seed);
        RefPtr<ParticleSystem> system = systemOf(def);
        system->start();
        for (int i = 0; i < 10; ++i)
            step(system, 0.05f);
        std::vector<float> values;
        for (engine::Component* c : system->getStream(0)->getChildren()) {
            auto* p = static_cast<Particle*>(c);
            values.insert(values.end(),
                { p->getX(), p->getY(), p->getLifeLeft(), p->getStartScale(), p->getVelocity().x,
                    p->getVelocity().y });
        }
        return values;
    };
    const std::vector<float> first = run(17);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(17), first);
    EXPECT_NE(run(18), first);
    // Every life lies within its range.
    std::srand(5);
    RefPtr<ParticleSystem> system = systemOf(def);
    system->start();
    for (int i = 0; i < 10; ++i)
        step(system, 0.05f);
    for (engine::Component* c : system->getStream(0)->getChildren()) {
        auto* p = static_cast<Particle*>(c);
        EXPECT_GE(p->getLifeTime(), 1.0f);
        EXPECT_LE(p->getLifeTime(), 3.0f);
    }
}

// The start velocity is turned by an angle picked from the rotation range:
// every particle's direction lies inside it, and the picks spread over it.
TEST_F(ParticleFixture, RotationTurnsEachStartVelocityWithinItsRange)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->velocityX = engine::Range<float>(10.0f, 10.0f);
    def->rotation = engine::Range<float>(engine::PI / 6, engine::PI / 2);
    def->lifeTime = engine::Range<float>(5.0f, 5.0f);
    def->emitRate = 40.0f;
    std::srand(5);
    RefPtr<ParticleSystem> system = systemOf(def);
    system->start();
    for (int i = 0; i < 10; ++i)
        step(system, 0.05f);
    const std::vector<engine::Component*>& particles = system->getStream(0)->getChildren();
    ASSERT_GE(particles.size(), 10u);
    float lowest = engine::PI, highest = -engine::PI;
    for (engine::Component* c : particles) {
        const engine::Vector2<float>& v = static_cast<Particle*>(c)->getVelocity();
        EXPECT_NEAR(std::hypot(v.x, v.y), 10.0f, 1e-4f);
        const float angle = std::atan2(v.y, v.x);
        EXPECT_GE(angle, engine::PI / 6 - 1e-4f);
        EXPECT_LE(angle, engine::PI / 2 + 1e-4f);
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
    }
    // Not one fixed turn: the picks cover most of the range.
    EXPECT_LT(lowest, engine::PI / 6 + 0.2f);
    EXPECT_GT(highest, engine::PI / 2 - 0.2f);
}

TEST_F(ParticleFixture, BlackHolePullsAndAParticleOnItStaysANumber)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->blackHole = true;
    def->blackHoleAccel = 100.0f;
    def->blackHolePos = engine::Vector2<float>(10.0f, 0.0f);
    def->relative = 1;
    def->emitRate = 0.0f;
    def->lifeTime = engine::Range<float>(5.0f, 5.0f);
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    system->start();
    step(system, 0.1f);
    Particle* p = liveParticle(stream);
    EXPECT_NEAR(p->getVelocity().x, 10.0f, 1e-4f);
    EXPECT_NEAR(p->getVelocity().y, 0.0f, 1e-6f);

    // Spawned exactly on the hole: no direction, no pull, no NaN.
    def->positionX = engine::Range<float>(10.0f, 10.0f);
    RefPtr<ParticleSystem> on = systemOf(def);
    on->start();
    step(on, 0.1f);
    Particle* q = liveParticle(on->getStream(0));
    EXPECT_EQ(q->getVelocity().x, 0.0f);
    EXPECT_EQ(q->getVelocity().y, 0.0f);
    EXPECT_EQ(q->getX(), 10.0f);
}

TEST_F(ParticleFixture, JitterAttachesAWave)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->jitterAmplitudeX = engine::Range<float>(3.0f, 3.0f);
    def->jitterPeriodX = engine::Range<float>(1.0f, 1.0f);
    def->emitRate = 0.0f;
    RefPtr<ParticleSystem> system = systemOf(def);
    system->start();
    step(system, 0.25f);
    Particle* p = liveParticle(system->getStream(0));
    ASSERT_EQ(p->getModifiers().size(), 1u);
    EXPECT_NE(dynamic_cast<WaveModifier*>(p->getModifiers()[0]), nullptr);
    // A quarter period in: the full amplitude sideways.
    EXPECT_NEAR(p->getX(), 3.0f, 1e-4f);
}

TEST_F(ParticleFixture, IndependentParticlesStayAndRelativeOnesFollow)
{
    RefPtr<ParticleStreamDef> independent = streamDef();
    independent->emitRate = 0.0f;
    independent->lifeTime = engine::Range<float>(5.0f, 5.0f);
    RefPtr<ParticleStreamDef> relative = streamDef();
    relative->emitRate = 0.0f;
    relative->relative = 1;
    relative->lifeTime = engine::Range<float>(5.0f, 5.0f);

    RefPtr<engine::Container> scene = new engine::Container;
    RefPtr<ParticleSystemDef> def = new ParticleSystemDef;
    def->streams = { independent, relative };
    RefPtr<ParticleSystem> system = new ParticleSystem;
    ASSERT_TRUE(system->init(def));
    scene->addChild(system);
    system->setPosition(100.0f, 50.0f);
    system->start();
    step(scene, 0.1f);
    EXPECT_EQ(liveParticle(system->getStream(0))->getX(), 100.0f);
    EXPECT_EQ(liveParticle(system->getStream(1))->getX(), 0.0f);

    system->setPosition(200.0f, 80.0f);
    step(scene, 0.1f);
    RecordingDrawContext dc;
    scene->draw(&dc);
    ASSERT_EQ(dc.calls().size(), 2u);
    EXPECT_EQ(dc.calls()[0].state.position, engine::Vector2<float>(100.0f, 50.0f));
    EXPECT_EQ(dc.calls()[1].state.position, engine::Vector2<float>(200.0f, 80.0f));
}

TEST_F(ParticleFixture, ParentComponentIsFollowedAndMayGoFirst)
{
    RefPtr<engine::Container> scene = new engine::Container;
    RefPtr<engine::Container> field = new engine::Container;
    scene->addChild(field);
    field->setPosition(40.0f, 30.0f);
    field->setName("field");

    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 0.0f;
    def->lifeTime = engine::Range<float>(5.0f, 5.0f);
    def->parentName = "field";
    RefPtr<ParticleSystem> system = systemOf(def);
    scene->addChild(system);
    system->setPosition(100.0f, 100.0f);
    ParticleStream* stream = system->getStream(0);
    EXPECT_EQ(stream->getParentComponent(), field.get());

    system->start();
    step(scene, 0.1f);
    Particle* p = liveParticle(stream);
    EXPECT_EQ(p->getParentComponent(), field.get());
    // Placed in the field's frame and drawn where it was emitted while the
    // field stays; moving the field moves the particle with it.
    EXPECT_EQ(p->getPosition(), engine::Vector2<float>(60.0f, 70.0f));
    field->setPosition(50.0f, 30.0f);
    step(scene, 0.1f);
    RecordingDrawContext dc;
    scene->draw(&dc);
    ASSERT_EQ(dc.calls().size(), 1u);
    EXPECT_EQ(dc.calls()[0].state.position, engine::Vector2<float>(110.0f, 100.0f));

    // The field goes while the particles still refer to it.
    scene->removeChild(field);
    field = nullptr;
    EXPECT_EQ(stream->getParentComponent(), nullptr);
    EXPECT_EQ(p->getParentComponent(), nullptr);
    step(scene, 0.1f);
    dc.clear();
    scene->draw(&dc);
    ASSERT_EQ(dc.calls().size(), 1u);
    EXPECT_EQ(dc.calls()[0].state.position, engine::Vector2<float>(60.0f, 70.0f));
}

TEST_F(ParticleFixture, ParentThatHoldsTheSystemIsNotKeptAlive)
{
    // The usual case: the parent is an ancestor of the system. Nothing may
    // hold it, or neither would ever be freed (the sanitizer reports leaks).
    RefPtr<engine::Container> field = new engine::Container;
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 0.0f;
    RefPtr<ParticleSystem> system = systemOf(def);
    field->addChild(system);
    system->setParentComponent(field);
    system->start();
    step(field, 0.1f);
    ASSERT_EQ(field->getModifiers().size(), 1u);
    const int before = field->getRefCount();
    system = nullptr;
    EXPECT_EQ(field->getRefCount(), before);

    // A system that goes takes its anchor off a parent that stays.
    RefPtr<engine::Container> stays = new engine::Container;
    RefPtr<ParticleSystem> other = systemOf(def);
    other->setParentComponent(stays);
    EXPECT_EQ(stays->getModifiers().size(), 1u);
    other = nullptr;
    EXPECT_TRUE(stays->getModifiers().empty());
}

TEST_F(ParticleFixture, WarmUpAndHugeStepsEnd)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 200.0f;
    def->lifeTime = engine::Range<float>(1.0f, 1.0f);
    RefPtr<ParticleSystem> system = systemOf(def, -1.0f, 1.0e9f);
    ParticleStream* stream = system->getStream(0);
    // One update of a billion seconds owes 2e11 particles, far past where
    // subtracting 1 from a float changes it: at most the pool is spawned.
    system->start();
    EXPECT_LE(stream->getLiveCount(), static_cast<int>(stream->getPool().size()));
    EXPECT_LT(stream->getAccumulator(), 1.0f);
    EXPECT_GE(stream->getAccumulator(), 0.0f);
    system->advance(std::numeric_limits<float>::infinity());
    system->advance(std::nanf(""));
    system->advance(-5.0f);
    step(system, 0.1f);
    EXPECT_GT(stream->getLiveCount(), 0);
    for (engine::Component* c : stream->getChildren())
        EXPECT_TRUE(std::isfinite(c->getX()));
}

TEST_F(ParticleFixture, ResetAndRestart)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->emitRate = 10.0f;
    RefPtr<ParticleSystem> system = systemOf(def);
    ParticleStream* stream = system->getStream(0);
    system->start();
    for (int i = 0; i < 3; ++i)
        step(system, 0.1f);
    EXPECT_GT(stream->getLiveCount(), 1);
    system->stop();
    EXPECT_FALSE(system->isRunning());
    EXPECT_FALSE(system->isFinished());
    // A stopped system starts afresh: every particle back in the pool.
    system->start();
    EXPECT_EQ(stream->getLiveCount(), 0);
    for (const auto& p : stream->getPool()) {
        EXPECT_TRUE(p->isFree());
        EXPECT_FALSE(p->isVisible());
    }
    step(system, 0.1f);
    EXPECT_TRUE(liveParticle(stream)->isVisible());
}

TEST_F(ParticleFixture, AnimatedParticlesPlayTheirFrames)
{
    RefPtr<ParticleStreamDef> def = streamDef();
    def->sequence = ParticleStreamDef::SEQUENCE_ANIM;
    def->animRate = 12.0f;
    RefPtr<ParticleSystem> system = systemOf(def);
    for (const auto& p : system->getStream(0)->getPool()) {
        ASSERT_EQ(p->getChildren().size(), 1u);
        auto* anim = dynamic_cast<AnimImage*>(p->getChildren()[0]);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->getFrameCount(), 2);
        EXPECT_TRUE(anim->isPlaying());
        EXPECT_TRUE(anim->isLooping());
        EXPECT_EQ(anim->getFrameRate(), 12.0f);
    }
}

TEST_F(ParticleFixture, PoolHandsOutFinishedSystems)
{
    engine.addFile("fx/puff.xml",
        "<particleSystem><particleStream emitRate='10'>"
        "<particleLife lifeTime='0.5'/><resource path='fx/spark'/>"
        "</particleStream></particleSystem>");
    RefPtr<ParticleSystemPool> pool = new ParticleSystemPool("fx/puff.xml", 2);
    ASSERT_EQ(pool->getChildren().size(), 2u);
    EXPECT_TRUE(pool->isFinished());
    ParticleSystem* a = pool->getFree();
    ASSERT_NE(a, nullptr);
    a->start();
    EXPECT_FALSE(pool->isFinished());
    ParticleSystem* b = pool->getFree();
    EXPECT_NE(b, a);
    b->start();
    ParticleSystem* c = pool->getFree();
    EXPECT_EQ(pool->getChildren().size(), 3u);
    EXPECT_EQ(c->getName(), "fx/puff.xml");
    EXPECT_FALSE(c->isRunning());
    pool->stopAll();
    step(pool, 1.0f);
    step(pool, 0.1f);
    EXPECT_TRUE(pool->isFinished());
    pool->startAll();
    EXPECT_FALSE(pool->isFinished());
}

// --- the file format ---

struct ParticleXmlFixture : ParticleFixture {
    RefPtr<ParticleSystemDef> read(const std::string& xml)
    {
        engine.addFile("fx/test.xml", xml);
        RefPtr<ParticleSystemDocHandler> handler = new ParticleSystemDocHandler;
        engine.parseXml("fx/test.xml", handler);
        return handler->getDef();
    }
};

TEST_F(ParticleXmlFixture, ElementsPresentWithoutAttributesAndAbsentOnes)
{
    RefPtr<ParticleSystemDef> def
        = read("<particleSystem><particleStream/>"
               "<particleStream><velocity/><acceleration/><extForce/><position/><rotation/><scale/>"
               "<particleLife/><opacity/><resource/><jitter axis='X'/><jitter axis='Y'/><blackHole/>"
               "</particleStream></particleSystem>");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->autoStop, -1.0f);
    EXPECT_EQ(def->warmup, 0.0f);
    ASSERT_EQ(def->streams.size(), 2u);

    const ParticleStreamDef& bare = *def->streams[0];
    EXPECT_EQ(bare.emitRate, 5.0f);
    EXPECT_EQ(bare.maxParticles, 0);
    EXPECT_EQ(bare.sequence, ParticleStreamDef::SEQUENCE_RANDOM);
    EXPECT_EQ(bare.animRate, 15.0f);
    EXPECT_EQ(bare.relative, 0);
    EXPECT_EQ(bare.autoStop, -1.0f);
    EXPECT_EQ(bare.startDelay, -1.0f);
    EXPECT_EQ(bare.velocityX.max, 0.0f);
    EXPECT_EQ(bare.lifeTime.min, 1.0f);
    EXPECT_EQ(bare.lifeTime.max, 1.0f);
    EXPECT_EQ(bare.jitterPeriodX.min, 1.0f);
    EXPECT_TRUE(bare.opacityConstant);
    EXPECT_FALSE(bare.scaleConstant);
    EXPECT_FALSE(bare.blackHole);
    EXPECT_EQ(bare.framePath, "");

    const ParticleStreamDef& full = *def->streams[1];
    EXPECT_EQ(full.velocityX.min, 0.0f);
    EXPECT_EQ(full.velocityX.max, 10.0f);
    EXPECT_EQ(full.velocityY.max, 10.0f);
    EXPECT_EQ(full.lifeTime.min, 1.0f);
    EXPECT_EQ(full.lifeTime.max, 2.0f);
    EXPECT_EQ(full.jitterPeriodX.max, 0.0f);
    EXPECT_EQ(full.jitterPeriodY.max, 0.0f);
    EXPECT_FALSE(full.opacityConstant);
    EXPECT_EQ(full.framePath, "INVALID_RES_PATH");
    EXPECT_EQ(full.filter, 0);
    EXPECT_TRUE(full.blackHole);
    EXPECT_EQ(full.startScale.min, 1.0f);
    EXPECT_EQ(full.endOpacity.max, 1.0f);
}

TEST_F(ParticleXmlFixture, ValuesRangesAndSwitches)
{
    RefPtr<ParticleSystemDef> def = read(
        "<particleSystem autoStop='3' warmup='0.5'>"
        "<velocity startX='99'/>"
        "<particleStream emitRate='12.5' maxParticles='7' sequence='Anim' animRate='24' "
        "offsetType='groupRelative'"
        " parent='hero' autoStop='2' startDelay='0.25' offset='4, 5'>"
        "<velocity startX='3' startY='(-5, 5)'/><acceleration rate='(1,2)'/><extForce force=' 0 , -9.5 '/>"
        "<position startX='(-1, 1)' startY='2'/><rotation degrees='1.5708'/>"
        "<scale startScale='(0.5, 1)' endScale='2' constant='true'/><particleLife lifeTime='(0.5, 0.75)'/>"
        "<opacity startOp='1' endOp='0'/><resource path='fx/spark' filter='XY'/>"
        "<jitter axis='Y' period='(1, 2)' amplitude='3'/><jitter axis='Z' period='9'/>"
        "<blackHole pos='10, 20' accel='50'/>"
        "</particleStream>"
        "<particleStream sequence='sequential' offsetType='other'><scale constant='yes'/></particleStream>"
        "<particleStream sequence='anim'/>"
        "</particleSystem>");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->autoStop, 3.0f);
    EXPECT_EQ(def->warmup, 0.5f);
    ASSERT_EQ(def->streams.size(), 3u);
    const ParticleStreamDef& s = *def->streams[0];
    EXPECT_EQ(s.emitRate, 12.5f);
    EXPECT_EQ(s.maxParticles, 7);
    EXPECT_EQ(s.sequence, ParticleStreamDef::SEQUENCE_RANDOM);
    EXPECT_EQ(s.animRate, 24.0f);
    EXPECT_EQ(s.relative, 1);
    EXPECT_EQ(s.parentName, "hero");
    EXPECT_EQ(s.autoStop, 2.0f);
    EXPECT_EQ(s.startDelay, 0.25f);
    EXPECT_EQ(s.offset, engine::Vector2<float>(4.0f, 5.0f));
    EXPECT_EQ(s.velocityX.min, 3.0f);
    EXPECT_EQ(s.velocityX.max, 3.0f);
    EXPECT_EQ(s.velocityY.min, -5.0f);
    EXPECT_EQ(s.velocityY.max, 5.0f);
    EXPECT_EQ(s.accelRate.max, 2.0f);
    EXPECT_EQ(s.force, engine::Vector2<float>(0.0f, -9.5f));
    EXPECT_EQ(s.positionX.min, -1.0f);
    EXPECT_EQ(s.positionY.max, 2.0f);
    EXPECT_EQ(s.rotation.min, 1.5708f);
    EXPECT_EQ(s.startScale.min, 0.5f);
    EXPECT_EQ(s.endScale.min, 2.0f);
    EXPECT_TRUE(s.scaleConstant);
    EXPECT_EQ(s.lifeTime.max, 0.75f);
    EXPECT_FALSE(s.opacityConstant);
    EXPECT_EQ(s.endOpacity.max, 0.0f);
    EXPECT_EQ(s.framePath, "fx/spark");
    EXPECT_EQ(s.filter, 1);
    EXPECT_EQ(s.jitterPeriodY.max, 2.0f);
    EXPECT_EQ(s.jitterAmplitudeY.min, 3.0f);
    EXPECT_EQ(s.jitterPeriodX.min, 1.0f); // the "Z" jitter is ignored
    EXPECT_TRUE(s.blackHole);
    EXPECT_EQ(s.blackHolePos, engine::Vector2<float>(10.0f, 20.0f));
    EXPECT_EQ(s.blackHoleAccel, 50.0f);

    EXPECT_EQ(def->streams[1]->sequence, ParticleStreamDef::SEQUENCE_SEQUENTIAL);
    EXPECT_EQ(def->streams[1]->relative, 0);
    EXPECT_FALSE(def->streams[1]->scaleConstant);
    EXPECT_EQ(def->streams[2]->sequence, ParticleStreamDef::SEQUENCE_ANIM);
}

TEST_F(ParticleXmlFixture, QuarterTurnFromTheFileAndSmoothedFrames)
{
    engine.addFile("fx/turn.xml",
        "<particleSystem><particleStream emitRate='0'>"
        "<velocity startX='10' startY='0'/><rotation degrees='1.5708'/>"
        "<particleLife lifeTime='5'/><resource path='fx/spark' filter='XY'/>"
        "</particleStream></particleSystem>");
    RefPtr<ParticleSystem> system = new ParticleSystem;
    ASSERT_TRUE(system->load("fx/turn.xml"));
    EXPECT_EQ(system->getName(), "fx/turn.xml");
    system->start();
    step(system, 0.0f);
    Particle* p = liveParticle(system->getStream(0));
    EXPECT_NEAR(p->getVelocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(p->getVelocity().y, 10.0f, 1e-3f);
    EXPECT_EQ(p->getSmoothing(), 1);
}

TEST_F(ParticleXmlFixture, FramesArePngThenJpgAndFrameZeroIsRequired)
{
    addFrame("fx/mix0.png");
    addFrame("fx/mix1.jpg");
    addFrame("fx/late1.png");
    RefPtr<ParticleStreamDef> def = new ParticleStreamDef;
    def->framePath = "fx/mix";
    ASSERT_TRUE(def->loadImages());
    ASSERT_EQ(def->frames.size(), 2u);
    EXPECT_EQ(def->frames[0].get(), engine.getImage("fx/mix0.png"));
    EXPECT_EQ(def->frames[1].get(), engine.getImage("fx/mix1.jpg"));
    EXPECT_EQ(def->frames[0]->getPivot(), engine::Vector2<int>(4, 4));

    def->framePath = "fx/late";
    EXPECT_FALSE(def->loadImages());
    EXPECT_TRUE(def->frames.empty());
}

TEST_F(ParticleXmlFixture, BadFilesAreRejectedWithAReason)
{
    const struct {
        const char* xml;
        const char* reason;
    } cases[] = {
        { "<effects><particleStream/></effects>", "particleStream outside a particleSystem element" },
        { "<effects/>", "no particleSystem element" },
        { "<particleSystem><particleStream><resource path='fx/none'/></particleStream></particleSystem>",
            "no frame 0 image" },
        { "<particleSystem><particleStream><particleLife lifeTime='0'/><resource path='fx/spark'/>"
          "</particleStream></particleSystem>",
            "lifeTime must be above 0" },
        { "<particleSystem warmup='inf'><particleStream><resource path='fx/spark'/></particleStream>"
          "</particleSystem>",
            "warmup" },
        { "<particleSystem><particleStream", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        engine.addFile("fx/bad.xml", c.xml);
        engine.clearOutput();
        RefPtr<ParticleSystem> system = new ParticleSystem;
        EXPECT_FALSE(system->load("fx/bad.xml"));
        EXPECT_NE(engine.errors().find("ERROR: particle system fx/bad.xml: "), std::string::npos)
            << engine.errors();
        EXPECT_NE(engine.errors().find(c.reason), std::string::npos) << engine.errors();
        EXPECT_EQ(system->getStreamCount(), 0u);
        EXPECT_TRUE(system->isFinished());
    }

    // A definition built in code without frames is refused as well, and so
    // is one that emits faster than a file may ask for.
    RefPtr<ParticleStreamDef> empty = new ParticleStreamDef;
    RefPtr<ParticleSystemDef> def = new ParticleSystemDef;
    def->streams.push_back(empty);
    RefPtr<ParticleSystem> system = new ParticleSystem;
    EXPECT_FALSE(system->init(def));
    RefPtr<ParticleStreamDef> fast = streamDef();
    fast->emitRate = ParticleStreamDef::MAX_EMIT_RATE * 2.0f;
    def->streams.assign(1, fast);
    EXPECT_FALSE(system->init(def));
}

TEST_F(ParticleXmlFixture, RatesCountsAndScalesBeyondAScreensWorthAreReportedAndClamped)
{
    const int pool = ParticleStreamDef::MAX_POOL_SIZE;
    const float scale = ParticleStreamDef::MAX_SCALE;
    const struct {
        const char* stream; // attributes and children of the one stream
        const char* reported;
        float emitRate;
        int maxParticles;
        float startScale;
        int poolSize;
    } cases[] = {
        { "emitRate='10000'", "emitRate 10000 is outside 0 to 500", 500.0f, 0, 1.0f, pool },
        { "emitRate='1e9'", "emitRate 1e+09 is outside", 500.0f, 0, 1.0f, pool },
        { "emitRate='-3'", "emitRate -3 is outside", 0.0f, 0, 1.0f, 1 },
        { "emitRate='100'><particleLife lifeTime='(1, 100)'/", "want 15001 particles; the stream holds 500",
            100.0f, 0, 1.0f, pool },
        { "maxParticles='2000000000'", "maxParticles 2e+09 is outside", 5.0f, pool, 1.0f, 8 },
        { "maxParticles='-4'", "maxParticles -4 is outside", 5.0f, 0, 1.0f, 8 },
        { "><scale startScale='(1e30, -1e30)'/", "startScale 1e+30 is outside -4 to 4", 5.0f, 0, scale, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        const std::string xml = std::string("<particleSystem><particleStream ") + c.stream
            + "><resource path='fx/spark'/></particleStream></particleSystem>";
        engine.addFile("fx/big.xml", xml);
        engine.clearOutput();
        RefPtr<ParticleSystem> system = new ParticleSystem;
        ASSERT_TRUE(system->load("fx/big.xml")) << engine.errors();
        EXPECT_NE(engine.errors().find("Warning: particle system fx/big.xml: "), std::string::npos)
            << engine.errors();
        EXPECT_NE(engine.errors().find(c.reported), std::string::npos) << engine.errors();
        ASSERT_EQ(system->getStreamCount(), 1u);
        ParticleStream* stream = system->getStream(0);
        EXPECT_EQ(stream->getPool().size(), static_cast<size_t>(c.poolSize));
        // The values the reader kept, through a second read of the file.
        RefPtr<ParticleSystemDef> def = read(xml);
        ASSERT_EQ(def->streams.size(), 1u);
        EXPECT_EQ(def->streams[0]->emitRate, c.emitRate);
        EXPECT_EQ(def->streams[0]->maxParticles, c.maxParticles);
        EXPECT_EQ(def->streams[0]->startScale.min, c.startScale);
        // Still runs: a long step places no more than the pool.
        system->start();
        step(system, 1000.0f);
        EXPECT_LE(stream->getLiveCount(), c.poolSize);
    }
}

TEST_F(ParticleXmlFixture, StreamsBeyondTheLimitAreSkippedWithAWarning)
{
    std::string xml = "<particleSystem>";
    for (size_t i = 0; i < ParticleSystemDef::MAX_STREAMS + 3; ++i)
        xml += "<particleStream emitRate='" + std::to_string(i + 1)
            + "'><resource path='fx/spark'/><velocity startX='(1, 1)'/></particleStream>";
    xml += "</particleSystem>";
    engine.clearOutput();
    RefPtr<ParticleSystemDef> def = read(xml);
    ASSERT_EQ(def->streams.size(), ParticleSystemDef::MAX_STREAMS);
    // The kept ones are the first, their children read; the skipped ones'
    // children reached no stream.
    EXPECT_EQ(def->streams.back()->emitRate, static_cast<float>(ParticleSystemDef::MAX_STREAMS));
    EXPECT_EQ(def->streams.back()->velocityX.min, 1.0f);
    EXPECT_NE(
        engine.errors().find("more than 4 particleStream elements; the rest are skipped"), std::string::npos)
        << engine.errors();
}

} // namespace
