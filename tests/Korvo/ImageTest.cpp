#include "Korvo/Image.h"
#include "Korvo/Container.h"

#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

namespace {

using engine::Image;
using engine::Rect;
using engine::Vector2;
using testsupport::MemorySurface;
using testsupport::RecordingDrawContext;
using Op = RecordingDrawContext::Op;

TEST(Image, BoundsCoverTheWholeSurfaceAroundItsPivot)
{
    struct Case {
        const char* what;
        Vector2<float> scale;
        bool centred;
        Rect<float> expected;
    };
    const Case cases[] = {
        { "centre pivot", { 1, 1 }, true, { 80, 40, 120, 60 } },
        { "scaled", { 2, 2 }, true, { 60, 30, 140, 70 } },
        { "mirrored", { -1, 1 }, true, { 80, 40, 120, 60 } },
        { "top-left pivot", { 1, 1 }, false, { 100, 50, 140, 70 } },
        { "mirrored vertically, top-left pivot", { 1, -0.5f }, false, { 100, 50, 140, 60 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RefPtr<MemorySurface> surface = new MemorySurface(40, 20);
        surface->setPivotMode(k.centred ? engine::Surface::PIVOT_CENTER : engine::Surface::PIVOT_TOPLEFT);
        RefPtr<Image> image = new Image(surface);
        image->setPosition(100, 50);
        image->setScale(k.scale.x, k.scale.y);
        EXPECT_NE(image->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        image->updateBounds();
        const Rect<float>& b = image->getBounds();
        EXPECT_EQ(b.left, k.expected.left);
        EXPECT_EQ(b.top, k.expected.top);
        EXPECT_EQ(b.right, k.expected.right);
        EXPECT_EQ(b.bottom, k.expected.bottom);
        EXPECT_EQ(image->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    }
}

TEST(Image, WithoutASurfaceItIsStillDrawableAndHasEmptyBounds)
{
    RefPtr<Image> image = new Image;
    EXPECT_EQ(image->getClassName(), "Image");
    EXPECT_EQ(image->getFlags(), engine::COMPONENT_DRAWABLE);
    EXPECT_EQ(image->getHeight(), 0);
    image->setPosition(100, 50);
    image->updateBounds();
    EXPECT_TRUE(image->getBounds().isEmpty());
    EXPECT_EQ(image->getBounds().left, 0.0f);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    image->draw(dc);
    EXPECT_TRUE(dc->calls().empty());
}

TEST(Image, SourceRectangleChangesWhatIsDrawnButNotTheBounds)
{
    RefPtr<MemorySurface> surface = new MemorySurface(40, 20);
    RefPtr<Image> image = new Image(surface);
    image->updateBounds();
    image->setSourceRect(Rect<int>(10, 0, 20, 10));
    EXPECT_EQ(image->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    EXPECT_EQ(image->getBounds().right, 40.0f);

    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    image->draw(dc); // not in use yet: the whole surface
    image->setUseSourceRect(true);
    image->draw(dc);
    ASSERT_EQ(dc->calls().size(), 2u);
    EXPECT_EQ(dc->calls()[0].op, Op::Image);
    EXPECT_EQ(dc->calls()[0].rect.right, 40);
    EXPECT_EQ(dc->calls()[1].surface, surface.get());
    EXPECT_EQ(dc->calls()[1].rect.left, 10);
    EXPECT_EQ(dc->calls()[1].rect.right, 20);
    EXPECT_EQ(dc->calls()[1].at, Vector2<float>(0, 0));
}

TEST(Image, DrawsAtTheStateItsParentComposed)
{
    RefPtr<MemorySurface> surface = new MemorySurface(8, 8);
    RefPtr<engine::Container> parent = new engine::Container;
    auto* image = new Image(surface);
    image->setPosition(10, 20);
    image->setScale(2);
    image->setAlpha(0.5f);
    image->setRotation(0.5f);
    parent->addChild(image);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setPosition(100, 100);
    dc->setScale(3, 3);
    parent->draw(dc);
    ASSERT_EQ(dc->calls().size(), 1u);
    const engine::DrawState& s = dc->calls()[0].state;
    EXPECT_EQ(s.position, Vector2<float>(130, 160));
    EXPECT_EQ(s.scale, Vector2<float>(6, 6));
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_FLOAT_EQ(s.rotation, 0.5f);
}

TEST(Image, HiddenImageDrawsNothingEvenWhenAskedDirectly)
{
    RefPtr<MemorySurface> surface = new MemorySurface(8, 8);
    RefPtr<Image> image = new Image(surface);
    image->setVisible(false);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    image->draw(dc);
    EXPECT_TRUE(dc->calls().empty());
}

TEST(Image, HoldsOneReferenceToItsSurface)
{
    RefPtr<MemorySurface> first = new MemorySurface(40, 20);
    RefPtr<MemorySurface> second = new MemorySurface(10, 30);
    RefPtr<Image> image = new Image(first);
    EXPECT_EQ(first->getRefCount(), 2);
    image->updateBounds();
    image->setSurface(first); // the same surface survives being set again
    EXPECT_EQ(first->getRefCount(), 2);
    image->setSurface(second);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(second->getRefCount(), 2);
    EXPECT_EQ(image->getHeight(), 30);
    EXPECT_NE(image->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    image = nullptr;
    EXPECT_EQ(second->getRefCount(), 1);
}

} // namespace
