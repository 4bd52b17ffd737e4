#include "SvgTemplate.h"
#include "ToolRun.h"

#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/LoadImageFile.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using sdldriver::EngineSurface;
using sdldriver::Pixel;

TEST(SvgTemplateTest, ExpandsFields)
{
    const std::map<std::string, std::string> values
        = { { "frame", "3" }, { "t", "0.5" }, { "fill", "#ffb347" }, { "size", "40" } };
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        { "<a x='${1 + 2 * 3}'/>", "<a x='7'/>" },
        { "${-frame / 2}", "-1.5" },
        { "${(frame + 1) % 3}", "1" },
        { "${sin(pi / 2)} ${cos(0)} ${abs(-2)} ${floor(2.7)}", "1 1 2 2" },
        { "${min(2, 3)} ${max(2, t * 10)}", "2 5" },
        { "${size * 0.25}px", "10px" },
        { "fill='${fill}'", "fill='#ffb347'" },
        { "${ fill }", "#ffb347" },
        { "${sin(pi) * 0}", "0" }, // no "-0"
        { "${1/3}", "0.333333" },
        { "cost: $$5, $x, $", "cost: $5, $x, $" },
    };
    for (const auto& c : cases) {
        std::string out, error;
        EXPECT_TRUE(svgrender::expandTemplate(c.source, values, out, error)) << c.source << ": " << error;
        EXPECT_EQ(out, c.expected) << c.source;
    }
}

TEST(SvgTemplateTest, ErrorsNameTheLine)
{
    const std::map<std::string, std::string> values = { { "frame", "1" }, { "fill", "red" } };
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        { "<svg>\n\n<a x='${step}'/>", "line 3: unknown name 'step'" },
        { "${1 / (frame - 1)}", "line 1: division by zero" },
        { "\n${(1 + 2}", "line 2: expected ')'" },
        { "${1 +}", "line 1: expression ends too soon" },
        { "${2 2}", "line 1: unexpected '2'" },
        { "${fill * 2}", "line 1: 'fill' is not a number" },
        { "${tan(1)}", "line 1: unknown function 'tan'" },
        { "a\n${frame\n}", "line 2: '${' without a closing '}'" },
        { "${}", "line 1: expression ends too soon" },
    };
    for (const auto& c : cases) {
        std::string out, error;
        EXPECT_FALSE(svgrender::expandTemplate(c.source, values, out, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

// Runs svgrender on sources written into the test's folder and loads what it
// makes through the engine's own image loader.
class SvgRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = tooltest::testFolder();
        m_engine.setUsePlainFiles(true);
    }

    tooltest::ToolRun render(const std::string& svg, const std::string& args)
    {
        tooltest::writeFile(m_dir / "in.svg", svg);
        return tooltest::run(SVGRENDER_PATH, (m_dir / "in.svg").string() + " " + args);
    }

    RefPtr<EngineSurface> load(const fs::path& path)
    {
        RefPtr<EngineSurface> surface = new EngineSurface;
        surface->allocate(-1, -1);
        sdldriver::loadImageFile(surface, path.c_str(), true);
        return surface;
    }

    static Pixel at(EngineSurface* surface, int x, int y)
    {
        const sdldriver::LockInfo* lock = surface->Lock();
        const Pixel p = lock->pixels[y * lock->pitch + x];
        surface->Unlock();
        return p;
    }

    fs::path m_dir;
    testsupport::TestEngine m_engine;
};

// Left half opaque red, right half empty; stretched to any size.
const char* const kHalfRed = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10' "
                             "preserveAspectRatio='none'><rect width='5' height='10' fill='#ff0000'/></svg>";

TEST_F(SvgRenderTest, RendersThePngAtTheGivenSizeWithAlpha)
{
    const tooltest::ToolRun run = render(kHalfRed, (m_dir / "out.png").string() + " 24 6");
    ASSERT_EQ(run.status, 0) << run.output;
    RefPtr<EngineSurface> s = load(m_dir / "out.png");
    ASSERT_EQ(s->getWidth(), 24);
    ASSERT_EQ(s->getHeight(), 6);
    const Pixel inside = at(s, 3, 3);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.a, 255);
    EXPECT_EQ(at(s, 20, 3).a, 0);
    EXPECT_FALSE(fs::exists(m_dir / "_out.png"));
}

