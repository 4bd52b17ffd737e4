#pragma once

#include "Korvo/Font.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"

#include <cstring>

namespace testsupport {

// A font whose metrics a test sets directly. Measures as a bitmap font does:
// a character's width is a + b + c less both overlaps, its left bearing
// a - left overlap and its advance b - right overlap + c.
class TestFont : public engine::Font {
public:
    TestFont(engine::Surface* image, int height, int spaceWidth) : m_image(image), m_height(height), m_spaceWidth(spaceWidth)
    {
        std::memset(m_a, 0, sizeof m_a);
        std::memset(m_b, 0, sizeof m_b);
        std::memset(m_c, 0, sizeof m_c);
    }

    void setGlyph(char ch, int a, int b, int c, const engine::Rect<int>& rect)
    {
        const unsigned i = static_cast<unsigned char>(ch);
        m_a[i] = a;
        m_b[i] = b;
        m_c[i] = c;
        m_rects[i] = rect;
    }
    void setOverlaps(int left, int right, int top)
    {
        m_leftOverlap = left;
        m_rightOverlap = right;
        m_topOverlap = top;
    }

    bool hasGlyph(char ch) const override { return !m_rects[index(ch)].isEmpty(); }
    int getTextWidth(const char* text) const override
    {
        int width = 0;
        for (const char* p = text; *p; ++p)
            width += hasGlyph(*p) ? getLeftBearing(*p) + getAdvance(*p) : m_spaceWidth;
        return width;
    }
    int getHeight() const override { return m_height; }
    int getTopOffset() const override { return -m_topOverlap; }
    int getSpaceWidth() const override { return m_spaceWidth; }
    int getLeftBearing(char ch) const override { return m_a[index(ch)] - m_leftOverlap; }
    int getAdvance(char ch) const override { return m_b[index(ch)] - m_rightOverlap + m_c[index(ch)]; }
    const engine::Rect<int>& getGlyphRect(char ch) const override { return m_rects[index(ch)]; }
    engine::Surface* getImage() const override { return m_image.get(); }

private:
    static unsigned index(char ch) { return static_cast<unsigned char>(ch); }

    RefPtr<engine::Surface> m_image;
    int m_height;
    int m_spaceWidth;
    int m_leftOverlap = 0;
    int m_rightOverlap = 0;
    int m_topOverlap = 0;
    int m_a[256];
    int m_b[256];
    int m_c[256];
    engine::Rect<int> m_rects[256];
};

} // namespace testsupport
