#include "Korvo/ListBox.h"
#include "Korvo/Table.h"
#include "Korvo/UpdateContext.h"

#include "SimpleSound/ISoundHandleListener.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::ListBox;
using engine::MouseEvent;
using engine::Table;
using engine::Vector2;
using testsupport::RecordingDrawContext;
using testsupport::RecordingSoundHandle;
using testsupport::TestFont;
using Log = std::vector<std::string>;

// Rows from a vector; tells its list boxes when they change.
class VectorListModel : public engine::ListModel {
public:
    explicit VectorListModel(Log initial)
        : rows(std::move(initial))
    {
    }
    int getRowCount() override { return static_cast<int>(rows.size()); }
    std::string getRowText(int row) override { return rows.at(static_cast<size_t>(row)); }
    Log rows;
};

// Cells named "<title><row>".
class TestTableModel : public engine::TableModel {
public:
    int getRowCount() override { return rows; }
    std::string getCellText(int row, const std::string& column) override
    {
        EXPECT_GE(row, 0);
        EXPECT_LT(row, rows);
        return column + std::to_string(row);
    }
    bool isReady() override { return ready; }
    std::string getStatusText() override { return "Loading..."; }
    int getHighlightRow() override { return highlight; }
    int rows = 0;
    bool ready = true;
    int highlight = -1;
};

// Logs every text with where and in which state it was drawn.
class TextRecorder : public RecordingDrawContext {
public:
    using RecordingDrawContext::drawText;
    struct Text {
        std::string text;
        Vector2<float> at;
        engine::DrawState state;
    };
    void drawText(const char* text, float x, float y) override
    {
        texts.push_back(Text { text, Vector2<float>(x, y), currentState() });
    }
    Log strings() const
    {
        Log out;
        for (const Text& t : texts)
            out.push_back(t.text);
        return out;
    }
    std::vector<Text> texts;
};

bool sameColor(const Color& a, const Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

class Selections : public sigslot::HasSlots {
public:
    void selected(int row) { rows.push_back(row); }
    std::vector<int> rows;
};

class StopLog : public simplesound::ISoundHandleListener {
public:
    explicit StopLog(Log* l)
        : log(l)
    {
    }
    void onSoundStopped(simplesound::SoundHandle* h) override
    {
        log->push_back("stopped " + std::to_string(static_cast<RecordingSoundHandle*>(h)->id));
    }
    Log* log;
};

// A 200 x 100 list box at (100, 100) with a font of height 20 and three rows.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sound.addSound("hover");
        sound.addSound("click");
        eng.setSoundSystem(&sound);
        font = new TestFont(new testsupport::MemorySurface(4, 4), 20, 5);
        model = new VectorListModel({ "zero", "one", "two" });
        box = new ListBox;
        box->setPosition(100, 100);
        box->setSize(200, 100);
        box->setFont(font);
        box->setModel(model);
        box->updateBounds();
        box->m_selectionSignal.connect(&selections, &Selections::selected);
        box->setSounds("hover", "click");
        ASSERT_EQ(sound.handles().size(), 2u);
        for (RecordingSoundHandle* h : sound.handles())
            h->setListener(&stops);
        sound.log.clear();
    }
    void TearDown() override
    {
        box = nullptr;
        for (RecordingSoundHandle* h : std::vector<RecordingSoundHandle*>(sound.handles()))
            h->destroy();
        eng.setSoundSystem(nullptr);
    }

    MouseEvent at(float x, float y)
    {
        MouseEvent e;
        e.target = box;
        e.position.set(x, y);
        return e;
    }

    testsupport::TestEngine eng;
    testsupport::RecordingSoundSystem sound;
    StopLog stops { &sound.log };
    RefPtr<TestFont> font;
    RefPtr<VectorListModel> model;
    RefPtr<ListBox> box;
    Selections selections;
};

TEST_F(ListBoxTest, ClickSelectsTheRowUnderThePointerOnce)
{
    EXPECT_EQ(box->getSelection(), -1);
    box->onLeftDown(at(150, 145));
    EXPECT_EQ(box->getSelection(), 2);
    box->onLeftDown(at(250, 159)); // the same row again
    EXPECT_EQ(selections.rows, std::vector<int> { 2 });
    EXPECT_EQ(sound.log, (Log { "play 2" }));

    box->onLeftDown(at(150, 100));
    EXPECT_EQ(box->getSelection(), 0);
    // The select sound is still playing: it starts again from the top.
    EXPECT_EQ(sound.log, (Log { "play 2", "stopped 2", "play 2" }));
    EXPECT_EQ(selections.rows, (std::vector<int> { 2, 0 }));
}

