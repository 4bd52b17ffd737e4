#include "level/LevelSteering.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Keys.h"
#include "model/IGameApp.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The arrow keys in the engine's codes, and the directions they steer.
int directionOfKey(int key)
{
    switch (key) {
    case engine::KEY_UP:
        return 0;
    case engine::KEY_RIGHT:
        return 1;
    case engine::KEY_DOWN:
        return 2;
    case engine::KEY_LEFT:
        return 3;
    default:
        return -1;
    }
}

// Mouse steering: the pointer is kept within this many pixels of the centre
// on each axis, and steers beyond the dead zone.
constexpr int STEER_CLAMP = 80;
constexpr int STEER_DEAD_ZONE = 50;

} // namespace

const char* const LevelSteering::kArrowPictures[4]
    = { "moveArrowNorth", "moveArrowSouth", "moveArrowEast", "moveArrowWest" };

LevelSteering::LevelSteering()
    : m_steeringCenter(0, 0)
    , m_heldDirs { false, false, false, false }
    , m_pressedThisFrame { false, false, false, false }
    , m_releaseAfterFrame { false, false, false, false }
{
}

LevelSteering::~LevelSteering() = default;

void LevelSteering::pressDirectionKey(int key)
{
    const int dir = directionOfKey(key);
    if (dir < 0)
        return;
    m_heldDirs[dir] = true;
    m_pressedThisFrame[dir] = true;
    m_releaseAfterFrame[dir] = false;
    m_directionQueue.push_back(dir);
}

void LevelSteering::releaseDirectionKey(int key)
{
    const int dir = directionOfKey(key);
    if (dir < 0)
        return;
    m_heldDirs[dir] = false;
    // A tap shorter than a frame would vanish before any frame saw it: the
    // direction stays queued until the end of the next frame.
    if (m_pressedThisFrame[dir]) {
        m_releaseAfterFrame[dir] = true;
        return;
    }
    dropDirection(dir);
}

void LevelSteering::endFrame()
{
    for (int dir = 0; dir < 4; ++dir) {
        if (m_releaseAfterFrame[dir])
            dropDirection(dir);
        m_pressedThisFrame[dir] = false;
        m_releaseAfterFrame[dir] = false;
    }
}

void LevelSteering::dropDirection(int dir)
{
    m_directionQueue.erase(
        std::remove(m_directionQueue.begin(), m_directionQueue.end(), dir), m_directionQueue.end());
}

void LevelSteering::clearHeldKeys()
{
    for (int dir = 0; dir < 4; ++dir) {
        m_heldDirs[dir] = false;
        m_pressedThisFrame[dir] = false;
        m_releaseAfterFrame[dir] = false;
    }
    m_directionQueue.clear();
}

engine::Image* LevelSteering::getSteeringArrow(int index) const
{
    switch (index) {
    case 0:
        return m_arrowNorth.get();
    case 1:
        return m_arrowSouth.get();
    case 2:
        return m_arrowEast.get();
    case 3:
        return m_arrowWest.get();
    default:
        return nullptr;
    }
}

void LevelSteering::captureMouse(GameTheme* theme, GameScreen* screen)
{
    if (!m_arrowContainer) {
        m_arrowContainer = new engine::Container();
        auto makeArrow = [this, theme](RefPtr<engine::Image>& arrow, const char* name) {
            arrow = new engine::Image();
            if (theme)
                arrow->setSurface(theme->getImage(name));
            m_arrowContainer->addChild(arrow.get());
        };
        makeArrow(m_arrowNorth, kArrowPictures[0]);
        makeArrow(m_arrowSouth, kArrowPictures[1]);
        makeArrow(m_arrowEast, kArrowPictures[2]);
        makeArrow(m_arrowWest, kArrowPictures[3]);
    }
    m_arrowContainer->setVisible(false);
    if (screen)
        screen->addToLayer(11, m_arrowContainer.get());
    if (engine::Engine* engine = engine::Engine::getInstance()) {
        engine->showCursor(false);
        engine->grabInput(true);
    }
}

void LevelSteering::releaseMouse()
{
    if (m_arrowContainer) {
        m_arrowContainer->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_arrowContainer->removeAllChildren();
        m_arrowContainer = nullptr;
        m_arrowNorth = nullptr;
        m_arrowSouth = nullptr;
        m_arrowEast = nullptr;
        m_arrowWest = nullptr;
    }
    if (engine::Engine* engine = engine::Engine::getInstance()) {
        engine->showCursor(true);
        engine->grabInput(false);
    }
}

