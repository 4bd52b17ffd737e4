#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/JpegReader.h"
#include "Korvo/sdldriver/LoadImageFile.h"
#include "Korvo/sdldriver/PngReader.h"
#include "sdldriver/GuardedSurface.h"
#include "support/ArchiveFixture.h"
#include "support/ImageFixtures.h"
#include "support/MemoryInputStream.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using sdldriver::EngineSurface;
using sdldriver::Pixel;
using testsupport::PngImage;

// The colour every test image shows at (x, y), as red, green, blue, alpha.
struct Rgba {
    unsigned char r, g, b, a;
};

Rgba patternAt(int x, int y)
{
    return Rgba { static_cast<unsigned char>(x * 19 + y * 3), static_cast<unsigned char>(255 - y * 23),
        static_cast<unsigned char>((x * y * 7) & 0xFF), static_cast<unsigned char>(40 + x * 11 + y * 5) };
}

// A PNG of the pattern in one colour type and depth. 16-bit samples carry the
// pattern in their high byte and noise in the low one, which the decoder
// drops.
PngImage patternPng(int width, int height, int colourType, int bitDepth = 8, bool interlaced = false)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    auto put = [&](unsigned char v) {
        image.data.push_back(v);
        if (bitDepth == 16)
            image.data.push_back(static_cast<unsigned char>(v ^ 0x5A));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba p = patternAt(x, y);
            switch (colourType) {
            case testsupport::kPngGrey:
                put(p.r);
                break;
            case testsupport::kPngGreyAlpha:
                put(p.r);
                put(p.a);
                break;
            case testsupport::kPngRgb:
                put(p.r);
                put(p.g);
                put(p.b);
                break;
            default:
                put(p.r);
                put(p.g);
                put(p.b);
                put(p.a);
                break;
            }
        }
    return image;
}

// A palette image: index (x + y) % 6 of a palette whose first four entries
// have partial transparency.
PngImage palettePng(int width, int height)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = testsupport::kPngPalette;
    image.palette = { 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 7, 8, 9 };
    image.paletteAlpha = { 0, 64, 128, 200 };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.data.push_back(static_cast<unsigned char>((x + y) % 6));
    return image;
}

Pixel paletteColour(int x, int y)
{
    const PngImage image = palettePng(1, 1);
    const int i = (x + y) % 6;
    const unsigned char alpha = i < 4 ? image.paletteAlpha[i] : 255;
    return Pixel(image.palette[3 * i + 2], image.palette[3 * i + 1], image.palette[3 * i], alpha);
}

std::vector<unsigned char> patternRgb(int width, int height)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Smooth, so that the JPEG keeps it within a small tolerance.
            rgb.push_back(static_cast<unsigned char>(x * 8));
            rgb.push_back(static_cast<unsigned char>(y * 8));
            rgb.push_back(static_cast<unsigned char>(128 + x * 2 - y * 2));
        }
    return rgb;
}

// A grey mask whose value at (x, y) is maskAt(x, y).
unsigned char maskAt(int x, int y)
{
    return static_cast<unsigned char>(x * 37 + y * 13 + 1);
}

PngImage greyMask(int width, int height, int bitDepth = 8, bool interlaced = false)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = testsupport::kPngGrey;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.data.push_back(maskAt(x, y));
            if (bitDepth == 16)
                image.data.push_back(0x99);
        }
    return image;
}

class ImageDecodingTest : public ::testing::Test {
protected:
    // Resources come from plain files held by the test engine.
    void SetUp() override { m_engine.setUsePlainFiles(true); }

    RefPtr<EngineSurface> load(const std::string& path, bool fromDisk = false)
    {
        RefPtr<EngineSurface> surface = new EngineSurface;
        surface->allocate(-1, -1); // as the engine creates it
        sdldriver::loadImageFile(surface, path.c_str(), fromDisk);
        return surface;
    }

