#include "KorvoShared/Splat.h"
#include "KorvoShared/SplatDef.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/WaveModifier.h"
#include "KorvoShared/WidgetTestSupport.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A 640 pixels wide display.
class WideEngine : public testsupport::TestEngine {
public:
    int getWidth() override { return 640; }
};

// What the callbacks and death signals saw, in order.
struct Deaths : sigslot::HasSlots {
    void onDeath(int value) { log.push_back("signal " + std::to_string(value)); }
    std::vector<std::string> log;
};

void recordCallback(void* argument)
{
    static_cast<Deaths*>(argument)->log.push_back("callback");
}

struct SplatFixture : ::testing::Test {
    SplatFixture()
    {
        engine.setUsePlainFiles(true);
        engine.addImage("img/star.png", 20, 10);
        widgettest::addFont(engine, "digits", 8, 12);
        factory = new SplatFactory;
    }

    // A definition that stands still for one second.
    static RefPtr<SplatDef> still()
    {
        RefPtr<SplatDef> def = new SplatDef;
        def->imagePath = "img/star.png";
        return def;
    }
    static void step(engine::Component* c, float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        c->update(&ctx);
    }
    Splat* spawnLive(const std::string& name, float x, float y)
    {
        Splat* splat = factory->spawn(name, x, y, recordCallback, &deaths);
        if (splat)
            splat->m_deathSignal.connect(&deaths, &Deaths::onDeath);
        step(factory, 0.0f);
        return splat;
    }

    WideEngine engine;
    RefPtr<SplatFactory> factory;
    Deaths deaths;
};

TEST_F(SplatFixture, FadesOverItsLifeAndDiesOnceAtTheNextUpdate)
{
    RefPtr<SplatDef> def = still();
    def->endOpacity = 0.0f;
    factory->addDefinition("fade", def);
    Splat* splat = factory->spawn("fade", 100.0f, 100.0f, recordCallback, &deaths);
    ASSERT_NE(splat, nullptr);
    splat->m_deathSignal.connect(&deaths, &Deaths::onDeath);
    EXPECT_EQ(splat->getName(), "fade");
    // Waiting until the next update, but alive.
    EXPECT_TRUE(factory->getChildren().empty());
    EXPECT_FALSE(factory->allDead());
    step(factory, 0.0f);
    ASSERT_EQ(factory->getChildren().size(), 1u);
    EXPECT_EQ(factory->getPendingCount(), 0u);

    step(factory, 0.5f);
    EXPECT_FLOAT_EQ(splat->getAlpha(), 0.5f);
    step(factory, 0.6f);
    EXPECT_TRUE(splat->isDead());
    EXPECT_TRUE(factory->allDead());
    EXPECT_TRUE(deaths.log.empty());
    EXPECT_EQ(factory->getChildren().size(), 1u);
    // Removed at the next update: the callback first, then the signal.
    RefPtr<Splat> hold = splat;
    step(factory, 0.1f);
    EXPECT_TRUE(factory->getChildren().empty());
    EXPECT_EQ(deaths.log, (std::vector<std::string> { "callback", "signal 0" }));
    // However often it is told to die.
    hold->die();
    step(factory, 0.1f);
    EXPECT_EQ(deaths.log.size(), 2u);
}

// Opacity runs from 2 down to -2 over one second and scale from 1 to -1: the
// alpha is held inside 0..1 and the scale never turns negative.
TEST_F(SplatFixture, OpacityAndScaleStayInRangeOverTheLife)
{
    RefPtr<SplatDef> def = still();
    def->startOpacity = 2.0f;
    def->endOpacity = -2.0f;
    def->startScale = engine::Range<float>(1.0f, 1.0f);
    def->endScale = engine::Range<float>(-1.0f, -1.0f);
    def->scaleStart = 0.0f;
    def->scaleEnd = 1.0f;
    factory->addDefinition("swing", def);
    Splat* splat = spawnLive("swing", 100.0f, 100.0f);
    const struct {
        float dt;
        float alpha, scale; // at t = 0.1, 0.25, 0.4, 0.5, 0.75
    } steps[] = { { 0.1f, 1.0f, 0.8f }, { 0.15f, 1.0f, 0.5f }, { 0.15f, 0.4f, 0.2f }, { 0.1f, 0.0f, 0.0f },
        { 0.25f, 0.0f, 0.0f } };
    for (const auto& s : steps) {
        step(factory, s.dt);
        EXPECT_NEAR(splat->getAlpha(), s.alpha, 1e-5f);
        EXPECT_NEAR(splat->getScale().x, s.scale, 1e-5f);
        EXPECT_GE(splat->getScale().x, 0.0f);
    }
}

