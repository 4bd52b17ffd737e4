#pragma once

namespace engine {
class DrawContext;
}

// Something drawn over the board while the game screen's debug layer shows
// (an object's collision outline): the model implements it, the screen
// keeps the list of drawers.
class IDebugDraw {
public:
    virtual ~IDebugDraw() = default;
    virtual void debugDraw(engine::DrawContext* context) = 0;
};
