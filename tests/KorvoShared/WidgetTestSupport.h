#pragma once

#include "Korvo/Engine.h"
#include "Korvo/Font.h"
#include "support/RecordingDrawContext.h"
#include "support/TestEngine.h"

#include <string>
#include <vector>

namespace widgettest {

// A recording draw context that also logs each text it is asked to draw,
// with the state it was drawn in, instead of laying out glyphs.
class TextLogContext : public testsupport::RecordingDrawContext {
public:
    struct Text {
        std::string text;
        engine::Vector2<float> at; // state position plus the offset
        engine::DrawState state;
    };

    using engine::DrawContext::drawText;
    void drawText(const char* text, float x, float y) override
    {
        const engine::DrawState& s = currentState();
        texts.push_back(Text { text, engine::Vector2<float>(s.position.x + x, s.position.y + y), s });
    }

    std::vector<Text> texts;
};

// Puts a font resource "fonts/<name>.xml" in the engine in which every
// character is `width` pixels wide (no glyphs: each counts as a space) and
// a line is `height` pixels high.
inline void addFont(testsupport::TestEngine& e, const std::string& name, int width, int height)
{
    e.setUsePlainFiles(true);
    e.addImage("img/" + name + ".png", 16, 16);
    e.addFile("fonts/" + name + ".xml",
        "<font face='" + name + "' image='img/" + name + ".png' height='" + std::to_string(height)
            + "' spaceWidth='" + std::to_string(width) + "'/>");
}

inline std::string fontName(const std::string& name)
{
    return "fonts/" + name + ".xml";
}

} // namespace widgettest
