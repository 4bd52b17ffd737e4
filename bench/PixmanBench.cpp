// Software blits against pixman on the very same pixel blocks: every pixman
// image below wraps the memory of one of our surfaces (a8r8g8b8 is our
// blue, green, red, alpha byte order read as a little-endian word).
//
// Our alpha blend works on straight (not premultiplied) colours while
// pixman's OVER expects premultiplied ones; the sources are premultiplied so
// that both read valid data, and the two are compared on throughput over the
// same sizes, not on identical results. Items are destination pixels (for a
// rotated blit, source pixels). Every case runs twice: on the path chosen
// at run time (AVX2 where the processor has it) and with SSE2 only, which is
// what Debian's pixman has (with SSSE3 for a few scaled paths).
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include "Compare.h"

#include "Korvo/sdldriver/BlitRules.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using sdldriver::EngineSurface;
using sdldriver::Pixel;
namespace R = sdldriver::Rasterizer;

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

Pixel premultiplied(uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    auto mul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    return Pixel(mul(b), mul(g), mul(r), a);
}

// A surface and a pixman image over its pixel block.
struct Image {
    RefPtr<EngineSurface> surface;
    pixman_image_t* pix = nullptr;

    Image(int w, int h, const std::function<Pixel(int, int)>& fill)
    {
        surface = new EngineSurface;
        surface->allocate(w, h);
        Pixel* p = surface->Lock()->pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p[y * w + x] = fill(x, y);
        surface->Unlock();
        pix = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<uint32_t*>(p), w * 4);
    }
    ~Image() { pixman_image_unref(pix); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Pixel* pixels() const
    {
        Pixel* p = surface->Lock()->pixels;
        surface->Unlock();
        return p;
    }
    int width() const { return surface->getWidth(); }
    int height() const { return surface->getHeight(); }
    Rect<int> bounds() const { return Rect<int>(0, 0, width(), height()); }
};

std::function<Pixel(int, int)> opaqueNoise(unsigned seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int, int) {
        const uint32_t v = (*rng)();
        return Pixel(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, 255);
    };
}

std::function<Pixel(int, int)> alphaNoise(unsigned seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int, int) {
        const uint32_t v = (*rng)();
        return premultiplied(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
    };
}

// A sprite as a game has them: an opaque disc with a soft edge on a
// transparent background.
std::function<Pixel(int, int)> disc(int size, unsigned seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, size](int x, int y) {
        const float c = (size - 1) / 2.0f;
        const float d = std::hypot(x - c, y - c);
        const float edge = size / 2.0f;
        const float a = std::clamp((edge - d) / 2.0f, 0.0f, 1.0f);
        const uint32_t v = (*rng)();
        return premultiplied(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, static_cast<uint8_t>(a * 255.0f));
    };
}

// White glyphs of 8 x 12 in a 16 x 8 grid: strokes of full alpha with a
// partly covered pixel at their ends, the rest transparent black, as the
// font tool writes its sheets (straight alpha).
std::function<Pixel(int, int)> glyphAtlas(unsigned seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int x, int y) {
        const int gx = x % 8, gy = y % 12;
        uint8_t a = 0;
        if (gx >= 1 && gx <= 6 && gy >= 2 && gy <= 10) {
            const uint32_t v = (*rng)() % 8;
            a = v < 3 ? 255 : v == 3 ? 128 : 0;
        }
        return a ? Pixel(255, 255, 255, a) : Pixel(0, 0, 0, 0);
    };
}

pixman_image_t* solid(uint16_t r, uint16_t g, uint16_t b, uint16_t a)
{
    const pixman_color_t c { r, g, b, a };
    return pixman_image_create_solid_fill(&c);
}

void setTransform(
    pixman_image_t* image, const pixman_f_transform& reverse, pixman_filter_t filter, pixman_repeat_t repeat)
{
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &reverse);
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, filter, nullptr, 0);
    pixman_image_set_repeat(image, repeat);
}