    // The message of the Exception that loading throws; fails when it loads.
    std::string loadError(const std::string& path, bool fromDisk = false)
    {
        RefPtr<EngineSurface> surface = new EngineSurface;
        surface->allocate(-1, -1);
        try {
            sdldriver::loadImageFile(surface, path.c_str(), fromDisk);
        } catch (const engine::Exception& e) {
            // Whatever was decoded, the surface is not left locked.
            EXPECT_EQ(surface->Lock()->pixels == nullptr, surface->getWidth() < 1);
            return e.what();
        }
        ADD_FAILURE() << path << " loaded";
        return "";
    }

    static Pixel at(EngineSurface* surface, int x, int y)
    {
        const sdldriver::LockInfo* lock = surface->Lock();
        const Pixel p = lock->pixels[y * lock->pitch + x];
        surface->Unlock();
        return p;
    }

    testsupport::TestEngine m_engine;
};

TEST_F(ImageDecodingTest, PngOfEveryColourTypeDecodesToBlueGreenRedAlpha)
{
    const int w = 13, h = 11; // not multiples of 8: every interlace pass has partial blocks
    auto rgba = [](int x, int y) {
        const Rgba p = patternAt(x, y);
        return Pixel(p.b, p.g, p.r, p.a);
    };
    auto rgb = [](int x, int y) {
        const Rgba p = patternAt(x, y);
        return Pixel(p.b, p.g, p.r, 255);
    };
    auto grey = [](int x, int y) {
        const Rgba p = patternAt(x, y);
        return Pixel(p.r, p.r, p.r, 255);
    };
    auto greyAlpha = [](int x, int y) {
        const Rgba p = patternAt(x, y);
        return Pixel(p.r, p.r, p.r, p.a);
    };
    PngImage oneBit;
    oneBit.width = w;
    oneBit.height = h;
    oneBit.colourType = testsupport::kPngGrey;
    oneBit.bitDepth = 1;
    for (int y = 0; y < h; ++y) {
        // Bits of (x + y) odd, packed from the high bit; 13 pixels take two bytes.
        unsigned bits = 0;
        for (int x = 0; x < w; ++x)
            bits |= ((x + y) & 1u) << (15 - x);
        oneBit.data.push_back(static_cast<unsigned char>(bits >> 8));
        oneBit.data.push_back(static_cast<unsigned char>(bits));
    }
    struct Case {
        const char* what;
        PngImage image;
        int alphaMode;
        std::function<Pixel(int, int)> expected;
    };
    const Case cases[] = {
        { "RGBA", patternPng(w, h, testsupport::kPngRgba), 2, rgba },
        { "RGB", patternPng(w, h, testsupport::kPngRgb), 0, rgb },
        { "grey", patternPng(w, h, testsupport::kPngGrey), 0, grey },
        { "grey with alpha", patternPng(w, h, testsupport::kPngGreyAlpha), 2, greyAlpha },
        // The transparency chunk reaches the alpha bytes, but the colour type has
        // no alpha bit.
        { "palette with tRNS", palettePng(w, h), 0, paletteColour },
        { "16-bit RGBA", patternPng(w, h, testsupport::kPngRgba, 16), 2, rgba },
        { "16-bit grey", patternPng(w, h, testsupport::kPngGrey, 16), 0, grey },
        { "interlaced RGBA", patternPng(w, h, testsupport::kPngRgba, 8, true), 2, rgba },
        { "interlaced 16-bit RGB", patternPng(w, h, testsupport::kPngRgb, 16, true), 0, rgb },
        { "1-bit grey", oneBit, 0,
            [](int x, int y) {
                const unsigned char v = ((x + y) & 1) ? 255 : 0;
                return Pixel(v, v, v, 255);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_engine.addFile("res/pic.png", testsupport::encodePng(c.image));
        RefPtr<EngineSurface> s = load("res/pic.png");
        ASSERT_EQ(s->getWidth(), w);
        ASSERT_EQ(s->getHeight(), h);
        EXPECT_EQ(s->getAlphaMode(), c.alphaMode);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(s, x, y) != c.expected(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": "
                                  << ::testing::PrintToString(at(s, x, y)) << " expected "
                                  << ::testing::PrintToString(c.expected(x, y));
    }
}

TEST_F(ImageDecodingTest, JpegDecodesOpaqueWithinTolerance)
{
    const int w = 24, h = 17;
    const std::vector<unsigned char> rgb = patternRgb(w, h);
    m_engine.addFile("/plain/photo.jpg", testsupport::encodeJpeg(w, h, rgb));
    RefPtr<EngineSurface> s = load("/plain/photo.jpg", true);
    ASSERT_EQ(s->getWidth(), w);
    ASSERT_EQ(s->getHeight(), h);
    EXPECT_EQ(s->getAlphaMode(), 0);
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = at(s, x, y);
            const unsigned char* want = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            ASSERT_EQ(p.a, 255);
            worst = std::max(
                { worst, std::abs(p.r - want[0]), std::abs(p.g - want[1]), std::abs(p.b - want[2]) });
        }
    EXPECT_LE(worst, 8);
}

TEST_F(ImageDecodingTest, DecoderAndMaskNameFollowThePath)
{
    const std::string png = testsupport::encodePng(patternPng(3, 2, testsupport::kPngRgb));
    const std::string jpg = testsupport::encodeJpeg(3, 2, patternRgb(3, 2));
    const std::string mask = testsupport::encodePng(greyMask(3, 2));
    struct Case {
        const char* path;
        const std::string* bytes;
        const char* maskPath; // where the mask must lie to be found
        bool decoded;
    };
    const Case cases[] = {
        { "foo.png", &png, "_foo.png", true },
        { "res/images/foo.jpg", &jpg, "res/images/_foo.png", true },
        { "res/images/foo.bar.png", &png, "res/images/_foo.bar.png", true },
        // ".jpg" is looked for first, anywhere in the path.
        { "x.png/pic.jpg", &jpg, "x.png/_pic.png", true },
        { "res/a.jpg.d/pic.png", &jpg, "res/a.jpg.d/_pic.png", true },
        // The test is case-sensitive: nothing is decoded, and the mask is
        // not applied to a surface without pixels.
        { "pic.JPG", &jpg, "_pic.png", false },
        { "res/noext", &png, "res/_noext.png", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_engine.addFile(c.path, *c.bytes);
        m_engine.addFile(c.maskPath, mask);
        RefPtr<EngineSurface> s = load(c.path);
        if (c.decoded) {
            ASSERT_EQ(s->getWidth(), 3);
            EXPECT_EQ(s->getAlphaMode(), 2);
            EXPECT_EQ(at(s, 2, 1).a, maskAt(2, 1));
        } else {
            EXPECT_EQ(s->getWidth(), -1);
            EXPECT_EQ(s->Lock()->pixels, nullptr);
            // Not silently: the name is reported.
            EXPECT_NE(
                m_engine.errors().find(std::string("Unable to decode image ") + c.path), std::string::npos)
                << m_engine.errors();
        }
        m_engine.removeFile(c.maskPath);
    }
}

TEST_F(ImageDecodingTest, BackslashPathFindsItsMaskInTheArchive)
{
    m_engine.setUsePlainFiles(false);
    m_engine.addFile("data.rzq",
        testsupport::buildArchive({
            { "res/a/b.png", testsupport::encodePng(patternPng(4, 3, testsupport::kPngRgba)) },
            { "res/a/_b.png", testsupport::encodePng(greyMask(4, 3)) },
        }));
    ASSERT_TRUE(m_engine.addArchive("data.rzq"));
    RefPtr<EngineSurface> s = load("res\\a\\b.png");
    ASSERT_EQ(s->getWidth(), 4);
    EXPECT_EQ(s->getAlphaMode(), 2);
    const Rgba p = patternAt(3, 2);
    EXPECT_EQ(at(s, 3, 2), Pixel(p.b, p.g, p.r, maskAt(3, 2)));
    // Both entries were read through and verified without complaint.
    EXPECT_EQ(m_engine.errors(), "");
}

TEST_F(ImageDecodingTest, MaskBecomesTheAlphaOfEveryKindOfImage)
{
    const int w = 9, h = 7;
    struct Image {
        const char* what;
        const char* path;
        std::string bytes;
        std::function<bool(const Pixel&, int, int)> colourOk;
    };
    const std::vector<unsigned char> rgb = patternRgb(w, h);
    const Image images[] = {
        { "JPEG", "res/m/pic.jpg", testsupport::encodeJpeg(w, h, rgb),
            [&](const Pixel& p, int x, int y) {
                const unsigned char* want = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                return std::abs(p.r - want[0]) <= 8 && std::abs(p.g - want[1]) <= 8
                    && std::abs(p.b - want[2]) <= 8;
            } },
        // The image's own alpha gives way to the mask.
        { "RGBA PNG", "res/m/pic.png", testsupport::encodePng(patternPng(w, h, testsupport::kPngRgba)),
            [](const Pixel& p, int x, int y) {
                const Rgba want = patternAt(x, y);
                return p.r == want.r && p.g == want.g && p.b == want.b;
            } },
        { "interlaced 16-bit grey PNG", "res/m/pic.png",
            testsupport::encodePng(patternPng(w, h, testsupport::kPngGrey, 16, true)),
            [](const Pixel& p, int x, int y) {
                const Rgba want = patternAt(x, y);
                return p.r == want.r && p.g == want.r && p.b == want.r;
            } },
        { "palette PNG with tRNS", "res/m/pic.png", testsupport::encodePng(palettePng(w, h)),
            [](const Pixel& p, int x, int y) {
                const Pixel want = paletteColour(x, y);
                return p.r == want.r && p.g == want.g && p.b == want.b;
            } },
    };

    PngImage rgbMask = patternPng(w, h, testsupport::kPngRgb);
    for (size_t i = 0; i < rgbMask.data.size(); i += 3)
        rgbMask.data[i] = rgbMask.data[i + 1] = rgbMask.data[i + 2] = maskAt(int(i / 3) % w, int(i / 3) / w);
    PngImage greyAlphaMask = patternPng(w, h, testsupport::kPngGreyAlpha);
    for (size_t i = 0; i < greyAlphaMask.data.size(); i += 2) {
        greyAlphaMask.data[i] = 3; // the grey is ignored where there is alpha
        greyAlphaMask.data[i + 1] = maskAt(int(i / 2) % w, int(i / 2) / w);
    }
    PngImage paletteMask;
    paletteMask.width = w;
    paletteMask.height = h;
    paletteMask.colourType = testsupport::kPngPalette;
    for (int v = 0; v < 256; ++v)
        paletteMask.palette.insert(paletteMask.palette.end(), { 0, 0, 0 });
    for (int v = 0; v < 256; ++v)
        paletteMask.paletteAlpha.push_back(static_cast<unsigned char>(v));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            paletteMask.data.push_back(maskAt(x, y));
    struct Mask {
        const char* what;
        PngImage image;
    };
    const Mask masks[] = {
        { "grey", greyMask(w, h) },
        { "16-bit grey", greyMask(w, h, 16) },
        { "interlaced grey", greyMask(w, h, 8, true) },
        { "grey RGB", rgbMask },
        { "grey with alpha", greyAlphaMask },
        { "palette with tRNS", paletteMask },
    };

    for (const Image& image : images) {
        for (const Mask& mask : masks) {
            SCOPED_TRACE(std::string(image.what) + " with " + mask.what + " mask");
            m_engine.addFile(image.path, image.bytes);
            m_engine.addFile("res/m/_pic.png", testsupport::encodePng(mask.image));
            RefPtr<EngineSurface> s = load(image.path);
            ASSERT_EQ(s->getWidth(), w);
            EXPECT_EQ(s->getAlphaMode(), 2);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Pixel p = at(s, x, y);
                    if ((p.a != maskAt(x, y) || !image.colourOk(p, x, y)) && ++wrong <= 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << ::testing::PrintToString(p);
                }
            m_engine.removeFile(image.path);
        }
    }
}

TEST_F(ImageDecodingTest, MaskOfAnotherSizeStaysInsideBothImages)
{
    // Under AddressSanitizer any read or write past either block fails here.
    const int w = 10, h = 8;
    const std::pair<int, int> sizes[] = { { 6, 5 }, { 14, 12 }, { 10, 1 }, { 1, 8 }, { 30, 2 }, { 2, 30 } };
    for (const char* path : { "res/s/pic.png", "res/s/pic.jpg" }) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(
                std::string(path) + " " + std::to_string(size.first) + "x" + std::to_string(size.second));
            const bool jpeg = std::string(path).find(".jpg") != std::string::npos;
            m_engine.addFile(path,
                jpeg ? testsupport::encodeJpeg(w, h, patternRgb(w, h))
                     : testsupport::encodePng(patternPng(w, h, testsupport::kPngRgb)));
            for (bool interlaced : { false, true }) {
                m_engine.addFile("res/s/_pic.png",
                    testsupport::encodePng(greyMask(size.first, size.second, 8, interlaced)));
                RefPtr<EngineSurface> s = load(path);
                ASSERT_EQ(s->getWidth(), w);
                ASSERT_EQ(s->getHeight(), h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Where the mask ends the image stays opaque.
                        const bool covered = x < size.first && y < size.second;
                        ASSERT_EQ(at(s, x, y).a, covered ? maskAt(x, y) : 255) << x << "," << y;
                    }
            }
            m_engine.removeFile(path);
        }
    }
}

TEST_F(ImageDecodingTest, BrokenFilesThrowAndNeverEndTheProcess)
{
    const std::string png = testsupport::encodePng(patternPng(20, 20, testsupport::kPngRgb));
    const std::string jpg = testsupport::encodeJpeg(20, 20, patternRgb(20, 20));
    std::string badCrc = png;
    const size_t idat = badCrc.find("IDAT");
    badCrc[idat + 8] ^= 0x40; // a byte of the compressed data, so its CRC fails
    std::string badJpegHeader = jpg;
    const size_t sof = badJpegHeader.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    badJpegHeader[sof + 5] = badJpegHeader[sof + 6] = 0; // a height of 0
    struct Case {
        const char* what;
        const char* path;
        std::string bytes;
        const char* reason; // part of the message after the name, or null
    };
    const Case cases[] = {
        { "empty PNG", "res/e/x.png", "", "Not a PNG file" },
        { "text as PNG", "res/e/x.png", "just some text, not an image", "Not a PNG file" },
        { "JPEG as PNG", "res/e/x.png", jpg, "Not a PNG file" },
        { "PNG cut after its signature", "res/e/x.png", png.substr(0, 8), nullptr },
        { "PNG cut in its data", "res/e/x.png", png.substr(0, idat + 20), nullptr },
        { "PNG with a damaged chunk", "res/e/x.png", badCrc, nullptr },
        { "empty JPEG", "res/e/x.jpg", "", nullptr },
        { "text as JPEG", "res/e/x.jpg", "just some text, not an image", nullptr },
        { "PNG as JPEG", "res/e/x.jpg", png, nullptr },
        { "JPEG with a damaged header", "res/e/x.jpg", badJpegHeader, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_engine.addFile(c.path, c.bytes);
        const std::string message = loadError(c.path);
        // Every failure names the file and says something after the name.
        const std::string prefix = std::string("Unable to decode image ") + c.path + ": ";
        EXPECT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
        EXPECT_GT(message.size(), prefix.size()) << message;
        if (c.reason) {
            EXPECT_EQ(message, prefix + c.reason);
        }
        m_engine.removeFile(c.path);
    }

    // A broken mask fails the image too, and is named.
    m_engine.addFile("res/e/y.png", png);
    m_engine.addFile("res/e/_y.png", png.substr(0, idat + 20));
    EXPECT_EQ(loadError("res/e/y.png").rfind("Unable to decode image res/e/_y.png: ", 0), 0u);

    // A resource that is not there, and a plain file that is not there.
    m_engine.setUsePlainFiles(false);
    EXPECT_EQ(loadError("res/e/missing.png"), "Unable to open image: res/e/missing.png");
    EXPECT_EQ(loadError("/nowhere/missing.png", true), "Unable to open image: /nowhere/missing.png");
}

TEST_F(ImageDecodingTest, TruncatedJpegWarnsAndKeepsWhatItHas)
{
    const int w = 16, h = 64;
    const std::string jpg = testsupport::encodeJpeg(w, h, patternRgb(w, h));
    // Cut half way through the scan, after every table.
    const size_t scan = jpg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    m_engine.addFile("res/t.jpg", jpg.substr(0, scan + (jpg.size() - scan) / 2));
    RefPtr<EngineSurface> s = load("res/t.jpg");
    ASSERT_EQ(s->getHeight(), h);
    EXPECT_EQ(at(s, 0, 0).a, 255);
    EXPECT_EQ(at(s, w - 1, h - 1).a, 255);
    EXPECT_NE(m_engine.errors().find("Premature end of JPEG file"), std::string::npos) << m_engine.errors();
}

TEST_F(ImageDecodingTest, ImagesLargerThan8192AreRefused)
{
    auto wideGrey = [](int width, int height) {
        PngImage image;
        image.width = width;
        image.height = height;
        image.colourType = testsupport::kPngGrey;
        image.bitDepth = 1;
        image.data.assign(static_cast<size_t>((width + 7) / 8) * height, 0xF0);
        return image;
    };
    struct Case {
        int width, height;
        bool accepted;
    };
    const Case cases[] = { { 8192, 2, true }, { 2, 8192, true }, { 8193, 1, false }, { 1, 8193, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        m_engine.addFile("res/big.png", testsupport::encodePng(wideGrey(c.width, c.height)));
        m_engine.addFile("res/big.jpg",
            testsupport::encodeJpeg(
                c.width, c.height, std::vector<unsigned char>(size_t(c.width) * c.height * 3, 90)));
        for (const char* path : { "res/big.png", "res/big.jpg" }) {
            SCOPED_TRACE(path);
            if (c.accepted) {
                RefPtr<EngineSurface> s = load(path);
                EXPECT_EQ(s->getWidth(), c.width);
                EXPECT_EQ(s->getHeight(), c.height);
            } else {
                EXPECT_FALSE(loadError(path).empty());
            }
        }
    }
    EXPECT_EQ(loadError("res/big.jpg"), "Unable to decode image res/big.jpg: Image too large: 1x8193");
    // libpng's own error says only that the header is bad; its warning says why.
    EXPECT_NE(loadError("res/big.png").find("exceeds user limit"), std::string::npos)
        << loadError("res/big.png");

    // A mask is held to the same limit.
    m_engine.addFile("res/masked.png", testsupport::encodePng(patternPng(2, 2, testsupport::kPngRgb)));
    m_engine.addFile("res/_masked.png", testsupport::encodePng(wideGrey(8193, 1)));
    EXPECT_FALSE(loadError("res/masked.png").empty());
}

TEST(ImageArchive, DamagedEntryIsAnExceptionNotALateReport)
{
    const std::string png = testsupport::encodePng(patternPng(5, 4, testsupport::kPngRgba));
    const std::string jpg = testsupport::encodeJpeg(5, 4, patternRgb(5, 4));
    const std::string mask = testsupport::encodePng(greyMask(5, 4));
    struct Case {
        const char* load;
        const char* damaged;
    };
    const Case cases[] = {
        { "res/d/a.png", "res/d/a.png" },
        { "res/d/b.jpg", "res/d/b.jpg" },
        { "res/d/b.jpg", "res/d/_b.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.load) + ", damaged " + c.damaged);
        std::string archive = testsupport::buildArchive({
            { "res/d/a.png", png },
            { "res/d/b.jpg", jpg },
            { "res/d/_b.png", mask },
        });
        // The entry's digest in the table no longer matches its bytes: the
        // decoder reads good data, and only the close can tell.
        const size_t name = archive.find(std::string(c.damaged) + '\0', testsupport::tocOffset(archive));
        ASSERT_NE(name, std::string::npos);
        archive[name - 18] ^= 1;
        testsupport::redigestToc(archive);

        testsupport::TestEngine engine;
        engine.addFile("data.rzq", archive);
        ASSERT_TRUE(engine.addArchive("data.rzq"));
        RefPtr<EngineSurface> s = new EngineSurface;
        s->allocate(-1, -1);
        try {
            sdldriver::loadImageFile(s, c.load, false);
            ADD_FAILURE() << "loaded";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Invalid Archive");
        }
        EXPECT_EQ(engine.errors(), "");
    }
}

// A stream that fails part way, as a disk or an archive might.
class FailingStream : public engine::RandomAccessInputStream {
public:
    FailingStream(std::string bytes, size_t failAt)
        : m_bytes(std::move(bytes))
        , m_failAt(failAt)
    {
    }
    int read(void* buffer, int count) override
    {
        if (m_position >= m_failAt)
            throw engine::Exception("disk gone");
        const size_t n
            = std::min({ static_cast<size_t>(count), m_failAt - m_position, m_bytes.size() - m_position });
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return static_cast<int>(n);
    }
    bool close() override { return true; }
    bool seek(int, int) override { return false; }
    int tell() override { return static_cast<int>(m_position); }

private:
    std::string m_bytes;
    size_t m_failAt;
    size_t m_position = 0;
};

TEST(ImageReaders, ReadFromStreamsThatDeliverLittleOrFail)
{
    const int w = 7, h = 5;
    const std::string png = testsupport::encodePng(patternPng(w, h, testsupport::kPngRgba, 8, true));
    const std::string jpg = testsupport::encodeJpeg(w, h, patternRgb(w, h));
    testsupport::TestEngine engine;

    // One byte per read: every read is short.
    {
        RefPtr<EngineSurface> s = new EngineSurface;
        sdldriver::PngReader reader;
        reader.open(new testsupport::MemoryInputStream(png, 1));
        s->allocate(reader.getWidth(), reader.getHeight());
        reader.decode(s->Lock());
        const Rgba p = patternAt(6, 4);
        EXPECT_EQ(s->Lock()->pixels[4 * w + 6], Pixel(p.b, p.g, p.r, p.a));
    }
    {
        RefPtr<EngineSurface> s = new EngineSurface;
        sdldriver::JpegReader reader;
        reader.open(new testsupport::MemoryInputStream(jpg, 1));
        s->allocate(reader.getWidth(), reader.getHeight());
        reader.decode(s->Lock());
        EXPECT_EQ(s->Lock()->pixels[4 * w + 6].a, 255);
        EXPECT_EQ(engine.errors(), "");
    }

    // A stream that throws becomes the reader's exception, at any point.
    for (bool jpeg : { false, true }) {
        const std::string& bytes = jpeg ? jpg : png;
        for (size_t failAt : { size_t(0), size_t(8), size_t(40), bytes.size() - 20 }) {
            SCOPED_TRACE(std::string(jpeg ? "JPEG" : "PNG") + " failing at " + std::to_string(failAt));
            RefPtr<EngineSurface> s = new EngineSurface;
            s->allocate(w, h);
            try {
                if (jpeg) {
                    sdldriver::JpegReader reader;
                    reader.open(new FailingStream(bytes, failAt));
                    reader.decode(s->Lock());
                } else {
                    sdldriver::PngReader reader;
                    reader.open(new FailingStream(bytes, failAt));
                    reader.decode(s->Lock());
                }
                ADD_FAILURE() << "decoded";
            } catch (const engine::Exception& e) {
                EXPECT_STREQ(e.what(), "disk gone");
            }
        }
    }
}

} // namespace