void LevelSteering::placeArrows(const engine::Vector2<float>& position)
{
    if (m_arrowContainer)
        m_arrowContainer->setPosition(position);
}

void LevelSteering::warpMouseToCenter()
{
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->warpMouse(m_steeringCenter);
}

void LevelSteering::steerByMouse(float dt, bool hasHero, int heroDir)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return;
    bool keyboard = false;
    for (int dir = 0; dir < 4; ++dir)
        keyboard = keyboard || m_heldDirs[dir] || m_releaseAfterFrame[dir];
    if (keyboard) {
        // The keyboard wins, a tap still waiting for its frame too.
        engine->warpMouse(m_steeringCenter);
        if (m_arrowContainer)
            m_arrowContainer->setVisible(false);
        return;
    }
    const engine::Vector2<int> pointer = engine->getMousePosition();
    const int cx = m_steeringCenter.x;
    const int cy = m_steeringCenter.y;
    const engine::Vector2<int> clamped(std::clamp(pointer.x, cx - STEER_CLAMP, cx + STEER_CLAMP),
        std::clamp(pointer.y, cy - STEER_CLAMP, cy + STEER_CLAMP));
    engine->warpMouse(clamped);
    const int dx = clamped.x - cx;
    const int dy = clamped.y - cy;

    if (m_arrowContainer) {
        const float range = static_cast<float>(STEER_CLAMP);
        const float north = std::max(-dy / range, 0.0f);
        const float south = std::max(dy / range, 0.0f);
        const float east = std::max(dx / range, 0.0f);
        const float west = std::max(-dx / range, 0.0f);
        auto show = [](engine::Image* arrow, float sx, float sy, float ratio) {
            arrow->setScale(sx, sy);
            arrow->setAlpha(ratio > 0.0f ? 0.8f * ratio : 0.0f);
        };
        show(m_arrowNorth.get(), 1.0f, north, north);
        show(m_arrowSouth.get(), 1.0f, south, south);
        show(m_arrowEast.get(), east, 1.0f, east);
        show(m_arrowWest.get(), west, 1.0f, west);
        IGameApp* app = IGameApp::getInstance();
        if (app && app->areHelperArrowsEnabled()) {
            m_arrowContainer->setVisible(true);
            for (engine::Image* arrow :
                { m_arrowNorth.get(), m_arrowSouth.get(), m_arrowEast.get(), m_arrowWest.get() })
                arrow->setSmoothing(1);
        } else {
            m_arrowContainer->setVisible(false);
        }
    }

    m_directionQueue.clear();
    const int horizontal = std::abs(dx) > STEER_DEAD_ZONE ? (dx > 0 ? 1 : 3) : -1;
    const int vertical = std::abs(dy) > STEER_DEAD_ZONE ? (dy > 0 ? 2 : 0) : -1;
    if (horizontal >= 0 && vertical >= 0) {
        // The hero tries the newest entry first: the stronger push goes last.
        if (std::abs(dx) > std::abs(dy)) {
            m_directionQueue.push_back(vertical);
            m_directionQueue.push_back(horizontal);
        } else {
            m_directionQueue.push_back(horizontal);
            m_directionQueue.push_back(vertical);
        }
    } else if (horizontal >= 0) {
        m_directionQueue.push_back(horizontal);
    } else if (vertical >= 0) {
        m_directionQueue.push_back(vertical);
    }

    if (!hasHero)
        return;

    // Recentring: on the side the hero runs to, the pointer creeps back by
    // about a pixel a frame; on the others by a 28th of its offset.
    int nx = clamped.x;
    int ny = clamped.y;
    const int slow = std::max(1, static_cast<int>(20.0f * dt));
    auto pull = [&](int side, int offsetTowards, int& coord, int sign) {
        if (side == heroDir) {
            if (offsetTowards > 60)
                coord -= sign * slow;
        } else if (offsetTowards > STEER_DEAD_ZONE) {
            coord -= sign * (offsetTowards / 28);
        }
    };
    pull(0, -dy, ny, -1);
    pull(1, dx, nx, 1);
    pull(2, dy, ny, 1);
    pull(3, -dx, nx, -1);
    engine->warpMouse(engine::Vector2<int>(nx, ny));
}
