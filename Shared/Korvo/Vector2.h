#pragma once

#include <cmath>
#include <string>
#include <type_traits>

namespace engine {

// A 2D vector over int or float. There is no default: a vector is always
// built from two values.
template <class T> class Vector2 {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "Vector2 is over int or float");

public:
    Vector2(T x_, T y_)
        : x(x_)
        , y(y_)
    {
    }

    // int to float converts each component; float to int truncates toward zero.
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    Vector2(const Vector2<U>& other)
        : x(static_cast<T>(other.x))
        , y(static_cast<T>(other.y))
    {
    }

    void set(T x_, T y_)
    {
        x = x_;
        y = y_;
    }

    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }

    Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    Vector2& operator*=(T factor)
    {
        x *= factor;
        y *= factor;
        return *this;
    }

    void scale(T factor) { *this *= factor; }

    void offset(T dx, T dy)
    {
        x += dx;
        y += dy;
    }

    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    T lengthSquared() const { return x * x + y * y; }

    float length() const
    {
        static_assert(std::is_same_v<T, float>, "length is defined for float vectors");
        return std::sqrt(x * x + y * y);
    }

    // A vector of length 0 has no direction and stays as it is.
    void normalize()
    {
        const float len = length();
        if (len != 0.0f) {
            x /= len;
            y /= len;
        }
    }

    void rotate(float angle)
    {
        static_assert(std::is_same_v<T, float>, "rotate is defined for float vectors");
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float nx = c * x - s * y;
        const float ny = s * x + c * y;
        x = nx;
        y = ny;
    }

    // "(%d,%d)" for int, "(%.2f,%.2f)" for float; numbers always use '.'
    // whatever the process locale.
    std::string toString() const;

    T x;
    T y;
};

template <> std::string Vector2<int>::toString() const;
template <> std::string Vector2<float>::toString() const;

template <class T> Vector2<T> operator+(const Vector2<T>& a, const Vector2<T>& b)
{
    return Vector2<T>(a.x + b.x, a.y + b.y);
}

template <class T> Vector2<T> operator-(const Vector2<T>& a, const Vector2<T>& b)
{
    return Vector2<T>(a.x - b.x, a.y - b.y);
}

} // namespace engine
