#include "Korvo/Component.h"
#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"

#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Container;
using engine::Vector2;
using testsupport::RecordingDrawContext;
using testsupport::TestComponent;

constexpr uint32_t DRAW = engine::COMPONENT_DRAWABLE;
constexpr uint32_t MOUSE = engine::COMPONENT_MOUSE;
constexpr uint32_t MODS = engine::COMPONENT_MODIFIERS;
constexpr uint32_t DIRTY = engine::COMPONENT_BOUNDS_DIRTY;

// Counts the raises that reach it, to show where a raise stops.
class CountingContainer : public Container {
public:
    void raiseFlags(uint32_t bits) override
    {
        ++raises;
        Container::raiseFlags(bits);
    }
    int raises = 0;
};

// root -> mid -> {a, b}; root -> c. Clean words after construction.
struct Tree {
    Tree()
    {
        root->addChild(mid);
        root->addChild(c);
        mid->addChild(a);
        mid->addChild(b);
        root->updateBounds();
        clean();
    }
    void clean()
    {
        // Bounds work done: the aggregate words hold only the flag bits.
        root->updateBounds();
        for (Component* x : { static_cast<Component*>(a.get()), static_cast<Component*>(b.get()),
                 static_cast<Component*>(c.get()) }) {
            x->updateBounds();
        }
        root->updateBounds();
        root->raises = 0;
    }
    RefPtr<CountingContainer> root = new CountingContainer;
    RefPtr<Container> mid = new Container;
    RefPtr<TestComponent> a = new TestComponent("a");
    RefPtr<TestComponent> b = new TestComponent("b");
    RefPtr<TestComponent> c = new TestComponent("c");
};

TEST(ComponentFlags, NewComponentHasEmptyWordsAndDefaults)
{
    RefPtr<TestComponent> t = new TestComponent("t");
    EXPECT_EQ(t->getRefCount(), 1);
    EXPECT_EQ(t->getFlags(), 0u);
    EXPECT_EQ(t->getAggregateFlags(), 0u);
    EXPECT_EQ(t->getMask(), 0u);
    EXPECT_EQ(t->getPosition(), Vector2<float>(0, 0));
    EXPECT_EQ(t->getScale(), Vector2<float>(1, 1));
    EXPECT_EQ(t->getAlpha(), 1.0f);
    EXPECT_EQ(t->getColor().red, 1.0f);
    EXPECT_EQ(t->getColor().alpha, 1.0f);
    EXPECT_EQ(t->getParent(), nullptr);
    EXPECT_EQ(t->getClassName(), "Component");
    EXPECT_FALSE(t->isVisible());
}

