// A small screen built from the real components and driven only through the
// engine's signals, the way the frame loop drives it: updates, mouse events
// in window pixels and a draw into a recording context.

#include "Korvo/ClipPane.h"
#include "Korvo/Image.h"
#include "Korvo/ListBox.h"
#include "Korvo/Scene.h"
#include "Korvo/SimpleText.h"
#include "Korvo/Table.h"
#include "Korvo/UpdateContext.h"

#include "support/RecordingDrawContext.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;
using testsupport::RecordingDrawContext;
using testsupport::RecordingSoundHandle;
using Log = std::vector<std::string>;
using Op = RecordingDrawContext::Op;

std::string num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string pair(double a, double b)
{
    return "(" + num(a) + "," + num(b) + ")";
}

std::string quad(double a, double b, double c, double d)
{
    return "(" + num(a) + "," + num(b) + "," + num(c) + "," + num(d) + ")";
}

std::string rgb(const Color& c)
{
    return "rgb(" + num(c.red) + "," + num(c.green) + "," + num(c.blue) + ")";
}

// Every call as one line in scene pixels: images with their clip, fills and
// texts with their colour.
class FrameRecorder : public RecordingDrawContext {
public:
    using RecordingDrawContext::drawText;
    void drawText(const char* text, float x, float y) override
    {
        sync();
        const engine::DrawState& s = currentState();
        lines.push_back(std::string("text ") + text + " at " + pair(s.position.x + x, s.position.y + y) + " "
            + rgb(s.color));
    }
    void sync()
    {
        for (; m_seen < calls().size(); ++m_seen) {
            const Call& c = calls()[m_seen];
            const engine::Rect<int>& r = c.rect;
            const Vector2<float>& p = c.state.position;
            std::string line;
            if (c.op == Op::Image) {
                const engine::Rect<int>& clip = c.state.clip;
                line = "image " + num(r.right - r.left) + "x" + num(r.bottom - r.top) + " at "
                    + pair(p.x + c.at.x, p.y + c.at.y) + " clip "
                    + quad(clip.left, clip.top, clip.right, clip.bottom);
            } else if (c.op == Op::FillRect) {
                line = "fill " + quad(p.x + r.left, p.y + r.top, p.x + r.right, p.y + r.bottom) + " "
                    + rgb(c.state.color);
            } else {
                line = "other";
            }
            lines.push_back(line);
        }
    }
    Log lines;

private:
    size_t m_seen = 0;
};

// "<signal> <name> (x,y) <buttons>" for every mouse signal of the components
// it listens to.
class SignalLog : public sigslot::HasSlots {
public:
    void listen(engine::Component* c)
    {
        c->m_leftDownSignal.connect(this, &SignalLog::leftDown);
        c->m_leftUpSignal.connect(this, &SignalLog::leftUp);
        c->m_mouseMoveSignal.connect(this, &SignalLog::move);
        c->m_mouseEnterSignal.connect(this, &SignalLog::enter);
        c->m_mouseExitSignal.connect(this, &SignalLog::exit);
    }
    void leftDown(const engine::MouseEvent& e) { record("leftDown", e); }
    void leftUp(const engine::MouseEvent& e) { record("leftUp", e); }
    void move(const engine::MouseEvent& e) { record("move", e); }
    void enter(const engine::MouseEvent& e) { record("enter", e); }
    void exit(const engine::MouseEvent& e) { record("exit", e); }
    void selected(int row) { log.push_back("selected " + std::to_string(row)); }

    Log log;

private:
    void record(const char* what, const engine::MouseEvent& e)
    {
        log.push_back(std::string(what) + " " + (e.target ? e.target->getName() : "null") + " "
            + e.position.toString() + " " + std::to_string(e.buttons));
    }
};

class TableRows : public engine::TableModel {
public:
    int getRowCount() override { return 5; }
    std::string getCellText(int row, const std::string& column) override
    {
        return column + std::to_string(row);
    }
    bool isReady() override { return true; }
    std::string getStatusText() override { return "Loading"; }
    int getHighlightRow() override { return 3; }
};

class Rows : public engine::ListModel {
public:
    int getRowCount() override { return 3; }
    std::string getRowText(int row) override { return names[row]; }
    const char* names[3] = { "red", "green", "blue" };
};

