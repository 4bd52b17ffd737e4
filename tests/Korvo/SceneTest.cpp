#include "Korvo/Scene.h"
#include "Korvo/UpdateContext.h"

#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Scene;
using engine::Vector2;
using testsupport::MouseRecorder;
using testsupport::RecordingDrawContext;
using testsupport::TestComponent;
using Log = std::vector<std::string>;

// A scene connected to a test engine, with two mouse-enabled boxes side by
// side: a at (0, 0) and b at (100, 0), each 50 x 50.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = new Scene;
        a = box("a", 0, 0);
        b = box("b", 100, 0);
        scene->enableInput();
        frame();
    }
    void TearDown() override
    {
        a = nullptr;
        b = nullptr;
        scene = nullptr;
    }

    TestComponent* box(const std::string& label, float x, float y, engine::Container* parent = nullptr)
    {
        auto* c = new TestComponent(label, &log);
        c->setFlags(engine::COMPONENT_DRAWABLE);
        c->setMouseEnabled(true);
        c->setPosition(x, y);
        c->setLocalRect(0, 0, 50, 50);
        (parent ? parent : scene.get())->addChild(c);
        rec.listen(c);
        return c;
    }

    // One frame's update through the engine: positions and bounds current.
    void frame()
    {
        engine::UpdateContext ctx;
        ctx.dt = 0.02f;
        eng.m_updateSignal.emit(&ctx);
    }

    void move(int x, int y) { eng.m_mouseMoveSignal.emit(Vector2<int>(x, y)); }

    testsupport::TestEngine eng;
    Log log;
    MouseRecorder rec;
    RefPtr<Scene> scene;
    RefPtr<TestComponent> a;
    RefPtr<TestComponent> b;
};

TEST_F(SceneTest, ExitComesBeforeEnterAndTheEventFollowsTheTarget)
{
    move(10, 10);
    move(20, 10);
    move(110, 20);
    EXPECT_EQ(rec.log,
        (Log { "enter a (10.00,10.00) 0", "move a (10.00,10.00) 0", "move a (20.00,10.00) 0",
            "exit a (110.00,20.00) 0", "enter b (110.00,20.00) 0", "move b (110.00,20.00) 0" }));
    EXPECT_EQ(scene->getHoverTarget(), b.get());
}

TEST_F(SceneTest, ButtonBitsAreUpdatedBeforeTheEvent)
{
    eng.m_leftDownSignal.emit(Vector2<int>(110, 10));
    eng.m_rightDownSignal.emit(Vector2<int>(110, 10));
    eng.m_leftUpSignal.emit(Vector2<int>(110, 10));
    eng.m_rightUpSignal.emit(Vector2<int>(110, 10));
    EXPECT_EQ(rec.log,
        (Log { "enter b (110.00,10.00) 1", "leftDown b (110.00,10.00) 1", "rightDown b (110.00,10.00) 3",
            "leftUp b (110.00,10.00) 2", "rightUp b (110.00,10.00) 0" }));
}

TEST_F(SceneTest, NothingUnderThePointerReachesNobody)
{
    move(10, 10);
    rec.log.clear();
    eng.m_leftDownSignal.emit(Vector2<int>(75, 10));
    EXPECT_EQ(rec.log, (Log { "exit a (75.00,10.00) 1" }));
    EXPECT_EQ(scene->getHoverTarget(), nullptr);
}

TEST_F(SceneTest, PositionsArriveInTheCoordinatesOfTheTargetsParent)
{
    auto* group = new engine::Container;
    group->setPosition(200, 100);
    scene->addChild(group);
    RefPtr<TestComponent> inner = box("inner", 10, 20, group);
    frame();
    move(215, 125);
    EXPECT_EQ(rec.log, (Log { "enter inner (15.00,25.00) 0", "move inner (15.00,25.00) 0" }));
}

