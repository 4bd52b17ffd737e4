#include "Korvo/DrawContext.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "level/GameMgr.h"
#include "model/GameObj.h"
#include "sdldriver/GLFixture.h"
#include "support/ArchiveFixture.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include "MimbleRumpus/view/BoardFixtureLevel.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sdldriver::Pixel;

// A level read from an archive, with the game's own base theme, drawn by the
// game screen in a real OpenGL window: the frame shows the board, and it is
// the picture the software renderer draws of the same screen.
TEST(GameScreenWindow, ALevelFromTheArchiveIsDrawnInAnOpenGLWindow)
{
    TESTGL_REQUIRE_X11();
    ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
    const fs::path dir = fs::temp_directory_path() / ("wobbadoo-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        testgl::GLEngine engine(640, 480);
        ASSERT_TRUE(engine.openDisplay(false));
        ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE));
        const fs::path levels = dir / "levels.rzq";
        std::ofstream(levels, std::ios::binary)
            << testsupport::buildArchive({ { "res/levels/window.xml", boardfixture::levelXml() } });
        ASSERT_TRUE(engine.addArchive(levels.c_str()));

        const int boardW = 6 * 40 + 12;
        const int boardH = 4 * 40 + 12;
        testgl::Frame* shown = nullptr;
        std::vector<Pixel> software;
        {
            RefPtr<GameTheme> theme = new GameTheme();
            theme->load("res/Themes/baseTheme.xml");
            RefPtr<GameScreen> screen = new GameScreen();
            RefPtr<GameMgr> mgr = new GameMgr(screen);
            mgr->setTheme(theme);
            ASSERT_TRUE(mgr->loadLevel("res/levels/window.xml"));
            for (const RefPtr<GameObj>& obj : mgr->getObjects())
                obj->attachGameDisplay(screen);
            screen->setGameGrid(mgr->getGrid());
            screen->setTheme(theme);
            screen->buildBoard(mgr->getDecos());

            // Two frames, as the game draws them one after the other. Each
            // starts from black, as the game's start from its opaque
            // backdrop: the back buffer keeps the last frame, and the
            // floor's see-through pixels would blend over themselves.
            for (int i = 0; i < 2; ++i) {
                RefPtr<sdldriver::OpenGLDrawContext> dc
                    = new sdldriver::OpenGLDrawContext(engine.getDisplay());
                ASSERT_TRUE(engine.getDisplay()->beginFrame());
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                screen->draw(dc);
                if (i == 1)
                    shown = new testgl::Frame(testgl::readFrame(640, 480));
                engine.getDisplay()->present();
            }

            // The same screen through the software renderer.
            RefPtr<engine::Surface> target = engine.createSurface(640, 480);
            target->fill(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
            {
                RefPtr<engine::DrawContext> dc = engine.createDrawContext(target);
                screen->draw(dc);
            }
            sdldriver::AbstractSurface* s = sdldriver::AbstractSurface::fromSurface(target);
            const sdldriver::LockInfo* lock = s->Lock();
            for (int y = 0; y < boardH; ++y)
                for (int x = 0; x < boardW; ++x)
                    software.push_back(lock->pixels[y * lock->pitch + x]);
            s->Unlock();
            mgr->clearLevel();
        }
        std::unique_ptr<testgl::Frame> frame(shown);
        ASSERT_NE(frame, nullptr);
        // The board fills its corner of the window with many colours; the
        // rest of the window stays black.
        EXPECT_GT(frame->countDiffering(Pixel(0, 0, 0, 255)), boardW * boardH * 9 / 10);
        EXPECT_EQ(testgl::colorDistance(frame->at(400, 300), Pixel(0, 0, 0, 255)), 0);
        int differing = 0;
        int worst = 0;
        for (int y = 0; y < boardH; ++y) {
            for (int x = 0; x < boardW; ++x) {
                const int d = testgl::colorDistance(frame->at(x, y), software[size_t(y) * boardW + x]);
                worst = std::max(worst, d);
                differing += d > 12;
            }
        }
        EXPECT_EQ(differing, 0) << "largest difference " << worst;
        engine.getDisplay()->close();
    }
    SDL_Quit();
    fs::remove_all(dir);
}

} // namespace
