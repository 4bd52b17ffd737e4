#include "DecodingEngine.h"
#include "ToolRun.h"

#include "Korvo/Font.h"
#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kFonts = "/usr/share/fonts/truetype/liberation/";

class FontgenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = tooltest::testFolder();
        m_engine.setUsePlainFiles(true);
    }

    // Renders the font into the test's folder and loads it with the engine's
    // font reader; the XML names its sheet by the absolute path.
    RefPtr<engine::Font> make(
        const std::string& file, int pixels, const std::string& name, const std::string& options = "")
    {
        const tooltest::ToolRun run = tooltest::run(FONTGEN_PATH,
            std::string(kFonts) + file + " " + std::to_string(pixels) + " / "
                + (m_dir / (name + ".xml")).string() + " " + options);
        EXPECT_EQ(run.status, 0) << run.output;
        RefPtr<engine::Font> font = new engine::Font(&m_engine);
        font->loadFromDisk((m_dir / (name + ".xml")).c_str());
        return font;
    }

    fs::path m_dir;
    tooltest::DecodingEngine m_engine;
};

TEST_F(FontgenTest, MeasuresTextAsTheFaceSetsIt)
{
    // Liberation Mono advances every character by 1229/2048 em: 12 px at 20.
    RefPtr<engine::Font> mono = make("LiberationMono-Regular.ttf", 20, "mono");
    ASSERT_NE(mono->getImage(), nullptr);
    EXPECT_TRUE(mono->hasGlyph('W'));
    EXPECT_TRUE(mono->hasGlyph('~'));
    EXPECT_FALSE(mono->hasGlyph(' '));
    EXPECT_EQ(mono->getTextWidth("WWWW"), 48);
    EXPECT_EQ(mono->getTextWidth("iiii"), 48);
    EXPECT_EQ(mono->getTextWidth("a b."), 48);
    EXPECT_EQ(mono->getTextWidth("Wobbadoo!"), 9 * 12);

    // The narrow UI face is proportional, and narrow.
    RefPtr<engine::Font> narrow = make("LiberationSansNarrow-Regular.ttf", 14, "narrow");
    EXPECT_GT(narrow->getTextWidth("WWWW"), 2 * narrow->getTextWidth("iiii"));
    EXPECT_LT(narrow->getTextWidth("Wobbadoo!"), mono->getTextWidth("Wobbadoo!") * 14 / 20);
    // Lines sit at about the face's spacing: 1.15 em for Liberation.
    EXPECT_GE(narrow->getLineHeight(), 15);
    EXPECT_LE(narrow->getLineHeight(), 17);
    EXPECT_GE(narrow->getHeight(), narrow->getLineHeight());
}

// Everything drawn lies inside the glyph rectangles the reader packs, every
// rectangle lies inside the sheet and shows ink; glyphs are white unless
// outlined.
TEST_F(FontgenTest, GlyphsLieWithinTheSheet)
{
    const struct {
        const char* file;
        int pixels;
        const char* options;
        bool outlined;
    } cases[] = {
        { "LiberationSansNarrow-Regular.ttf", 14, "", false },
        { "LiberationSerif-Bold.ttf", 48, "outline=2", true },
        { "LiberationSans-Regular.ttf", 16, "chars=65-90", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A name of its own: the engine caches sheets by name.
        RefPtr<engine::Font> font
            = make(c.file, c.pixels, std::string("sheet") + std::to_string(c.pixels), c.options);
        engine::Surface* sheet = font->getImage();
        ASSERT_NE(sheet, nullptr);
        const int width = sheet->getWidth();
        const int height = sheet->getHeight();
        std::vector<char> covered(static_cast<size_t>(width) * height, 0);
        int glyphs = 0;
        bool dark = false;
        for (int ch = 1; ch < 256; ++ch) {
            if (!font->hasGlyph(static_cast<char>(ch)))
                continue;
            ++glyphs;
            const engine::Rect<int>& r = font->getGlyphRect(static_cast<char>(ch));
            ASSERT_GE(r.left, 0) << ch;
            ASSERT_GE(r.top, 0) << ch;
            ASSERT_LE(r.right, width) << ch;
            ASSERT_LE(r.bottom, height) << ch;
            int ink = 0;
            for (int y = r.top; y < r.bottom; ++y) {
                for (int x = r.left; x < r.right; ++x) {
                    covered[static_cast<size_t>(y) * width + x] = 1;
                    const sdldriver::Pixel p = tooltest::DecodingEngine::pixel(sheet, x, y);
                    if (p.a == 0)
                        continue;
                    ++ink;
                    if (p.a == 255 && p.r < 64)
                        dark = true;
                    if (!c.outlined) {
                        EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << ch << " at " << x << "," << y;
                    }
                }
            }
            EXPECT_GT(ink, 0) << ch;
        }
        EXPECT_EQ(glyphs, c.options == std::string("chars=65-90") ? 26 : 94);
        EXPECT_EQ(dark, c.outlined);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!covered[static_cast<size_t>(y) * width + x]) {
                    ASSERT_EQ(tooltest::DecodingEngine::pixel(sheet, x, y).a, 0) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(FontgenTest, RefusesBadInputWithAMessage)
{
    const std::string out = " / " + (m_dir / "f.xml").string();
    const std::string narrow = std::string(kFonts) + "LiberationSansNarrow-Regular.ttf";
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        { (m_dir / "missing.ttf").string() + " 14" + out, "cannot read the font file" },
        { narrow + " 2" + out, "the size must be 6 to 200" },
        { narrow + " 14 / " + (m_dir / "f.png").string(), "must end in .xml" },
        { narrow + " 14" + out + " outline=9", "outline must be 0 to 4" },
        { narrow + " 14" + out + " chars=90-65", "chars must be FIRST-LAST" },
        { narrow + " 14" + out + " bold", "unknown option 'bold'" },
    };
    for (const auto& c : cases) {
        const tooltest::ToolRun run = tooltest::run(FONTGEN_PATH, c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ": " << run.output;
    }
    EXPECT_FALSE(fs::exists(m_dir / "f.xml"));
}

} // namespace