TEST_F(SceneTest, CaptureTakesEveryEventRelativeToTheCapturer)
{
    // A button at absolute (100, 50) takes the capture when pressed.
    auto* group = new engine::Container;
    group->setPosition(60, 50);
    scene->addChild(group);
    RefPtr<TestComponent> button = box("button", 40, 0, group);
    // Absolute positions are kept only for components that receive updates.
    button->setFlags(engine::COMPONENT_MODIFIERS);
    RefPtr<TestComponent> other = box("other", 125, 55); // lies under (130, 60)
    other->setLocalRect(0, 0, 100, 100);
    frame();
    ASSERT_EQ(button->getAbsolutePosition(), Vector2<float>(100, 50));

    struct Grab : sigslot::HasSlots {
        void down(const engine::MouseEvent& e) { e.scene->setCapture(e.target); }
    } grab;
    button->m_leftDownSignal.connect(&grab, &Grab::down);

    eng.m_leftDownSignal.emit(Vector2<int>(110, 60));
    ASSERT_EQ(scene->getCapture(), button.get());
    rec.log.clear();
    move(130, 60); // over other: the capture still gets it, other gets nothing
    move(112, 52); // back onto the button
    move(300, 300); // nowhere
    eng.m_leftUpSignal.emit(Vector2<int>(300, 300));
    // Enter and exit carry the position the hit test left; the capture's
    // events are relative to its absolute position.
    EXPECT_EQ(rec.log,
        (Log { "exit button (130.00,60.00) 1", "move button (30.00,10.00) 1", "enter button (52.00,2.00) 1",
            "move button (12.00,2.00) 1", "exit button (300.00,300.00) 1", "move button (200.00,250.00) 1",
            "leftUp button (200.00,250.00) 0" }));

    scene->releaseCapture();
    EXPECT_EQ(scene->getCapture(), nullptr);
    EXPECT_EQ(button->getRefCount(), 2); // the test and the group
    rec.log.clear();
    move(130, 60);
    EXPECT_EQ(rec.log, (Log { "enter other (130.00,60.00) 0", "move other (130.00,60.00) 0" }));
}

// Under a scaled, offset container every conversion agrees with drawing:
// the absolute position is where the component is drawn, a click is hit
// where the component is drawn, and a captured drag arrives in the
// capture's own coordinates like the hit test's.
TEST_F(SceneTest, ScaledOffsetParentAgreesInEveryConversion)
{
    auto* group = new engine::Container;
    group->setPosition(200, 100);
    group->setScale(2);
    scene->addChild(group);
    RefPtr<TestComponent> inner = box("inner", 10, 20, group);
    inner->setFlags(engine::COMPONENT_MODIFIERS);
    frame();

    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    eng.m_drawSignal.emit(dc.get());
    ASSERT_EQ(inner->drawnAt.size(), 1u);
    EXPECT_EQ(inner->drawnAt[0], Vector2<float>(220, 140));
    EXPECT_EQ(inner->getAbsolutePosition(), Vector2<float>(220, 140));
    Vector2<float> origin = inner->getAbsolutePosition();
    inner->globalToLocal(origin);
    EXPECT_EQ(origin, Vector2<float>(0, 0));

    struct Grab : sigslot::HasSlots {
        void down(const engine::MouseEvent& e) { e.scene->setCapture(e.target); }
    } grab;
    inner->m_leftDownSignal.connect(&grab, &Grab::down);

    // The box is drawn over (220, 140)-(320, 240): a click near its far
    // corner hits it, one just past it does not.
    eng.m_leftDownSignal.emit(Vector2<int>(318, 238));
    ASSERT_EQ(scene->getCapture(), inner.get());
    move(260, 180);
    move(400, 400);
    eng.m_leftUpSignal.emit(Vector2<int>(400, 400));
    scene->releaseCapture();
    move(322, 238);
    // Enter and exit carry what the hit test left: the point in the
    // group's coordinates, or the window position when nothing was hit.
    EXPECT_EQ(rec.log,
        (Log { "enter inner (59.00,69.00) 1", "leftDown inner (59.00,69.00) 1", "move inner (20.00,20.00) 1",
            "exit inner (400.00,400.00) 1", "move inner (90.00,130.00) 1",
            "leftUp inner (90.00,130.00) 0" }));
}

