#include "Korvo/Font.h"

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"

#include <climits>
#include <cstring>
#include <string>

namespace engine {

namespace {

// No real font comes near this many pixels; the bound keeps every sum of
// metrics that measuring and packing make well inside int.
const int kMaxMetric = 0x7FFF;

void checkMetric(int value, const char* name)
{
    if (value < -kMaxMetric || value > kMaxMetric)
        throw Exception(std::string("Font metric out of range: ") + name);
}

int metric(const Params& attributes, const char* name)
{
    const int value = attributes.getInt(name, 0);
    checkMetric(value, name);
    return value;
}

bool fitsInt(int64_t value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

} // namespace

// Reads "font" (the image and the metrics) and "glyph" elements (the widths
// of one character, packed in document order); everything else is ignored.
class Font::FontDocHandler : public AbstractDocHandler {
public:
    explicit FontDocHandler(Font* font) : m_font(font) {}

    void startElement(const std::string& tag, Params& attributes) override
    {
        if (tag == "font") {
            // "face" names the font; nothing keeps it.
            const std::string image = attributes.getString("image", "");
            const int height = metric(attributes, "height");
            const int spaceWidth = metric(attributes, "spaceWidth");
            const int gap = metric(attributes, "gap");
            const int leftOverlap = metric(attributes, "leftOverlap");
            const int rightOverlap = metric(attributes, "rightOverlap");
            const int topOverlap = metric(attributes, "topOverlap");
            const int bottomOverlap = metric(attributes, "bottomOverlap");
            m_font->m_image = m_font->m_engine->getImage(image.c_str());
            m_font->m_height = height;
            m_font->m_spaceWidth = spaceWidth;
            m_font->m_gap = gap;
            m_font->m_leftOverlap = leftOverlap;
            m_font->m_rightOverlap = rightOverlap;
            m_font->m_topOverlap = topOverlap;
            m_font->m_bottomOverlap = bottomOverlap;
            m_font->m_cursorX = 0;
            m_font->m_cursorY = 0;
        } else if (tag == "glyph") {
            const int ch = attributes.getInt("char", 0);
            const int a = attributes.getInt("a", 0);
            const int b = attributes.getInt("b", 0);
            const int c = attributes.getInt("c", 0);
            if (ch < 0 || ch > 255)
                return;
            m_font->addGlyph(static_cast<char>(static_cast<unsigned char>(ch)), a, b, c);
        }
    }

private:
    Font* m_font; // the font being filled; it outlives the parse
};

Font::Font(Engine* engine) : m_engine(engine)
{
    std::memset(m_a, 0, sizeof m_a);
    std::memset(m_b, 0, sizeof m_b);
    std::memset(m_c, 0, sizeof m_c);
}

Font::~Font() = default;

void Font::load(const char* name)
{
    RefPtr<FontDocHandler> handler = new FontDocHandler(this);
    m_engine->parseXml(name, handler);
}

void Font::loadFromDisk(const char* path)
{
    RefPtr<FontDocHandler> handler = new FontDocHandler(this);
    m_engine->parseXmlFromDisk(path, handler);
}

int Font::addGlyph(char ch, int a, int b, int c)
{
    // Packing needs the image's width: a glyph element before the font
    // element is bad data, not something to crash on.
    if (!m_image)
        throw Exception("Font glyph before the font's image");
    checkMetric(a, "a");
    checkMetric(b, "b");
    checkMetric(c, "c");
    // In 64 bits: the cursors move with every glyph, and a long run of glyphs
    // must be refused before it carries them past int.
    const int64_t gap = m_gap;
    int64_t cursorX = m_cursorX;
    int64_t cursorY = m_cursorY;
    if (b + cursorX + 2 * gap > m_image->getWidth()) {
        cursorX = 0;
        cursorY += m_height + 2 * gap;
    }
    const int64_t left = cursorX + gap;
    const int64_t top = cursorY + gap;
    const int64_t nextX = cursorX + b + 2 * gap;
    for (int64_t v : {cursorY, left, top, left + b, top + m_height, nextX})
        if (!fitsInt(v))
            throw Exception("Font glyph position out of range");

    const unsigned i = index(ch);
    m_a[i] = a;
    m_b[i] = b;
    m_c[i] = c;
    m_glyphRects[i].set(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + b),
                        static_cast<int>(top + m_height));
    m_cursorX = static_cast<int32_t>(nextX);
    m_cursorY = static_cast<int32_t>(cursorY);
    return b + m_gap * 2;
}

int Font::getTextWidth(const char* text) const
{
    // Summed in 64 bits and held at the largest int: a long enough text of
    // wide glyphs is wider than any screen either way.
    int64_t width = 0;
    for (const char* p = text; *p; ++p) {
        width += getCharWidth(*p);
        if (width > INT_MAX)
            return INT_MAX;
        if (width < INT_MIN)
            return INT_MIN;
    }
    return static_cast<int>(width);
}

} // namespace engine