TEST_F(ListBoxTest, ClicksOutsideTheRowsSelectNothingAndEmitNothing)
{
    const struct {
        float y;
        const char* what;
    } cases[] = { { 165, "below the last row" }, { 99.5f, "above the box" }, { 200, "on the bottom edge" } };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(box->rowAt(Vector2<float>(150, k.y)), -1);
        box->onLeftDown(at(150, k.y));
        EXPECT_EQ(box->getSelection(), -1);
    }
    // A click beside the rows drops an existing selection, without a signal.
    box->setSelection(1);
    box->onLeftDown(at(150, 170));
    EXPECT_EQ(box->getSelection(), -1);
    EXPECT_TRUE(selections.rows.empty());
    EXPECT_TRUE(sound.log.empty());
}

TEST_F(ListBoxTest, AHugeBoxAnswersNoRowBeyondTheInts)
{
    // Rows of 20 reaching far below the model's three: the point's row
    // number is beyond any int.
    box->setPosition(100, -1.0e11f);
    box->setSize(200, 2.0e11f);
    box->updateBounds();
    EXPECT_EQ(box->rowAt(Vector2<float>(150, 10)), -1);
    box->onLeftDown(at(150, 10));
    box->onMouseMove(at(150, 10));
    EXPECT_EQ(box->getSelection(), -1);
    EXPECT_EQ(box->getHighlightRow(), -1);
    EXPECT_TRUE(selections.rows.empty());
}

TEST_F(ListBoxTest, ASizeBeyondTheIntsDraws)
{
    // A layout may size a box so: the background goes to the draw context
    // at the limits, the rows as usual.
    for (const Vector2<float> size :
        { Vector2<float>(INFINITY, 3.0e10f), Vector2<float>(-3.0e10f, -INFINITY) }) {
        box->setSize(size.x, size.y);
        RefPtr<TextRecorder> dc = new TextRecorder;
        box->draw(dc);
        ASSERT_FALSE(dc->calls().empty());
        const engine::Rect<int>& background = dc->calls()[0].rect;
        EXPECT_EQ(background.right, size.x > 0 ? INT_MAX : INT_MIN);
        EXPECT_EQ(background.bottom, size.y > 0 ? INT_MAX : INT_MIN);
    }
}

TEST_F(ListBoxTest, HighlightFollowsTheMouseWithOneSoundPerRow)
{
    box->onMouseMove(at(150, 125)); // row 1
    box->onMouseMove(at(150, 145)); // row 2
    box->onMouseMove(at(160, 150)); // still row 2
    EXPECT_EQ(box->getHighlightRow(), 2);
    box->onMouseMove(at(160, 190)); // no row
    EXPECT_EQ(box->getHighlightRow(), -1);
    box->onMouseMove(at(150, 145)); // row 2 again
    box->onMouseExit(at(400, 400));
    EXPECT_EQ(box->getHighlightRow(), -1);
    EXPECT_EQ(sound.log, (Log { "play 1", "stopped 1", "play 1", "stopped 1", "play 1" }));
}

TEST_F(ListBoxTest, ItsOwnEventFormsEmitNoComponentSignals)
{
    testsupport::MouseRecorder rec;
    rec.listen(box);
    box->onLeftDown(at(150, 105));
    box->onMouseMove(at(150, 105));
    box->onMouseExit(at(150, 105));
    box->onLeftUp(at(150, 105)); // not overridden: the component's form
    EXPECT_EQ(rec.log, (Log { "leftUp Component (150.00,105.00) 0" }));
}

TEST_F(ListBoxTest, WithoutSoundsOrAModelNothingBreaks)
{
    RefPtr<ListBox> plain = new ListBox;
    plain->setSize(100, 100);
    plain->updateBounds();
    EXPECT_EQ(plain->getRowCount(), 0);
    EXPECT_EQ(plain->rowAt(Vector2<float>(5, 5)), -1);
    plain->setModel(model);
    // No font: rows of height 1.
    plain->onLeftDown(at(5, 1.5f));
    plain->onMouseMove(at(5, 2.5f));
    EXPECT_EQ(plain->getSelection(), 1);
    EXPECT_EQ(plain->getHighlightRow(), 2);
    EXPECT_TRUE(sound.log.empty());
}

