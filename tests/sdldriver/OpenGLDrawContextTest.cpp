#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/MathConst.h"
#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/SDLDrawContext.h"

#include "sdldriver/GLFixture.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace {

using engine::Rect;
using sdldriver::OpenGLDrawContext;
using sdldriver::OpenGLSurface;
using sdldriver::Pixel;
using testgl::colorDistance;
using testgl::Frame;

const Pixel black(0, 0, 0, 255);
const Pixel white(255, 255, 255, 255);
const Pixel blue(255, 0, 0, 255);

Pixel rgb(int r, int g, int b)
{
    return Pixel(static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 255);
}

// Position-coded and opaque: red counts columns, green rows.
Pixel positionCode(int x, int y)
{
    return rgb(2 * x, 4 * y, 50);
}

class OpenGLDrawContextTest : public testgl::GLTest {
protected:
    void SetUp() override
    {
        testgl::GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dc = new OpenGLDrawContext(display);
    }
    void TearDown() override
    {
        dc = nullptr;
        testgl::GLTest::TearDown();
    }
    void fillFrame(const Pixel& p)
    {
        dc->pushState();
        dc->setColor(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1.0f);
        dc->fillRect(Rect<int>(0, 0, kWidth, kHeight));
        dc->popState();
    }

    RefPtr<OpenGLDrawContext> dc;
};

TEST_F(OpenGLDrawContextTest, HoldsItsTargetAndClipsToIt)
{
    EXPECT_EQ(dc->getTarget(), display);
    EXPECT_EQ(dc->getClipRect().right, kWidth);
    EXPECT_EQ(dc->getClipRect().bottom, kHeight);
}

TEST_F(OpenGLDrawContextTest, AlphaZeroLeavesTheFrameUntouched)
{
    fillFrame(blue);
    RefPtr<OpenGLSurface> image = makeSolid(16, 16, white);
    for (float alpha : { 0.0f, 1e-8f, -1e-8f }) {
        dc->setAlpha(alpha);
        dc->drawImage(image, 4, 4);
    }
    // The texture is made all the same.
    EXPECT_NE(image->getTexture(), 0u);
    EXPECT_EQ(frame().countDiffering(blue), 0);
}

TEST_F(OpenGLDrawContextTest, AnImageHalfOffTheTargetIsSampledFromItsVisiblePart)
{
    RefPtr<OpenGLSurface> image = makeSurface(100, 50, positionCode);
    dc->drawImage(image, -30, 0);
    const Frame f = frame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_LE(colorDistance(f.at(x, y), positionCode(x + 30, y)), 1) << x << "," << y;
}

TEST_F(OpenGLDrawContextTest, TheStateClipCutsImages)
{
    RefPtr<OpenGLSurface> image = makeSurface(kWidth, kHeight, positionCode);
    dc->setClipRect(Rect<int>(10, 5, 30, 20));
    dc->drawImage(image);
    const Frame f = frame();
    EXPECT_EQ(f.countDiffering(black), 20 * 15);
    EXPECT_LE(colorDistance(f.at(10, 5), positionCode(10, 5)), 1);
    EXPECT_LE(colorDistance(f.at(29, 19), positionCode(29, 19)), 1);
    EXPECT_EQ(f.at(30, 19), black);
    EXPECT_EQ(f.at(10, 20), black);

    // An image wholly outside the clip draws nothing.
    dc->drawImage(image, 40, 0);
    EXPECT_EQ(frame().countDiffering(black), 20 * 15);
}

TEST_F(OpenGLDrawContextTest, ANegativeScaleMirrorsAboutThePivot)
{
    RefPtr<OpenGLSurface> image
        = makeSurface(8, 4, [](int x, int y) { return rgb(20 * x + 10, 40 * y + 10, 0); });
    image->setPivotMode(engine::Surface::PIVOT_CENTER);
    dc->setPosition(20, 10);
    dc->setScale(-1, 1);
    dc->drawImage(image);
    const Frame f = frame();
    EXPECT_EQ(f.countDiffering(black), 32);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i)
            EXPECT_LE(colorDistance(f.at(16 + i, 8 + j), rgb(20 * (7 - i) + 10, 40 * j + 10, 0)), 1)
                << i << "," << j;
}