TEST_F(SplatFixture, ScaleChangesOnlyInsideItsWindow)
{
    RefPtr<SplatDef> def = still();
    def->startScale = engine::Range<float>(0.0f, 0.0f);
    def->endScale = engine::Range<float>(2.0f, 2.0f);
    def->scaleStart = 0.2f;
    def->scaleEnd = 0.6f;
    factory->addDefinition("grow", def);
    Splat* splat = spawnLive("grow", 100.0f, 100.0f);
    const struct {
        float dt;
        float scale;
    } steps[] = { { 0.1f, 0.0f }, { 0.1f, 0.0f }, { 0.2f, 1.0f }, { 0.25f, 2.0f }, { 0.3f, 2.0f } };
    for (const auto& s : steps) {
        step(factory, s.dt);
        EXPECT_NEAR(splat->getScale().x, s.scale, 1e-5f);
        EXPECT_EQ(splat->getScale().x, splat->getScale().y);
    }
    // Drawn at other sizes than its own, it asks to be filtered; one that
    // keeps its size keeps whole pixels.
    EXPECT_NE(splat->getSmoothing(), 0);
    factory->addDefinition("still", still());
    EXPECT_EQ(spawnLive("still", 100.0f, 100.0f)->getSmoothing(), 0);

    // An empty window (the default) or a life of 0 never yields NaN.
    RefPtr<SplatDef> flat = still();
    flat->endScale = engine::Range<float>(3.0f, 3.0f);
    factory->addDefinition("flat", flat);
    Splat* f = spawnLive("flat", 100.0f, 100.0f);
    step(factory, 0.0f);
    EXPECT_EQ(f->getScale().x, 3.0f);
    RefPtr<SplatDef> brief = still();
    brief->lifeTime = engine::Range<float>(0.0f, 0.0f);
    brief->scaleStart = brief->scaleEnd = 0.5f;
    factory->addDefinition("brief", brief);
    Splat* b = spawnLive("brief", 100.0f, 100.0f);
    EXPECT_FALSE(std::isnan(b->getScale().x));
    EXPECT_FALSE(std::isnan(b->getAlpha()));
}

TEST_F(SplatFixture, DestinationNeedsBothCoordinates)
{
    RefPtr<SplatDef> half = still();
    half->destination = engine::Vector2<float>(0.0f, 100.0f);
    half->velocityX = engine::Range<float>(10.0f, 10.0f);
    factory->addDefinition("half", half);
    Splat* h = spawnLive("half", 100.0f, 100.0f);
    EXPECT_FALSE(h->hasDestination());
    step(factory, 0.5f);
    EXPECT_NEAR(h->getX(), 105.0f, 1e-4f);

    RefPtr<SplatDef> both = still();
    both->destination = engine::Vector2<float>(50.0f, 300.0f);
    both->velocityX = engine::Range<float>(999.0f, 999.0f);
    both->lifeTime = engine::Range<float>(2.0f, 2.0f);
    factory->addDefinition("both", both);
    Splat* b = spawnLive("both", 100.0f, 100.0f);
    ASSERT_TRUE(b->hasDestination());
    step(factory, 0.5f);
    EXPECT_NEAR(b->getX(), 87.5f, 1e-4f);
    EXPECT_NEAR(b->getY(), 150.0f, 1e-4f);
    step(factory, 1.5f);
    EXPECT_NEAR(b->getX(), 50.0f, 1e-4f);
    EXPECT_NEAR(b->getY(), 300.0f, 1e-4f);
}