TEST_F(ListBoxTest, VisibleRowsAreWholeFontHeights)
{
    EXPECT_EQ(box->getVisibleRowCount(), 5);
    box->setFont(new TestFont(nullptr, 30, 5));
    EXPECT_EQ(box->getVisibleRowCount(), 3);
    box->setFont(new TestFont(nullptr, 0, 5)); // a font of no height divides nothing by zero
    EXPECT_EQ(box->getVisibleRowCount(), 100);
    box->setFont(nullptr);
    EXPECT_EQ(box->getVisibleRowCount(), 100);
}

TEST_F(ListBoxTest, ModelChangesAndModelsDirtyTheBounds)
{
    EXPECT_EQ(box->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    EXPECT_EQ(box->getFlags(), engine::COMPONENT_DRAWABLE | engine::COMPONENT_MOUSE);
    model->rows.push_back("three");
    model->m_changedSignal.emit();
    EXPECT_NE(box->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    box->updateBounds();
    EXPECT_EQ(box->getBounds().right, 300.0f);
    EXPECT_EQ(box->getBounds().bottom, 200.0f);
    EXPECT_EQ(box->getRowCount(), 4);
    EXPECT_EQ(box->rowAt(Vector2<float>(150, 165)), 3);

    RefPtr<VectorListModel> other = new VectorListModel({ "x" });
    box->setModel(other);
    EXPECT_EQ(model->getRefCount(), 1);
    EXPECT_EQ(box->getRowCount(), 1);
    box->updateBounds();
    other->m_changedSignal.emit();
    EXPECT_NE(box->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
}

TEST_F(ListBoxTest, DrawsEveryRowInTheColoursOfItsState)
{
    const Color text(0.1f, 0.1f, 0.1f), highlight(0.2f, 0.2f, 0.2f), selBack(0.3f, 0.3f, 0.3f),
        selText(0.4f, 0.4f, 0.4f), selHighlight(0.5f, 0.5f, 0.5f), back(0.6f, 0.6f, 0.6f);
    box->setTextColor(text);
    box->setHighlightColor(highlight);
    box->setSelectionBackgroundColor(selBack);
    box->setSelectionTextColor(selText);
    box->setSelectionHighlightColor(selHighlight);
    box->setBackgroundColor(back);
    box->setIndent(7);
    model->rows = { "r0", "r1", "r2", "r3", "r4", "r5", "r6" }; // more than fit: all drawn
    box->setSelection(2);
    box->onMouseMove(at(150, 125)); // highlight row 1

    struct Case {
        int selection, highlight;
        std::vector<Color> expected; // text colours of rows 0..2
    };
    const Case cases[] = {
        { 2, 1, { text, highlight, selText } },
        { 1, 1, { text, selHighlight, text } },
    };
    for (const Case& k : cases) {
        box->setSelection(k.selection);
        RefPtr<TextRecorder> dc = new TextRecorder;
        dc->setFont(font);
        box->draw(dc);
        // The background, then the selected row's band.
        ASSERT_EQ(dc->calls().size(), 2u);
        EXPECT_EQ(dc->calls()[0].op, RecordingDrawContext::Op::FillRect);
        EXPECT_EQ(dc->calls()[0].rect.right, 200);
        EXPECT_EQ(dc->calls()[0].rect.bottom, 100);
        EXPECT_TRUE(sameColor(dc->calls()[0].state.color, back));
        const engine::Rect<int>& band = dc->calls()[1].rect;
        EXPECT_EQ(band.top, k.selection * 20);
        EXPECT_EQ(band.bottom, k.selection * 20 + 20);
        EXPECT_EQ(band.right, 200);
        EXPECT_TRUE(sameColor(dc->calls()[1].state.color, selBack));
        EXPECT_EQ(dc->calls()[1].state.getField(
                      engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT),
            static_cast<uint32_t>(engine::COLORMODE_NONE));

        ASSERT_EQ(dc->strings(), model->rows);
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            const TextRecorder::Text& t = dc->texts[static_cast<size_t>(r)];
            EXPECT_EQ(t.at, Vector2<float>(7, static_cast<float>(r * 20)));
            EXPECT_TRUE(sameColor(t.state.color, k.expected[static_cast<size_t>(r)]));
            EXPECT_EQ(t.state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT),
                static_cast<uint32_t>(engine::COLORMODE_ADD));
            EXPECT_EQ(t.state.getField(engine::DrawState::HALIGN_MASK, engine::DrawState::HALIGN_SHIFT),
                static_cast<uint32_t>(engine::ALIGN_LEFT));
        }
        EXPECT_EQ(dc->texts.back().at.y, 120.0f);
    }
}

TEST_F(ListBoxTest, WithoutAModelOnlyTheBackgroundIsDrawn)
{
    box->setModel(nullptr);
    RefPtr<TextRecorder> dc = new TextRecorder;
    box->draw(dc);
    EXPECT_EQ(dc->calls().size(), 1u);
    EXPECT_TRUE(dc->texts.empty());
}

// ---- tables ----

// Three columns of widths 50, 100 and 60, aligned left, centre and right.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = new Table;
        const char* titles[] = { "name", "score", "level" };
        const int widths[] = { 50, 100, 60 };
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(table->addColumn(), i);
            table->setColumnTitle(i, titles[i]);
            table->setColumnWidth(i, widths[i]);
            table->setColumnAlignment(i, i);
        }
        table->setVisibleRowCount(10);
        table->setPosition(20, 30);
        table->updateBounds();
        model = new TestTableModel;
        model->rows = 25;
    }

    void frame()
    {
        engine::UpdateContext ctx;
        table->update(&ctx);
    }

    Log drawn(int font = 12)
    {
        dc = new TextRecorder;
        if (font)
            dc->setFont(new TestFont(nullptr, font, 5));
        table->draw(dc);
        return dc->strings();
    }

    RefPtr<Table> table;
    RefPtr<TestTableModel> model;
    RefPtr<TextRecorder> dc;
};