// scene
//   panel: container at (100, 50)
//     bg: image 200 x 120 at (0, 0)
//     pane: clip pane at (10, 10) with rectangle (0, 0, 80, 40)
//       icon: mouse-enabled image 40 x 40 at (60, 0), half outside the pane
//     label: "Hi" centred both ways at (100, 130), below the background
//   list: list box 100 x 60 at (400, 50), three rows of 20
//   table: columns name (60, left) and score (40, right), 2 of 5 rows
//          visible, at (400, 200); the model highlights row 3
// The font is 20 high and has no glyphs: every character is 10 wide.
class SceneIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sound.addSound("hover");
        sound.addSound("click");
        eng.setSoundSystem(&sound);
        eng.addImage("bg.png", 200, 120);
        eng.addImage("icon.png", 40, 40);
        font = new testsupport::TestFont(nullptr, 20, 10);

        scene = new engine::Scene;
        panel = new engine::Container;
        panel->setPosition(100, 50);
        scene->addChild(panel);

        auto* bg = new engine::Image(eng.getImage("bg.png"));
        bg->setName("bg");
        panel->addChild(bg);

        auto* pane = new engine::ClipPane;
        pane->setPosition(10, 10);
        pane->setRect(0, 0, 80, 40);
        panel->addChild(pane);
        icon = new engine::Image(eng.getImage("icon.png"));
        icon->setName("icon");
        icon->setPosition(60, 0);
        icon->setMouseEnabled(true);
        pane->addChild(icon);
        signals.listen(icon);

        auto* label = new engine::SimpleText;
        label->setFont(font);
        label->setText("Hi");
        label->setHorizontalAlignment(engine::ALIGN_CENTER);
        label->setVerticalAlignment(engine::ALIGN_CENTER);
        label->setPosition(100, 130);
        panel->addChild(label);

        list = new engine::ListBox;
        list->setName("list");
        list->setPosition(400, 50);
        list->setSize(100, 60);
        list->setFont(font);
        list->setModel(new Rows);
        list->setSounds("hover", "click");
        list->m_selectionSignal.connect(&signals, &SignalLog::selected);
        scene->addChild(list);
        signals.listen(list);

        auto* table = new engine::Table;
        table->addColumn();
        table->setColumnTitle(0, "name");
        table->setColumnWidth(0, 60);
        table->addColumn();
        table->setColumnTitle(1, "score");
        table->setColumnWidth(1, 40);
        table->setColumnAlignment(1, engine::ALIGN_RIGHT);
        table->setVisibleRowCount(2);
        table->setPosition(400, 200);
        table->setFont(font);
        table->setBackgroundColor(Color(0, 0, 1));
        table->setTextColor(Color(0, 1, 0));
        table->setSelectionBackgroundColor(Color(1, 0, 0));
        table->setSelectionTextColor(Color(1, 0, 1));
        table->setModel(new TableRows);
        scene->addChild(table);

        for (RecordingSoundHandle* h : sound.handles())
            (h->name == "hover" ? hover : select) = h;
        ASSERT_NE(hover, nullptr);
        ASSERT_NE(select, nullptr);

        scene->enableInput();
        frame();
    }
    void TearDown() override
    {
        panel = nullptr;
        icon = nullptr;
        list = nullptr;
        scene = nullptr;
        for (RecordingSoundHandle* h : std::vector<RecordingSoundHandle*>(sound.handles()))
            h->destroy();
        eng.setSoundSystem(nullptr);
    }

    void frame()
    {
        engine::UpdateContext ctx;
        ctx.dt = 0.02f;
        eng.m_updateSignal.emit(&ctx);
    }
    void move(int x, int y) { eng.m_mouseMoveSignal.emit(Vector2<int>(x, y)); }
    void click(int x, int y)
    {
        eng.m_leftDownSignal.emit(Vector2<int>(x, y));
        eng.m_leftUpSignal.emit(Vector2<int>(x, y));
    }
    Log draw()
    {
        RefPtr<FrameRecorder> dc = new FrameRecorder;
        eng.m_drawSignal.emit(dc.get());
        dc->sync();
        return dc->lines;
    }

    testsupport::TestEngine eng;
    testsupport::RecordingSoundSystem sound;
    RecordingSoundHandle* hover = nullptr;
    RecordingSoundHandle* select = nullptr;
    RefPtr<testsupport::TestFont> font;
    RefPtr<engine::Scene> scene;
    RefPtr<engine::Container> panel;
    RefPtr<engine::Image> icon;
    RefPtr<engine::ListBox> list;
    SignalLog signals;
};

