#include "Korvo/Container.h"
#include "Korvo/ClipPane.h"
#include "Korvo/UpdateContext.h"

#include "support/RecordingDrawContext.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::ClipPane;
using engine::Component;
using engine::Container;
using engine::Rect;
using engine::Vector2;
using testsupport::RecordingDrawContext;
using testsupport::TestComponent;
using Log = std::vector<std::string>;

constexpr uint32_t DRAW = engine::COMPONENT_DRAWABLE;
constexpr uint32_t MOUSE = engine::COMPONENT_MOUSE;
constexpr uint32_t MODS = engine::COMPONENT_MODIFIERS;
constexpr uint32_t REMOVE = engine::COMPONENT_NEEDS_UPDATE;

// A container with n leaves "c0".."c(n-1)" that update, draw and take the
// mouse, each with the local rectangle (0, 0, 10, 10) at the origin.
struct Row {
    explicit Row(int n)
    {
        for (int i = 0; i < n; ++i)
            add("c" + std::to_string(i));
    }
    TestComponent* add(const std::string& label)
    {
        auto* c = new TestComponent(label, &log);
        c->setFlags(DRAW | MODS | MOUSE);
        c->setLocalRect(0, 0, 10, 10);
        box->addChild(c);
        return c;
    }
    TestComponent* child(size_t i) const { return static_cast<TestComponent*>(box->getChildren()[i]); }
    Log labels() const
    {
        Log out;
        for (Component* c : box->getChildren())
            out.push_back(static_cast<TestComponent*>(c)->label());
        return out;
    }
    Log log;
    RefPtr<Container> box = new Container;
};

TEST(Container, DrawsInOrderInsidePushedStates)
{
    Row row(3);
    row.child(1)->setVisible(false);
    row.child(2)->setPosition(5, 7);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setPosition(100, 100);
    row.box->draw(dc);
    EXPECT_EQ(row.log, (Log { "draw c0", "draw c2" }));
    EXPECT_EQ(row.child(2)->drawnAt.back(), Vector2<float>(105, 107));
    EXPECT_EQ(dc->currentState().position, Vector2<float>(100, 100)); // popped again
}