TEST_F(OpenGLDrawContextTest, TintAddsTheSignedColourAndClamps)
{
    struct Case {
        float r, g, b, alpha;
        Pixel expected;
    };
    const Case cases[] = {
        { 1, 1, 1, 1, white }, // to white
        { -1, -1, -1, 1, black }, // to black
        { 0.25f, -0.25f, 0, 1, rgb(192, 64, 128) }, { 1, 1, 1, 0.5f, rgb(128, 128, 128) }, // over black, half
    };
    RefPtr<OpenGLSurface> grey = makeSolid(8, 8, rgb(128, 128, 128));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " alpha " << c.alpha);
        fillFrame(black);
        dc->pushState();
        dc->setColorMode(engine::COLORMODE_TINT);
        dc->setColor(c.r, c.g, c.b);
        dc->setAlpha(c.alpha);
        dc->drawImage(grey, 4, 4);
        dc->popState();
        const Frame f = frame();
        EXPECT_LE(colorDistance(f.at(4, 4), c.expected), 2) << testing::PrintToString(f.at(4, 4));
        EXPECT_LE(colorDistance(f.at(11, 11), c.expected), 2);
        EXPECT_EQ(f.at(12, 12), black);
    }
}

TEST_F(OpenGLDrawContextTest, AdditiveColourTurnsWhiteGlyphsRed)
{
    // A white glyph image: 'I' is its first two columns, 'L' the next three.
    RefPtr<OpenGLSurface> glyphs = makeSolid(5, 4, white);
    glyphs->setAlphaMode(engine::Surface::ALPHA_BLEND, 0);
    RefPtr<testsupport::TestFont> font = new testsupport::TestFont(glyphs, 4, 3);
    font->setGlyph('I', 0, 2, 1, Rect<int>(0, 0, 2, 4));
    font->setGlyph('L', 0, 3, 1, Rect<int>(2, 0, 5, 4));
    dc->setFont(font);
    dc->setColorMode(engine::COLORMODE_ADD);
    dc->setColor(1, 0, 0);
    dc->setPosition(10, 10);
    dc->drawText("I L");
    const Frame f = frame();
    const Pixel red = rgb(255, 0, 0);
    EXPECT_EQ(f.at(10, 10), red);
    EXPECT_EQ(f.at(11, 13), red);
    EXPECT_EQ(f.at(12, 10), black);
    EXPECT_EQ(f.at(16, 10), red);
    EXPECT_EQ(f.at(18, 13), red);
    EXPECT_EQ(f.at(19, 10), black);
    EXPECT_EQ(f.countDiffering(black), 8 + 12);
}

TEST_F(OpenGLDrawContextTest, AlphaTestDrawsOnlyAboveTheThreshold)
{
    // Left half alpha 100, right half opaque.
    RefPtr<OpenGLSurface> image
        = makeSurface(8, 4, [](int x, int) { return Pixel(255, 255, 255, x < 4 ? 100 : 255); });
    struct Case {
        int threshold;
        bool leftDrawn;
        bool rightDrawn;
    };
    const Case cases[]
        = { { 128, false, true }, { 99, true, true }, { 100, false, true }, { 255, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold);
        fillFrame(blue);
        image->setAlphaMode(engine::Surface::ALPHA_TEST, static_cast<uint8_t>(c.threshold));
        dc->drawImage(image, 10, 10);
        const Frame f = frame();
        EXPECT_EQ(f.at(11, 11) != blue, c.leftDrawn);
        EXPECT_EQ(f.at(15, 11) != blue, c.rightDrawn);
        if (c.rightDrawn) {
            EXPECT_EQ(f.at(15, 11), white);
        }
    }
}