TEST_F(SceneIntegrationTest, ClippedImageIsHitOnlyInsideItsPane)
{
    move(180, 70); // the icon's visible half
    EXPECT_EQ(signals.log, (Log { "enter icon (70.00,10.00) 0", "move icon (70.00,10.00) 0" }));
    EXPECT_EQ(scene->getHoverTarget(), icon.get());

    signals.log.clear();
    move(200, 70); // still on the icon, but outside the pane
    ASSERT_EQ(signals.log.size(), 1u);
    EXPECT_EQ(signals.log[0].rfind("exit icon ", 0), 0u) << signals.log[0];
    EXPECT_EQ(scene->getHoverTarget(), nullptr);

    signals.log.clear();
    click(200, 70);
    move(250, 150); // the background and the label take no mouse
    EXPECT_TRUE(signals.log.empty());
}

TEST_F(SceneIntegrationTest, ListBoxHighlightsAndSelectsThroughTheScene)
{
    move(450, 75); // row 1
    move(460, 78); // still row 1
    move(450, 95); // row 2
    EXPECT_EQ(list->getHighlightRow(), 2);
    EXPECT_EQ(hover->plays, 2);
    click(450, 95); // selects row 2
    click(455, 99); // the same row again
    EXPECT_EQ(list->getSelection(), 2);
    EXPECT_EQ(select->plays, 1);
    move(450, 55); // row 0
    EXPECT_EQ(hover->plays, 3);
    // The box's own forms of down and move emit no component signals.
    EXPECT_EQ(signals.log,
        (Log { "enter list (450.00,75.00) 0", "selected 2", "leftUp list (450.00,95.00) 0",
            "leftUp list (455.00,99.00) 0" }));

    signals.log.clear();
    move(450, 300); // off the box, over the table, which takes no mouse
    EXPECT_TRUE(signals.log.empty()) << "the box's exit emits no signal either";
    EXPECT_EQ(list->getHighlightRow(), -1);
    EXPECT_EQ(hover->plays, 3);
    EXPECT_EQ(scene->getHoverTarget(), nullptr);
}

TEST_F(SceneIntegrationTest, FrameDrawsTheTreeInOrderInScenePixels)
{
    move(450, 95);
    click(450, 95); // row 2 selected
    move(450, 55); // row 0 highlighted
    frame();

    const std::string white = "rgb(1,1,1)";
    EXPECT_EQ(draw(),
        (Log {
            "image 200x120 at (100,50) clip (0,0,640,480)",
            "image 40x40 at (170,60) clip (110,60,190,100)",
            // SimpleText draws at its position; the context aligns it.
            "text Hi at (200,180) rgb(0,0,0)",
            // List box: background, then every row; the selected one on its band.
            "fill (400,50,500,110) rgb(0,0,0)",
            "text red at (400,50) rgb(1,1,0)",
            "text green at (400,70) " + white,
            "fill (400,90,500,110) " + white,
            "text blue at (400,90) rgb(0,0,0)",
            // Table: the highlight row 3 is the last of the two visible rows.
            "fill (400,200,500,240) rgb(0,0,1)",
            "text name2 at (400,200) rgb(0,1,0)",
            "text score2 at (500,200) rgb(0,1,0)",
            "fill (400,220,500,240) rgb(1,0,0)",
            "text name3 at (400,220) rgb(1,0,1)",
            "text score3 at (500,220) rgb(1,0,1)",
        }));
}

TEST_F(SceneIntegrationTest, LabelAlignmentAndBoundsReachTheContext)
{
    // The label's box, 20 x 20 centred on (100, 130), reaches below the
    // background and so into the panel's bounds.
    const engine::Rect<float>& b = panel->getBounds();
    EXPECT_EQ(b.left, 100.0f);
    EXPECT_EQ(b.top, 50.0f);
    EXPECT_EQ(b.right, 300.0f);
    EXPECT_EQ(b.bottom, 190.0f);

    struct Probe : FrameRecorder {
        using FrameRecorder::drawText;
        void drawText(const char* text, float x, float y) override
        {
            const engine::DrawState& s = currentState();
            aligns.push_back(std::string(text) + " "
                + std::to_string(s.getField(engine::DrawState::HALIGN_MASK, engine::DrawState::HALIGN_SHIFT))
                + std::to_string(
                    s.getField(engine::DrawState::VALIGN_MASK, engine::DrawState::VALIGN_SHIFT)));
            FrameRecorder::drawText(text, x, y);
        }
        Log aligns;
    };
    RefPtr<Probe> dc = new Probe;
    eng.m_drawSignal.emit(dc.get());
    ASSERT_FALSE(dc->aligns.empty());
    EXPECT_EQ(dc->aligns.front(), "Hi 11");
    EXPECT_EQ(dc->aligns.back().substr(0, 8), "score3 2") << "the right-aligned column";
}

} // namespace
