#include "Korvo/Font.h"

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"

#include <cstring>

namespace engine {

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
            m_font->m_image = m_font->m_engine->getImage(image.c_str());
            m_font->m_height = attributes.getInt("height", 0);
            m_font->m_spaceWidth = attributes.getInt("spaceWidth", 0);
            m_font->m_gap = attributes.getInt("gap", 0);
            m_font->m_leftOverlap = attributes.getInt("leftOverlap", 0);
            m_font->m_rightOverlap = attributes.getInt("rightOverlap", 0);
            m_font->m_topOverlap = attributes.getInt("topOverlap", 0);
            m_font->m_bottomOverlap = attributes.getInt("bottomOverlap", 0);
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
    const unsigned i = index(ch);
    m_a[i] = a;
    m_b[i] = b;
    m_c[i] = c;
    if (b + m_cursorX + 2 * m_gap > m_image->getWidth()) {
        m_cursorX = 0;
        m_cursorY += m_height + 2 * m_gap;
    }
    const int left = m_cursorX + m_gap;
    const int top = m_cursorY + m_gap;
    m_glyphRects[i].set(left, top, left + b, top + m_height);
    m_cursorX += b + 2 * m_gap;
    return b + 2 * m_gap;
}

int Font::getTextWidth(const char* text) const
{
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += getCharWidth(*p);
    return width;
}

} // namespace engine