TEST_F(SplatFixture, DecelerationStopsWithoutTurningRound)
{
    RefPtr<SplatDef> def = still();
    def->velocityX = engine::Range<float>(50.0f, 50.0f);
    def->velocityY = engine::Range<float>(-30.0f, -30.0f);
    def->accel = engine::Range<float>(-100.0f, -100.0f);
    def->lifeTime = engine::Range<float>(5.0f, 5.0f);
    factory->addDefinition("slow", def);
    Splat* splat = spawnLive("slow", 100.0f, 100.0f);
    float lastX = splat->getX();
    float lastY = splat->getY();
    for (int i = 0; i < 20; ++i) {
        step(factory, 0.1f);
        ASSERT_GE(splat->getX(), lastX);
        ASSERT_LE(splat->getY(), lastY);
        lastX = splat->getX();
        lastY = splat->getY();
    }
    EXPECT_EQ(splat->getVelocity().x, 0.0f);
    EXPECT_EQ(splat->getVelocity().y, 0.0f);

    // Speeding up is not clamped; a force acts on top.
    RefPtr<SplatDef> fast = still();
    fast->velocityX = engine::Range<float>(10.0f, 10.0f);
    fast->accel = engine::Range<float>(20.0f, 20.0f);
    fast->force = engine::Vector2<float>(0.0f, 4.0f);
    factory->addDefinition("fast", fast);
    Splat* f = spawnLive("fast", 100.0f, 100.0f);
    step(factory, 0.5f);
    EXPECT_NEAR(f->getVelocity().x, 20.0f, 1e-4f);
    EXPECT_NEAR(f->getVelocity().y, 2.0f, 1e-4f);
}