TEST_F(SvgRenderTest, JpegAndMaskReloadWithTheMasksAlpha)
{
    // Opaque green on the left, half-transparent blue on the right.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 16'>"
                            "<rect width='16' height='16' fill='#00c000'/>"
                            "<rect x='16' width='16' height='16' fill='#0000ff' fill-opacity='0.5'/></svg>";
    const tooltest::ToolRun run = render(svg, (m_dir / "pic.jpg").string() + " 32 16 quality=95");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(m_dir / "_pic.png"));

    RefPtr<EngineSurface> s = load(m_dir / "pic.jpg");
    ASSERT_EQ(s->getWidth(), 32);
    ASSERT_EQ(s->getHeight(), 16);
    const Pixel green = at(s, 4, 8);
    EXPECT_EQ(green.a, 255);
    EXPECT_NEAR(green.g, 192, 12);
    EXPECT_LT(green.r, 20);
    const Pixel blue = at(s, 28, 8);
    EXPECT_NEAR(blue.a, 128, 1);
    // The colour is stored unpremultiplied: full blue under half alpha.
    EXPECT_GT(blue.b, 235);
    EXPECT_LT(blue.g, 20);

    // Without its mask the picture loads opaque.
    ASSERT_EQ(render(svg, (m_dir / "backdrop.jpg").string() + " 32 16 mask=0").status, 0);
    EXPECT_FALSE(fs::exists(m_dir / "_backdrop.png"));
    EXPECT_EQ(at(load(m_dir / "backdrop.jpg"), 28, 8).a, 255);
}

TEST_F(SvgRenderTest, FramesComeFromOneSourceAndRepeatByteForByte)
{
    // A dot that moves with the frame, and a colour from the command line.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 8'>"
                            "<circle cx='${2 + frame * 4}' cy='4' r='${1.5 + t}' fill='${ink}'/></svg>";
    for (const char* folder : { "a", "b" }) {
        fs::create_directories(m_dir / folder);
        const tooltest::ToolRun run
            = render(svg, (m_dir / folder / "walk#.png").string() + " 16 8 frames=3 ink=#3355ff");
        ASSERT_EQ(run.status, 0) << run.output;
    }
    for (int f = 0; f < 3; ++f) {
        const std::string name = "walk" + std::to_string(f) + ".png";
        const std::string bytes = tooltest::readFile(m_dir / "a" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, tooltest::readFile(m_dir / "b" / name)) << name;
        // The dot sits where this frame put it, and only there.
        RefPtr<EngineSurface> s = load(m_dir / "a" / name);
        for (int g = 0; g < 3; ++g) {
            const Pixel p = at(s, 2 + g * 4, 4);
            EXPECT_EQ(p.a, g == f ? 255 : 0) << name << " at dot " << g;
            if (g == f) {
                EXPECT_EQ(p.b, 0xff);
            }
        }
    }
    EXPECT_FALSE(fs::exists(m_dir / "a" / "walk3.png"));
}

TEST_F(SvgRenderTest, RefusesBadInputWithAMessage)
{
    const std::string out = (m_dir / "x.png").string();
    const struct {
        std::string svg;
        std::string args;
        std::string message;
    } cases[] = {
        { kHalfRed, out + " 0 8", "the size must be 1 to 4096" },
        { kHalfRed, (m_dir / "x.gif").string() + " 8 8", "must end in .png or .jpg" },
        { kHalfRed, out + " 8 8 frames=2", "needs one '#'" },
        { kHalfRed, (m_dir / "x#.png").string() + " 8 8", "needs frames=N" },
        { kHalfRed, out + " 8 8 quality=0", "quality must be 1 to 100" },
        { kHalfRed, out + " 8 8 colour", "expected NAME=VALUE" },
        { kHalfRed, out + " 8 8 mask=no", "mask must be 0 or 1" },
        { "<svg xmlns='http://www.w3.org/2000/svg'>\n<rect width='${w}'/></svg>", out + " 8 8",
            "line 2: unknown name 'w'" },
        { "this is not SVG", out + " 8 8", "in.svg" },
    };
    for (const auto& c : cases) {
        const tooltest::ToolRun run = render(c.svg, c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ": " << run.output;
    }
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
