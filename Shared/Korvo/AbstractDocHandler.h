#pragma once

#include "Korvo/Color.h"
#include "Korvo/DocHandler.h"
#include "Korvo/Object.h"
#include "Korvo/Params.h"
#include "Korvo/Vector2.h"

#include <string>

namespace engine {

// A document handler whose callbacks do nothing; readers override what they
// need. The static getters read one attribute with a default.
class AbstractDocHandler : public Object, public DocHandler {
public:
    void startElement(const std::string& tag, Params& attributes) override;
    void endElement(const std::string& tag) override;
    void startDocument() override;
    void endDocument() override;
    void text(const std::string& text) override;

    static std::string getString(const Params& attributes, const std::string& name, const std::string& def);
    static char getChar(const Params& attributes, const std::string& name, char def);
    static bool getBool(const Params& attributes, const std::string& name, bool def);
    static Vector2<float> getVector2f(
        const Params& attributes, const std::string& name, const Vector2<float>& def);
    static Vector2<float> getFloatPair(
        const Params& attributes, const std::string& name, const Vector2<float>& def);
    static Vector2<int> getIntPair(
        const Params& attributes, const std::string& name, const Vector2<int>& def);
    static Color getColor(const Params& attributes, const std::string& name, const Color& def);
};

} // namespace engine
