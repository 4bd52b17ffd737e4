#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/ScreenMgr.h"

#include "Korvo/Scene.h"
#include "Korvo/UpdateContext.h"
#include "support/MemorySurface.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Actions = std::vector<std::string>;

bool hidden(const engine::Component& c)
{
    return (c.getMask() & engine::COMPONENT_MASK_HIDDEN) != 0;
}

bool mouseBlocked(const engine::Component& c)
{
    return (c.getMask() & engine::COMPONENT_MASK_MOUSE) != 0;
}

// Steps are powers of two so that timers reach their limits exactly.
const float kStep = 0.125f;
const float kFade = 0.25f;

class ScreenTest : public ::testing::Test {
protected:
    RefPtr<GenericScreen> makeScreen(float fade = kFade)
    {
        RefPtr<GenericScreen> s = new GenericScreen;
        RefPtr<FadeTransition> t = new FadeTransition(fade);
        s->setTransitions(t, t);
        s->addKeyAction('K', "key");
        s->m_actionSignal.connect(&receiver, &Receiver::onAction);
        return s;
    }

    void step(engine::Component* c, float dt = kStep)
    {
        engine::UpdateContext context;
        context.dt = dt;
        c->update(&context);
    }

    void press(int code) { e.m_keyDownSignal.emit(code); }

    struct Receiver : sigslot::HasSlots {
        void onAction(const std::string& action) { actions.push_back(tag + action); }
        std::string tag;
        Actions actions;
    };

    testsupport::TestEngine e;
    Receiver receiver;
};

TEST_F(ScreenTest, ShowWaitsItsDelayFadesInAndEnablesInputTheFrameAfter)
{
    RefPtr<GenericScreen> s = makeScreen();
    EXPECT_TRUE(s->isIdle());
    EXPECT_TRUE(hidden(*s)); // the transitions put it at the start of its in look
    s->setTransitionDelay(0.5f);
    s->show();

    struct Frame {
        ScreenTransState state;
        float alpha;
        bool idle;
    };
    // Delay 0.5 s, fade 0.25 s, steps of 0.125 s.
    const Frame frames[] = {
        { SCREEN_SHOW_DELAY, 0.0f, false }, // timer 0.375
        { SCREEN_SHOW_DELAY, 0.0f, false }, // 0.25
        { SCREEN_SHOW_DELAY, 0.0f, false }, // 0.125
        { SCREEN_SHOW_DELAY, 0.0f, false }, // 0: not below yet
        { SCREEN_SHOWING, 0.5f, false }, // below 0: starts and takes its first step
        { SCREEN_SHOWING, 1.0f, false }, // the fade has arrived
        { SCREEN_SHOWN, 1.0f, true }, // noticed one frame later
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(n++);
        press('K');
        EXPECT_TRUE(receiver.actions.empty());
        EXPECT_TRUE(mouseBlocked(*s));
        step(s);
        EXPECT_EQ(s->getTransState(), f.state);
        EXPECT_FLOAT_EQ(s->getAlpha(), f.alpha);
        EXPECT_EQ(hidden(*s), f.alpha == 0.0f);
        EXPECT_EQ(s->isIdle(), f.idle);
    }
    EXPECT_FALSE(mouseBlocked(*s));
    EXPECT_TRUE(s->getModifiers().empty());
    press('K');
    EXPECT_EQ(receiver.actions, Actions { "key" });
}

TEST_F(ScreenTest, HideLeavesAtOnceWithoutDelayAndStopsInputAtItsStart)
{
    RefPtr<GenericScreen> s = makeScreen();
    s->show();
    for (int i = 0; i < 4; ++i)
        step(s);
    ASSERT_EQ(s->getTransState(), SCREEN_SHOWN);

    s->hide();
    EXPECT_EQ(s->getTransState(), SCREEN_HIDE_DELAY);
    EXPECT_FALSE(s->isIdle());
    press('K');
    EXPECT_TRUE(receiver.actions.empty());
    step(s);
    EXPECT_EQ(s->getTransState(), SCREEN_HIDING);
    EXPECT_FLOAT_EQ(s->getAlpha(), 0.5f);
    step(s);
    EXPECT_EQ(s->getAlpha(), 0.0f);
    EXPECT_TRUE(hidden(*s));
    step(s);
    EXPECT_EQ(s->getTransState(), SCREEN_HIDDEN);
    EXPECT_TRUE(s->isIdle());
    EXPECT_TRUE(s->getModifiers().empty());

    // Hiding a hidden screen changes nothing.
    s->hide();
    EXPECT_EQ(s->getTransState(), SCREEN_HIDDEN);
    EXPECT_TRUE(s->getModifiers().empty());
}