TEST_F(TableTest, ColumnAnchorsAndBounds)
{
    const std::vector<Table::Column>& c = table->getColumns();
    EXPECT_EQ(c[0].x, 0.0f);
    EXPECT_EQ(c[1].x, 100.0f);
    EXPECT_EQ(c[2].x, 210.0f);
    EXPECT_EQ(table->getBounds().left, 20.0f);
    EXPECT_EQ(table->getBounds().getWidth(), 210.0f);
    EXPECT_EQ(table->getBounds().getHeight(), 100.0f); // 10 rows of the default 10 pixels
    table->setFont(new TestFont(nullptr, 16, 5));
    table->updateBounds();
    EXPECT_EQ(table->getBounds().getHeight(), 160.0f);
    EXPECT_EQ(table->getFlags(), engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
}

TEST_F(TableTest, OutOfRangeColumnsAreIgnored)
{
    table->setColumnWidth(5, 20);
    table->setColumnWidth(-1, 20);
    table->setColumnTitle(3, "x");
    table->setColumnAlignment(-2, 1);
    EXPECT_EQ(table->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    ASSERT_EQ(table->getColumns().size(), 3u);
    EXPECT_EQ(table->getColumns()[2].width, 60);
    EXPECT_EQ(table->getColumns()[2].title, "level");
}

TEST_F(TableTest, HighlightRowIsKeptInView)
{
    table->setModel(model);
    const struct {
        int highlight, first;
    } cases[] = { { 17, 8 }, { 4, 0 }, { -1, 0 }, { 24, 15 }, { 9, 0 }, { 10, 1 } };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.highlight);
        model->highlight = k.highlight;
        frame();
        EXPECT_EQ(table->getTopRow(), k.first);
        const Log texts = drawn();
        ASSERT_EQ(texts.size(), 30u);
        EXPECT_EQ(texts.front(), "name" + std::to_string(k.first));
        EXPECT_EQ(texts.back(), "level" + std::to_string(k.first + 9));
    }
}

TEST_F(TableTest, ScrollingStaysUntilTheHighlightChanges)
{
    table->setModel(model);
    model->highlight = 17;
    frame();
    table->setTopRow(3); // the screen scrolls
    frame();
    EXPECT_EQ(table->getTopRow(), 3);
    EXPECT_EQ(drawn().front(), "name3");
    table->setTopRow(40); // beyond the rows: the highlight is shown again
    frame();
    EXPECT_EQ(table->getTopRow(), 8);
    table->setTopRow(-5); // a bad top row asks the model for no row below 0
    EXPECT_EQ(drawn().front(), "name0");
}

