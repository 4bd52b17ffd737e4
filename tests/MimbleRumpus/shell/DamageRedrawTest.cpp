// The software engine drawing only what changed, held against a whole
// redraw of the same state: the real application plays the main menu with
// the pointer sweeping over its buttons, then a level with the hero steered
// about, and after every frame the display's picture must equal, pixel for
// pixel, the scene drawn whole into a kept picture of its own.

#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/GameStates.h"

#include "Korvo/DrawContext.h"
#include "Korvo/sdldriver/SDLDisplay.h"
#include "level/GameMgr.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace shelltest {
namespace {

class DamageRedrawTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
        m_display = dynamic_cast<sdldriver::SDLDisplay*>(m_engine->getDisplay());
        ASSERT_NE(m_display, nullptr);
        ASSERT_TRUE(m_engine->isDamageTracking());
        m_whole = m_engine->createSurface(m_display->getWidth(), m_display->getHeight());
    }

    // One frame: the update, the engine's own draw and present, then the
    // whole redraw into the kept picture and the compare. Answers the number
    // of differing pixels (0 expected).
    int frameAndCompare(const std::string& where, int index)
    {
        frame(1.0f / 30.0f);
        m_engine->draw();
        if (!m_engine->wasLastFrameFull())
            ++m_partFrames;
        {
            RefPtr<engine::DrawContext> dc = m_engine->createDrawContext(m_whole.get());
            m_engine->m_drawSignal.emit(dc.get());
        }
        auto* whole = sdldriver::AbstractSurface::fromSurface(m_whole.get());
        const sdldriver::LockInfo* lock = whole->Lock();
        const SDL_Surface* shown = m_display->getBackBuffer();
        int differing = 0;
        for (int y = 0; y < shown->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const unsigned char*>(shown->pixels) + static_cast<ptrdiff_t>(y) * shown->pitch);
            for (int x = 0; x < shown->w; ++x) {
                const uint32_t a = row[x] & 0x00FFFFFFu;
                const sdldriver::Pixel& p = lock->pixels[y * lock->pitch + x];
                const uint32_t b = (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
                if (a != b && differing++ == 0)
                    ADD_FAILURE() << where << " frame " << index << ": first difference at " << x << "," << y;
            }
        }
        whole->Unlock();
        return differing;
    }

    sdldriver::SDLDisplay* m_display = nullptr;
    RefPtr<engine::Surface> m_whole;
    int m_partFrames = 0;
};

TEST_F(DamageRedrawTest, EveryFrameOfAMenuAndALevelEqualsAWholeRedraw)
{
    // The menu at rest and under a sweeping pointer (the buttons light up).
    for (int i = 0; i < 120; ++i) {
        if (i >= 30)
            movePointer((i * 23) % 640, 120 + (i * 7) % 320);
        ASSERT_EQ(frameAndCompare("menu", i), 0);
    }
    EXPECT_GT(m_partFrames, 60) << "the menu was drawn whole on most frames";

    m_app->onScreenEvent("newGame");
    m_app->onScreenEvent("heroChooseDorid");
    ASSERT_TRUE(leaveStory());
    int i = 0;
    for (; i < 1920 && !currentStateAs<GameplayState>(); ++i)
        ASSERT_EQ(frameAndCompare("into the level", i), 0);
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);

    // The level: the count-in, then the hero steered round by the arrows
    // while the zoogs wander.
    const SDLKey keys[] = { SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP };
    const int before = m_partFrames;
    for (int f = 0; f < 240; ++f) {
        if (f % 30 == 0) {
            if (f > 0)
                sendKey(SDL_KEYUP, keys[(f / 30 - 1) % 4]);
            sendKey(SDL_KEYDOWN, keys[(f / 30) % 4]);
        }
        ASSERT_EQ(frameAndCompare("level", f), 0);
    }
    EXPECT_GT(m_partFrames - before, 120) << "the level was drawn whole on most frames";
}

} // namespace
} // namespace shelltest
