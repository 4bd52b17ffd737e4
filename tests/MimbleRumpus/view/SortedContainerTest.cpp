#include "view/SortedContainer.h"
#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::TestComponent;

// A piece of the board or a character: a rectangle whose lower right corner
// is the sort key.
RefPtr<TestComponent> piece(
    const std::string& label, float right, float bottom, float x = 0.0f, float y = 0.0f)
{
    RefPtr<TestComponent> c = new TestComponent(label);
    c->setFlags(engine::COMPONENT_DRAWABLE);
    c->setPosition(x, y);
    c->setLocalRect(right - x - 4.0f, bottom - y - 4.0f, right - x, bottom - y);
    return c;
}

std::vector<std::string> order(const SortedContainer& layer)
{
    std::vector<std::string> labels;
    for (engine::Component* child : layer.getChildren())
        labels.push_back(static_cast<TestComponent*>(child)->label());
    return labels;
}

struct SortLayerTest : ::testing::Test {
    testsupport::TestEngine engine;
    RefPtr<SortedContainer> layer = new SortedContainer();
};

TEST_F(SortLayerTest, OrdersByBottomThenGreaterRightFirstThenArrival)
{
    struct Add {
        const char* label;
        float right;
        float bottom;
    };
    // Added in this order; the expected draw order is below.
    const Add adds[] = {
        { "low", 10, 50 },
        { "high", 10, 20 },
        { "mid-left", 5, 30 },
        { "mid-right", 40, 30 },
        { "mid-left-2", 5, 30 },
        { "mid-middle", 20, 30 },
        { "lowest", 0, 90 },
    };
    std::vector<RefPtr<TestComponent>> held;
    for (const Add& a : adds) {
        held.push_back(piece(a.label, a.right, a.bottom));
        layer->addChild(held.back().get());
    }
    EXPECT_EQ(order(*layer),
        (std::vector<std::string> {
            "high", "mid-right", "mid-middle", "mid-left", "mid-left-2", "low", "lowest" }));
    // Adding again changes nothing.
    layer->addChild(held[0].get());
    EXPECT_EQ(layer->getChildren().size(), 7u);
    EXPECT_EQ(held[0]->getParent(), layer.get());
    EXPECT_EQ(held[0]->getRefCount(), 2); // ours and the layer's
}

TEST_F(SortLayerTest, AMovedChildFindsItsNewPlaceAndOneInOrderStays)
{
    RefPtr<TestComponent> a = piece("a", 10, 10);
    RefPtr<TestComponent> b = piece("b", 10, 20);
    RefPtr<TestComponent> c = piece("c", 10, 30);
    for (TestComponent* t : { a.get(), b.get(), c.get() })
        layer->addChild(t);

    // Moves down a little but stays between its neighbours.
    a->setPosition(0.0f, 5.0f);
    layer->childMoved(a.get());
    EXPECT_EQ(order(*layer), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(a->getBounds().bottom, 15.0f);

    // Moves down past both.
    a->setPosition(0.0f, 25.0f);
    layer->childMoved(a.get());
    EXPECT_EQ(order(*layer), (std::vector<std::string> { "b", "c", "a" }));
    EXPECT_EQ(a->getParent(), layer.get());
    EXPECT_EQ(a->getRefCount(), 2);

    // And back up to the front.
    a->setPosition(0.0f, -5.0f);
    layer->childMoved(a.get());
    EXPECT_EQ(order(*layer), (std::vector<std::string> { "a", "b", "c" }));
}

TEST_F(SortLayerTest, AComponentOfAnotherContainerIsLeftAlone)
{
    RefPtr<TestComponent> mine = piece("mine", 10, 10);
    layer->addChild(mine.get());
    RefPtr<engine::Container> other = new engine::Container();
    RefPtr<TestComponent> stranger = piece("stranger", 10, 5);
    other->addChild(stranger.get());
    stranger->setPosition(0.0f, 100.0f);
    layer->childMoved(stranger.get());
    EXPECT_EQ(order(*layer), (std::vector<std::string> { "mine" }));
    EXPECT_EQ(stranger->getParent(), other.get());
}

TEST_F(SortLayerTest, RemovalsReleaseTheLayersHold)
{
    RefPtr<TestComponent> a = piece("a", 10, 10);
    RefPtr<TestComponent> b = piece("b", 10, 20);
    layer->addChild(a.get());
    layer->addChild(b.get());
    layer->removeChild(a.get());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getRefCount(), 1);
    layer->removeAllChildren();
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(b->getRefCount(), 1);
}