TEST_F(TableTest, NotReadyModelIsLeftAloneAndShowsItsStatus)
{
    model->ready = false;
    model->highlight = 17;
    table->setModel(model);
    frame();
    EXPECT_EQ(table->getTopRow(), 0);
    EXPECT_EQ(drawn(), Log { "Loading..." });
    const TextRecorder::Text& t = dc->texts[0];
    EXPECT_EQ(t.at, Vector2<float>(105, 50));
    EXPECT_EQ(t.state.getField(engine::DrawState::HALIGN_MASK, engine::DrawState::HALIGN_SHIFT),
        static_cast<uint32_t>(engine::ALIGN_CENTER));
    EXPECT_EQ(t.state.getField(engine::DrawState::VALIGN_MASK, engine::DrawState::VALIGN_SHIFT),
        static_cast<uint32_t>(engine::ALIGN_CENTER));
    EXPECT_TRUE(sameColor(t.state.color, table->getTextColor()));
}

TEST_F(TableTest, WithoutAModelPlaceholderCellsShowTheLayout)
{
    table->setVisibleRowCount(2);
    table->updateBounds();
    EXPECT_EQ(
        drawn(), (Log { "Data(0,0)", "Data(0,1)", "Data(0,2)", "Data(1,0)", "Data(1,1)", "Data(1,2)" }));
    EXPECT_EQ(dc->texts[4].at, Vector2<float>(100, 12));
    EXPECT_EQ(dc->texts[5].state.getField(engine::DrawState::HALIGN_MASK, engine::DrawState::HALIGN_SHIFT),
        static_cast<uint32_t>(engine::ALIGN_RIGHT));
    // The background fill is drawn in a state of its own.
    ASSERT_EQ(dc->calls().size(), 1u);
    EXPECT_EQ(dc->calls()[0].rect.right, 210);
    EXPECT_EQ(dc->calls()[0].rect.bottom, 20);
}

TEST_F(TableTest, HighlightedRowHasItsBand)
{
    const Color text(0.1f, 0.2f, 0.3f), selText(0.4f, 0.5f, 0.6f), selBack(0.7f, 0.8f, 0.9f);
    table->setTextColor(text);
    table->setSelectionTextColor(selText);
    table->setSelectionBackgroundColor(selBack);
    table->setModel(model);
    model->highlight = 12;
    frame(); // rows 3..12
    drawn();
    ASSERT_EQ(dc->calls().size(), 2u);
    EXPECT_EQ(dc->calls()[1].rect.top, 9 * 12);
    EXPECT_EQ(dc->calls()[1].rect.bottom, 10 * 12);
    EXPECT_TRUE(sameColor(dc->calls()[1].state.color, selBack));
    EXPECT_TRUE(sameColor(dc->texts[0].state.color, text));
    EXPECT_TRUE(sameColor(dc->texts[27].state.color, selText));
    EXPECT_EQ(dc->texts[27].text, "name12");
    EXPECT_EQ(dc->texts[27].at.y, 108.0f);
}

// A table whose layout sets no colours must still be readable: its own
// background lets what lies behind show, its text keeps the font's colours,
// and the highlighted row's text stands out from its band.
TEST_F(TableTest, ItsOwnColoursKeepTheTextReadable)
{
    table->setModel(model);
    model->highlight = 2;
    frame();
    drawn();
    ASSERT_EQ(dc->calls().size(), 2u);
    EXPECT_EQ(dc->calls()[0].state.color.alpha, 0.0f) << "the background hides nothing";
    EXPECT_TRUE(sameColor(table->getTextColor(), Color(1.0f, 1.0f, 1.0f, 1.0f)));
    const Color band = dc->calls()[1].state.color;
    const Color text = dc->texts[6].state.color;
    ASSERT_EQ(dc->texts[6].text, "name2");
    EXPECT_LT(band.alpha, 0.5f) << "a band that still shows the table behind it";
    EXPECT_GT(std::abs(text.blue - band.blue) + std::abs(text.green - band.green), 0.5f)
        << "highlighted text in its band's colour";
}

TEST_F(TableTest, ModelsAreHeldOnce)
{
    table->setModel(model);
    EXPECT_EQ(model->getRefCount(), 2);
    EXPECT_EQ(table->getRowCount(), 25);
    RefPtr<TestTableModel> other = new TestTableModel;
    table->setModel(other);
    EXPECT_EQ(model->getRefCount(), 1);
    table->setModel(nullptr);
    EXPECT_EQ(other->getRefCount(), 1);
    EXPECT_EQ(table->getRowCount(), 0);
}

} // namespace