TEST_F(ScreenTest, HidingANewScreenStartsFromTheFullyInLook)
{
    RefPtr<GenericScreen> s = makeScreen();
    s->hide();
    EXPECT_EQ(s->getAlpha(), 1.0f);
    EXPECT_FALSE(hidden(*s));
    step(s);
    EXPECT_FLOAT_EQ(s->getAlpha(), 0.5f);
}

TEST_F(ScreenTest, ShowWhileHidingStartsTheInTransitionOverFromZero)
{
    RefPtr<FadeTransition> in = new FadeTransition(kFade);
    RefPtr<FadeTransition> out = new FadeTransition(kFade);
    RefPtr<GenericScreen> s = new GenericScreen;
    s->setTransitions(in, out);
    s->hide();
    step(s);
    ASSERT_EQ(s->getTransState(), SCREEN_HIDING);

    s->show();
    EXPECT_EQ(s->getModifiers(), std::vector<engine::Modifier*> { in.get() });
    EXPECT_EQ(s->getAlpha(), 0.0f);
    step(s);
    EXPECT_EQ(s->getTransState(), SCREEN_SHOWING);
    EXPECT_FLOAT_EQ(s->getAlpha(), 0.5f);
}

TEST_F(ScreenTest, NewTransitionsReplaceTheOldOnesAndLetThemGo)
{
    RefPtr<FadeTransition> oldFade = new FadeTransition(kFade);
    RefPtr<GenericScreen> s = new GenericScreen;
    s->setTransitions(oldFade, oldFade);
    EXPECT_EQ(oldFade->getRefCount(), 4); // ours, both fields of the screen, its modifier list
    RefPtr<FadeTransition> in = new FadeTransition(kFade);
    RefPtr<FadeTransition> out = new FadeTransition(kFade);
    s->setTransitions(in, out);
    EXPECT_EQ(oldFade->getRefCount(), 1);
    EXPECT_EQ(s->getModifiers(), std::vector<engine::Modifier*> { in.get() });
    s = nullptr;
    EXPECT_EQ(in->getRefCount(), 1);
    EXPECT_EQ(out->getRefCount(), 1);
}

// Showing or hiding a screen that has no transitions is ignored and
// reported, in every build; a half pair is not taken.
TEST_F(ScreenTest, WithoutTransitionsShowAndHideAreIgnoredAndReported)
{
    RefPtr<GenericScreen> s = new GenericScreen;
    RefPtr<FadeTransition> fade = new FadeTransition(kFade);
    s->setTransitions(fade, nullptr);
    EXPECT_EQ(fade->getRefCount(), 1);
    s->show();
    s->hide();
    EXPECT_EQ(s->getTransState(), SCREEN_NEW);
    EXPECT_TRUE(s->getModifiers().empty());
    for (const char* what : { "setTransitions", "show", "hide" })
        EXPECT_NE(e.errors().find(std::string(what) + " without transitions"), std::string::npos)
            << e.errors();
}

TEST_F(ScreenTest, EveryActionReachesEachReceiverOnceInConnectionOrder)
{
    RefPtr<GenericScreen> s = makeScreen();
    Receiver second;
    second.tag = "2:";
    receiver.tag = "1:";
    s->m_actionSignal.connect(&second, &Receiver::onAction);
    s->setDefaultAction("ok");
    s->setCancelAction("back");
    s->onButtonClicked("click");
    s->onKey(13);
    s->onKey(27);
    s->onKey('K');
    s->onRadioSelection("box");
    EXPECT_EQ(receiver.actions, (Actions { "1:click", "1:ok", "1:back", "1:key", "1:box" }));
    EXPECT_EQ(second.actions, (Actions { "2:click", "2:ok", "2:back", "2:key", "2:box" }));
}

