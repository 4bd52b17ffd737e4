#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

namespace engine {

// An axis-aligned rectangle over int or float. right and bottom lie outside
// it; it is empty when left >= right or top >= bottom.
template <class T> class Rect {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "Rect is over int or float");

public:
    Rect()
        : left(0)
        , top(0)
        , right(0)
        , bottom(0)
    {
    }
    Rect(T left_, T top_, T right_, T bottom_)
        : left(left_)
        , top(top_)
        , right(right_)
        , bottom(bottom_)
    {
    }

    void set(T left_, T top_, T right_, T bottom_)
    {
        left = left_;
        top = top_;
        right = right_;
        bottom = bottom_;
    }

    T getWidth() const { return right - left; }
    T getHeight() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }

    void setWidth(T w) { right = left + w; }
    void setHeight(T h) { bottom = top + h; }

    void offset(T dx, T dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }

    // Keeps the width and height.
    void moveTo(T x, T y)
    {
        const T width = getWidth();
        const T height = getHeight();
        set(x, y, x + width, y + height);
    }

    void scale(T sx, T sy)
    {
        left *= sx;
        right *= sx;
        top *= sy;
        bottom *= sy;
    }

    void setEmpty() { set(0, 0, 0, 0); }

    void normalize()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    // Half-open: the right and bottom edges are outside.
    bool contains(T x, T y) const { return left <= x && x < right && top <= y && y < bottom; }

    // Edges may touch.
    bool containsRect(const Rect& r) const
    {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }

    // Rectangles that only share an edge, or an empty one, never intersect.
    bool intersects(const Rect& r) const
    {
        return getWidth() > 0 && getHeight() > 0 && r.getWidth() > 0 && r.getHeight() > 0 && r.right > left
            && r.bottom > top && right > r.left && bottom > r.top;
    }

    // Makes this the intersection of a and b, which may be empty.
    void intersect(const Rect& a, const Rect& b)
    {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
    }

    // The bounding box of both; an empty r counts with its edges like any other.
    void unite(const Rect& r)
    {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }

    T left;
    T top;
    T right;
    T bottom;
};

} // namespace engine