// Pixman samples destination pixel centres through the reverse transform.
pixman_f_transform scaleReverse(double s)
{
    pixman_f_transform t;
    pixman_f_transform_init_scale(&t, 1.0 / s, 1.0 / s);
    return t;
}

void clearTransform(pixman_image_t* image)
{
    pixman_image_set_transform(image, nullptr);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
}

// ---- The cases. Each is one blit (or one frame) on our side and the same
// work through pixman (or memcpy, where that is the floor).

struct Case {
    std::string name;
    double aim; // our throughput over pixman's at least this
    int64_t items;
    std::function<void()> ours;
    std::function<void()> pixman;
    std::string theirsName = "pixman";
};

// The glyph atlas's alpha as an a8 image: how pixman and cairo keep glyphs.
struct AlphaMask {
    std::vector<uint8_t> bits;
    pixman_image_t* pix = nullptr;

    explicit AlphaMask(const Image& from)
    {
        const int w = from.width(), h = from.height();
        const int stride = (w + 3) & ~3;
        bits.assign(static_cast<size_t>(stride) * h, 0);
        const Pixel* p = from.pixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bits[static_cast<size_t>(y) * stride + x] = p[y * w + x].a;
        pix = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(bits.data()), stride);
    }
    ~AlphaMask() { pixman_image_unref(pix); }
    AlphaMask(const AlphaMask&) = delete;
    AlphaMask& operator=(const AlphaMask&) = delete;
};

// The global alpha of the particle-like sprites (3/4).
constexpr int SPRITE_ALPHA = 191;

// A button picture: an opaque body with rounded, soft-edged corners.
std::function<Pixel(int, int)> button(int w, int h, unsigned seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, w, h](int x, int y) {
        const float r = 8;
        const float cx = std::clamp(static_cast<float>(x) + 0.5f, r, w - r);
        const float cy = std::clamp(static_cast<float>(y) + 0.5f, r, h - r);
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        const float a = std::clamp(r - d, 0.0f, 1.0f);
        const uint32_t v = (*rng)();
        return premultiplied(60 + (v & 0x3F), 90 + ((v >> 8) & 0x3F), 150 + ((v >> 16) & 0x3F),
            static_cast<uint8_t>(a * 255.0f));
    };
}

struct Data {
    Image screen { SCREEN_W, SCREEN_H, opaqueNoise(1) };
    Image background { SCREEN_W, SCREEN_H, opaqueNoise(2) };
    Image half { SCREEN_W / 2, SCREEN_H / 2, opaqueNoise(3) };
    Image doubled { SCREEN_W * 2, SCREEN_H * 2, opaqueNoise(4) };
    Image disc32 { 32, 32, disc(32, 5) };
    Image disc128 { 128, 128, disc(128, 6) };
    Image noise128 { 128, 128, alphaNoise(7) };
    Image disc64 { 64, 64, disc(64, 8) };
    Image disc16 { 16, 16, disc(16, 10) };
    Image button160 { 160, 48, button(160, 48, 11) };
    Image glyphs { 128, 96, glyphAtlas(9) };
    AlphaMask glyphMask { glyphs };
    pixman_image_t* halfAlpha = solid(0, 0, 0, 0x8080);
    pixman_image_t* textColor = solid(0xFFFF, 0xC8C8, 0x4040, 0xFFFF);
    pixman_image_t* spriteAlpha = solid(0, 0, 0, SPRITE_ALPHA * 257);
    pixman_image_t* shadowColor = solid(0, 0, 0, 0x7F7F);

    ~Data()
    {
        pixman_image_unref(halfAlpha);
        pixman_image_unref(textColor);
        pixman_image_unref(spriteAlpha);
        pixman_image_unref(shadowColor);
    }
};

Data& data()
{
    static Data d;
    return d;
}

const Rect<int> SCREEN_CLIP(0, 0, SCREEN_W, SCREEN_H);

