#pragma once

namespace engine {

// A colour with components where 1 is full. Components are never clamped:
// tint offsets may be negative and additive colours may exceed 1.
class Color {
public:
    Color()
        : red(1.0f)
        , green(1.0f)
        , blue(1.0f)
        , alpha(1.0f)
    {
    }
    Color(float r, float g, float b)
        : red(r)
        , green(g)
        , blue(b)
        , alpha(1.0f)
    {
    }
    Color(float r, float g, float b, float a)
        : red(r)
        , green(g)
        , blue(b)
        , alpha(a)
    {
    }

    // Keeps the alpha.
    void set(float r, float g, float b)
    {
        red = r;
        green = g;
        blue = b;
    }

    void set(float r, float g, float b, float a)
    {
        set(r, g, b);
        alpha = a;
    }

    float red;
    float green;
    float blue;
    float alpha;
};

} // namespace engine