TEST(ComponentFlags, PropagationTable)
{
    struct Case {
        const char* what;
        std::function<void(Tree&)> act;
        uint32_t root, mid, a, b, c; // aggregate words afterwards
        uint32_t ownA, ownMid;
    };
    const Case cases[] = {
        { "position on a grandchild dirties the ancestors' aggregates only",
            [](Tree& t) { t.a->setPosition(10, 0); }, DIRTY, DIRTY, DIRTY, 0, 0, 0, 0 },
        { "scale and font dirty too", [](Tree& t) { t.b->setScale(2); }, DIRTY, DIRTY, 0, DIRTY, 0, 0, 0 },
        { "rotation, alpha and colour raise nothing",
            [](Tree& t) {
                t.a->setRotation(1);
                t.a->setAlpha(0.5f);
                t.a->setColor(engine::Color(1, 0, 0));
            },
            0, 0, 0, 0, 0, 0, 0 },
        { "mouse enable climbs", [](Tree& t) { t.a->setMouseEnabled(true); }, MOUSE, MOUSE, MOUSE, 0, 0,
            MOUSE, 0 },
        { "mouse disable on the only mouse leaf clears every ancestor",
            [](Tree& t) {
                t.a->setMouseEnabled(true);
                t.a->setMouseEnabled(false);
            },
            0, 0, 0, 0, 0, 0, 0 },
        { "a sibling's bit survives the lowering",
            [](Tree& t) {
                t.a->setMouseEnabled(true);
                t.b->setMouseEnabled(true);
                t.a->setMouseEnabled(false);
            },
            MOUSE, MOUSE, 0, MOUSE, 0, 0, 0 },
        { "another subtree's bit keeps the root's",
            [](Tree& t) {
                t.a->setMouseEnabled(true);
                t.c->setMouseEnabled(true);
                t.a->setMouseEnabled(false);
            },
            MOUSE, 0, 0, 0, MOUSE, 0, 0 },
        { "a container's own bit survives its children",
            [](Tree& t) {
                t.mid->setFlags(MOUSE);
                t.a->setMouseEnabled(true);
                t.a->setMouseEnabled(false);
            },
            MOUSE, MOUSE, 0, 0, 0, 0, MOUSE },
        { "a modifier asks for updates", [](Tree& t) { t.a->addModifier(nullptr); }, MODS, MODS, MODS, 0, 0,
            MODS, 0 },
        { "visibility changes no word",
            [](Tree& t) {
                t.a->setFlags(DRAW);
                t.a->setVisible(false);
            },
            DRAW, DRAW, DRAW, 0, 0, DRAW, 0 },
        { "removing the last child lowers to the own word",
            [](Tree& t) {
                t.mid->setFlags(MODS);
                t.a->setFlags(DRAW | MOUSE);
                t.mid->removeChild(t.a);
                t.b->setFlags(DRAW);
                t.mid->removeChild(t.b);
                t.root->updateBounds();
            },
            MODS, MODS, DRAW | MOUSE, DRAW, 0, DRAW | MOUSE, MODS },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Tree t;
        k.act(t);
        EXPECT_EQ(t.root->getAggregateFlags(), k.root);
        EXPECT_EQ(t.mid->getAggregateFlags(), k.mid);
        EXPECT_EQ(t.a->getAggregateFlags(), k.a);
        EXPECT_EQ(t.b->getAggregateFlags(), k.b);
        EXPECT_EQ(t.c->getAggregateFlags(), k.c);
        EXPECT_EQ(t.a->getFlags(), k.ownA);
        EXPECT_EQ(t.mid->getFlags(), k.ownMid);
        EXPECT_EQ(t.root->getFlags(), 0u);
    }
}

TEST(ComponentFlags, RaiseStopsAtTheFirstAncestorThatHasTheBits)
{
    Tree t;
    t.a->setPosition(1, 1);
    EXPECT_EQ(t.root->raises, 1);
    t.b->setPosition(2, 2); // mid is dirty already
    t.a->setPosition(3, 3); // a itself is dirty already
    EXPECT_EQ(t.root->raises, 1);
}

TEST(ComponentFlags, MaskSuppressesTheTests)
{
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setFlags(DRAW);
    t->setMouseEnabled(true);
    EXPECT_TRUE(t->isVisible());
    EXPECT_TRUE(t->isMouseEnabled());
    t->setVisible(false);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getAggregateFlags(), DRAW | MOUSE);
    t->setMask(engine::COMPONENT_MASK_MOUSE);
    EXPECT_FALSE(t->isMouseEnabled());
    t->setLocalRect(0, 0, 10, 10);
    t->updateBounds();
    Vector2<float> p(5, 5);
    EXPECT_EQ(t->hitTest(MOUSE, p), nullptr);
    t->clearMask(engine::COMPONENT_MASK_MOUSE);
    EXPECT_EQ(t->hitTest(MOUSE, p), t.get());
    t->setVisible(true);
    EXPECT_EQ(t->getMask(), 0u);
}