void oursBlend(const Image& src, int x, int y, int alpha = 255)
{
    const R::AlphaBlendParam p { alpha };
    R::blitAlphaBlend(data().screen.surface, SCREEN_CLIP, src.surface, src.bounds(), static_cast<float>(x),
        static_cast<float>(y), 1, 1, 0, 0, &p, nullptr);
}

void pixmanOver(const Image& src, int x, int y)
{
    pixman_image_composite32(
        PIXMAN_OP_OVER, src.pix, nullptr, data().screen.pix, 0, 0, 0, 0, x, y, src.width(), src.height());
}

// A screen-sized scaled copy of src, nearest or bilinear.
Case scaledCopy(const std::string& name, Image& src, float scale, bool bilinear)
{
    Case c;
    c.name = name;
    c.aim = 1.0 / 1.5;
    c.items = int64_t(SCREEN_W) * SCREEN_H;
    c.ours = [&src, scale, bilinear] {
        R::blitCopy(data().screen.surface, SCREEN_CLIP, src.surface, src.bounds(), 0, 0, scale, scale, 0,
            bilinear ? 15 : 0, nullptr, nullptr);
    };
    c.pixman = [&src, scale, bilinear] {
        setTransform(src.pix, scaleReverse(scale), bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
            PIXMAN_REPEAT_PAD);
        pixman_image_composite32(
            PIXMAN_OP_SRC, src.pix, nullptr, data().screen.pix, 0, 0, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        clearTransform(src.pix);
    };
    return c;
}

// A blended sprite scaled by 1.5 with smoothing: the bilinear loop under the blend rule.
Case scaledSprite()
{
    Case c;
    c.name = "bilinear sprite 64->96 OVER";
    c.aim = 1.0 / 1.5;
    c.items = 96 * 96;
    c.ours = [] {
        const R::AlphaBlendParam p { 255 };
        Image& s = data().disc64;
        R::blitAlphaBlend(data().screen.surface, SCREEN_CLIP, s.surface, s.bounds(), 200, 150, 1.5f, 1.5f, 0,
            15, &p, nullptr);
    };
    c.pixman = [] {
        Image& s = data().disc64;
        setTransform(s.pix, scaleReverse(1.5), PIXMAN_FILTER_BILINEAR, PIXMAN_REPEAT_NONE);
        pixman_image_composite32(
            PIXMAN_OP_OVER, s.pix, nullptr, data().screen.pix, 0, 0, 0, 0, 200, 150, 96, 96);
        clearTransform(s.pix);
    };
    return c;
}

// A sprite drawn with smoothing at a fractional position, unscaled: our
// sub-pixel shift under the blend rule against pixman's bilinear filter of
// the sprite translated by the same fraction, both over the sprite's own
// width and height. A global alpha below 255 is a solid mask for pixman.
Case smoothedSprite(const std::string& name, Image& src, int alpha)
{
    // The solid mask is made for one alpha only.
    if (alpha != 255 && alpha != SPRITE_ALPHA)
        std::abort();
    constexpr float fx = 0.5f, fy = 0.25f;
    Case c;
    c.name = name;
    c.aim = 1.0;
    c.items = int64_t(src.width()) * src.height();
    c.ours = [&src, alpha] {
        const R::AlphaBlendParam p { alpha };
        R::blitAlphaBlend(data().screen.surface, SCREEN_CLIP, src.surface, src.bounds(), 200 + fx, 150 + fy,
            1, 1, 0, 15, &p, nullptr);
    };
    c.pixman = [&src, alpha] {
        pixman_f_transform t;
        pixman_f_transform_init_translate(&t, -fx, -fy);
        setTransform(src.pix, t, PIXMAN_FILTER_BILINEAR, PIXMAN_REPEAT_NONE);
        pixman_image_t* mask = alpha == 255 ? nullptr : data().spriteAlpha;
        pixman_image_composite32(PIXMAN_OP_OVER, src.pix, mask, data().screen.pix, 0, 0, 0, 0, 200, 150,
            src.width(), src.height());
        clearTransform(src.pix);
    };
    return c;
}

Case rotated()
{
    // 0.5 radians about the sprite's centre, placed at (320, 240).
    const double angle = 0.5;
    Case c;
    c.name = "rotated 64x64 OVER";
    c.aim = 1.0 / 1.5;
    c.items = 64 * 64;
    c.ours = [angle] {
        const R::AlphaBlendParam p { 255 };
        Image& s = data().disc64;
        s.surface->setPivot(32, 32);
        R::blitAlphaBlend(data().screen.surface, SCREEN_CLIP, s.surface, s.bounds(), 320, 240, 1, 1,
            static_cast<float>(angle), 0, &p, nullptr);
        s.surface->setPivot(0, 0);
    };
    c.pixman = [angle] {
        Image& s = data().disc64;
        // The destination box that holds the rotated image.
        const int half
            = static_cast<int>(std::ceil(32 * (std::fabs(std::cos(angle)) + std::fabs(std::sin(angle)))));
        pixman_f_transform forward, reverse;
        pixman_f_transform_init_identity(&forward);
        pixman_f_transform_init_identity(&reverse);
        pixman_f_transform_translate(&forward, &reverse, -32, -32);
        pixman_f_transform_rotate(&forward, &reverse, std::cos(angle), std::sin(angle));
        pixman_f_transform_translate(&forward, &reverse, half, half);
        setTransform(s.pix, reverse, PIXMAN_FILTER_NEAREST, PIXMAN_REPEAT_NONE);
        pixman_image_composite32(PIXMAN_OP_OVER, s.pix, nullptr, data().screen.pix, 0, 0, 0, 0, 320 - half,
            240 - half, 2 * half, 2 * half);
        clearTransform(s.pix);
    };
    return c;
}

// Where the frame's text goes.
constexpr int TEXT_LEFT = 40;
constexpr int TEXT_TOP = 300;
constexpr int TEXT_RIGHT = TEXT_LEFT + 20 * 8;
constexpr int TEXT_BOTTOM = TEXT_TOP + 10 * 14;

struct Sprite {
    Image* image;
    int x, y;
};
struct Glyph {
    Rect<int> cell;
    int x, y;
};

// One typical frame: the background, 60 sprites and 200 glyphs of text.
struct FrameScript {
    std::vector<Sprite> sprites;
    std::vector<Glyph> glyphs;

    FrameScript()
    {
        std::mt19937 rng(2024);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < 60; ++i) {
            Image* img = i % 10 == 0 ? &data().disc64 : &data().disc32;
            // A few stand partly off the screen.
            sprites.push_back(Sprite { img, uni(-16, SCREEN_W - 16), uni(-16, SCREEN_H - 16) });
        }
        // Ten lines of twenty characters.
        for (int i = 0; i < 200; ++i) {
            const int ch = uni(0, 127);
            const Rect<int> cell((ch % 16) * 8, (ch / 16) * 12, (ch % 16) * 8 + 8, (ch / 16) * 12 + 12);
            glyphs.push_back(Glyph { cell, TEXT_LEFT + (i % 20) * 8, TEXT_TOP + (i / 20) * 14 });
        }
    }

    int64_t pixels() const
    {
        int64_t n = int64_t(SCREEN_W) * SCREEN_H;
        for (const Sprite& s : sprites)
            n += int64_t(s.image->width()) * s.image->height();
        return n + int64_t(glyphs.size()) * 8 * 12;
    }
};