TEST_F(OpenGLDrawContextTest, RectanglesAreCutToTheTargetOnly)
{
    const Pixel green = rgb(0, 255, 0);
    dc->setColor(0, 1, 0, 1);
    dc->setPosition(5, 5);
    dc->setClipRect(Rect<int>(0, 0, 1, 1)); // not applied to shapes
    dc->drawRect(Rect<int>(10, 10, 20, 20));
    Frame f = frame();
    std::set<std::pair<int, int>> edges;
    for (int i = 15; i < 25; ++i) {
        edges.insert({ i, 15 });
        edges.insert({ i, 24 });
        edges.insert({ 15, i });
        edges.insert({ 24, i });
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(f.at(x, y), edges.count({ x, y }) ? green : black) << x << "," << y;

    fillFrame(black);
    dc->fillRect(Rect<int>(10, 10, 20, 20));
    f = frame();
    EXPECT_EQ(f.countDiffering(black), 100);
    EXPECT_EQ(f.at(15, 15), green);
    EXPECT_EQ(f.at(24, 24), green);

    fillFrame(black);
    dc->fillRect(Rect<int>(100, 100, 120, 120));
    dc->drawRect(Rect<int>(-40, -40, -20, -20));
    EXPECT_EQ(frame().countDiffering(black), 0);

    dc->setPosition(0, 0);
    dc->fillRect(Rect<int>(-5, -5, 5, 5));
    EXPECT_EQ(frame().countDiffering(black), 25);
}

TEST_F(OpenGLDrawContextTest, LinesTakeTheStateAlphaNotTheColourAlpha)
{
    dc->setColor(1, 1, 1, 0);
    dc->drawLine(engine::Vector2<float>(2, 30), engine::Vector2<float>(40, 30));
    const Frame f = frame();
    EXPECT_EQ(f.at(2, 30), white);
    EXPECT_EQ(f.at(39, 30), white);
    // The end point is not drawn, as in the software line.
    EXPECT_EQ(f.countDiffering(black), 38);
}

TEST_F(OpenGLDrawContextTest, TheWaveSqueezesTheImageInsideItsOutline)
{
    RefPtr<OpenGLSurface> image = makeSurface(32, 16, [](int x, int y) { return rgb(8 * x, 16 * y, 200); });
    dc->drawImage(image, 8, 8);
    const Frame plain = frame();

    fillFrame(black);
    dc->setBltFx(new engine::WaveFx(0.0f, 0.0f, 0.5f));
    dc->drawImage(image, 8, 8);
    const Frame still = frame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_LE(colorDistance(still.at(x, y), plain.at(x, y)), 1) << x << "," << y;

    fillFrame(black);
    dc->setBltFx(new engine::WaveFx(0.0f, 3.0f, 0.5f));
    dc->drawImage(image, 8, 8);
    const Frame waved = frame();
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 8 && x < 40 && y >= 8 && y < 24;
            if (!inside)
                ASSERT_EQ(waved.at(x, y), black) << x << "," << y;
            else
                changed += colorDistance(waved.at(x, y), plain.at(x, y)) > 1;
        }
    EXPECT_GT(changed, 32 * 16 / 4);
}

TEST_F(OpenGLDrawContextTest, RotationTurnsAboutThePivot)
{
    RefPtr<OpenGLSurface> image = makeSolid(4, 2, white);
    dc->setPosition(10, 10);
    dc->rotate(engine::PI / 2);
    dc->drawImage(image);
    // (x, y) of the image lands on (10 - y, 10 + x).
    const Frame f = frame();
    EXPECT_EQ(f.countDiffering(black), 8);
    for (int y = 10; y < 14; ++y)
        for (int x = 8; x < 10; ++x)
            EXPECT_EQ(f.at(x, y), white) << x << "," << y;
}

TEST_F(OpenGLDrawContextTest, CirclesDrawNothing)
{
    dc->setColor(1, 1, 1, 1);
    dc->drawCircle(engine::Vector2<float>(20, 20), 5);
    EXPECT_EQ(frame().countDiffering(black), 0);
}

// The state every operation must leave behind.
void expectSetupState(const char* after)
{
    SCOPED_TRACE(after);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    sdldriver::OpenGLImpl::activeTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    sdldriver::OpenGLImpl::activeTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLfloat color[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[1], 1.0f);
    EXPECT_EQ(color[2], 1.0f);
    EXPECT_EQ(color[3], 1.0f);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLDrawContextTest, EveryOperationRestoresTheGLState)
{
    RefPtr<OpenGLSurface> image = makeSurface(16, 8, positionCode);
    RefPtr<OpenGLSurface> tested = makeSolid(4, 4, white);
    tested->setAlphaMode(engine::Surface::ALPHA_TEST, 10);
    using Op = std::function<void(OpenGLDrawContext&)>;
    const std::pair<const char*, Op> ops[] = {
        { "plain image", [&](OpenGLDrawContext& c) { c.drawImage(image, 3, 3); } },
        { "tint",
            [&](OpenGLDrawContext& c) {
                c.setColorMode(engine::COLORMODE_TINT);
                c.setColor(0.5f, -0.5f, 0.2f);
                c.drawImage(image, 3, 3);
            } },
        { "additive colour",
            [&](OpenGLDrawContext& c) {
                c.setColorMode(engine::COLORMODE_ADD);
                c.setColor(0.5f, 0.5f, 0.2f);
                c.drawImage(image, 3, 3);
            } },
        { "alpha test", [&](OpenGLDrawContext& c) { c.drawImage(tested, 3, 3); } },
        { "wave",
            [&](OpenGLDrawContext& c) {
                c.setBltFx(new engine::WaveFx);
                c.drawImage(image, 3, 3);
            } },
        { "rotated, scaled, mirrored",
            [&](OpenGLDrawContext& c) {
                c.rotate(0.3f);
                c.setScale(-2, 1.5f);
                c.drawImage(image, 30, 20);
            } },
        { "clipped away", [&](OpenGLDrawContext& c) { c.drawImage(image, -100, 3); } },
        { "outline", [](OpenGLDrawContext& c) { c.drawRect(Rect<int>(1, 1, 20, 20)); } },
        { "fill", [](OpenGLDrawContext& c) { c.fillRect(Rect<int>(1, 1, 20, 20)); } },
        { "line",
            [](OpenGLDrawContext& c) {
                c.drawLine({ 1, 1 }, { 30, 20 });
            } },
    };
    expectSetupState("set-up");
    for (const auto& op : ops) {
        dc->pushState();
        dc->setAlpha(0.75f);
        op.second(*dc);
        dc->popState();
        expectSetupState(op.first);
    }
}