// The screen manager with screens of 0.25 s fades, stepped by 0.125 s.
class ScreenMgrTest : public ScreenTest {
protected:
    void SetUp() override { mgr = new ScreenMgr; }

    bool isChild(GenericScreen* s) const
    {
        for (engine::Component* c : mgr->getChildren()) {
            if (c == s)
                return true;
        }
        return false;
    }

    // Steps until the manager is idle; the number of frames it took.
    int settle()
    {
        int frames = 0;
        while (mgr->isBusy() && frames < 100) {
            step(mgr);
            ++frames;
        }
        return frames;
    }

    RefPtr<ScreenMgr> mgr;
};

TEST_F(ScreenMgrTest, TheFirstScreenIsAddedShownAndBecomesCurrentOnceIdle)
{
    RefPtr<GenericScreen> a = makeScreen();
    mgr->queueScreen(a, 0.0f);
    EXPECT_TRUE(mgr->isBusy());
    EXPECT_FALSE(isChild(a));
    step(mgr);
    EXPECT_TRUE(isChild(a));
    EXPECT_EQ(a->getTransState(), SCREEN_SHOWING);
    EXPECT_EQ(mgr->getCurrentScreen(), nullptr);
    // Fade done in the second frame, noticed by the screen in the third and
    // by the manager in the fourth.
    EXPECT_EQ(settle(), 3);
    EXPECT_EQ(mgr->getCurrentScreen(), a.get());
    EXPECT_EQ(a->getTransState(), SCREEN_SHOWN);
}

TEST_F(ScreenMgrTest, TheOldScreenLeavesAtOnceWhileTheNewOneWaitsItsDelay)
{
    RefPtr<GenericScreen> a = makeScreen();
    RefPtr<GenericScreen> b = makeScreen();
    mgr->queueScreen(a, 0.0f);
    settle();
    a->setTransitionDelay(0.75f); // the manager leaves no delay to an exit
    mgr->queueScreen(b, 0.5f);
    step(mgr);
    EXPECT_EQ(a->getTransState(), SCREEN_HIDING);
    EXPECT_EQ(b->getTransState(), SCREEN_SHOW_DELAY);
    EXPECT_TRUE(isChild(a));
    EXPECT_TRUE(isChild(b));
    for (int i = 0; i < 3; ++i)
        step(mgr);
    EXPECT_EQ(a->getTransState(), SCREEN_HIDDEN);
    // Still swapping: the new screen is not idle yet, so the old one stays.
    EXPECT_TRUE(isChild(a));
    EXPECT_TRUE(mgr->isBusy());
    settle();
    EXPECT_FALSE(isChild(a));
    EXPECT_EQ(mgr->getChildren().size(), 1u);
    EXPECT_EQ(mgr->getCurrentScreen(), b.get());
    EXPECT_EQ(a->getRefCount(), 1);
}

TEST_F(ScreenMgrTest, QueuedScreensAreTakenInOrderOneSwapAtATime)
{
    RefPtr<GenericScreen> a = makeScreen();
    RefPtr<GenericScreen> b = makeScreen();
    RefPtr<GenericScreen> c = makeScreen();
    mgr->queueScreen(a, 0.0f);
    settle();
    mgr->queueScreen(b, 0.0f);
    mgr->queueScreen(c, 0.0f);
    std::vector<GenericScreen*> currents;
    GenericScreen* last = mgr->getCurrentScreen();
    for (int i = 0; i < 100 && mgr->isBusy(); ++i) {
        step(mgr);
        // C is never shown before B has become current.
        if (c->getTransState() != SCREEN_NEW) {
            EXPECT_TRUE(std::find(currents.begin(), currents.end(), b.get()) != currents.end());
        }
        if (mgr->getCurrentScreen() != last) {
            last = mgr->getCurrentScreen();
            currents.push_back(last);
        }
    }
    EXPECT_EQ(currents, (std::vector<GenericScreen*> { b.get(), c.get() }));
    EXPECT_EQ(b->getTransState(), SCREEN_HIDDEN);
    EXPECT_EQ(mgr->getChildren().size(), 1u);
}