TEST(ComponentTransform, ApplyDrawStateComposesInOrder)
{
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setScale(2, 3);
    dc->setPosition(5, 5);
    dc->setAlpha(0.5f);
    dc->setColor(0.1f, 0.2f, 0.3f, 0.4f);

    RefPtr<testsupport::MemorySurface> glyphs = new testsupport::MemorySurface(4, 4);
    RefPtr<testsupport::TestFont> font = new testsupport::TestFont(glyphs, 12, 3);
    RefPtr<engine::BltFx> fx = new engine::BltFx;
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setPosition(10, 20);
    t->setScale(2, 0.5f);
    t->setRotation(0.25f);
    t->setAlpha(0.5f);
    t->setFont(font);
    t->setColor(engine::Color(0.7f, 0.8f, 0.9f, 0.1f));
    t->setColorMode(engine::COLORMODE_TINT);
    t->setSmoothing(1);
    t->setBltFx(fx);
    t->applyDrawState(dc);

    const engine::DrawState& s = dc->currentState();
    // The position is scaled by the context's scale before the own scale.
    EXPECT_EQ(s.position, Vector2<float>(5 + 10 * 2, 5 + 20 * 3));
    EXPECT_EQ(s.scale, Vector2<float>(4, 1.5f));
    EXPECT_FLOAT_EQ(s.rotation, 0.25f);
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_EQ(dc->getFont(), font.get());
    EXPECT_FLOAT_EQ(s.color.red, 0.7f);
    EXPECT_FLOAT_EQ(s.color.blue, 0.9f);
    EXPECT_FLOAT_EQ(s.color.alpha, 0.4f); // the context's alpha stays
    EXPECT_EQ(dc->getColorMode(), engine::COLORMODE_TINT);
    EXPECT_TRUE(dc->getSmoothing());
    EXPECT_EQ(dc->getBltFx(), fx.get());
}

TEST(ComponentTransform, DefaultsLeaveColourSmoothingAndFontAlone)
{
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setColor(0.1f, 0.2f, 0.3f);
    dc->setColorMode(engine::COLORMODE_ADD);
    dc->setSmoothing(true);
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setColor(0.9f, 0.9f, 0.9f);
    t->applyDrawState(dc);
    EXPECT_FLOAT_EQ(dc->getColor().red, 0.1f);
    EXPECT_EQ(dc->getColorMode(), engine::COLORMODE_ADD);
    EXPECT_TRUE(dc->getSmoothing()); // a component cannot switch it off
    EXPECT_EQ(dc->getFont(), nullptr);
}

TEST(ComponentTransform, SetColorWithThreeChannelsKeepsAlpha)
{
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setColor(engine::Color(0, 0, 0, 0.25f));
    t->setColor(0.5f, 0.6f, 0.7f);
    EXPECT_FLOAT_EQ(t->getColor().green, 0.6f);
    EXPECT_FLOAT_EQ(t->getColor().alpha, 0.25f);
}

TEST(ComponentTransform, UpdateSetsTheAbsolutePositionFromTheOrigin)
{
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setPosition(3, 4);
    engine::UpdateContext ctx;
    ctx.origin.set(100, 200);
    t->update(&ctx);
    EXPECT_EQ(t->getAbsolutePosition(), Vector2<float>(103, 204));
}

TEST(ComponentTransform, GlobalToLocalWalksTheAncestorsBelowTheRoot)
{
    RefPtr<Container> root = new Container;
    root->setPosition(1000, 1000); // the root converts nothing
    RefPtr<Container> mid = new Container;
    mid->setPosition(100, 50);
    RefPtr<TestComponent> leaf = new TestComponent("leaf");
    leaf->setPosition(10, 5);
    root->addChild(mid);
    mid->addChild(leaf);

    Vector2<float> p(150, 80);
    leaf->globalToParent(p);
    EXPECT_EQ(p, Vector2<float>(50, 30));
    p.set(150, 80);
    leaf->globalToLocal(p);
    EXPECT_EQ(p, Vector2<float>(40, 25));
    p.set(150, 80);
    root->globalToLocal(p);
    EXPECT_EQ(p, Vector2<float>(150, 80));
}

TEST(ComponentHitTest, BoundsAreHalfOpenAndThePointStays)
{
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setMouseEnabled(true);
    t->setPosition(10, 10);
    t->setLocalRect(0, 0, 20, 10);
    t->updateBounds();
    const struct {
        float x, y;
        bool hit;
    } cases[] = { { 10, 10, true }, { 29.9f, 19.9f, true }, { 30, 15, false }, { 15, 20, false },
        { 9.9f, 15, false } };
    for (const auto& k : cases) {
        Vector2<float> p(k.x, k.y);
        EXPECT_EQ(t->hitTest(MOUSE, p) != nullptr, k.hit) << k.x << "," << k.y;
        EXPECT_EQ(p, Vector2<float>(k.x, k.y));
    }
    Vector2<float> p(15, 15);
    EXPECT_EQ(t->hitTest(DRAW, p), nullptr); // the bit asked for is missing
}