// The same small scene through the software and the OpenGL context.
struct Scene {
    RefPtr<OpenGLSurface> opaque;
    RefPtr<OpenGLSurface> blended;
    RefPtr<OpenGLSurface> tested;

    void draw(engine::DrawContext& c) const
    {
        c.setColor(0.2f, 0.3f, 0.4f, 1.0f);
        c.fillRect(Rect<int>(0, 0, 64, 48));
        c.drawImage(opaque, 2, 3);
        c.drawImage(blended, 20, 3);

        c.pushState();
        c.setAlpha(0.5f);
        c.drawImage(opaque, 40, 3);
        c.popState();

        c.pushState();
        c.setColorMode(engine::COLORMODE_TINT);
        c.setColor(0.3f, -0.2f, 0.1f);
        c.drawImage(opaque, 2, 18);
        c.setColorMode(engine::COLORMODE_ADD);
        c.setColor(1.0f, 0.5f, 0.25f);
        c.drawImage(blended, 20, 18);
        c.popState();

        c.drawImage(tested, 40, 18);

        c.pushState();
        opaque->setPivotMode(engine::Surface::PIVOT_CENTER);
        c.setPosition(10, 38);
        c.setScale(-1, 1);
        c.drawImage(opaque);
        opaque->setPivotMode(engine::Surface::PIVOT_TOPLEFT);
        c.popState();

        c.drawImage(blended, Rect<int>(2, 2, 14, 10), 56, 40); // cut by the target
        c.pushState();
        c.setClipRect(Rect<int>(24, 34, 34, 40));
        c.drawImage(opaque, 22, 32);
        c.popState();

        c.setColor(1.0f, 1.0f, 0.0f, 1.0f);
        c.drawRect(Rect<int>(36, 33, 50, 46));
        c.setColor(0.0f, 1.0f, 1.0f, 0.5f);
        c.fillRect(Rect<int>(38, 35, 44, 40));
        c.setColor(1.0f, 0.0f, 1.0f, 1.0f);
        c.drawLine({ 1, 47 }, { 60, 47 });
        c.drawLine({ 62, 1 }, { 62, 30 });
    }
};

TEST_F(OpenGLDrawContextTest, DrawsTheSameSceneAsTheSoftwareContext)
{
    Scene scene;
    scene.opaque
        = makeSurface(16, 12, [](int x, int y) { return rgb(15 * x + 10, 20 * y + 5, 200 - 8 * x); });
    scene.blended = makeSurface(16, 12, [](int x, int y) {
        return Pixel(static_cast<uint8_t>(90 + 5 * y), 220, static_cast<uint8_t>(12 * x),
            static_cast<uint8_t>(16 * x + 8 * y));
    });
    scene.blended->setAlphaMode(engine::Surface::ALPHA_BLEND, 0);
    scene.tested = makeSurface(16, 12, [](int x, int y) {
        return Pixel(30, 200, 250, static_cast<uint8_t>(((x / 2 + y / 2) % 2) ? 255 : 0));
    });
    scene.tested->setAlphaMode(engine::Surface::ALPHA_TEST, 128);

    // Off-screen drawing into a surface uses the software context.
    RefPtr<OpenGLSurface> target = static_cast<OpenGLSurface*>(engine->createSurface(kWidth, kHeight));
    RefPtr<engine::DrawContext> software = engine->createDrawContext(target);
    ASSERT_NE(dynamic_cast<sdldriver::SDLDrawContext*>(software.get()), nullptr);
    scene.draw(*software);
    sdldriver::LockInfo* lock = target->Lock();
    std::vector<Pixel> expected(lock->pixels, lock->pixels + kWidth * kHeight);
    target->Unlock();

    RefPtr<engine::DrawContext> gl = engine->createDrawContext(display);
    ASSERT_NE(dynamic_cast<OpenGLDrawContext*>(gl.get()), nullptr);
    scene.draw(*gl);
    const Frame f = frame();

    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Pixel& want = expected[static_cast<size_t>(y) * kWidth + x];
            if (colorDistance(f.at(x, y), want) > 3 && ++mismatches <= 10)
                ADD_FAILURE() << "at " << x << "," << y << ": software " << testing::PrintToString(want)
                              << ", OpenGL " << testing::PrintToString(f.at(x, y));
        }
    EXPECT_EQ(mismatches, 0);
}

