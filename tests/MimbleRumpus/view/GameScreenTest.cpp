#include "view/GameScreen.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "model/IDebugDraw.h"
#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"
#include "view/SortedContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::TestComponent;

struct Receiver : sigslot::HasSlots {
    void onAction(const std::string& action) { actions.push_back(action); }
    std::vector<std::string> actions;
};

// Draws a line from (n, n) so that the test can tell the drawers apart and
// see the state each one drew in.
struct Drawer : IDebugDraw {
    explicit Drawer(float at)
        : n(at)
    {
    }
    void debugDraw(engine::DrawContext* dc) override
    {
        dc->translate(1000.0f, 0.0f); // must not leak into the next drawer
        dc->drawLine(engine::Vector2<float>(n, n), engine::Vector2<float>(n, n));
    }
    float n;
};

struct GameScreenTest : ::testing::Test {
    GameScreenTest()
    {
        engine.setUsePlainFiles(true);
        engine.addFile("layouts/game.xml",
            "<screen cancelAction='gamePause'>"
            "<keyAction key='d' action='toggleDebugLayer'/>"
            "<keyAction key='t' action='dumpTree'/>"
            "</screen>");
        screen->m_actionSignal.connect(&receiver, &Receiver::onAction);
    }

    // The labels of the test components in draw order.
    std::vector<std::string> drawOrder()
    {
        log.clear();
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        screen->draw(dc.get());
        return log;
    }

    RefPtr<TestComponent> component(const std::string& label, float bottom = 10.0f)
    {
        RefPtr<TestComponent> c = new TestComponent(label, &log);
        c->setFlags(engine::COMPONENT_DRAWABLE);
        c->setLocalRect(0.0f, bottom - 5.0f, 5.0f, bottom);
        return c;
    }

    testsupport::TestEngine engine;
    RefPtr<GameScreen> screen = new GameScreen();
    Receiver receiver;
    std::vector<std::string> log;
};

TEST_F(GameScreenTest, FourteenNamedLayersUnderOneRootWithTheSortLayerFirstInLayerFive)
{
    EXPECT_EQ(screen->getName(), "GameScreen");
    ASSERT_EQ(screen->getChildren().size(), 1u);
    engine::Container* root = screen->getRoot();
    EXPECT_EQ(screen->getChildren()[0], root);
    ASSERT_EQ(root->getChildren().size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(root->getChildren()[i], screen->getLayer(i));
        EXPECT_EQ(screen->getLayer(i)->getName(), "Layer " + std::to_string(i));
        EXPECT_EQ(screen->getLayer(i)->getMask() & engine::COMPONENT_MASK_HIDDEN, i == 13 ? 1u : 0u) << i;
    }
    EXPECT_EQ(screen->getLayer(15), screen->getSortLayer());
    EXPECT_EQ(screen->getSortLayer()->getName(), "SortLayer");
    EXPECT_EQ(screen->getLayer(5)->getChildren().front(), screen->getSortLayer());
    for (int bad : { -1, 14, 16, 100 })
        EXPECT_EQ(screen->getLayer(bad), nullptr) << bad;
}

TEST_F(GameScreenTest, LayersDrawInIndexOrderWithTheSortLayerBetweenFourAndSix)
{
    std::vector<RefPtr<TestComponent>> held;
    auto add = [&](int layer, const std::string& label, float bottom = 10.0f) {
        held.push_back(component(label, bottom));
        screen->addToLayer(layer, held.back().get());
    };
    add(6, "six");
    add(5, "five"); // after the sort layer, though added before its children
    add(15, "sorted-low", 50.0f);
    add(15, "sorted-high", 20.0f);
    add(4, "four");
    add(0, "zero");
    add(12, "twelve");
    add(13, "thirteen"); // hidden
    add(14, "fourteen"); // no such layer
    add(-1, "minus");
    EXPECT_EQ(drawOrder(),
        (std::vector<std::string> { "draw zero", "draw four", "draw sorted-high", "draw sorted-low",
            "draw five", "draw six", "draw twelve" }));
    screen->handleCommand("toggleDebugLayer");
    EXPECT_EQ(drawOrder().back(), "draw thirteen");
}

TEST_F(GameScreenTest, CommandsActOnTheScreenAndAreAllPassedOn)
{
    screen->handleCommand("toggleDebugLayer");
    EXPECT_TRUE(screen->isDebugLayerShown());
    screen->handleCommand("toggleDebugLayer");
    EXPECT_FALSE(screen->isDebugLayerShown());
    screen->handleCommand("dumpTree");
    EXPECT_NE(engine.debug().find("SortLayer"), std::string::npos);
    EXPECT_NE(engine.debug().find("Layer 13"), std::string::npos);
    screen->handleCommand("gamePause");
    EXPECT_EQ(receiver.actions,
        (std::vector<std::string> { "toggleDebugLayer", "toggleDebugLayer", "dumpTree", "gamePause" }));
}

