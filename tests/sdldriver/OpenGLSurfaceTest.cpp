#include "Korvo/sdldriver/OpenGLSurface.h"
#include "Korvo/PixelFx.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"

#include "sdldriver/GLFixture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

using sdldriver::OpenGLDrawContext;
using sdldriver::OpenGLSurface;
using sdldriver::packTextureBlock;
using sdldriver::Pixel;
using sdldriver::textureSide;

TEST(TextureSize, PowerOfTwoHalvedToTheLimit)
{
    struct Case {
        int size;
        int limit;
        int side;
        int halvings;
    };
    const Case cases[] = {
        { 640, 4096, 1024, 0 },
        { 640, 1024, 1024, 0 },
        { 640, 512, 512, 1 },
        { 480, 512, 512, 0 },
        { 480, 256, 256, 1 },
        { 2048, 512, 512, 2 },
        { 513, 512, 512, 1 },
        { 512, 512, 512, 0 },
        { 3, 512, 4, 0 },
        { 2, 512, 2, 0 },
        { 1, 512, 1, 0 },
        { 0, 512, 1, 0 },
        { -1, 512, 1, 0 },
        { 5, 0, 1, 3 }, // a limit below 1 counts as 1
        { 5, -7, 1, 3 },
    };
    for (const Case& c : cases) {
        int halvings = -1;
        EXPECT_EQ(textureSide(c.size, c.limit, &halvings), c.side) << c.size << " limit " << c.limit;
        EXPECT_EQ(halvings, c.halvings) << c.size << " limit " << c.limit;
    }
}

Pixel code(int x, int y)
{
    return Pixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y), 255);
}

TEST(TextureBlock, RowsGoToTheTopLeftAndTheRestIsTransparent)
{
    std::vector<Pixel> image;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.push_back(code(x, y));
    const std::vector<Pixel> block = packTextureBlock(image.data(), 3, 2, 4, 2, 0, 0);
    ASSERT_EQ(block.size(), 8u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(block[y * 4 + x], code(x, y));
        EXPECT_EQ(block[y * 4 + 3], Pixel(0, 0, 0, 0));
    }
}

TEST(TextureBlock, HalvedTextureKeepsEverySecondPixelOfEachRow)
{
    // 640 x 480 with a limit of 512: a 512 x 512 texture of every second
    // pixel of each row, the picture keeping its share of the full size.
    const int w = 640;
    const int h = 480;
    std::vector<Pixel> image(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image[static_cast<size_t>(y) * w + x] = code(x, y);
    int sx = 0;
    int sy = 0;
    const int tw = textureSide(w, 512, &sx);
    const int th = textureSide(h, 512, &sy);
    ASSERT_EQ(tw, 512);
    ASSERT_EQ(th, 512);
    const std::vector<Pixel> block = packTextureBlock(image.data(), w, h, tw, th, sx, sy);
    for (int y : { 0, 1, 479 })
        for (int x : { 0, 1, 100, 319 }) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(block[static_cast<size_t>(y) * tw + x], code(2 * x, y));
        }
    EXPECT_EQ(block[320], Pixel(0, 0, 0, 0));
    EXPECT_EQ(block[static_cast<size_t>(480) * tw], Pixel(0, 0, 0, 0));

    // Both halved: every fourth row as well as every fourth pixel.
    const std::vector<Pixel> quarter = packTextureBlock(image.data(), w, h, 256, 128, 2, 2);
    EXPECT_EQ(quarter[static_cast<size_t>(3) * 256 + 5], code(20, 12));
    EXPECT_EQ(quarter[static_cast<size_t>(119) * 256 + 159], code(636, 476));
    EXPECT_EQ(quarter[static_cast<size_t>(120) * 256], Pixel(0, 0, 0, 0));
}

TEST(TextureBlock, AnImageWithoutPixelsIsOneTransparentTexel)
{
    const std::vector<Pixel> block = packTextureBlock(
        nullptr, -1, -1, textureSide(-1, 512, nullptr), textureSide(-1, 512, nullptr), 0, 0);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0], Pixel(0, 0, 0, 0));
}

// Keeps every pixel as it is.
struct KeepFx : engine::Object, engine::PixelFx {
    void apply(int, int, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t* outR, uint8_t* outG,
        uint8_t* outB, uint8_t* outA) override
    {
        *outR = r;
        *outG = g;
        *outB = b;
        *outA = a;
    }
};

// Surfaces and their textures in a live context.
class OpenGLSurfaceTest : public testgl::GLTest {
protected:
    void draw(engine::Surface* surface)
    {
        RefPtr<OpenGLDrawContext> dc = new OpenGLDrawContext(display);
        dc->drawImage(surface);
    }
};