TEST_F(ScreenMgrTest, QueueingTheCurrentScreenChangesNothing)
{
    RefPtr<GenericScreen> a = makeScreen();
    mgr->queueScreen(a, 0.0f);
    settle();
    mgr->queueScreen(a, 0.0f);
    EXPECT_TRUE(mgr->isBusy());
    step(mgr);
    EXPECT_FALSE(mgr->isBusy());
    EXPECT_EQ(a->getTransState(), SCREEN_SHOWN);
    EXPECT_EQ(mgr->getCurrentScreen(), a.get());
    EXPECT_EQ(a->getRefCount(), 3); // ours, the manager's, the child list's

    // Nothing asked for on an empty manager: the same.
    RefPtr<ScreenMgr> empty = new ScreenMgr;
    empty->queueScreen(nullptr, 0.0f);
    step(empty);
    EXPECT_FALSE(empty->isBusy());
}

TEST_F(ScreenMgrTest, QueueingNullHidesAndRemovesTheCurrentScreen)
{
    RefPtr<GenericScreen> a = makeScreen();
    mgr->queueScreen(a, 0.0f);
    settle();
    mgr->queueScreen(nullptr, 0.0f);
    step(mgr);
    EXPECT_EQ(a->getTransState(), SCREEN_HIDING);
    EXPECT_TRUE(mgr->isBusy());
    settle();
    EXPECT_EQ(a->getTransState(), SCREEN_HIDDEN);
    EXPECT_EQ(mgr->getCurrentScreen(), nullptr);
    EXPECT_TRUE(mgr->getChildren().empty());
}

TEST_F(ScreenMgrTest, AScreenQueuedWhileItLeavesComesBackWithASwapOfItsOwn)
{
    RefPtr<GenericScreen> a = makeScreen();
    RefPtr<GenericScreen> b = makeScreen();
    mgr->queueScreen(a, 0.0f);
    settle();
    mgr->queueScreen(b, 0.0f);
    step(mgr);
    mgr->queueScreen(a, 0.0f);
    settle();
    EXPECT_EQ(mgr->getCurrentScreen(), a.get());
    EXPECT_EQ(a->getTransState(), SCREEN_SHOWN);
    EXPECT_EQ(b->getTransState(), SCREEN_HIDDEN);
}