// Logs the order in which an event form emits and calls its hooks.
class HookLog : public TestComponent {
public:
    using Component::onLeftDown;
    using Component::onMouseExit;
    using Component::onMouseMove;
    HookLog()
        : TestComponent("hooks")
    {
    }
    void onLeftDown() override { log.push_back("leftDown()"); }
    void onLeftDown(const Vector2<float>& p) override
    {
        log.push_back("leftDown" + p.toString());
        Component::onLeftDown(p);
    }
    void onMouseMove(const Vector2<float>& p) override { log.push_back("move" + p.toString()); }
    void onMouseExit() override { log.push_back("exit()"); }
    std::vector<std::string> log;
};

class SignalLog : public sigslot::HasSlots {
public:
    explicit SignalLog(std::vector<std::string>* l)
        : log(l)
    {
    }
    void slot(const engine::MouseEvent&) { log->push_back("signal"); }
    std::vector<std::string>* log;
};

TEST(ComponentMouse, EventFormEmitsBeforeTheHooks)
{
    RefPtr<HookLog> c = new HookLog;
    SignalLog s(&c->log);
    c->m_leftDownSignal.connect(&s, &SignalLog::slot);
    c->m_mouseMoveSignal.connect(&s, &SignalLog::slot);
    c->m_mouseExitSignal.connect(&s, &SignalLog::slot);
    engine::MouseEvent e;
    e.target = c;
    e.position.set(3, 4);
    c->onLeftDown(e);
    c->onMouseMove(e);
    c->onMouseExit(e);
    const std::vector<std::string> expected
        = { "signal", "leftDown(3.00,4.00)", "leftDown()", "signal", "move(3.00,4.00)", "signal", "exit()" };
    EXPECT_EQ(c->log, expected);
}

TEST(ComponentMouse, EachEventFormEmitsItsOwnSignal)
{
    RefPtr<TestComponent> c = new TestComponent("c");
    testsupport::MouseRecorder rec;
    rec.listen(c);
    engine::MouseEvent e;
    e.target = c;
    e.buttons = 3;
    c->onLeftDown(e);
    c->onLeftUp(e);
    c->onRightDown(e);
    c->onRightUp(e);
    c->onMouseMove(e);
    c->onMouseEnter(e);
    c->onMouseExit(e);
    const std::vector<std::string> expected = { "leftDown c (0.00,0.00) 3", "leftUp c (0.00,0.00) 3",
        "rightDown c (0.00,0.00) 3", "rightUp c (0.00,0.00) 3", "move c (0.00,0.00) 3",
        "enter c (0.00,0.00) 3", "exit c (0.00,0.00) 3" };
    EXPECT_EQ(rec.log, expected);
}