const FrameScript& frame()
{
    static FrameScript f;
    return f;
}

// White glyphs take the text colour by the colour-multiplied rule.
void oursGlyphs()
{
    Data& d = data();
    const R::ColorParam text { 255, 200, 64, 255 };
    for (const Glyph& g : frame().glyphs)
        R::blitColorMultiply(d.screen.surface, SCREEN_CLIP, d.glyphs.surface, g.cell, static_cast<float>(g.x),
            static_cast<float>(g.y), 1, 1, 0, 0, &text, nullptr);
}

// Pixman's way with glyphs: a solid colour through the glyph's a8 mask.
void pixmanGlyphs()
{
    Data& d = data();
    for (const Glyph& g : frame().glyphs)
        pixman_image_composite32(PIXMAN_OP_OVER, d.textColor, d.glyphMask.pix, d.screen.pix, 0, 0,
            g.cell.left, g.cell.top, g.x, g.y, 8, 12);
}

// The rows and columns the text and its shadow cover, from the background.
void restoreTextBlock()
{
    Data& d = data();
    Pixel* to = d.screen.pixels();
    const Pixel* from = d.background.pixels();
    for (int y = TEXT_TOP; y < TEXT_BOTTOM + 2; ++y)
        std::memcpy(static_cast<void*>(to + y * SCREEN_W + TEXT_LEFT), from + y * SCREEN_W + TEXT_LEFT,
            size_t(TEXT_RIGHT + 2 - TEXT_LEFT) * sizeof(Pixel));
}