TEST_F(ScreenMgrTest, DisablingInputBlocksTheMouseOnlyAndClearForgetsEverything)
{
    RefPtr<GenericScreen> a = makeScreen();
    mgr->queueScreen(a, 0.0f);
    settle();
    mgr->disableInput();
    EXPECT_TRUE(mouseBlocked(*mgr));
    EXPECT_FALSE(mouseBlocked(*a));
    press('K');
    EXPECT_EQ(receiver.actions, Actions { "key" });
    mgr->enableInput();
    EXPECT_FALSE(mouseBlocked(*mgr));

    RefPtr<GenericScreen> b = makeScreen();
    mgr->queueScreen(b, 0.0f);
    mgr->clear();
    EXPECT_FALSE(mgr->isBusy());
    EXPECT_EQ(mgr->getCurrentScreen(), nullptr);
    EXPECT_TRUE(mgr->getChildren().empty());
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

// A scene on the test engine with a screen manager and two screens: A holds
// a button of 50 x 50 at (100, 100) that grows to 1.5 times its size when
// hovered, B holds nothing. The pointer is moved and clicked through the
// engine, which also answers where it rests.
class ScreenPointerTest : public ScreenMgrTest {
protected:
    void SetUp() override
    {
        ScreenMgrTest::SetUp();
        scene = new engine::Scene;
        scene->addChild(mgr);
        scene->enableInput();
        a = makeScreen();
        b = makeScreen();
        up = new testsupport::MemorySurface(50, 50);
        button = new ImageButton;
        ASSERT_TRUE(button->setImages(up, nullptr, nullptr));
        button->setPosition(100, 100);
        button->setOverScale(engine::Vector2<float>(1.5f, 1.5f));
        button->setScaleTime(kStep);
        a->addChild(button);
        a->addButton(button, "btn", "go");
        showAndSettle(a);
    }
    void TearDown() override
    {
        scene->disableInput();
        button = nullptr;
        scene = nullptr;
    }

    void frame()
    {
        engine::UpdateContext context;
        context.dt = kStep;
        e.m_updateSignal.emit(&context);
    }
    void showAndSettle(GenericScreen* s)
    {
        mgr->queueScreen(s, 0.0f);
        for (int i = 0; i < 100 && mgr->isBusy(); ++i)
            frame();
        // A frame at rest: a grown or shrinking button reaches its size.
        frame();
        ASSERT_EQ(mgr->getCurrentScreen(), s);
    }
    void move(int x, int y)
    {
        e.mousePosition = engine::Vector2<int>(x, y);
        e.m_mouseMoveSignal.emit(e.mousePosition);
    }
    // Down and up where the pointer rests, without a move.
    void click()
    {
        e.m_leftDownSignal.emit(e.mousePosition);
        e.m_leftUpSignal.emit(e.mousePosition);
    }
    bool grown() const { return button->getScale().x > 1.0f; }

    RefPtr<engine::Scene> scene;
    RefPtr<GenericScreen> a;
    RefPtr<GenericScreen> b;
    RefPtr<testsupport::MemorySurface> up;
    RefPtr<ImageButton> button;
};

TEST_F(ScreenPointerTest, AButtonForgetsHoverAndPressWhenItsScreenGoes)
{
    move(110, 110);
    click();
    frame();
    ASSERT_EQ(receiver.actions, Actions { "go" });
    ASSERT_EQ(button->getState(), BUTTON_OVER);
    ASSERT_TRUE(grown());

    // Gone with the pointer on it: the button shows its up look at once, and
    // the scene no longer holds it as hovered or captured.
    showAndSettle(b);
    EXPECT_EQ(button->getState(), BUTTON_UP);
    EXPECT_FALSE(grown());
    EXPECT_EQ(scene->getHoverTarget(), nullptr);

    // Back with the pointer elsewhere: not hovered, not grown.
    move(300, 300);
    showAndSettle(a);
    EXPECT_EQ(button->getState(), BUTTON_UP);
    EXPECT_FALSE(grown());
}

TEST_F(ScreenPointerTest, AScreenShownUnderARestingPointerHoversAndClicksWithoutAMove)
{
    // As the pointer left it: on the button, the screen goes and comes back
    // with no pointer event at all.
    move(110, 110);
    click();
    receiver.actions.clear();
    showAndSettle(b);
    showAndSettle(a);
    EXPECT_EQ(button->getState(), BUTTON_OVER);
    EXPECT_EQ(scene->getHoverTarget(), button.get());
    EXPECT_TRUE(grown());
    click();
    EXPECT_EQ(receiver.actions, Actions { "go" });

    // Moved onto the button's place while another screen was shown.
    move(300, 300);
    showAndSettle(b);
    move(120, 120);
    receiver.actions.clear();
    showAndSettle(a);
    EXPECT_EQ(button->getState(), BUTTON_OVER);
    click();
    EXPECT_EQ(receiver.actions, Actions { "go" });
}

TEST_F(ScreenPointerTest, ADialogClosedOverTheScreenGivesTheRestingPointerBack)
{
    // The dialog's manager lies above; the screens below are cut off from
    // the mouse while it is up, and the pointer leaves their button for it.
    RefPtr<ScreenMgr> dialogs = new ScreenMgr;
    scene->addChild(dialogs);
    move(110, 110);
    mgr->disableInput();
    dialogs->queueScreen(b, 0.0f);
    for (int i = 0; i < 100 && dialogs->isBusy(); ++i)
        frame();
    EXPECT_EQ(button->getState(), BUTTON_UP);

    dialogs->queueScreen(nullptr, 0.0f);
    for (int i = 0; i < 100 && dialogs->isBusy(); ++i)
        frame();
    mgr->enableInput();
    frame();
    EXPECT_EQ(button->getState(), BUTTON_OVER);
    click();
    EXPECT_EQ(receiver.actions, Actions { "go" });
}

} // namespace
