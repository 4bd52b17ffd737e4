#pragma once

#include "Korvo/Vector2.h"

namespace engine {

// What the update signal hands down the scene each frame.
struct UpdateContext {
    // Where the current container's frame lies in the scene: its origin,
    // (0, 0) at the root, and the product of the scales above, so that a
    // component's absolute position is where drawing puts it.
    Vector2<float> origin { 0.0f, 0.0f };
    Vector2<float> scale { 1.0f, 1.0f };
    // Seconds since the previous frame, at most 0.33.
    float dt = 0.0f;

    // The scene position of a point of the current frame.
    Vector2<float> toScene(const Vector2<float>& point) const
    {
        return Vector2<float>(origin.x + point.x * scale.x, origin.y + point.y * scale.y);
    }
};

// Moves the context into a container's own frame for its children, and back
// when it goes: the saved frame is restored exactly rather than undone by
// arithmetic.
class ChildFrame {
public:
    ChildFrame(UpdateContext* context, const Vector2<float>& position, const Vector2<float>& scale)
        : m_context(context)
        , m_origin(context->origin)
        , m_scale(context->scale)
    {
        context->origin = context->toScene(position);
        context->scale.x *= scale.x;
        context->scale.y *= scale.y;
    }
    ~ChildFrame()
    {
        m_context->origin = m_origin;
        m_context->scale = m_scale;
    }
    ChildFrame(const ChildFrame&) = delete;
    ChildFrame& operator=(const ChildFrame&) = delete;

private:
    UpdateContext* m_context;
    Vector2<float> m_origin;
    Vector2<float> m_scale;
};

} // namespace engine