TEST(Container, SkipsChildrenWhoseWordsDoNotAsk)
{
    Log log;
    RefPtr<Container> box = new Container;
    RefPtr<TestComponent> idle = new TestComponent("idle", &log);
    box->addChild(idle);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    engine::UpdateContext ctx;
    box->draw(dc);
    box->update(&ctx);
    box->updateBounds();
    Vector2<float> p(0, 0);
    EXPECT_EQ(box->hitTest(0xff, p), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST(Container, UpdateRemovesFinishedChildrenInTheSamePass)
{
    Row row(3);
    TestComponent* c0 = row.child(0);
    c0->onUpdate = [](TestComponent* c) { c->setFlags(REMOVE); };
    const RefPtr<TestComponent> keep = c0;
    engine::UpdateContext ctx;
    row.box->update(&ctx);
    EXPECT_EQ(row.log, (Log { "update c0", "update c1", "update c2" }));
    EXPECT_EQ(row.labels(), (Log { "c1", "c2" }));
    EXPECT_EQ(c0->getParent(), nullptr);
    EXPECT_EQ(c0->getFlags() & REMOVE, 0u);
    EXPECT_EQ(keep->getRefCount(), 1);
}

TEST(Container, FinishedChildGetsOneLastUpdateEvenWithoutModifiers)
{
    Row row(2);
    row.child(1)->clearFlags(MODS);
    row.child(1)->setFlags(REMOVE);
    engine::UpdateContext ctx;
    row.box->update(&ctx);
    EXPECT_EQ(row.log, (Log { "update c0", "update c1" }));
    EXPECT_EQ(row.labels(), (Log { "c0" }));
    EXPECT_EQ(row.box->getAggregateFlags() & REMOVE, 0u);
}

TEST(Container, UpdatePassesTheOriginDown)
{
    RefPtr<Container> outer = new Container;
    outer->setPosition(100, 10);
    RefPtr<Container> inner = new Container;
    inner->setPosition(20, 2);
    RefPtr<TestComponent> leaf = new TestComponent("leaf");
    leaf->setPosition(3, 1);
    leaf->setFlags(MODS);
    outer->addChild(inner);
    inner->addChild(leaf);
    engine::UpdateContext ctx;
    ctx.origin.set(1000, 1000);
    outer->update(&ctx);
    EXPECT_EQ(leaf->getAbsolutePosition(), Vector2<float>(1123, 1013));
    EXPECT_EQ(inner->getAbsolutePosition(), Vector2<float>(1120, 1012));
    EXPECT_EQ(ctx.origin, Vector2<float>(1000, 1000));

    // Scales place the children as drawing does: at their position times
    // every scale above them.
    outer->setScale(2);
    inner->setScale(3, 1);
    outer->update(&ctx);
    EXPECT_EQ(inner->getAbsolutePosition(), Vector2<float>(1140, 1014));
    EXPECT_EQ(leaf->getAbsolutePosition(), Vector2<float>(1158, 1016));
    EXPECT_EQ(ctx.origin, Vector2<float>(1000, 1000));
    EXPECT_EQ(ctx.scale, Vector2<float>(1, 1));
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->translate(1000, 1000);
    leaf->setFlags(DRAW);
    dc->pushState();
    outer->applyDrawState(dc);
    outer->draw(dc);
    dc->popState();
    ASSERT_EQ(leaf->drawnAt.size(), 1u);
    EXPECT_EQ(leaf->drawnAt[0], leaf->getAbsolutePosition());
}

// Code run by child c2 during a pass changes the list. Every child that is
// still in the list is visited once, nothing freed is touched (the suite runs
// under AddressSanitizer), and the list ends as expected. Forward passes
// visit children appended on the way; the hit test walks backward, so they
// lie behind it. The update pass never updates a child twice.
TEST(Container, ChangesDuringAPassNeitherCrashNorSkip)
{
    struct Case {
        const char* what;
        std::function<void(Row&, TestComponent* self)> act;
        Log update, draw, hit;
        Log after;
    };
    const Log all = { "c0", "c1", "c2", "c3", "c4" };
    const Log reversed = { "c4", "c3", "c2", "c1", "c0" };
    const Case cases[] = {
        { "removes an earlier sibling", [](Row& r, TestComponent*) { r.box->removeChild(r.child(0)); }, all,
            all, { "c4", "c3", "c2", "c1" }, { "c1", "c2", "c3", "c4" } },
        { "removes the next sibling", [](Row& r, TestComponent*) { r.box->removeChild(r.child(3)); },
            { "c0", "c1", "c2", "c4" }, { "c0", "c1", "c2", "c4" }, reversed, { "c0", "c1", "c2", "c4" } },
        { "removes itself", [](Row& r, TestComponent* self) { r.box->removeChild(self); }, all, all, reversed,
            { "c0", "c1", "c3", "c4" } },
        { "removes itself and both neighbours",
            [](Row& r, TestComponent* self) {
                r.box->removeChild(r.child(1));
                r.box->removeChild(self);
                r.box->removeChild(r.child(1));
            },
            { "c0", "c1", "c2", "c4" }, { "c0", "c1", "c2", "c4" }, { "c4", "c3", "c2", "c0" },
            { "c0", "c4" } },
        { "adds a child", [](Row& r, TestComponent*) { r.add("new"); },
            { "c0", "c1", "c2", "c3", "c4", "new" }, { "c0", "c1", "c2", "c3", "c4", "new" }, reversed,
            { "c0", "c1", "c2", "c3", "c4", "new" } },
        { "removes every child", [](Row& r, TestComponent*) { r.box->removeAllChildren(); },
            { "c0", "c1", "c2" }, { "c0", "c1", "c2" }, { "c4", "c3", "c2" }, {} },
        { "removes every child and adds one",
            [](Row& r, TestComponent*) {
                r.box->removeAllChildren();
                r.add("new");
            },
            { "c0", "c1", "c2", "new" }, { "c0", "c1", "c2", "new" }, { "c4", "c3", "c2" }, { "new" } },
        { "moves itself to the end",
            [](Row& r, TestComponent* self) {
                const RefPtr<TestComponent> hold = self;
                r.box->removeChild(self);
                r.box->addChild(self);
            },
            all, { "c0", "c1", "c2", "c3", "c4", "c2" }, reversed, { "c0", "c1", "c3", "c4", "c2" } },
    };

    for (const Case& k : cases) {
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(std::string(k.what)
                + (pass == 0        ? " in update"
                        : pass == 1 ? " in draw"
                                    : " in hit test"));
            Row row(5);
            Log visited;
            bool done = false;
            const std::function<void(TestComponent*)> visit = [&](TestComponent* self) {
                visited.push_back(self->label());
                if (self->label() == "c2" && !done) {
                    done = true;
                    k.act(row, self);
                    // Children the action added report their visits too.
                    for (Component* c : row.box->getChildren()) {
                        auto* t = static_cast<TestComponent*>(c);
                        if (!t->onUpdate)
                            t->onUpdate = t->onDraw = t->onHitTest = visit;
                    }
                }
            };
            for (size_t i = 0; i < 5; ++i)
                row.child(i)->onUpdate = row.child(i)->onDraw = row.child(i)->onHitTest = visit;

            if (pass == 0) {
                engine::UpdateContext ctx;
                row.box->update(&ctx);
                EXPECT_EQ(visited, k.update);
            } else if (pass == 1) {
                RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
                row.box->draw(dc);
                EXPECT_EQ(visited, k.draw);
            } else {
                row.box->setRect(-100, -100, 100, 100);
                row.box->updateBounds();
                Vector2<float> p(50, 50); // inside the box, outside every child
                EXPECT_EQ(row.box->hitTest(MOUSE, p), nullptr);
                EXPECT_EQ(visited, k.hit);
            }
            EXPECT_EQ(row.labels(), k.after);
        }
    }
}

TEST(Container, HitTestAsksTheLastChildFirstAndMovesThePoint)
{
    Row row(2);
    row.box->setPosition(100, 100);
    row.child(1)->setPosition(5, 0);
    row.box->updateBounds();
    Vector2<float> p(107, 103);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), row.child(1)); // both contain it; c1 is on top
    EXPECT_EQ(p, Vector2<float>(7, 3));
    p.set(103, 103);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), row.child(0));
    EXPECT_EQ(p, Vector2<float>(3, 3)); // restored after c1 said no
}

