#include "Korvo/DrawContext.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/AbstractSurface.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "level/GameMgr.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "support/ArchiveFixture.h"
#include "support/GridFixture.h"
#include "support/ImageFixtures.h"
#include "support/TestGameApp.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include "MimbleRumpus/view/BoardFixtureLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sdldriver::AbstractSurface;
using sdldriver::Pixel;

// The pixels of a surface, row after row, as red, green, blue, alpha.
std::vector<unsigned char> rgbaOf(engine::Surface* surface)
{
    AbstractSurface* s = AbstractSurface::fromSurface(surface);
    std::vector<unsigned char> out;
    const sdldriver::LockInfo* lock = s->Lock();
    for (int y = 0; y < lock->height; ++y) {
        for (int x = 0; x < lock->width; ++x) {
            const Pixel& p = lock->pixels[y * lock->pitch + x];
            out.insert(out.end(), { p.r, p.g, p.b, p.a });
        }
    }
    s->Unlock();
    return out;
}

std::string solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    testsupport::PngImage png;
    png.width = width;
    png.height = height;
    for (int i = 0; i < width * height; ++i)
        png.data.insert(png.data.end(), { r, g, b, 255 });
    return testsupport::encodePng(png);
}

std::string solidJpeg(int width, int height, unsigned char grey)
{
    return testsupport::encodeJpeg(
        width, height, std::vector<unsigned char>(size_t(width) * height * 3, grey));
}

// A fresh folder under the system's temporary one, removed with its contents.
struct TempDir {
    TempDir()
        : path(fs::temp_directory_path() / ("wobbadoo-board-" + std::to_string(getpid())))
    {
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

void writePng(const fs::path& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    testsupport::PngImage png;
    png.width = width;
    png.height = height;
    png.data = rgba;
    std::ofstream(path, std::ios::binary) << testsupport::encodePng(png);
}

// The fixture level on the game's own base theme, drawn through the software
// renderer like a frame of the game, and compared with the committed
// reference picture so that any change in the board's look is seen. When the
// look changes on purpose, run the test with WOBBADOO_UPDATE_REFERENCE=1 and
// commit the new picture (its copy from the last run lies in the build).
TEST(BoardPicture, TheFixtureLevelLooksLikeTheReferencePicture)
{
    sdldriver::EngineImpl engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE));
    testsupport::TestGameApp app;
    TempDir dir;
    const fs::path levels = dir.path / "levels.rzq";
    std::ofstream(levels, std::ios::binary)
        << testsupport::buildArchive({ { "res/levels/boardPicture.xml", boardfixture::levelXml() } });
    ASSERT_TRUE(engine.addArchive(levels.c_str()));

    RefPtr<GameTheme> theme = new GameTheme();
    theme->load("res/Themes/baseTheme.xml");
    RefPtr<GameScreen> screen = new GameScreen();
    RefPtr<GameMgr> mgr = new GameMgr(screen);
    mgr->setTheme(theme);
    // The manager builds the board and puts each object's pictures on the
    // screen as it loads the level.
    ASSERT_TRUE(mgr->loadLevel("res/levels/boardPicture.xml"));

    const int width = 6 * 40 + 12;
    const int height = 4 * 40 + 12;
    RefPtr<engine::Surface> frame = engine.createSurface(width, height);
    frame->fill(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    {
        RefPtr<engine::DrawContext> dc = engine.createDrawContext(frame);
        screen->draw(dc);
    }
    const std::vector<unsigned char> actual = rgbaOf(frame);
    const fs::path actualPath = fs::path(WOBBADOO_BUILD_DIR) / "boardPicture.actual.png";
    writePng(actualPath, width, height, actual);
    mgr->clearLevel();

    const fs::path referencePath = fs::path(WOBBADOO_REFERENCE_DIR) / "boardPicture.png";
    const char* update = std::getenv("WOBBADOO_UPDATE_REFERENCE");
    if (update && *update && std::string(update) != "0") {
        writePng(referencePath, width, height, actual);
        GTEST_SKIP() << "wrote the reference picture " << referencePath;
    }
    RefPtr<engine::Surface> reference = engine.loadImageFromDisk(referencePath.c_str());
    ASSERT_EQ(reference->getWidth(), width);
    ASSERT_EQ(reference->getHeight(), height);
    const std::vector<unsigned char> expected = rgbaOf(reference);

    // A little slack for the picture tools' rounding on another machine.
    const int kTolerance = 8;
    int differing = 0;
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    for (size_t i = 0; i < actual.size(); ++i) {
        const int d = std::abs(int(actual[i]) - int(expected[i]));
        worst = std::max(worst, d);
        if (d > kTolerance && differing++ == 0) {
            firstX = static_cast<int>(i / 4) % width;
            firstY = static_cast<int>(i / 4) / width;
        }
    }
    EXPECT_EQ(differing, 0) << "largest difference " << worst << ", first at (" << firstX << ", " << firstY
                            << "); this run's picture: " << actualPath;
    // The picture is a board, not an empty frame: the floor, the walls and
    // the warp holes give it many colours.
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < actual.size(); i += 4)
        colours.push_back(actual[i] << 16 | actual[i + 1] << 8 | actual[i + 2]);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 20);
}

