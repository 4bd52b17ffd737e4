#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <vector>

namespace engine {
class Container;
class Image;
} // namespace engine

class GameScreen;
class GameTheme;

// The player's steering of the hero: the arrow keys held, the queue of
// directions the hero tries (oldest first, newest last; the hero tries the
// newest first), and mouse steering with its helper arrows around the hero.
// Directions are 0 North, 1 East, 2 South, 3 West.
class LevelSteering {
public:
    // The theme's pictures of the helper arrows, in getSteeringArrow's
    // order. Nothing in a level names them, so the level checker asks the
    // themes for them by these names.
    static const char* const kArrowPictures[4];

    LevelSteering();
    ~LevelSteering();

    LevelSteering(const LevelSteering&) = delete;
    LevelSteering& operator=(const LevelSteering&) = delete;

    // The arrow keys Up, Right, Down, Left are North, East, South, West; other keys
    // are ignored.
    void pressDirectionKey(int key);
    // A key pressed and released before a frame ran stays queued through
    // the next frame, so that a tap shorter than a frame still steers.
    void releaseDirectionKey(int key);
    // Ends a frame of the level: the taps it has seen leave the queue.
    void endFrame();
    void clearHeldKeys();
    // Captures the mouse for steering: the arrows are made from the theme
    // (once) and put on layer 11 of the screen, hidden; the cursor hides and
    // input is grabbed.
    void captureMouse(GameTheme* theme, GameScreen* screen);
    // Drops the arrows, shows the cursor and lets input go.
    void releaseMouse();
    void warpMouseToCenter();
    // Mouse steering of one play frame; heroDir is the hero's direction
    // (4 standing), ignored without a hero.
    void steerByMouse(float dt, bool hasHero, int heroDir);
    // The arrows stand around the hero.
    void placeArrows(const engine::Vector2<float>& position);

    // Directions the player holds, oldest first, newest last.
    std::vector<int>& getDirectionQueue() { return m_directionQueue; }
    const std::vector<int>& getDirectionQueue() const { return m_directionQueue; }
    bool isDirectionHeld(int dir) const { return dir >= 0 && dir < 4 && m_heldDirs[dir]; }
    const engine::Vector2<int>& getSteeringCenter() const { return m_steeringCenter; }
    void setSteeringCenter(const engine::Vector2<int>& centre) { m_steeringCenter = centre; }
    engine::Container* getArrowContainer() const { return m_arrowContainer.get(); }
    // 0 North, 1 South, 2 East, 3 West: the order they are made in.
    engine::Image* getSteeringArrow(int index) const;

private:
    engine::Vector2<int> m_steeringCenter;
    void dropDirection(int dir);

    std::vector<int> m_directionQueue;
    bool m_heldDirs[4];
    // Pressed since the last frame ended; released before any frame ran.
    bool m_pressedThisFrame[4];
    bool m_releaseAfterFrame[4];
    RefPtr<engine::Container> m_arrowContainer;
    RefPtr<engine::Image> m_arrowNorth;
    RefPtr<engine::Image> m_arrowSouth;
    RefPtr<engine::Image> m_arrowEast;
    RefPtr<engine::Image> m_arrowWest;
};
