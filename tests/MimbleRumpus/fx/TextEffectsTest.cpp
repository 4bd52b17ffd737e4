#include "fx/BurstingLetterFx.h"
#include "fx/BurstingStringFx.h"
#include "fx/InOutFx.h"

#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void step(engine::Component* component, float dt)
{
    engine::UpdateContext context;
    context.dt = dt;
    component->update(&context);
}

InOutFx::FloatKey floatKey(float time, float value)
{
    return InOutFx::FloatKey { time, value, 0.0f, 1.0f, 0.0f, 1.0f };
}

InOutFx::VectorKey vectorKey(float time, float x, float y)
{
    return InOutFx::VectorKey { time, engine::Vector2<float>(x, y), 0.0f, 1.0f, 0.0f, 1.0f };
}

// In: scale 0 -> 1 and alpha 0 -> 1 over 0.25 s, position from (0, 100) to
// (0, 0) over 0.5 s; out: alpha 1 -> 0 over 0.25 s.
RefPtr<InOutFx> makeFx()
{
    RefPtr<InOutFx> fx = new InOutFx;
    fx->addInScaleKey(floatKey(0.0f, 0.0f));
    fx->addInScaleKey(floatKey(0.25f, 1.0f));
    fx->addInOpacityKey(floatKey(0.0f, 0.0f));
    fx->addInOpacityKey(floatKey(0.25f, 1.0f));
    fx->addInPositionKey(vectorKey(0.0f, 0.0f, 100.0f));
    fx->addInPositionKey(vectorKey(0.5f, 0.0f, 0.0f));
    fx->addOutScaleKey(floatKey(0.0f, 1.0f));
    fx->addOutOpacityKey(floatKey(0.0f, 1.0f));
    fx->addOutOpacityKey(floatKey(0.25f, 0.0f));
    fx->addOutPositionKey(vectorKey(0.0f, 0.0f, 0.0f));
    return fx;
}

TEST(InOutFx, ResetShowsTheInPhaseAtTimeZeroAndRunsNothing)
{
    RefPtr<InOutFx> fx = makeFx();
    fx->reset();
    EXPECT_EQ(fx->getState(), InOutFx::STATE_READY);
    EXPECT_FLOAT_EQ(fx->getScale().x, 0.0f);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(fx->getPosition().y, 100.0f);
    step(fx, 0.25f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_READY);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 0.0f);
}

TEST(InOutFx, InHoldOutThenRemovedFromItsContainerInTheSameFrame)
{
    RefPtr<engine::Container> parent = new engine::Container;
    RefPtr<InOutFx> fx = makeFx();
    parent->addChild(fx);
    fx->resetWithDoneFlag(true);
    fx->playInHoldOut(0.5f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_IN);

    step(parent, 0.25f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_IN);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(fx->getPosition().y, 50.0f);
    step(parent, 0.25f); // the in phase is 0.5 s long: its longest curve
    EXPECT_EQ(fx->getState(), InOutFx::STATE_HOLDING);
    EXPECT_FLOAT_EQ(fx->getPosition().y, 0.0f);

    step(parent, 0.25f);
    step(parent, 0.25f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_HOLDING) << "0.5 s held is not yet below zero";
    step(parent, 0.125f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_OUT);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 1.0f) << "out values apply from the next update";

    step(parent, 0.125f);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 0.5f);
    EXPECT_FALSE(fx->isFinished());
    EXPECT_EQ(fx->getParent(), parent.get());
    step(parent, 0.125f);
    EXPECT_TRUE(fx->isFinished());
    EXPECT_FLOAT_EQ(fx->getAlpha(), 0.0f);
    EXPECT_EQ(fx->getParent(), nullptr);
    EXPECT_EQ(parent->getChildren().size(), 0u);
}

TEST(InOutFx, WithoutTheDoneFlagAFinishedEffectStays)
{
    RefPtr<engine::Container> parent = new engine::Container;
    RefPtr<InOutFx> fx = makeFx();
    parent->addChild(fx);
    fx->reset();
    fx->playIn();
    step(parent, 0.5f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_SHOWN);
    step(parent, 1.0f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_SHOWN) << "no hold: stays shown until asked out";
    fx->playOut();
    step(parent, 0.25f);
    EXPECT_TRUE(fx->isFinished());
    EXPECT_EQ(fx->getParent(), parent.get());
}

TEST(InOutFx, OutDuringTheInPhaseWaitsForTheInPhaseToComplete)
{
    RefPtr<InOutFx> fx = makeFx();
    fx->reset();
    fx->playIn();
    step(fx, 0.125f);
    fx->playOut();
    EXPECT_EQ(fx->getState(), InOutFx::STATE_IN_THEN_OUT);
    step(fx, 0.125f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_IN_THEN_OUT);
    EXPECT_FLOAT_EQ(fx->getPosition().y, 50.0f);
    step(fx, 0.25f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_OUT);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 1.0f);
    step(fx, 0.25f);
    EXPECT_TRUE(fx->isFinished());
}

TEST(InOutFx, PlayInRestartsFromTimeZeroOnlyOutsideTheInPhase)
{
    RefPtr<InOutFx> fx = makeFx();
    fx->reset();
    fx->playIn();
    step(fx, 0.25f);
    fx->playIn(); // goes on
    EXPECT_FLOAT_EQ(fx->getPosition().y, 50.0f);
    step(fx, 0.125f);
    EXPECT_FLOAT_EQ(fx->getPosition().y, 25.0f);
    fx->playOut();
    fx->playIn(); // drops the out request, the phase goes on
    EXPECT_EQ(fx->getState(), InOutFx::STATE_IN);
    step(fx, 0.125f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_SHOWN);

    fx->playOut();
    step(fx, 0.25f);
    ASSERT_TRUE(fx->isFinished());
    fx->playIn();
    EXPECT_EQ(fx->getState(), InOutFx::STATE_IN);
    step(fx, 0.125f);
    EXPECT_FLOAT_EQ(fx->getScale().x, 0.5f) << "the in phase plays again from 0";
    EXPECT_FLOAT_EQ(fx->getPosition().y, 75.0f);
}