// The board of solid-coloured pictures through the software renderer: the
// floor, a standing wall, its shadow on the floor beside it, and a
// see-through cell showing the under-background.
TEST(BoardPicture, PixelsOfFloorWallShadowAndSeeThroughCell)
{
    sdldriver::EngineImpl engine;
    TempDir dir;
    const fs::path archive = dir.path / "pixels.rzq";
    std::ofstream(archive, std::ios::binary) << testsupport::buildArchive({
        { "p/theme.xml",
            "<theme basePath='p'><image name='vWallSegment' file='v.png'/>"
            "<image name='hWallSegment' file='h.png'/><image name='wallPost' file='post.png'/>"
            "<image name='filledTile' file='filled.png'/><image name='underBg' file='under.png' "
            "pivot='upperleft'/><image name='oneWayEast' file='arrow.png'/>"
            "<image name='oneWayWest' file='arrow.png'/><image name='oneWaySouth' file='arrow.png'/>"
            "<image name='oneWayNorth' file='arrow.png'/></theme>" },
        { "p/floorTile0.jpg", solidJpeg(20, 20, 96) },
        { "p/floorTile1a.jpg", solidJpeg(20, 20, 200) },
        { "p/v.png", solidPng(4, 20, 255, 255, 255) },
        { "p/h.png", solidPng(20, 4, 255, 255, 255) },
        { "p/post.png", solidPng(4, 4, 255, 255, 255) },
        { "p/filled.png", solidPng(20, 20, 255, 255, 255) },
        { "p/under.png", solidPng(64, 44, 0, 0, 200) },
        { "p/arrow.png", solidPng(6, 6, 255, 0, 0) },
    });
    ASSERT_TRUE(engine.addArchive(archive.c_str()));
    RefPtr<GameTheme> theme = new GameTheme();
    theme->load("p/theme.xml");
    RefPtr<GameGrid> grid = testsupport::buildGrid(
        { "+-+-+-+", "|0 1|.|", "+ + + +", "|. . .|", "+-+-+-+" }, 20, engine::Vector2<int>(2, 2));
    RefPtr<GameScreen> screen = new GameScreen();
    screen->setGameGrid(grid);
    screen->setTheme(theme);
    screen->buildBoard(nullptr);

    RefPtr<engine::Surface> frame = engine.createSurface(64, 44);
    frame->fill(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    {
        RefPtr<engine::DrawContext> dc = engine.createDrawContext(frame);
        screen->draw(dc);
    }
    const std::vector<unsigned char> rgba = rgbaOf(frame);
    auto red = [&](int x, int y) { return int(rgba[(size_t(y) * 64 + x) * 4]); };
    auto blue = [&](int x, int y) { return int(rgba[(size_t(y) * 64 + x) * 4 + 2]); };
    EXPECT_NEAR(red(12, 14), 96, 2); // the floor of cell (0,0)
    EXPECT_EQ(red(41, 14), 255); // the wall right of cell (1,0), standing
    EXPECT_NEAR(red(45, 14), 66, 3); // its shadow, 31 percent black, one more pixel off
    EXPECT_NEAR(red(52, 14), 96, 2); // beyond the shadow
    EXPECT_EQ(blue(30, 12), 200); // the see-through cell shows the under-background
    EXPECT_EQ(red(30, 12), 0);
    EXPECT_EQ(red(30, 30), red(12, 14)); // an open cell of row 1
}

} // namespace
