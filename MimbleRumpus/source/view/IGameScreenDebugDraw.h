#pragma once

namespace engine {
class DrawContext;
}

// Something the game screen draws over the board while its debug layer shows.
class IGameScreenDebugDraw {
public:
    virtual ~IGameScreenDebugDraw() = default;
    virtual void debugDraw(engine::DrawContext* context) = 0;
};