// The fading rule: a background character within 12 units of a foreground
// character drawn before it is drawn at 0.3; the test reads the alpha the
// child is drawn with.
TEST_F(SortLayerTest, BackgroundCharactersFadeOnlyBehindEarlierForegroundOnes)
{
    struct Case {
        float bgX, bgY; // background character's position
        float fgBottom; // decides whether the foreground one is drawn first
        float expected;
    };
    // The foreground character stands at (100, 100).
    const Case cases[] = {
        { 111.0f, 100.0f, 100.0f, 0.3f }, // 11 units away, drawn after it
        { 112.0f, 100.0f, 100.0f, 1.0f }, // 12 units away
        { 100.0f, 108.0f, 100.0f, 0.3f }, // below it, near
        { 111.0f, 100.0f, 400.0f, 1.0f }, // near but drawn before the foreground one
    };
    for (const Case& c : cases) {
        RefPtr<SortedContainer> sort = new SortedContainer();
        RefPtr<TestComponent> fg = new TestComponent("fg");
        fg->setName("foregroundCharacter");
        fg->setFlags(engine::COMPONENT_DRAWABLE);
        fg->setPosition(100.0f, 100.0f);
        fg->setLocalRect(-5.0f, c.fgBottom - 110.0f, 5.0f, c.fgBottom - 100.0f);
        RefPtr<TestComponent> bg = new TestComponent("bg");
        bg->setName("backgroundCharacter");
        bg->setFlags(engine::COMPONENT_DRAWABLE);
        bg->setPosition(c.bgX, c.bgY);
        bg->setLocalRect(-5.0f, 0.0f, 5.0f, 200.0f - c.bgY);
        bg->setAlpha(0.7f); // reset to 1.0 at every draw
        sort->addChild(fg.get());
        sort->addChild(bg.get());
        float drawnAlpha = -1.0f;
        bg->onDraw = [&](TestComponent*) { drawnAlpha = bg->getAlpha(); };
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        sort->draw(dc.get());
        EXPECT_FLOAT_EQ(drawnAlpha, c.expected) << c.bgX << "," << c.bgY << " fg bottom " << c.fgBottom;
        EXPECT_FLOAT_EQ(fg->getAlpha(), 1.0f);
    }
}

TEST_F(SortLayerTest, FarForegroundCharactersDropOutAndOtherNamesAreUntouched)
{
    // A foreground character far above is dropped from the pass; one near
    // the second background character, listed after the first, still fades it.
    RefPtr<TestComponent> farFg = piece("farFg", 10, 1, 0.0f, 0.0f);
    farFg->setName("foregroundCharacter");
    RefPtr<TestComponent> nearFg = piece("nearFg", 310, 250, 300.0f, 249.0f);
    nearFg->setName("foregroundCharacter");
    RefPtr<TestComponent> bg = piece("bg", 310, 260, 305.0f, 250.0f);
    bg->setName("backgroundCharacter");
    RefPtr<TestComponent> other = piece("other", 310, 270, 300.0f, 249.0f);
    other->setName("wall");
    other->setAlpha(0.5f);
    for (TestComponent* t : { farFg.get(), nearFg.get(), bg.get(), other.get() })
        layer->addChild(t);
    ASSERT_EQ(order(*layer), (std::vector<std::string> { "farFg", "nearFg", "bg", "other" }));
    RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
    layer->draw(dc.get());
    EXPECT_FLOAT_EQ(bg->getAlpha(), 0.3f);
    EXPECT_FLOAT_EQ(other->getAlpha(), 0.5f);
}

} // namespace