TEST_F(GameScreenTest, TheLayoutGoesOnLayerZeroAndItsActionsComeThroughTheScreen)
{
    RefPtr<TestComponent> standing = component("standing");
    screen->addToLayer(15, standing.get());
    RefPtr<TestComponent> onZero = component("old layout");
    screen->addToLayer(0, onZero.get());

    screen->loadLayout("layouts/game.xml");
    EXPECT_TRUE(screen->getSortLayer()->getChildren().empty());
    ASSERT_EQ(screen->getLayer(0)->getChildren().size(), 1u);
    GenericScreen* layout = screen->getLayout();
    EXPECT_EQ(screen->getLayer(0)->getChildren()[0], layout);
    EXPECT_EQ(layout->getCancelAction(), "gamePause");

    layout->onKey('D');
    EXPECT_TRUE(screen->isDebugLayerShown());
    layout->onKey(27); // Escape
    EXPECT_EQ(receiver.actions, (std::vector<std::string> { "toggleDebugLayer", "gamePause" }));

    // A second layout replaces the first, whose actions no longer arrive.
    RefPtr<GenericScreen> old = layout;
    screen->loadLayout("layouts/game.xml");
    EXPECT_NE(screen->getLayout(), old.get());
    receiver.actions.clear();
    old->onLayoutAction("stale");
    EXPECT_TRUE(receiver.actions.empty());
    EXPECT_TRUE(engine.errors().empty()) << engine.errors();
}

TEST_F(GameScreenTest, AMissingLayoutLeavesAnEmptyLayoutAndIsReported)
{
    screen->loadLayout("layouts/none.xml");
    ASSERT_NE(screen->getLayout(), nullptr);
    EXPECT_TRUE(screen->getLayout()->getChildren().empty());
    EXPECT_NE(engine.errors().find("layouts/none.xml"), std::string::npos) << engine.errors();
}

TEST_F(GameScreenTest, DebugDrawersDrawOnlyWhileTheDebugLayerShowsEachInItsOwnState)
{
    Drawer one(1.0f);
    Drawer two(2.0f);
    screen->addDebugDraw(&one);
    screen->addDebugDraw(&two);
    screen->addDebugDraw(&one);
    auto lines = [&] {
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        screen->draw(dc.get());
        std::vector<float> drawn;
        for (const auto& call : dc->calls()) {
            if (call.op != testsupport::RecordingDrawContext::Op::Line)
                continue;
            drawn.push_back(call.at.x);
            EXPECT_FLOAT_EQ(call.state.position.x, 1000.0f);
        }
        return drawn;
    };
    EXPECT_TRUE(lines().empty());
    screen->handleCommand("toggleDebugLayer");
    EXPECT_EQ(lines(), (std::vector<float> { 1.0f, 2.0f, 1.0f }));
    screen->removeDebugDraw(&one);
    EXPECT_EQ(lines(), (std::vector<float> { 2.0f }));
}

TEST_F(GameScreenTest, ScrollingMovesEveryLayerAndLayerAlphaStaysInRange)
{
    screen->loadLayout("layouts/game.xml");
    RefPtr<TestComponent> hud = component("hud");
    screen->addToLayer(9, hud.get());
    RefPtr<TestComponent> standing = component("standing");
    screen->addToLayer(15, standing.get());
    RefPtr<TestComponent> inLayout = component("inLayout");
    screen->getLayout()->addChild(inLayout.get());
    screen->setScrollOffset(engine::Vector2<float>(3.0f, -2.0f));
    RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
    screen->draw(dc.get());
    for (TestComponent* c : { hud.get(), standing.get(), inLayout.get() }) {
        ASSERT_EQ(c->drawnAt.size(), 1u) << c->label();
        EXPECT_EQ(c->drawnAt[0], engine::Vector2<float>(3.0f, -2.0f)) << c->label();
    }

    screen->setLayersAlpha(-5, 2, 0.5f);
    screen->setLayersAlpha(12, 40, 0.25f);
    screen->setLayersAlpha(8, 7, 0.0f); // nothing
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(screen->getLayer(i)->getAlpha(), i <= 2 ? 0.5f : i >= 12 ? 0.25f : 1.0f) << i;
}

TEST_F(GameScreenTest, ResortMovesAStandingComponent)
{
    RefPtr<TestComponent> a = component("a", 10.0f);
    RefPtr<TestComponent> b = component("b", 20.0f);
    screen->addToLayer(15, a.get());
    screen->addToLayer(15, b.get());
    a->setPosition(0.0f, 30.0f);
    screen->resortChild(a.get());
    EXPECT_EQ(drawOrder(), (std::vector<std::string> { "draw b", "draw a" }));
}

} // namespace