TEST(Container, ContainerIsItsOwnTargetOnlyWithItsOwnMouseBit)
{
    Row row(1);
    row.box->setRect(0, 0, 100, 100);
    row.box->updateBounds();
    Vector2<float> p(50, 50);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), nullptr); // inside, but only its child takes the mouse
    p.set(5, 5);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), row.child(0));
    row.box->setMouseEnabled(true);
    p.set(50, 50);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), row.box.get());
    EXPECT_EQ(p, Vector2<float>(50, 50)); // in its own coordinates
    row.box->setMask(engine::COMPONENT_MASK_MOUSE);
    p.set(5, 5);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), nullptr);
}

TEST(Container, BoundsEncloseTheOwnRectangleAndTheChildren)
{
    struct Case {
        const char* what;
        Vector2<float> position, scale;
        Rect<float> rect, child;
        Rect<float> expected;
    };
    const Case cases[] = {
        { "the origin and the child", { 100, 100 }, { 1, 1 }, {}, { 10, 10, 20, 20 },
            { 100, 100, 120, 120 } },
        { "scaled", { 100, 100 }, { 2, 2 }, {}, { 10, 10, 20, 20 }, { 100, 100, 140, 140 } },
        { "mirrored and normalised", { 100, 100 }, { -1, 1 }, {}, { 10, 10, 20, 20 }, { 80, 100, 100, 120 } },
        { "own rectangle", { 0, 0 }, { 1, 1 }, { -5, -5, 5, 5 }, { 10, 10, 20, 20 }, { -5, -5, 20, 20 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RefPtr<Container> box = new Container;
        box->setPosition(k.position);
        box->setScale(k.scale.x, k.scale.y);
        box->setRect(k.rect.left, k.rect.top, k.rect.right, k.rect.bottom);
        auto* child = new TestComponent("child");
        child->setVisible(false); // hidden children count as well
        child->setLocalRect(k.child.left, k.child.top, k.child.right, k.child.bottom);
        box->addChild(child);
        EXPECT_NE(box->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        box->updateBounds();
        const Rect<float>& b = box->getBounds();
        EXPECT_EQ(b.left, k.expected.left);
        EXPECT_EQ(b.top, k.expected.top);
        EXPECT_EQ(b.right, k.expected.right);
        EXPECT_EQ(b.bottom, k.expected.bottom);
        EXPECT_EQ(box->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        EXPECT_EQ(child->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    }
}

// The hit test undoes what drawing does: a child is placed at its position
// times the container's scale and keeps its origin whatever the rotation, so
// it is hit where it is drawn.
TEST(Container, HitTestFollowsScaleAndRotationAsDrawn)
{
    RefPtr<Container> root = new Container;
    auto* turned = new Container;
    turned->setPosition(100, 50);
    turned->setScale(2, 3);
    turned->setRotation(0.7f);
    auto* leaf = new TestComponent("leaf");
    leaf->setMouseEnabled(true);
    leaf->setFlags(DRAW);
    leaf->setPosition(10, 5);
    leaf->setLocalRect(0, 0, 10, 10);
    root->addChild(turned);
    turned->addChild(leaf);
    root->updateBounds();

    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    root->draw(dc);
    ASSERT_EQ(leaf->drawnAt.size(), 1u);
    // Drawn from (120, 65), 20 x 30 pixels (the leaf's box at scale 2, 3).
    EXPECT_EQ(leaf->drawnAt[0], Vector2<float>(120, 65));

    const struct {
        float x, y;
        bool hit;
        Vector2<float> local;
    } cases[] = {
        { 121, 66, true, { 10.5f, 5.33333349f } },
        { 139, 94, true, { 19.5f, 14.666667f } },
        { 141, 70, false, { 0, 0 } },
        { 115, 70, false, { 0, 0 } },
        { 125, 96, false, { 0, 0 } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        Vector2<float> p(k.x, k.y);
        Component* hit = root->hitTest(MOUSE, p);
        EXPECT_EQ(hit, k.hit ? leaf : nullptr);
        if (k.hit) {
            EXPECT_FLOAT_EQ(p.x, k.local.x);
            EXPECT_FLOAT_EQ(p.y, k.local.y);
        }
    }
    Vector2<float> q(121, 66);
    leaf->globalToParent(q);
    EXPECT_FLOAT_EQ(q.x, 10.5f);
}

TEST(Container, ZeroScaleHitsNothingInside)
{
    Row row(1);
    row.box->setRect(-10, -10, 10, 10);
    row.box->updateBounds();
    row.box->setScale(0, 1); // bounds not recomputed yet
    Vector2<float> p(5, 5);
    EXPECT_EQ(row.box->hitTest(MOUSE, p), nullptr);
}

TEST(Container, AddingTwiceOrRemovingAStrangerDoesNothing)
{
    Row row(1);
    TestComponent* c0 = row.child(0);
    row.box->addChild(c0);
    EXPECT_EQ(row.box->getChildren().size(), 1u);
    EXPECT_EQ(c0->getRefCount(), 1);
    RefPtr<TestComponent> stranger = new TestComponent("s");
    row.box->removeChild(stranger);
    EXPECT_EQ(stranger->getRefCount(), 1);
    EXPECT_EQ(row.box->getChildren().size(), 1u);
}

// Records the add and remove hooks with the list size they see.
class HookedContainer : public Container {
public:
    void onChildAdded(Component*) override { log.push_back("added " + std::to_string(m_children.size())); }
    void onChildRemoved(Component* c) override
    {
        log.push_back("removed " + std::to_string(m_children.size()) + " parent "
            + (c->getParent() == this ? "set" : "clear"));
    }
    Log log;
};

TEST(Container, HooksSeeTheChildInTheList)
{
    RefPtr<HookedContainer> box = new HookedContainer;
    box->addChild(new TestComponent("a"));
    box->addChild(new TestComponent("b"));
    box->removeChild(box->getChildren()[0]);
    box->removeAllChildren();
    EXPECT_EQ(box->log, (Log { "added 1", "added 2", "removed 2 parent set", "removed 1 parent set" }));
    EXPECT_TRUE(box->getChildren().empty());
}

TEST(Container, DestructionReleasesTheChildren)
{
    RefPtr<TestComponent> kept = new TestComponent("kept");
    {
        RefPtr<Container> box = new Container;
        box->addChild(kept);
        box->addChild(new TestComponent("dropped"));
        EXPECT_EQ(kept->getRefCount(), 2);
    }
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(kept->getParent(), nullptr);
}

TEST(Container, DumpNestsTheChildren)
{
    testsupport::TestEngine eng;
    RefPtr<Container> box = new Container;
    box->setName("box");
    box->addChild(new TestComponent("a"));
    box->updateBounds();
    box->dump(1);
    EXPECT_EQ(eng.debug(),
        "\t<Container name=\"box\"  visible=\"false\" flags=\"0\" refCount=\"1\" "
        "bounds=\"(0.00,0.00),(0.00,0.00)\" />\n"
        "\t\t<Component name=\"[unknown]\"  visible=\"false\" flags=\"0\" refCount=\"1\" "
        "bounds=\"(0.00,0.00),(0.00,0.00)\" />\n"
        "\t</Container >\n");
}

TEST(ClipPane, ClipsItsChildrenInScenePixels)
{
    RefPtr<Container> root = new Container;
    auto* outer = new Container;
    outer->setPosition(100, 20);
    auto* pane = new ClipPane;
    pane->setRect(0, 0, 50, 50);
    auto* leaf = new TestComponent("leaf");
    leaf->setFlags(DRAW | MOUSE);
    leaf->setLocalRect(0, 0, 200, 200);
    root->addChild(outer);
    outer->addChild(pane);
    pane->addChild(leaf);
    EXPECT_EQ(pane->getClassName(), "Container");
    EXPECT_EQ(pane->getFlags() & MODS, 0u);
    EXPECT_NE(root->getAggregateFlags() & MODS, 0u); // the pane receives updates

    engine::UpdateContext ctx;
    root->update(&ctx);
    root->updateBounds();
    const Rect<int>& clip = pane->getClipRect();
    EXPECT_EQ(clip.left, 100);
    EXPECT_EQ(clip.top, 20);
    EXPECT_EQ(clip.right, 150);
    EXPECT_EQ(clip.bottom, 70);
    // The children stay out of the pane's bounds ...
    EXPECT_EQ(pane->getBounds().right, 50.0f);
    // ... but their own are current.
    EXPECT_EQ(leaf->getBounds().right, 200.0f);
    EXPECT_EQ(root->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);

    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setClipRect(Rect<int>(0, 0, 10, 10)); // replaced, not intersected
    auto* image = new TestComponent("probe");
    image->setFlags(DRAW);
    image->onDraw = [&](TestComponent*) {
        const Rect<int>& c = dc->getClipRect();
        EXPECT_EQ(c.left, 100);
        EXPECT_EQ(c.right, 150);
    };
    pane->addChild(image);
    root->draw(dc);
    EXPECT_EQ(image->drawnAt.size(), 1u);

    Vector2<float> inside(120, 30);
    EXPECT_EQ(root->hitTest(MOUSE, inside), leaf);
    Vector2<float> outside(160, 30);
    EXPECT_EQ(root->hitTest(MOUSE, outside), nullptr);
}

// Under a scaled parent the clip follows the pane as drawn.
TEST(ClipPane, ClipsInScenePixelsUnderAScaledParent)
{
    RefPtr<Container> root = new Container;
    auto* outer = new Container;
    outer->setPosition(100, 20);
    outer->setScale(2);
    auto* pane = new ClipPane;
    pane->setPosition(5, 5);
    pane->setRect(0, 0, 50, 25);
    auto* leaf = new TestComponent("leaf");
    leaf->setFlags(DRAW | MOUSE);
    leaf->setLocalRect(0, 0, 200, 200);
    root->addChild(outer);
    outer->addChild(pane);
    pane->addChild(leaf);
    engine::UpdateContext ctx;
    root->update(&ctx);
    root->updateBounds();
    const Rect<int>& clip = pane->getClipRect();
    EXPECT_EQ(clip.left, 110);
    EXPECT_EQ(clip.top, 30);
    EXPECT_EQ(clip.right, 210);
    EXPECT_EQ(clip.bottom, 80);

    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    root->draw(dc);
    ASSERT_EQ(leaf->drawnAt.size(), 1u);
    EXPECT_EQ(leaf->drawnAt[0], Vector2<float>(110, 30));
    // Hit inside the clip's far corner, not past it.
    Vector2<float> inside(209, 79);
    EXPECT_EQ(root->hitTest(MOUSE, inside), leaf);
    Vector2<float> outside(211, 79);
    EXPECT_EQ(root->hitTest(MOUSE, outside), nullptr);
}

TEST(ClipPane, KeepsFollowingItsPositionAfterChildrenLeave)
{
    RefPtr<Container> root = new Container;
    auto* pane = new ClipPane;
    pane->setRect(0, 0, 50, 50);
    root->addChild(pane);
    auto* child = new TestComponent("child");
    pane->addChild(child);
    pane->removeChild(child);
    EXPECT_NE(root->getAggregateFlags() & MODS, 0u);

    pane->setPosition(30, 40);
    engine::UpdateContext ctx;
    root->update(&ctx);
    root->updateBounds();
    EXPECT_EQ(pane->getClipRect().left, 30);
    EXPECT_EQ(pane->getClipRect().bottom, 90);
}

} // namespace
