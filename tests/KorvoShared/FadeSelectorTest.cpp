#include "KorvoShared/AnimImage.h"
#include "KorvoShared/FadeContainer.h"
#include "KorvoShared/Selector.h"

#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::MemorySurface;
using testsupport::RecordingDrawContext;
using testsupport::TestComponent;
using Log = std::vector<std::string>;

void step(engine::Component* c, float dt)
{
    engine::UpdateContext ctx;
    ctx.dt = dt;
    c->update(&ctx);
}

bool hidden(const engine::Component* c)
{
    return (c->getMask() & engine::COMPONENT_MASK_HIDDEN) != 0;
}

// ---- FadeContainer --------------------------------------------------------

class FadeContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = new engine::Container;
        fade = new FadeContainer;
        parent->addChild(fade);
        fade->setCallback(&FadeContainerTest::onDone, this);
    }

    static void onDone(void* self) { ++static_cast<FadeContainerTest*>(self)->callbacks; }

    // Updates through the parent, as a scene would.
    void frame(float dt) { step(parent, dt); }

    RefPtr<engine::Container> parent;
    RefPtr<FadeContainer> fade;
    int callbacks = 0;
};

TEST_F(FadeContainerTest, FadeInShowsAndRaisesAlphaThenCallsBackOnce)
{
    fade->setVisible(false);
    fade->setAlpha(0.0f);
    fade->startFade(true, 0.5f, 1.0f, false);
    EXPECT_FALSE(hidden(fade));
    EXPECT_NE(fade->getFlags() & engine::COMPONENT_MODIFIERS, 0u);
    const float expected[] = { 0.25f, 0.5f, 0.75f };
    for (float alpha : expected) {
        frame(0.125f);
        EXPECT_FLOAT_EQ(fade->getAlpha(), alpha);
        EXPECT_EQ(callbacks, 0);
    }
    frame(0.2f); // overshoots the end
    EXPECT_FLOAT_EQ(fade->getAlpha(), 1.0f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(fade->getFlags() & engine::COMPONENT_MODIFIERS, 0u);
    frame(0.1f);
    EXPECT_EQ(callbacks, 1);

    // Asking again with the target reached changes nothing.
    fade->startFade(true, 0.5f, 1.0f, false);
    EXPECT_FALSE(fade->isFading());
    EXPECT_EQ(fade->getFlags() & engine::COMPONENT_MODIFIERS, 0u);
}

TEST_F(FadeContainerTest, ASecondFadeInWhileOneRunsChangesNothing)
{
    fade->setAlpha(0.0f);
    fade->startFade(true, 1.0f, 1.0f, false);
    frame(0.5f);
    fade->startFade(true, 4.0f, 0.2f, false);
    frame(0.25f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.75f);
    // A fade out turns it around.
    fade->startFade(false, 1.0f, 1.0f, false);
    frame(0.25f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.75f);
}

TEST_F(FadeContainerTest, FadeOutHidesAndTheParentRemovesIt)
{
    fade->startFade(false, 0.5f, 1.0f, true);
    frame(0.25f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.5f);
    EXPECT_EQ(fade->getParent(), parent.get());
    frame(0.25f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.0f);
    EXPECT_TRUE(hidden(fade));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(fade->getParent(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(FadeContainerTest, PartialFadeOutStaysVisibleAndInItsParent)
{
    fade->startFade(false, 0.5f, 0.5f, true);
    frame(0.5f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.5f);
    EXPECT_FALSE(hidden(fade));
    EXPECT_EQ(fade->getParent(), parent.get());
}

TEST_F(FadeContainerTest, ZeroDurationCompletesAtOnceWithoutCallback)
{
    fade->startFade(false, 0.0f, 1.0f, false);
    EXPECT_TRUE(hidden(fade));
    EXPECT_EQ(fade->getAlpha(), 0.0f);
    fade->startFade(true, 0.0f, 0.7f, false);
    EXPECT_FALSE(hidden(fade));
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.7f);
    frame(0.1f);
    EXPECT_EQ(callbacks, 0);

    // A negative time counts as none instead of never ending; an asked
    // removal still happens.
    fade->startFade(false, -1.0f, 1.0f, true);
    EXPECT_TRUE(hidden(fade));
    frame(0.1f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(fade->getParent(), nullptr);
}

TEST_F(FadeContainerTest, CallbackMayStartTheNextFade)
{
    struct Chain {
        FadeContainer* fade;
        static void run(void* p) { static_cast<Chain*>(p)->fade->startFade(true, 1.0f, 1.0f, false); }
    } chain { fade };
    fade->setCallback(&Chain::run, &chain);
    fade->startFade(false, 0.5f, 1.0f, false);
    frame(0.5f);
    EXPECT_FALSE(hidden(fade));
    EXPECT_TRUE(fade->isFading());
    frame(0.5f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.5f);

    fade->clearCallback();
    frame(0.5f);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 1.0f);
}

// ---- Selector -------------------------------------------------------------

class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sel = new Selector;
        for (const char* label : { "c0", "c1", "c2" }) {
            auto* c = new TestComponent(label, &log);
            c->setFlags(engine::COMPONENT_DRAWABLE);
            c->setLocalRect(0, 0, 10, 10);
            sel->addChild(c);
            children.push_back(c);
        }
    }

    Log drawn()
    {
        log.clear();
        RecordingDrawContext dc;
        sel->draw(&dc);
        Log out;
        for (const std::string& line : log) {
            if (line.rfind("draw ", 0) == 0)
                out.push_back(line.substr(5));
        }
        return out;
    }

    Log log;
    RefPtr<Selector> sel;
    std::vector<TestComponent*> children;
};

TEST_F(SelectorTest, ImmediateSelectionShowsOneChildAndClampsPastTheEnd)
{
    EXPECT_EQ(drawn(), Log {});
    sel->select(2, 0.0f, true);
    EXPECT_EQ(drawn(), Log { "c2" });
    EXPECT_EQ(sel->getSelectedChild(), children[2]);
    sel->select(5, 0.0f, true);
    EXPECT_EQ(sel->getSelectedChild(), nullptr);
    EXPECT_EQ(drawn(), Log { "c2" });
    EXPECT_EQ(sel->getSelectedIndex(), 2);
    EXPECT_EQ(sel->getCurrentIndex(), 2);
    EXPECT_EQ(sel->getCount(), 3);

    sel->setVisible(false);
    EXPECT_EQ(drawn(), Log {});
    sel->setVisible(true);
    RefPtr<Selector> empty = new Selector;
    empty->select(0, 0.0f, false);
    RecordingDrawContext dc;
    empty->draw(&dc);
    EXPECT_EQ(empty->getSelectedIndex(), -1);
}

TEST_F(SelectorTest, CrossFadeInDrawsTheNewChildOnTopWithRisingAlpha)
{
    sel->select(0, 0.0f, true);
    sel->select(1, 1.0f, true);
    EXPECT_EQ(drawn(), (Log { "c0", "c1" }));
    step(sel, 0.25f);
    EXPECT_FLOAT_EQ(children[1]->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(children[0]->getAlpha(), 1.0f);
    step(sel, 0.5f);
    EXPECT_FLOAT_EQ(children[1]->getAlpha(), 0.75f);
    EXPECT_EQ(drawn(), (Log { "c0", "c1" }));
    step(sel, 0.5f);
    EXPECT_EQ(drawn(), Log { "c1" });
    EXPECT_EQ(children[1]->getAlpha(), 1.0f);
    EXPECT_EQ(sel->getSelectedIndex(), 1);
}

TEST_F(SelectorTest, CrossFadeOutFadesTheOldChildUnderTheNew)
{
    sel->select(0, 0.0f, true);
    sel->select(1, 1.0f, false);
    step(sel, 0.25f);
    EXPECT_FLOAT_EQ(children[0]->getAlpha(), 0.75f);
    EXPECT_EQ(children[1]->getAlpha(), 1.0f);
    step(sel, 0.5f);
    EXPECT_FLOAT_EQ(children[0]->getAlpha(), 0.25f);
    step(sel, 0.5f);
    EXPECT_EQ(drawn(), Log { "c1" });
    EXPECT_FLOAT_EQ(children[0]->getAlpha(), 0.25f); // kept, never reset
}

TEST_F(SelectorTest, ANewCrossFadeTakesTheRunningTargetAtOnce)
{
    sel->select(0, 0.0f, true);
    sel->select(1, 1.0f, true);
    step(sel, 0.5f);
    sel->select(2, 1.0f, true);
    EXPECT_EQ(sel->getSelectedIndex(), 1);
    EXPECT_EQ(drawn(), (Log { "c1", "c2" }));
    step(sel, 1.0f);
    EXPECT_EQ(drawn(), Log { "c2" });

    // A fade to a child that does not exist ends on nothing drawn, not a crash.
    sel->select(7, 0.5f, true);
    step(sel, 0.25f);
    step(sel, 0.25f);
    EXPECT_EQ(drawn(), Log { "c2" }); // clamped to the last child
}

TEST_F(SelectorTest, BoundsAreTheSelectedChildWithTheOriginScaledAndMoved)
{
    children[1]->setPosition(5, 5);
    sel->select(1, 0.0f, false);
    sel->setPosition(100, 100);
    sel->setScale(-2.0f, 2.0f);
    sel->updateBounds();
    const engine::Rect<float>& b = sel->getBounds();
    EXPECT_EQ(b.left, 100.0f);
    EXPECT_EQ(b.top, 100.0f);
    EXPECT_EQ(b.right, 130.0f);
    EXPECT_EQ(b.bottom, 130.0f);
    EXPECT_EQ(children[1]->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
}

// ---- AnimImage ------------------------------------------------------------

class AnimImageTest : public ::testing::Test {
protected:
    void addFrames(const std::string& prefix, int from, int to, const char* ext)
    {
        e.setUsePlainFiles(true);
        for (int i = from; i <= to; ++i) {
            const std::string name = prefix + std::to_string(i) + ext;
            e.addFile(name, "");
            e.addImage(name, 8 + i, 4);
        }
    }

    testsupport::TestEngine e;
    RefPtr<AnimImage> anim = new AnimImage;
};

TEST_F(AnimImageTest, LoadPicksTheExtensionAndStopsAtTheFirstGap)
{
    addFrames("p", 1, 4, ".png");
    addFrames("p", 6, 6, ".png");
    EXPECT_EQ(anim->load("p", nullptr, 1), 4);
    EXPECT_EQ(anim->getFrameCount(), 4);
    EXPECT_EQ(anim->getSelectedIndex(), 0);
    EXPECT_EQ(anim->getBounds().right, 9.0f); // frame 0: p1.png, 9 wide
    EXPECT_EQ(anim->getFirstFrame(), 0);
    EXPECT_EQ(anim->getLastFrame(), 3);
    EXPECT_EQ(anim->getClassName(), "AnimImage");

    RefPtr<AnimImage> jpg = new AnimImage;
    addFrames("q", 0, 1, ".jpg");
    addFrames("q", 0, 2, ".png");
    EXPECT_EQ(jpg->load("q", nullptr, 0), 2);
    RefPtr<AnimImage> given = new AnimImage;
    EXPECT_EQ(given->load("q", ".png", 0), 3);
    // A file that is there but does not decode ends the frames too.
    e.addFile("q3.png", "");
    EXPECT_EQ(given->load("q", ".png", 3), 3);

    RefPtr<AnimImage> none = new AnimImage;
    EXPECT_EQ(none->load("missing", nullptr, 1), 0);
    EXPECT_EQ(none->getSelectedIndex(), -1);
    none->play();
    step(none, 0.5f); // no frames: nothing to do
    EXPECT_EQ(none->getCurrentFrame(), 0);
}

TEST_F(AnimImageTest, LoopsThroughEveryFrameOncePerSecondOrStopsOnTheLast)
{
    addFrames("f", 0, 9, ".png");
    anim->load("f", ".png", 0);
    anim->play();
    for (int second = 0; second < 2; ++second) {
        for (int i = 1; i <= 10; ++i) {
            step(anim, 0.1f);
            EXPECT_EQ(anim->getSelectedIndex(), i % 10) << second << "/" << i;
        }
    }
    EXPECT_TRUE(anim->isPlaying());

    anim->setLoop(false);
    anim->setFrame(0);
    for (int i = 0; i < 12; ++i)
        step(anim, 0.1f);
    EXPECT_EQ(anim->getSelectedIndex(), 9);
    EXPECT_EQ(anim->getCurrentFrame(), 9);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimImageTest, RangeWrapsAndReversedRangesAreOrdered)
{
    addFrames("f", 0, 9, ".png");
    anim->load("f", ".png", 0);
    anim->setFrameRange(3, 5);
    anim->setFrame(5);
    anim->setFrameRate(1.0f);
    anim->play();
    step(anim, 1.2f); // 6.2 passes the range: back to 3
    EXPECT_EQ(anim->getSelectedIndex(), 3);
    step(anim, 1.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 4);

    anim->setFrameRange(5, 3);
    EXPECT_EQ(anim->getFirstFrame(), 3);
    EXPECT_EQ(anim->getLastFrame(), 5);
    anim->setFrameRange(-4, 40);
    EXPECT_EQ(anim->getFirstFrame(), 0);
    EXPECT_EQ(anim->getLastFrame(), 9);

    // A frame below the range is brought into it; so are huge and reversed
    // rates, without looping forever.
    anim->setFrameRange(3, 5);
    anim->setFrame(1);
    step(anim, 0.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 4);
    anim->setFrameRate(1e30f);
    step(anim, 0.3f);
    EXPECT_GE(anim->getSelectedIndex(), 3);
    EXPECT_LE(anim->getSelectedIndex(), 5);
    anim->setFrameRate(-1.0f);
    anim->setFrame(3);
    step(anim, 1.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 5);

    anim->setFrameRange(3, 5);
    anim->setLoop(false);
    anim->setFrame(4);
    step(anim, 2.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 3);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimImageTest, SetFrameIsShownByTheNextUpdateWhilePlaying)
{
    addFrames("f", 0, 4, ".png");
    anim->load("f", ".png", 0);
    anim->setFrame(2);
    EXPECT_EQ(anim->getSelectedIndex(), 0);
    step(anim, 0.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 0); // not playing
    anim->play();
    step(anim, 0.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 2);
    anim->setFrame(-1);
    EXPECT_EQ(anim->getCurrentFrame(), 4);
    anim->setFrame(99);
    EXPECT_EQ(anim->getCurrentFrame(), 4);
    anim->stop();
    step(anim, 1.0f);
    EXPECT_EQ(anim->getSelectedIndex(), 2);

    anim->setPivot(engine::Surface::PIVOT_CENTER);
    auto* frame0 = static_cast<engine::Image*>(anim->getChildren()[0]);
    EXPECT_EQ(frame0->getSurface()->getPivot(), engine::Vector2<int>(4, 2));
    EXPECT_EQ(frame0->getBounds().left, -4.0f);
}

} // namespace