TEST_F(SceneTest, RemovedHoverTargetGetsNoExit)
{
    move(10, 10);
    ASSERT_EQ(scene->getHoverTarget(), a.get());
    scene->removeChild(a); // the test still holds it
    rec.log.clear();
    move(110, 10);
    EXPECT_EQ(rec.log, (Log { "enter b (110.00,10.00) 0", "move b (110.00,10.00) 0" }));
    EXPECT_EQ(a->getRefCount(), 1);
}

// Input cut off and given back under a pointer that does not move: the
// forgotten target gets no exit, and the refresh at the end of the next
// update enters whatever lies under the engine's pointer then.
TEST_F(SceneTest, AForgottenTargetIsEnteredAgainByARefreshUnderARestingPointer)
{
    // Before any pointer event the engine's place means nothing: no refresh.
    eng.mousePosition = Vector2<int>(10, 10);
    scene->refreshHover();
    frame();
    EXPECT_TRUE(rec.log.empty());

    move(10, 10);
    eng.m_leftDownSignal.emit(Vector2<int>(10, 10));
    scene->setCapture(a);
    rec.log.clear();
    scene->forgetPointer(scene);
    EXPECT_EQ(scene->getHoverTarget(), nullptr);
    EXPECT_EQ(scene->getCapture(), nullptr);
    scene->refreshHover();
    EXPECT_TRUE(rec.log.empty()); // not before the update
    frame();
    EXPECT_EQ(rec.log, Log { "enter a (10.00,10.00) 1" });
    EXPECT_EQ(scene->getHoverTarget(), a.get());

    // Only what lies inside the component given is forgotten.
    scene->forgetPointer(b);
    EXPECT_EQ(scene->getHoverTarget(), a.get());
    // Nothing changed under the pointer: a refresh sends nothing.
    rec.log.clear();
    scene->refreshHover();
    frame();
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(Scene::of(b), scene.get());
    const RefPtr<TestComponent> loose = new TestComponent("loose", &log);
    EXPECT_EQ(Scene::of(loose), nullptr);
}

TEST_F(SceneTest, DestroyedHoverTargetIsDroppedSilently)
{
    move(110, 10);
    Component* raw = b.get();
    b = nullptr;
    scene->removeChild(raw); // only the scene's hover reference is left
    rec.log.clear();
    move(10, 10);
    move(75, 10);
    EXPECT_EQ(
        rec.log, (Log { "enter a (10.00,10.00) 0", "move a (10.00,10.00) 0", "exit a (75.00,10.00) 0" }));
}

