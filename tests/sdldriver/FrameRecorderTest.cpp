// What the frame recorder tells apart between two frames: the boxes a
// change damages, and a frame whose pictures changed after it drew them.

#include "Korvo/sdldriver/FrameRecorder.h"
#include "Korvo/sdldriver/FrameDamage.h"

#include "Korvo/Color.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/SDLDrawContext.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using sdldriver::EngineSurface;
using sdldriver::FrameDamage;
using sdldriver::FrameRecorder;
using sdldriver::SDLDrawContext;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Pictures {
    RefPtr<EngineSurface> a = make(16, 16);
    RefPtr<EngineSurface> b = make(24, 8);

    static RefPtr<EngineSurface> make(int w, int h)
    {
        RefPtr<EngineSurface> s = new EngineSurface;
        s->allocate(w, h);
        s->fill(engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
        return s;
    }
};

using Scene = std::function<void(FrameRecorder&, Pictures&)>;

// The damage between a first and a second frame, as the set of marked cells
// given by one pixel of each: "x,y" of the cells' corners.
std::string damageBetween(Pictures& pictures, const Scene& first, const Scene& second)
{
    RefPtr<FrameRecorder> before = new FrameRecorder(kWidth, kHeight);
    first(*before, pictures);
    RefPtr<FrameRecorder> now = new FrameRecorder(kWidth, kHeight);
    second(*now, pictures);
    FrameDamage damage;
    damage.reset(kWidth, kHeight);
    damage.compare(before->getOps(), now->getOps());
    damage.build();
    std::string cells;
    for (int cy = 0; cy * FrameDamage::kCell < kHeight; ++cy)
        for (int cx = 0; cx * FrameDamage::kCell < kWidth; ++cx)
            if (damage.isMarked(cx, cy))
                cells += std::to_string(cx * FrameDamage::kCell) + ","
                    + std::to_string(cy * FrameDamage::kCell) + " ";
    return cells;
}

Scene at(float ax, float ay)
{
    return [ax, ay](FrameRecorder& dc, Pictures& p) {
        dc.drawImage(p.b.get(), 100.0f, 100.0f);
        dc.drawImage(p.a.get(), ax, ay);
    };
}

TEST(FrameRecorder, AChangeDamagesItsOldAndNewBoxesAndNothingElse)
{
    Pictures p;
    // Unchanged: nothing.
    EXPECT_EQ(damageBetween(p, at(40, 40), at(40, 40)), "");
    // Moved by 32 pixels: the old box (40..56 plus the margin) and the new
    // one (72..88 plus the margin), rows 38..58; the other picture not.
    const std::string moved = damageBetween(p, at(40, 40), at(72, 40));
    EXPECT_EQ(moved,
        "32,32 40,32 48,32 56,32 64,32 72,32 80,32 88,32 "
        "32,40 40,40 48,40 56,40 64,40 72,40 80,40 88,40 "
        "32,48 40,48 48,48 56,48 64,48 72,48 80,48 88,48 "
        "32,56 40,56 48,56 56,56 64,56 72,56 80,56 88,56 ")
        << "the boxes with their margins: 38..58 and 70..90";
    // The same place with its pixels changed between the frames.
    const std::string repainted = damageBetween(p, at(40, 40), [](FrameRecorder& dc, Pictures& q) {
        q.a->fill(engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
        dc.drawImage(q.b.get(), 100.0f, 100.0f);
        dc.drawImage(q.a.get(), 40.0f, 40.0f);
    });
    EXPECT_EQ(repainted,
        "32,32 40,32 48,32 56,32 32,40 40,40 48,40 56,40 32,48 40,48 48,48 56,48 32,56 40,56 48,56 56,56 ");
}

TEST(FrameRecorder, TwoOverlappingPicturesSwappedInOrderDamageTheirOverlap)
{
    Pictures p;
    auto order = [](bool aFirst) {
        return [aFirst](FrameRecorder& dc, Pictures& q) {
            if (aFirst)
                dc.drawImage(q.a.get(), 10.0f, 10.0f);
            dc.drawImage(q.b.get(), 14.0f, 12.0f);
            if (!aFirst)
                dc.drawImage(q.a.get(), 10.0f, 10.0f);
        };
    };
    EXPECT_NE(damageBetween(p, order(true), order(false)).find("16,16"), std::string::npos);
}

// The same picture drawn at each place, in order.
Scene places(std::vector<std::pair<float, float>> list)
{
    return [list](FrameRecorder& dc, Pictures& p) {
        for (const auto& [x, y] : list)
            dc.drawImage(p.a.get(), x, y);
    };
}

TEST(FrameRecorder, AnOperationAddedOrDroppedDamagesOnlyItsOwnBox)
{
    Pictures p;
    // Twice at 10,10: the second drawing is an operation of its own.
    const std::vector<std::pair<float, float>> before = { { 10, 10 }, { 10, 10 }, { 40, 40 }, { 100, 80 } };
    const struct {
        const char* what;
        std::vector<std::pair<float, float>> now;
        std::pair<float, float> changed;
    } cases[] = {
        { "added first", { { 70, 20 }, { 10, 10 }, { 10, 10 }, { 40, 40 }, { 100, 80 } }, { 70, 20 } },
        { "added last", { { 10, 10 }, { 10, 10 }, { 40, 40 }, { 100, 80 }, { 130, 20 } }, { 130, 20 } },
        { "dropped in the middle", { { 10, 10 }, { 10, 10 }, { 100, 80 } }, { 40, 40 } },
        { "one of two equal ones dropped", { { 10, 10 }, { 40, 40 }, { 100, 80 } }, { 10, 10 } },
        { "moved to the end", { { 10, 10 }, { 10, 10 }, { 100, 80 }, { 40, 40 } }, { 40, 40 } },
    };
    for (const auto& c : cases) {
        const std::string alone = damageBetween(p, places({}), places({ c.changed }));
        ASSERT_FALSE(alone.empty()) << c.what;
        EXPECT_EQ(damageBetween(p, places(before), places(c.now)), alone) << c.what;
    }
}

TEST(FrameRecorder, APictureDrawnIntoAfterItWasRecordedMakesTheFrameStale)
{
    Pictures p;
    RefPtr<FrameRecorder> frame = new FrameRecorder(kWidth, kHeight);
    frame->drawImage(p.a.get(), 0.0f, 0.0f);
    EXPECT_FALSE(frame->isStale());
    // Read by a blit: still the same picture.
    p.a->LockForReading(engine::Rect<int>(0, 0, 4, 4));
    p.a->Unlock();
    EXPECT_FALSE(frame->isStale());
    p.a->fill(engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(frame->isStale());
}

// Watched, the recording copies a picture the scene changes after drawing
// it: its first use draws the copy (the old pixels), its second the picture
// itself, and the frame is not stale. A watch ends with its scope.
TEST(FrameRecorder, AWatchedRecordingKeepsAPictureAsItWasDrawn)
{
    Pictures p;
    const sdldriver::Pixel orange = p.a->Lock()->pixels[0];
    p.a->Unlock();
    p.a->setPivot(1, 2);
    RefPtr<FrameRecorder> frame = new FrameRecorder(kWidth, kHeight);
    {
        FrameRecorder::Watch watch(*frame);
        frame->drawImage(p.a.get(), 0.0f, 0.0f);
        p.a->fill(engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
        frame->drawImage(p.a.get(), 20.0f, 0.0f);
    }
    EXPECT_FALSE(frame->isStale());
    const std::vector<FrameRecorder::Op>& ops = frame->getOps();
    ASSERT_EQ(ops.size(), 2u);
    ASSERT_NE(ops[0].surface.get(), p.a.get());
    EXPECT_EQ(ops[0].stamp, ops[0].surface->getContentStamp());
    EXPECT_EQ(ops[0].surface->getPivot().y, 2);
    EXPECT_EQ(ops[0].surface->Lock()->pixels[0], orange);
    ops[0].surface->Unlock();
    EXPECT_EQ(ops[1].surface.get(), p.a.get());

    p.a->fill(engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(frame->isStale());
}

// What can touch no pixel of the target after the clip (images, unturned)
// or the target alone (turned images, outlines, fills, lines, circles) is
// no operation; what touches one pixel is.
TEST(FrameRecorder, OnlyWhatCanReachTheTargetIsRecorded)
{
    Pictures p;
    using Draw = std::function<void(FrameRecorder&)>;
    const engine::Rect<int> cell(40, 40, 60, 60);
    const struct {
        const char* what;
        Draw draw;
        size_t ops;
    } cases[] = {
        { "an image beside the clip",
            [&](FrameRecorder& dc) {
                dc.setClipRect(cell);
                dc.drawImage(p.a.get(), 70.0f, 40.0f);
            },
            0 },
        { "an image touching the clip",
            [&](FrameRecorder& dc) {
                dc.setClipRect(cell);
                dc.drawImage(p.a.get(), 59.0f, 40.0f);
            },
            1 },
        { "an image in an empty clip",
            [&](FrameRecorder& dc) {
                dc.setClipRect(engine::Rect<int>());
                dc.drawImage(p.a.get(), 40.0f, 40.0f);
            },
            0 },
        { "a turned image off the target",
            [&](FrameRecorder& dc) {
                dc.rotate(0.5f);
                dc.drawImage(p.a.get(), -60.0f, 10.0f);
            },
            0 },
        { "a turned image beside the clip",
            [&](FrameRecorder& dc) {
                dc.setClipRect(cell);
                dc.rotate(0.5f);
                dc.drawImage(p.a.get(), 70.0f, 40.0f);
            },
            1 },
        { "a fill off the target",
            [&](FrameRecorder& dc) { dc.fillRect(engine::Rect<int>(200, 0, 240, 10)); }, 0 },
        { "an outline off the target",
            [&](FrameRecorder& dc) { dc.drawRect(engine::Rect<int>(0, -40, 10, -10)); }, 0 },
        { "a line off the target",
            [&](FrameRecorder& dc) {
                dc.drawLine({ -50.0f, -50.0f }, { -10.0f, 200.0f });
            },
            0 },
        { "a circle off the target",
            [&](FrameRecorder& dc) {
                dc.drawCircle({ 300.0f, 50.0f }, 20.0f);
            },
            0 },
        { "a circle reaching into it",
            [&](FrameRecorder& dc) {
                dc.drawCircle({ 170.0f, 50.0f }, 20.0f);
            },
            1 },
    };
    for (const auto& c : cases) {
        RefPtr<FrameRecorder> frame = new FrameRecorder(kWidth, kHeight);
        c.draw(*frame);
        EXPECT_EQ(frame->getOps().size(), c.ops) << c.what;
    }
}

// A line of a mebibyte clipped to a cell of 40 pixels, aligned so that its
// start, its middle or its end shows: only the glyphs that can reach the
// cell become operations. A shorter line shows that the recording draws
// what the text draws.
TEST(FrameRecorder, TextOutsideItsClipRecordsNothing)
{
    RefPtr<EngineSurface> glyphs = Pictures::make(5, 4);
    RefPtr<testsupport::TestFont> font = new testsupport::TestFont(glyphs.get(), 4, 3);
    font->setGlyph('I', 0, 2, 1, engine::Rect<int>(0, 0, 2, 4)); // advance 3
    font->setGlyph('L', 1, 3, 0, engine::Rect<int>(2, 0, 5, 4)); // advance 4
    const auto line = [](size_t length) {
        std::string text(length, 'I');
        for (size_t i = 0; i < text.size(); i += 3)
            text[i] = 'L';
        return text;
    };
    const std::string mebibyte = line(1 << 20);
    const std::string shorter = line(1 << 12);
    const engine::Rect<int> cell(40, 30, 80, 34);
    // Every glyph whose box, two pixels wider on each side, meets the cell:
    // at most 2 + 40 + 2 pixels and a glyph's width over the narrowest
    // advance, and one more.
    const size_t visible = (2 + 40 + 2 + 3) / 3 + 1;
    const auto scene = [&](engine::DrawContext& dc, const std::string& text, int align, float x) {
        dc.setFont(font.get());
        dc.setColorMode(engine::COLORMODE_ADD);
        dc.setColor(0.0f, 1.0f, 0.0f);
        dc.setClipRect(cell);
        dc.setHorizontalAlignment(align);
        dc.drawText(text.c_str(), x, 30.0f);
    };
    const struct {
        const char* shows;
        int align;
        float x;
    } cases[] = {
        { "the start", engine::ALIGN_LEFT, 41.0f },
        { "the middle", engine::ALIGN_CENTER, 60.0f },
        { "the end", engine::ALIGN_RIGHT, 79.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        RefPtr<FrameRecorder> frame = new FrameRecorder(kWidth, kHeight);
        scene(*frame, mebibyte, c.align, c.x);
        EXPECT_GT(frame->getOps().size(), 5u);
        EXPECT_LE(frame->getOps().size(), visible);

        frame = new FrameRecorder(kWidth, kHeight);
        scene(*frame, shorter, c.align, c.x);
        EXPECT_LE(frame->getOps().size(), visible);
        RefPtr<EngineSurface> drawn = Pictures::make(kWidth, kHeight);
        RefPtr<SDLDrawContext> direct = new SDLDrawContext(drawn.get());
        scene(*direct, shorter, c.align, c.x);
        RefPtr<EngineSurface> replayed = Pictures::make(kWidth, kHeight);
        RefPtr<SDLDrawContext> replay = new SDLDrawContext(replayed.get());
        for (const FrameRecorder::Op& op : frame->getOps())
            FrameRecorder::replay(op, replay.get(), nullptr);
        const sdldriver::Pixel* a = drawn->Lock()->pixels;
        const sdldriver::Pixel* b = replayed->Lock()->pixels;
        int differ = 0;
        int text = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            differ += a[i] != b[i];
            text += a[i] != a[0];
        }
        drawn->Unlock();
        replayed->Unlock();
        EXPECT_EQ(differ, 0);
        EXPECT_GT(text, 40) << "the cell shows text";
    }
}

} // namespace