// A modifier that logs its runs and can run code inside them.
class TestModifier : public engine::Object, public engine::Modifier {
public:
    TestModifier(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    ~TestModifier() override { m_log->push_back("~" + m_name); }
    void modify(engine::UpdateContext*, Component* c) override
    {
        m_log->push_back(m_name);
        if (action)
            action(c);
    }
    std::function<void(Component*)> action;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

TEST(ComponentModifiers, HeldOnceRunInOrderAndReleased)
{
    std::vector<std::string> log;
    RefPtr<TestComponent> c = new TestComponent("c");
    RefPtr<TestModifier> m1 = new TestModifier("m1", &log);
    RefPtr<TestModifier> m2 = new TestModifier("m2", &log);
    c->addModifier(m1);
    c->addModifier(m2);
    c->addModifier(m1);
    EXPECT_EQ(c->getModifiers().size(), 2u);
    EXPECT_EQ(m1->getRefCount(), 2);
    EXPECT_EQ(c->getFlags(), MODS);
    engine::UpdateContext ctx;
    c->update(&ctx);
    EXPECT_EQ(log, (std::vector<std::string> { "m1", "m2" }));

    c->removeModifier(m1);
    EXPECT_EQ(m1->getRefCount(), 1);
    EXPECT_EQ(c->getFlags(), MODS); // the flags stay
    c->clearModifiers();
    EXPECT_EQ(m2->getRefCount(), 1);
    EXPECT_TRUE(c->getModifiers().empty());
}

TEST(ComponentModifiers, ChangesDuringTheRunKeepTheWalkValid)
{
    struct Case {
        const char* what;
        std::function<void(Component*, TestModifier*, TestModifier*, std::vector<std::string>*)> firstAction;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "removes itself: the next still runs, the removed one lives to the end of its run",
            [](Component* c, TestModifier* m1, TestModifier*, std::vector<std::string>*) {
                c->removeModifier(m1);
            },
            { "m1", "~m1", "m2" } },
        { "removes the next: it does not run",
            [](Component* c, TestModifier*, TestModifier* m2, std::vector<std::string>*) {
                c->removeModifier(m2);
            },
            { "m1", "~m2" } },
        { "clears the list",
            [](Component* c, TestModifier*, TestModifier*, std::vector<std::string>*) {
                c->clearModifiers();
            },
            { "m1", "~m2", "~m1" } },
        { "adds a modifier: it runs after the others",
            [](Component* c, TestModifier*, TestModifier*, std::vector<std::string>* log) {
                c->addModifier(new TestModifier("m3", log));
            },
            { "m1", "m2", "m3" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> log;
        RefPtr<TestComponent> c = new TestComponent("c");
        // Held only by the component, so a release during the run would free them.
        auto* m1 = new TestModifier("m1", &log);
        auto* m2 = new TestModifier("m2", &log);
        c->addModifier(m1);
        c->addModifier(m2);
        bool fired = false;
        m1->action = [&, m1, m2](Component* comp) {
            if (!fired) {
                fired = true;
                k.firstAction(comp, m1, m2, &log);
            }
        };
        engine::UpdateContext ctx;
        c->update(&ctx);
        EXPECT_EQ(log, k.expected);
        c = nullptr;
    }
}

TEST(ComponentLifecycle, ParentLinkHoldsAReference)
{
    RefPtr<Container> parent = new Container;
    TestComponent* child = new TestComponent("child");
    parent->addChild(child);
    EXPECT_EQ(child->getRefCount(), 1);
    EXPECT_EQ(child->getParent(), parent.get());
    std::vector<std::string> log;
    child->addModifier(new TestModifier("m", &log));
    parent->removeChild(child); // destroys it, and it releases its modifier
    EXPECT_EQ(log, std::vector<std::string> { "~m" });
}

TEST(ComponentRegistry, NamesRegisterAndMove)
{
    testsupport::TestEngine eng;
    RefPtr<TestComponent> first = new TestComponent("first");
    RefPtr<TestComponent> second = new TestComponent("second");
    first->setName("ok");
    second->setName("ok");
    EXPECT_EQ(eng.findComponent("ok"), first.get());
    first = nullptr;
    EXPECT_EQ(eng.findComponent("ok"), second.get());
    second->setName("other");
    EXPECT_EQ(eng.findComponent("ok"), nullptr);
    EXPECT_EQ(eng.findComponent("other"), second.get());
    second->setName("");
    EXPECT_EQ(eng.findComponent("other"), nullptr);
    EXPECT_EQ(second->getName(), "");
}

TEST(ComponentDump, OneLineThroughTheDebugOutput)
{
    testsupport::TestEngine eng;
    RefPtr<TestComponent> t = new TestComponent("t");
    t->setFlags(DRAW | engine::COMPONENT_NEEDS_UPDATE);
    t->setLocalRect(-1.5f, 0, 2.25f, 3);
    t->updateBounds();
    t->dump(2);
    EXPECT_EQ(eng.debug(),
        "\t\t<Component name=\"[unknown]\" DELETE visible=\"true\" flags=\"11\" refCount=\"1\" "
        "bounds=\"(-1.50,0.00),(2.25,3.00)\" />\n");
    eng.clearOutput();
    t->setName("100% %s");
    t->clearFlags(engine::COMPONENT_NEEDS_UPDATE);
    t->setVisible(false);
    t->dump(0);
    EXPECT_EQ(eng.debug(),
        "<Component name=\"100% %s\"  visible=\"false\" flags=\"1\" refCount=\"1\" "
        "bounds=\"(-1.50,0.00),(2.25,3.00)\" />\n");
}

} // namespace