TEST_F(SplatFixture, TextSplatsStayOnTheDisplay)
{
    RefPtr<SplatDef> def = new SplatDef;
    def->font = widgettest::fontName("digits");
    def->text = "0123456789"; // 80 pixels wide
    def->color = engine::Color(1.0f, 0.5f, 0.0f, 1.0f);
    def->textShadow = true;
    def->textShadowOpacity = 0.25f;
    def->textShadowOffset = engine::Vector2<float>(3.0f, 4.0f);
    factory->addDefinition("score", def);
    Splat* left = spawnLive("score", 10.0f, 50.0f);
    EXPECT_EQ(left->getX(), 40.0f);
    EXPECT_EQ(left->getY(), 50.0f);
    Splat* right = spawnLive("score", 630.0f, 50.0f);
    EXPECT_EQ(right->getX(), 600.0f);

    ASSERT_EQ(left->getChildren().size(), 1u);
    auto* item = dynamic_cast<TextItem*>(left->getChildren()[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getString(), "0123456789");
    EXPECT_EQ(item->getXAlign(), ALIGN_CENTER);
    EXPECT_EQ(item->getYAlign(), ALIGN_MIDDLE);
    EXPECT_TRUE(item->getStyle() & TEXT_SHADOW);
    EXPECT_EQ(item->getColorMode(), engine::COLORMODE_ADD);

    // The game's own text replaces the default one and is kept inside too.
    right->setText("12");
    EXPECT_EQ(static_cast<TextItem*>(right->getChildren().at(0))->getString(), "12");
    EXPECT_EQ(right->getX(), 600.0f);
    right->setPosition(635.0f, 50.0f);
    right->setText("34");
    EXPECT_EQ(right->getX(), 632.0f);
    right->setText("");
    EXPECT_EQ(static_cast<TextItem*>(right->getChildren().at(0))->getString(), "34");
}

TEST_F(SplatFixture, ImageSplatsAreKeptInsideAgainstTheFactorysParent)
{
    RefPtr<engine::Container> parent = new engine::Container;
    parent->setPosition(100.0f, 0.0f);
    parent->addChild(factory);
    step(parent, 0.0f);
    factory->addDefinition("star", still());
    Splat* splat = factory->spawn("star", -95.0f, 10.0f, nullptr, nullptr);
    ASSERT_NE(splat, nullptr);
    EXPECT_EQ(splat->getX(), -90.0f);
    EXPECT_EQ(splat->getStartPosition(), engine::Vector2<float>(-90.0f, 10.0f));
    ASSERT_EQ(splat->getChildren().size(), 1u);
    auto* image = dynamic_cast<engine::Image*>(splat->getChildren()[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSurface()->getPivot(), engine::Vector2<int>(10, 5));
}

TEST_F(SplatFixture, UnknownNameSpawnsNothing)
{
    EXPECT_EQ(factory->spawn("nothing", 1.0f, 2.0f, recordCallback, &deaths), nullptr);
    EXPECT_EQ(factory->getPendingCount(), 0u);
    EXPECT_TRUE(factory->allDead());
}

TEST_F(SplatFixture, KillAllEndsEverySplatOnce)
{
    factory->addDefinition("star", still());
    spawnLive("star", 100.0f, 100.0f);
    Splat* waiting = factory->spawn("star", 100.0f, 100.0f, recordCallback, &deaths);
    waiting->m_deathSignal.connect(&deaths, &Deaths::onDeath);
    factory->killAll();
    EXPECT_TRUE(factory->getChildren().empty());
    EXPECT_EQ(factory->getPendingCount(), 0u);
    EXPECT_EQ(deaths.log, (std::vector<std::string> { "callback", "signal 0", "callback", "signal 0" }));
    step(factory, 2.0f);
    EXPECT_EQ(deaths.log.size(), 4u);
}

TEST_F(SplatFixture, JitterWobblesTheSplat)
{
    RefPtr<SplatDef> def = still();
    def->jitterPeriodY = engine::Range<float>(1.0f, 1.0f);
    def->jitterAmplitudeY = engine::Range<float>(5.0f, 5.0f);
    factory->addDefinition("wobble", def);
    Splat* splat = spawnLive("wobble", 100.0f, 100.0f);
    ASSERT_EQ(splat->getModifiers().size(), 1u);
    EXPECT_NE(dynamic_cast<WaveModifier*>(splat->getModifiers()[0]), nullptr);
    step(factory, 0.25f);
    EXPECT_NEAR(splat->getY(), 105.0f, 1e-3f);

    factory->addDefinition("plain", still());
    EXPECT_TRUE(spawnLive("plain", 1.0f, 1.0f)->getModifiers().empty());
}

TEST_F(SplatFixture, LoadReadsDefinitions)
{
    engine.addFile("fx/splats.xml",
        "<splats>"
        "<velocity startX='99'/>"
        "<splat name='plain'/>"
        "<splat name='full' lifeTime='(1, 2)'>"
        "<velocity startX='3' startY='(-5, 5)'/><acceleration rate='-7'/><extForce force='1, 2'/>"
        "<scale startAlpha='0.2' endAlpha='0.6' startScale='(0, 0.5)' endScale='2'/>"
        "<rotation degrees='1.5708'/><opacity startOp='0.5' endOp='0'/>"
        "<resource type='image' path='img/star.png' pivot='corner'/>"
        "<resource type='text' font='fonts/digits.xml' text='+10' color='1, 0, 0'"
        " textStyle='bold shadow' textShadowOffset='2, 3' textShadowOpacity='0.5'/>"
        "<resource type='sound' path='x'/>"
        "<destination pos='50, 60'/><jitter axis='X' amplitude='4'/><jitter axis='W' period='9'/>"
        "</splat>"
        "<splat name='defaults'><velocity/><scale/><opacity/><resource type='image'/>"
        "<resource type='text' textStyle='plain' textShadowOpacity='0.1'/><jitter axis='Y'/></splat>"
        "<splat name='plain' lifeTime='4'/>"
        "</splats>");
    ASSERT_TRUE(factory->load("fx/splats.xml"));

    const SplatDef* plain = factory->findDefinition("plain");
    ASSERT_NE(plain, nullptr);
    // The later definition of the name replaced the first.
    EXPECT_EQ(plain->lifeTime.min, 4.0f);
    EXPECT_EQ(plain->velocityX.max, 0.0f);
    EXPECT_EQ(plain->scaleEnd, 0.0f);
    EXPECT_EQ(plain->jitterPeriodX.max, 0.0f);

    const SplatDef* full = factory->findDefinition("full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->lifeTime.max, 2.0f);
    EXPECT_EQ(full->velocityX.min, 3.0f);
    EXPECT_EQ(full->velocityY.min, -5.0f);
    EXPECT_EQ(full->accel.min, -7.0f);
    EXPECT_EQ(full->force, engine::Vector2<float>(1.0f, 2.0f));
    EXPECT_EQ(full->scaleStart, 0.2f);
    EXPECT_EQ(full->scaleEnd, 0.6f);
    EXPECT_EQ(full->startScale.max, 0.5f);
    EXPECT_EQ(full->endScale.min, 2.0f);
    EXPECT_EQ(full->rotation.max, 1.5708f);
    EXPECT_EQ(full->startOpacity, 0.5f);
    EXPECT_EQ(full->endOpacity, 0.0f);
    EXPECT_EQ(full->imagePath, "img/star.png");
    EXPECT_EQ(full->pivotCenter, 0);
    EXPECT_EQ(full->font, "fonts/digits.xml");
    EXPECT_EQ(full->text, "+10");
    EXPECT_EQ(full->color.red, 1.0f);
    EXPECT_EQ(full->color.green, 0.0f);
    EXPECT_EQ(full->color.alpha, 1.0f);
    EXPECT_TRUE(full->textShadow);
    EXPECT_EQ(full->textShadowOffset, engine::Vector2<float>(2.0f, 3.0f));
    EXPECT_EQ(full->textShadowOpacity, 0.5f);
    EXPECT_EQ(full->destination, engine::Vector2<float>(50.0f, 60.0f));
    EXPECT_EQ(full->jitterPeriodX.min, 1.0f);
    EXPECT_EQ(full->jitterAmplitudeX.max, 4.0f);
    EXPECT_EQ(full->jitterPeriodY.min, 0.0f);

    const SplatDef* defaults = factory->findDefinition("defaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->velocityX.max, 10.0f);
    EXPECT_EQ(defaults->velocityY.max, 10.0f);
    EXPECT_EQ(defaults->scaleEnd, 1.0f);
    EXPECT_EQ(defaults->imagePath, "INVALID_RES_PATH");
    EXPECT_EQ(defaults->pivotCenter, 1);
    EXPECT_EQ(defaults->font, "INVALID_FONT_PATH");
    EXPECT_FALSE(defaults->textShadow);
    EXPECT_EQ(defaults->textShadowOpacity, 1.0f);
    EXPECT_EQ(defaults->jitterPeriodY.min, 1.0f);

    // Image and text: the text shows.
    Splat* splat = spawnLive("full", 300.0f, 100.0f);
    ASSERT_EQ(splat->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<TextItem*>(splat->getChildren()[0]), nullptr);

    engine.addFile("fx/broken.xml", "<splats><splat name='kept'/><splat name='lost'");
    EXPECT_FALSE(factory->load("fx/broken.xml"));
    EXPECT_NE(factory->findDefinition("kept"), nullptr);
}

TEST_F(SplatFixture, MissingFontLeavesAnEmptyText)
{
    RefPtr<SplatDef> def = new SplatDef;
    def->font = "fonts/none.xml";
    def->text = "5";
    factory->addDefinition("bad", def);
    Splat* splat = factory->spawn("bad", 100.0f, 100.0f, nullptr, nullptr);
    ASSERT_NE(splat, nullptr);
    EXPECT_NE(engine.errors().find("ERROR: splat font fonts/none.xml"), std::string::npos);
}

} // namespace
