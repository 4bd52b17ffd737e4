#include "Korvo/Font.h"

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "Korvo/StringUtil.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Far beyond any glyph image, and small enough that every sum of metrics the
// font and its callers form stays inside an int.
const int kMaxMetric = 1 << 16;

int checkedMetric(const char* name, int value)
{
    if (value < -kMaxMetric || value > kMaxMetric) {
        std::string message;
        stringPrintf(message, "Font %s out of range: %d", name, value);
        throw Exception(message);
    }
    return value;
}

int readMetric(Params& attributes, const char* name)
{
    return checkedMetric(name, attributes.getInt(name, 0));
}

bool fitsInt(int64_t value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

// Reads "font" (the image and the metrics) and "glyph" elements (the widths
// of one character, packed in document order); everything else is ignored.
class Font::FontDocHandler : public AbstractDocHandler {
public:
    explicit FontDocHandler(Font* font)
        : m_font(font)
    {
    }

    void startElement(const std::string& tag, Params& attributes) override
    {
        if (tag == "font") {
            // "face" names the font; nothing keeps it.
            const std::string image = attributes.getString("image", "");
            m_font->m_image = m_font->m_engine->getImage(image.c_str());
            m_font->m_height = readMetric(attributes, "height");
            m_font->m_spaceWidth = readMetric(attributes, "spaceWidth");
            m_font->m_gap = readMetric(attributes, "gap");
            m_font->m_leftOverlap = readMetric(attributes, "leftOverlap");
            m_font->m_rightOverlap = readMetric(attributes, "rightOverlap");
            m_font->m_topOverlap = readMetric(attributes, "topOverlap");
            m_font->m_bottomOverlap = readMetric(attributes, "bottomOverlap");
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

Font::Font(Engine* engine)
    : m_engine(engine)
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
    checkedMetric("a", a);
    checkedMetric("b", b);
    checkedMetric("c", c);
    // Worked out wide and checked before anything is stored: a long run of
    // glyph elements moves the cursor without bound.
    const int64_t gap = m_gap;
    const int64_t cell = int64_t(b) + 2 * gap;
    int64_t cursorX = m_cursorX;
    int64_t cursorY = m_cursorY;
    if (cell + cursorX > m_image->getWidth()) {
        cursorX = 0;
        cursorY += int64_t(m_height) + 2 * gap;
    }
    const int64_t left = cursorX + gap;
    const int64_t top = cursorY + gap;
    const int64_t bottom = top + m_height;
    const int64_t nextX = cursorX + cell;
    if (!fitsInt(left) || !fitsInt(left + b) || !fitsInt(top) || !fitsInt(bottom) || !fitsInt(cursorY)
        || !fitsInt(nextX))
        throw Exception("Font glyphs packed beyond the coordinate range");
    const unsigned i = index(ch);
    m_a[i] = a;
    m_b[i] = b;
    m_c[i] = c;
    m_glyphRects[i].set(
        static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + b), static_cast<int>(bottom));
    m_cursorX = static_cast<int32_t>(nextX);
    m_cursorY = static_cast<int32_t>(cursorY);
    return static_cast<int>(cell);
}

int Font::getTextWidth(const char* text) const
{
    // Wide, and held at the int's limits: a long enough text of wide glyphs
    // would overflow.
    int64_t width = 0;
    for (const char* p = text; *p; ++p) {
        width += getCharWidth(*p);
        if (width > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (width < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
    }
    return static_cast<int>(width);
}

} // namespace engine