TEST_F(SceneTest, HoverRemovedDuringItsOwnExitDoesNotCrash)
{
    struct Remover : sigslot::HasSlots {
        void exit(const engine::MouseEvent& e) { e.scene->removeChild(e.target); }
    } remover;
    move(10, 10);
    Component* raw = a.get();
    raw->m_mouseExitSignal.connect(&remover, &Remover::exit);
    a = nullptr; // held by the scene's list and its hover
    move(110, 10);
    EXPECT_EQ(rec.log.back(), "move b (110.00,10.00) 0");
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

TEST_F(SceneTest, UpdatesBeforeLaterReceiversAndDrawsWithoutItsOwnState)
{
    struct Probe : sigslot::HasSlots {
        explicit Probe(Log* l)
            : log(l)
        {
        }
        void update(engine::UpdateContext*) { log->push_back("application update"); }
        Log* log;
    } probe(&log);
    eng.m_updateSignal.connect(&probe, &Probe::update);
    a->setFlags(engine::COMPONENT_MODIFIERS);
    scene->setPosition(1000, 1000); // never applied when drawing
    log.clear();
    frame();
    EXPECT_EQ(log, (Log { "update a", "application update" }));
    // Its position does enter the children's absolute positions.
    EXPECT_EQ(a->getAbsolutePosition(), Vector2<float>(1000, 1000));

    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    log.clear();
    eng.m_drawSignal.emit(dc.get());
    EXPECT_EQ(log, (Log { "draw a", "draw b" }));
    EXPECT_EQ(b->drawnAt.back(), Vector2<float>(100, 0));
}

TEST_F(SceneTest, UpdateRecomputesDirtyBounds)
{
    b->setPosition(300, 0);
    frame();
    move(310, 10);
    EXPECT_EQ(rec.log, (Log { "enter b (310.00,10.00) 0", "move b (310.00,10.00) 0" }));
    EXPECT_EQ(scene->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
}

// Counts the input switches that reach it.
class InputProbe : public TestComponent {
public:
    InputProbe()
        : TestComponent("probe")
    {
    }
    void enableInput() override { ++enabled; }
    void disableInput() override { ++disabled; }
    int enabled = 0;
    int disabled = 0;
};

TEST_F(SceneTest, DisableInputReachesTheChildrenAndDisconnects)
{
    RefPtr<InputProbe> probe = new InputProbe;
    scene->addChild(probe);
    scene->disableInput();
    EXPECT_EQ(probe->disabled, 1);
    EXPECT_EQ(probe->enabled, 0);
    log.clear();
    frame();
    move(10, 10);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    eng.m_drawSignal.emit(dc.get());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(rec.log.empty());

    scene->enableInput(); // the children's input stays off
    EXPECT_EQ(probe->enabled, 0);
    move(10, 10);
    EXPECT_EQ(rec.log.size(), 2u);
}

TEST_F(SceneTest, EnablingInputAgainConnectsNothingMore)
{
    struct Probe : sigslot::HasSlots {
        explicit Probe(Log* l)
            : log(l)
        {
        }
        void update(engine::UpdateContext*) { log->push_back("application update"); }
        Log* log;
    } probe(&log);
    eng.m_updateSignal.connect(&probe, &Probe::update);
    a->setFlags(engine::COMPONENT_MODIFIERS);
    scene->enableInput();
    scene->enableInput();

    log.clear();
    frame();
    EXPECT_EQ(log, (Log { "update a", "application update" }));
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    log.clear();
    eng.m_drawSignal.emit(dc.get());
    EXPECT_EQ(log, (Log { "draw a", "draw b" }));
    eng.m_leftDownSignal.emit(Vector2<int>(10, 10));
    EXPECT_EQ(rec.log, (Log { "enter a (10.00,10.00) 1", "leftDown a (10.00,10.00) 1" }));

    // One disable undoes any number of enables.
    scene->disableInput();
    log.clear();
    rec.log.clear();
    frame();
    eng.m_drawSignal.emit(dc.get());
    eng.m_leftUpSignal.emit(Vector2<int>(10, 10));
    EXPECT_EQ(log, (Log { "application update" }));
    EXPECT_TRUE(rec.log.empty());
}

TEST(Scene, DestructionReleasesCaptureAndHover)
{
    testsupport::TestEngine eng;
    RefPtr<TestComponent> held = new TestComponent("held");
    {
        RefPtr<Scene> scene = new Scene;
        EXPECT_EQ(scene->getClassName(), "Scene");
        scene->enableInput();
        scene->setCapture(held);
        EXPECT_EQ(held->getRefCount(), 2);
    }
    EXPECT_EQ(held->getRefCount(), 1);
    // The engine's signals no longer reach the destroyed scene.
    eng.m_mouseMoveSignal.emit(Vector2<int>(1, 1));
    engine::UpdateContext ctx;
    eng.m_updateSignal.emit(&ctx);
}

} // namespace
