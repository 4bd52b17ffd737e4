#pragma once

#include "Korvo/Font.h"
#include "Korvo/Rect.h"
#include "Korvo/Surface.h"

namespace testsupport {

// A font whose metrics and glyph rectangles a test sets directly, without
// font XML or packing.
class TestFont : public engine::Font {
public:
    TestFont(engine::Surface* image, int height, int spaceWidth)
        : engine::Font(nullptr)
    {
        m_image = image;
        m_height = height;
        m_spaceWidth = spaceWidth;
    }

    void setGlyph(char ch, int a, int b, int c, const engine::Rect<int>& rect)
    {
        const unsigned i = index(ch);
        m_a[i] = a;
        m_b[i] = b;
        m_c[i] = c;
        m_glyphRects[i] = rect;
    }
    void setOverlaps(int left, int right, int top)
    {
        m_leftOverlap = left;
        m_rightOverlap = right;
        m_topOverlap = top;
    }
};

} // namespace testsupport