TEST_F(OpenGLSurfaceTest, TextureIsMadeAtTheFirstDrawAndDroppedByEveryPixelAccess)
{
    RefPtr<OpenGLSurface> surface = makeSolid(8, 8, Pixel(0, 0, 255, 255));
    EXPECT_EQ(surface->getTexture(), 0u);

    struct Access {
        const char* name;
        std::function<void(OpenGLSurface&)> touch;
    };
    KeepFx fx;
    const Access accesses[] = {
        { "fill", [](OpenGLSurface& s) { s.fill(engine::Color(0, 1, 0, 1)); } },
        { "lock",
            [](OpenGLSurface& s) {
                s.Lock();
                s.Unlock();
            } },
        { "lock of a rectangle",
            [](OpenGLSurface& s) {
                s.Lock(engine::Rect<int>(1, 1, 2, 2));
                s.Unlock();
            } },
        { "pixel effect", [&fx](OpenGLSurface& s) { s.applyPixelFx(&fx); } },
        { "allocate", [](OpenGLSurface& s) { s.allocate(8, 8); } },
    };
    for (const Access& access : accesses) {
        SCOPED_TRACE(access.name);
        draw(surface);
        const GLuint texture = surface->getTexture();
        ASSERT_NE(texture, 0u);
        EXPECT_TRUE(glIsTexture(texture));
        access.touch(*surface);
        EXPECT_EQ(surface->getTexture(), 0u);
        EXPECT_FALSE(glIsTexture(texture));
    }
    draw(surface);
    EXPECT_NE(surface->getTexture(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLSurfaceTest, TheEngineKnowsEveryLiveSurfaceInCreationOrder)
{
    const size_t before = engine->getSurfaces().size();
    RefPtr<OpenGLSurface> a = makeSolid(2, 2, Pixel(1, 2, 3, 255));
    RefPtr<OpenGLSurface> b = makeSolid(2, 2, Pixel(1, 2, 3, 255));
    RefPtr<OpenGLSurface> c = makeSolid(2, 2, Pixel(1, 2, 3, 255));
    ASSERT_EQ(engine->getSurfaces().size(), before + 3);
    EXPECT_EQ(engine->getSurfaces()[before], a.get());
    EXPECT_EQ(engine->getSurfaces()[before + 2], c.get());
    b = nullptr;
    ASSERT_EQ(engine->getSurfaces().size(), before + 2);
    EXPECT_EQ(engine->getSurfaces()[before + 1], c.get());

    draw(a);
    draw(c);
    engine->releaseAllTextures();
    EXPECT_EQ(a->getTexture(), 0u);
    EXPECT_EQ(c->getTexture(), 0u);
    engine->uploadAllTextures();
    EXPECT_NE(a->getTexture(), 0u);
    EXPECT_NE(c->getTexture(), 0u);
}

TEST_F(OpenGLSurfaceTest, ASurfaceWithoutPixelsDrawsNothing)
{
    RefPtr<OpenGLSurface> empty = static_cast<OpenGLSurface*>(engine->createSurface(-1, -1));
    draw(empty);
    EXPECT_NE(empty->getTexture(), 0u);
    EXPECT_EQ(frame().countDiffering(Pixel(0, 0, 0, 255)), 0);
}

TEST_F(OpenGLSurfaceTest, ClosingTheDisplayDropsTexturesAndLaterReleasesStayAwayFromGL)
{
    RefPtr<OpenGLSurface> surface = makeSolid(4, 4, Pixel(0, 0, 255, 255));
    draw(surface);
    ASSERT_NE(surface->getTexture(), 0u);
    display->close();
    EXPECT_FALSE(sdldriver::OpenGLImpl::hasContext());
    EXPECT_EQ(surface->getTexture(), 0u);
    // Without a context nothing is made, drawn or deleted.
    surface->uploadTexture();
    EXPECT_EQ(surface->getTexture(), 0u);
    draw(surface);
    surface->fill(engine::Color(1, 1, 1, 1));
    surface = nullptr;
}

TEST_F(OpenGLSurfaceTest, SurfacesThatOutliveTheEngineLetGoOfIt)
{
    RefPtr<OpenGLSurface> surface = makeSolid(4, 4, Pixel(0, 0, 255, 255));
    draw(surface);
    engine->getDisplay()->close();
    engine.reset();
    EXPECT_EQ(sdldriver::OpenGLImpl::s_glInstance, nullptr);
    surface->fill(engine::Color(1, 1, 1, 1));
    surface = nullptr;
}

} // namespace
