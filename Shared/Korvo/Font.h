#pragma once

#include "Korvo/Object.h"
#include "Korvo/Rect.h"

namespace engine {

class Surface;

// A bitmap font: one image holding the glyphs side by side and per-character
// metrics. These are the queries through which the draw context lays out and
// blits text; characters index the font's tables by their unsigned byte value.
class Font : public Object {
public:
    virtual bool hasGlyph(char ch) const = 0;
    // The sum of the characters' widths before the terminating zero.
    virtual int getTextWidth(const char* text) const = 0;
    virtual int getHeight() const = 0;
    // Minus the top overlap.
    virtual int getTopOffset() const = 0;
    // The advance of a character without a glyph.
    virtual int getSpaceWidth() const = 0;
    virtual int getLeftBearing(char ch) const = 0;
    virtual int getAdvance(char ch) const = 0;
    virtual const Rect<int>& getGlyphRect(char ch) const = 0;
    virtual Surface* getImage() const = 0;
};

} // namespace engine