Case frameReplay()
{
    Case c;
    c.name = "frame: background, 60 sprites, 200 glyphs (a8)";
    c.aim = 1.0;
    c.items = frame().pixels();
    c.ours = [] {
        Data& d = data();
        R::blitCopy(d.screen.surface, SCREEN_CLIP, d.background.surface, d.background.bounds(), 0, 0, 1, 1, 0,
            0, nullptr, nullptr);
        for (const Sprite& s : frame().sprites)
            oursBlend(*s.image, s.x, s.y);
        oursGlyphs();
    };
    c.pixman = [] {
        Data& d = data();
        pixman_image_composite32(
            PIXMAN_OP_SRC, d.background.pix, nullptr, d.screen.pix, 0, 0, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        for (const Sprite& s : frame().sprites)
            pixmanOver(*s.image, s.x, s.y);
        pixmanGlyphs();
    };
    return c;
}

// The frame's text alone. The colour-multiplied rule leaves alpha 0 where
// a glyph is clear, and a destination that already holds it is left as it
// is; in a frame the background has been drawn beneath, so both sides first
// put the text block's background back, by the same memcpy.
Case glyphsOnly()
{
    Case c;
    c.name = "200 glyphs 8x12 (a8 mask)";
    c.aim = 1.0;
    c.items = int64_t(frame().glyphs.size()) * 8 * 12;
    c.ours = [] {
        restoreTextBlock();
        oursGlyphs();
    };
    c.pixman = [] {
        restoreTextBlock();
        pixmanGlyphs();
    };
    return c;
}

// The tint rule (the colour added). A text shadow is the text's glyphs
// tinted by -1 on every channel at half alpha, moved by (2, 2): it darkens
// the destination by the glyph's alpha, as pixman's black at half alpha
// through the glyph's a8 mask does. Tinted text (a button's state colour
// added to its glyphs) goes against the coloured glyphs through the mask.
// Both sides first put the text block's background back, by the same memcpy.
Case tintedGlyphs(const std::string& name, const R::ColorParam& tint, pixman_image_t* Data::*color)
{
    Case c;
    c.name = name;
    c.aim = 1.0;
    c.items = int64_t(frame().glyphs.size()) * 8 * 12;
    c.ours = [tint] {
        restoreTextBlock();
        Data& d = data();
        for (const Glyph& g : frame().glyphs)
            R::blitColorAdd(d.screen.surface, SCREEN_CLIP, d.glyphs.surface, g.cell,
                static_cast<float>(g.x + 2), static_cast<float>(g.y + 2), 1, 1, 0, 0, &tint, nullptr);
    };
    c.pixman = [color] {
        restoreTextBlock();
        Data& d = data();
        for (const Glyph& g : frame().glyphs)
            pixman_image_composite32(PIXMAN_OP_OVER, d.*color, d.glyphMask.pix, d.screen.pix, 0, 0,
                g.cell.left, g.cell.top, g.x + 2, g.y + 2, 8, 12);
    };
    return c;
}

// A brightened image button: its picture with a colour added at full alpha,
// against pixman drawing the same picture OVER (which cannot add a colour).
Case tintedButton()
{
    Case c;
    c.name = "tint: 160x48 button brightened (OVER)";
    c.aim = 1.0;
    c.items = 160 * 48;
    c.ours = [] {
        const R::ColorParam tint { 51, 51, 51, 255 };
        Image& b = data().button160;
        R::blitColorAdd(
            data().screen.surface, SCREEN_CLIP, b.surface, b.bounds(), 240, 200, 1, 1, 0, 0, &tint, nullptr);
    };
    c.pixman = [] { pixmanOver(data().button160, 240, 200); };
    return c;
}

std::vector<Case> makeCases()
{
    Data& d = data();
    std::vector<Case> cases;

    Case copy;
    copy.name = "copy 640x480 (SRC)";
    copy.aim = 1.0;
    copy.items = int64_t(SCREEN_W) * SCREEN_H;
    copy.ours = [] {
        Data& dd = data();
        R::blitCopy(dd.screen.surface, SCREEN_CLIP, dd.background.surface, dd.background.bounds(), 0, 0, 1, 1,
            0, 0, nullptr, nullptr);
    };
    copy.pixman = [] {
        Data& dd = data();
        pixman_image_composite32(
            PIXMAN_OP_SRC, dd.background.pix, nullptr, dd.screen.pix, 0, 0, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    };
    cases.push_back(copy);
    Case floor = copy;
    floor.name = "copy 640x480 against memcpy";
    floor.theirsName = "memcpy";
    floor.pixman = [] {
        Data& dd = data();
        std::memcpy(static_cast<void*>(dd.screen.pixels()), dd.background.pixels(),
            size_t(SCREEN_W) * SCREEN_H * sizeof(Pixel));
    };
    cases.push_back(floor);

    struct SpriteCase {
        const char* name;
        Image* image;
    };
    for (const SpriteCase& s : { SpriteCase { "alpha blend 32x32 sprite (OVER)", &d.disc32 },
             SpriteCase { "alpha blend 128x128 sprite (OVER)", &d.disc128 },
             SpriteCase { "alpha blend 128x128 noise alpha (OVER)", &d.noise128 } }) {
        Case c;
        c.name = s.name;
        c.aim = 1.0;
        c.items = int64_t(s.image->width()) * s.image->height();
        Image* img = s.image;
        c.ours = [img] { oursBlend(*img, 100, 100); };
        c.pixman = [img] { pixmanOver(*img, 100, 100); };
        cases.push_back(c);
    }

    Case global;
    global.name = "global alpha 640x480 (OVER, solid mask)";
    global.aim = 1.0;
    global.items = int64_t(SCREEN_W) * SCREEN_H;
    global.ours = [] { oursBlend(data().background, 0, 0, 128); };
    global.pixman = [] {
        Data& dd = data();
        pixman_image_composite32(PIXMAN_OP_OVER, dd.background.pix, dd.halfAlpha, dd.screen.pix, 0, 0, 0, 0,
            0, 0, SCREEN_W, SCREEN_H);
    };
    cases.push_back(global);

    cases.push_back(scaledCopy("nearest x2 up to 640x480 (SRC)", d.half, 2.0f, false));
    cases.push_back(scaledCopy("nearest x0.5 down to 640x480 (SRC)", d.doubled, 0.5f, false));
    cases.push_back(scaledCopy("bilinear x2 up to 640x480 (SRC)", d.half, 2.0f, true));
    cases.push_back(scaledSprite());
    cases.push_back(rotated());

    Case fill;
    fill.name = "fill 640x480 opaque (pixman_fill)";
    fill.aim = 1.0;
    fill.items = int64_t(SCREEN_W) * SCREEN_H;
    const Pixel color(40, 90, 200, 255);
    fill.ours = [color] {
        const sdldriver::LockInfo* l = data().screen.surface->Lock(SCREEN_CLIP);
        R::fillRectCopy(*l, color);
        data().screen.surface->Unlock();
    };
    fill.pixman = [color] {
        uint32_t word;
        std::memcpy(&word, &color, 4);
        pixman_fill(reinterpret_cast<uint32_t*>(data().screen.pixels()), SCREEN_W, 32, 0, 0, SCREEN_W,
            SCREEN_H, word);
    };
    cases.push_back(fill);

    Case blendFill;
    blendFill.name = "fill 640x480 at alpha 128 (OVER solid)";
    blendFill.aim = 1.0;
    blendFill.items = int64_t(SCREEN_W) * SCREEN_H;
    blendFill.ours = [color] {
        const sdldriver::LockInfo* l = data().screen.surface->Lock(SCREEN_CLIP);
        R::fillRectBlend(*l, color, 128);
        data().screen.surface->Unlock();
    };
    blendFill.pixman = [] {
        const pixman_color_t c { 0x6464, 0x2d2d, 0x1414,
            0x8080 }; // premultiplied (200, 90, 40) at half alpha
        const pixman_rectangle16_t r { 0, 0, SCREEN_W, SCREEN_H };
        pixman_image_fill_rectangles(PIXMAN_OP_OVER, data().screen.pix, &c, 1, &r);
    };
    cases.push_back(blendFill);

    cases.push_back(smoothedSprite("smoothed 16x16 sprite at 3/4 alpha (bilinear)", d.disc16, SPRITE_ALPHA));
    cases.push_back(smoothedSprite("smoothed 32x32 sprite (bilinear OVER)", d.disc32, 255));
    cases.push_back(smoothedSprite("smoothed 64x64 sprite (bilinear OVER)", d.disc64, 255));

    cases.push_back(glyphsOnly());
    cases.push_back(tintedGlyphs("tint: 200 glyph shadows at 1/2 alpha (a8 mask)",
        R::ColorParam { -255, -255, -255, 127 }, &Data::shadowColor));
    cases.push_back(tintedGlyphs(
        "tint: 200 tinted glyphs (a8 mask)", R::ColorParam { 0, -55, -191, 255 }, &Data::textColor));
    cases.push_back(tintedButton());
    cases.push_back(frameReplay());
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Options options;
    if (!bench::parseOptions(argc, argv, options))
        return 2;
    // Our side on the path chosen at run time, then with AVX2 switched off.
    const bool avx2 = sdldriver::BlitRules::avx2::enabled();
    std::vector<bench::Comparison> comparisons;
    for (int sse2Only = 0; sse2Only < 2; ++sse2Only)
        for (const Case& c : makeCases()) {
            bench::Comparison b;
            // Debian's pixman has SSE2 (and SSSE3) paths but no AVX2 ones:
            // only the SSE2 rows compare like with like.
            b.name = c.name + (sse2Only || !avx2 ? " [sse2]" : " [our avx2 vs pixman sse2]");
            if (!sse2Only && !avx2)
                continue;
            b.theirsName = c.theirsName;
            b.items = static_cast<double>(c.items);
            b.unit = "pixel";
            b.aim = c.aim;
            b.ours = c.ours;
            b.theirs = c.pixman;
            if (sse2Only) {
                b.oursBefore = [] { sdldriver::BlitRules::avx2::setEnabled(false); };
                b.oursAfter = [] { sdldriver::BlitRules::avx2::setEnabled(true); };
            }
            comparisons.push_back(b);
        }
    bench::run(comparisons, options);
    std::printf("\nframe budget: the frame replay should take under 250 us on one core (the ours column)\n");
    return 0;
}