TEST(InOutFx, OutIsIgnoredBeforeThePhaseStartsAndAPhaseWithoutKeysEndsAtOnce)
{
    RefPtr<InOutFx> fx = new InOutFx;
    fx->setPosition(7.0f, 8.0f);
    fx->reset();
    fx->playOut();
    EXPECT_EQ(fx->getState(), InOutFx::STATE_READY);
    fx->playIn();
    step(fx, 0.01f);
    EXPECT_EQ(fx->getState(), InOutFx::STATE_SHOWN);
    fx->playOut();
    step(fx, 0.01f);
    EXPECT_TRUE(fx->isFinished());
    // Curves without keys never touch the effect.
    EXPECT_FLOAT_EQ(fx->getPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(fx->getAlpha(), 1.0f);
}

TEST(BurstingStringFx, LettersStandOneSpacingApartAndASpaceNeverShows)
{
    srand(7);
    RefPtr<engine::Container> layer = new engine::Container;
    RefPtr<BurstingStringFx> title = new BurstingStringFx;
    layer->addChild(title);
    title->setText("ALL CLEAR!", 0.1f, 36.0f, nullptr, nullptr, 0.0f);
    ASSERT_EQ(title->getLetterCount(), 10u);
    EXPECT_EQ(title->getChildren().size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_FALSE(title->getLetter(i)->isVisible()) << i;

    title->start(engine::Vector2<float>(80.0f, 200.0f));
    EXPECT_FLOAT_EQ(title->getPosition().x, 80.0f);
    for (size_t i = 0; i < 10; ++i) {
        BurstingLetterFx* letter = title->getLetter(i);
        if (i == 3) {
            EXPECT_TRUE(letter->isBlank());
            EXPECT_FALSE(letter->isVisible());
            EXPECT_EQ(letter->getState(), BurstingLetterFx::STATE_IDLE);
            continue;
        }
        EXPECT_FLOAT_EQ(letter->getPosition().x, 36.0f * static_cast<float>(i + 1)) << i;
        EXPECT_TRUE(letter->isVisible()) << i;
        EXPECT_FLOAT_EQ(letter->getScale().x, 0.0f) << i;
        EXPECT_EQ(
            letter->getState(), i == 0 ? BurstingLetterFx::STATE_GROWING : BurstingLetterFx::STATE_WAITING)
            << i;
    }
    EXPECT_EQ(title->getLetter(0)->getGlyph()->getString(), "A");
    EXPECT_FLOAT_EQ(title->getLetter(0)->getGlyph()->getPosition().x, -3.0f);

    // The last letter waits 0.9 s, then grows over 0.2 s.
    BurstingLetterFx* last = title->getLetter(9);
    for (int i = 0; i < 7; ++i)
        step(layer, 0.125f);
    EXPECT_EQ(last->getState(), BurstingLetterFx::STATE_WAITING);
    step(layer, 0.125f);
    EXPECT_EQ(last->getState(), BurstingLetterFx::STATE_GROWING);
    EXPECT_FLOAT_EQ(last->getScale().x, 0.0f) << "the overshoot is dropped";
    step(layer, 0.125f);
    EXPECT_FLOAT_EQ(last->getScale().x, 0.625f);
    EXPECT_FLOAT_EQ(last->getScale().y, 0.625f);
    step(layer, 0.125f);
    EXPECT_EQ(last->getState(), BurstingLetterFx::STATE_SHOWN);
    EXPECT_FLOAT_EQ(last->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(last->getPosition().x, 360.0f) << "bobbing moves letters up and down only";
}

TEST(BurstingStringFx, ABurstTakesGrowingAndShownLettersOnlyTheWaitingOnesGrowLater)
{
    srand(11);
    RefPtr<engine::Container> layer = new engine::Container;
    RefPtr<BurstingStringFx> title = new BurstingStringFx;
    layer->addChild(title);
    title->setText("ALL CLEAR!", 0.1f, 36.0f, nullptr, nullptr, 0.0f);
    title->start(engine::Vector2<float>(0.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
        step(layer, 0.15f);
    EXPECT_EQ(title->getLetter(0)->getState(), BurstingLetterFx::STATE_SHOWN);
    EXPECT_EQ(title->getLetter(4)->getState(), BurstingLetterFx::STATE_GROWING);

    title->burst();
    for (size_t i : { 0u, 1u, 2u, 4u }) {
        EXPECT_EQ(title->getLetter(i)->getState(), BurstingLetterFx::STATE_IDLE) << i;
        EXPECT_FALSE(title->getLetter(i)->getGlyph()->isVisible()) << i;
    }
    EXPECT_FALSE(title->getLetter(3)->isVisible());
    for (size_t i = 5; i < 10; ++i) {
        EXPECT_EQ(title->getLetter(i)->getState(), BurstingLetterFx::STATE_WAITING) << i;
        EXPECT_TRUE(title->getLetter(i)->getGlyph()->isVisible()) << i;
    }
    for (int i = 0; i < 8; ++i)
        step(layer, 0.15f);
    for (size_t i = 5; i < 10; ++i)
        EXPECT_EQ(title->getLetter(i)->getState(), BurstingLetterFx::STATE_SHOWN) << i;
    // A burst letter stays burst.
    EXPECT_EQ(title->getLetter(0)->getState(), BurstingLetterFx::STATE_IDLE);
}

} // namespace
