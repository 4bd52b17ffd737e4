#pragma once

#include "Korvo/Object.h"
#include "Korvo/Rect.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"

#include <cstdint>

namespace engine {

class Engine;

// A bitmap font: one image holding the glyphs side by side and, per
// character, the space before the glyph (a), the glyph's width (b) and the
// space after it (c). Glyph positions are not stored in the font XML; they
// follow from the order of the glyph elements and the packing rule of
// addGlyph. Characters index the tables by their unsigned byte value.
class Font : public Object {
public:
    class FontDocHandler;

    // An empty font: no image, no glyphs.
    explicit Font(Engine* engine);
    ~Font() override;

    // Read the font XML from a resource or a plain file. The glyph image is
    // always a resource. Throws Exception for malformed XML, a missing file
    // or image, a glyph that comes before the font element, and a number
    // beyond 65536 either way.
    void load(const char* name);
    void loadFromDisk(const char* path);

    // Stores the widths and packs the glyph after the previous one, starting
    // a new row when it does not fit the image's width; b + 2 x gap. Throws
    // Exception, changing nothing, while the font has no image to pack into,
    // for a width beyond 65536 either way and when the glyph would land
    // beyond the int range.
    int addGlyph(char ch, int a, int b, int c);

    bool hasGlyph(char ch) const { return !m_glyphRects[index(ch)].isEmpty(); }
    // a + b + c less both overlaps for a glyph; the space width otherwise.
    int getCharWidth(char ch) const
    {
        return hasGlyph(ch) ? getLeftBearing(ch) + getAdvance(ch) : m_spaceWidth;
    }
    // What drawing the text covers at scale 1.
    int getTextWidth(const char* text) const;
    int getHeight() const { return m_height; }
    int getSpaceWidth() const { return m_spaceWidth; }
    int getTopOffset() const { return -m_topOverlap; }
    int getLineHeight() const { return m_height - m_bottomOverlap - m_topOverlap; }
    int getLeftBearing(char ch) const { return m_a[index(ch)] - m_leftOverlap; }
    int getAdvance(char ch) const { return m_b[index(ch)] - m_rightOverlap + m_c[index(ch)]; }
    const Rect<int>& getGlyphRect(char ch) const { return m_glyphRects[index(ch)]; }
    Surface* getImage() const { return m_image.get(); }

protected:
    static unsigned index(char ch) { return static_cast<unsigned char>(ch); }

    Engine* m_engine; // loads the image and parses the XML; outlives its fonts
    RefPtr<Surface> m_image;
    int32_t m_a[256];
    int32_t m_b[256];
    int32_t m_c[256];
    Rect<int> m_glyphRects[256];
    int32_t m_height = 0;
    int32_t m_spaceWidth = 0;
    int32_t m_gap = 0;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    int32_t m_leftOverlap = 0;
    int32_t m_rightOverlap = 0;
    int32_t m_topOverlap = 0;
    int32_t m_bottomOverlap = 0;
};

} // namespace engine