// src over dst with GL's blend, in floats rounded to bytes.
Pixel over(const Pixel& src, float alpha, const Pixel& dst)
{
    const float a = src.a / 255.0f * alpha;
    auto mix = [a](int s, int d) { return static_cast<uint8_t>(std::lround(s * a + d * (1.0f - a))); };
    return Pixel(mix(src.b, dst.b), mix(src.g, dst.g), mix(src.r, dst.r), 255);
}

// A 40 x 36 picture of 3 x 3 coverage cells (the last column and row cut
// short): the top-left cell clear, the middle row opaque, the rest with
// see-through pixels. Drawn on whole pixels it is cut along its cells:
// every pixel must be what blending the whole picture gives, at full
// alpha (opaque cells copied) and at half alpha (all blended).
TEST_F(OpenGLDrawContextTest, UnscaledPicturesAreCutAlongTheirCoverageCellsWithoutChangingAPixel)
{
    const int cell = OpenGLSurface::kCoverageCell;
    auto paint = [cell](int x, int y) {
        const int cx = x / cell;
        const int cy = y / cell;
        if (cx == 0 && cy == 0)
            return Pixel(0, 0, 0, 0);
        const uint8_t a = cy == 1 ? 255 : static_cast<uint8_t>(60 + 5 * ((x + y) % 32));
        return Pixel(static_cast<uint8_t>(6 * x), static_cast<uint8_t>(200 - 5 * y), 90, a);
    };
    RefPtr<OpenGLSurface> image = makeSurface(40, 36, paint);
    image->setAlphaMode(engine::Surface::ALPHA_BLEND, 0);
    for (float alpha : { 1.0f, 0.5f }) {
        SCOPED_TRACE(alpha);
        fillFrame(blue);
        dc->setAlpha(alpha);
        dc->drawImage(image, 13, 7);
        const Frame f = frame();
        ASSERT_TRUE(image->hasCoverage());
        EXPECT_EQ(image->coverageAt(0, 0), OpenGLSurface::COVERAGE_CLEAR);
        EXPECT_EQ(image->coverageAt(2, 1), OpenGLSurface::COVERAGE_OPAQUE);
        EXPECT_EQ(image->coverageAt(2, 2), OpenGLSurface::COVERAGE_MIXED);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= 13 && x < 53 && y >= 7 && y < 43;
                const Pixel want = inside ? over(paint(x - 13, y - 7), alpha, blue) : blue;
                ASSERT_LE(colorDistance(f.at(x, y), want), 1) << x << "," << y;
            }
    }
}

// Draws that need the same state go out as one call, in their order: two
// copies of one picture make one run, a second picture over them another,
// a rectangle a third.
TEST_F(OpenGLDrawContextTest, DrawsOfOneStateShareACallAndKeepTheirOrder)
{
    RefPtr<OpenGLSurface> red = makeSolid(16, 16, Pixel(0, 0, 255, 200));
    RefPtr<OpenGLSurface> green = makeSolid(16, 16, Pixel(0, 255, 0, 200));
    fillFrame(black);
    frame();
    const uint64_t before = sdldriver::OpenGLBatch::drawCalls();
    dc->drawImage(red, 0, 0);
    dc->drawImage(red, 20, 0);
    dc->drawImage(green, 8, 8);
    dc->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    dc->fillRect(Rect<int>(30, 30, 34, 34));
    const Frame f = frame();
    EXPECT_EQ(sdldriver::OpenGLBatch::drawCalls() - before, 3u);
    const Pixel redOnBlack = over(Pixel(0, 0, 255, 200), 1.0f, black);
    EXPECT_LE(colorDistance(f.at(4, 4), redOnBlack), 1);
    EXPECT_LE(colorDistance(f.at(10, 10), over(Pixel(0, 255, 0, 200), 1.0f, redOnBlack)), 1);
    EXPECT_LE(colorDistance(f.at(31, 31), white), 0);
}

} // namespace
