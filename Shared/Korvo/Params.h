#pragma once

#include "Korvo/Color.h"
#include "Korvo/Object.h"
#include "Korvo/Rect.h"
#include "Korvo/Vector2.h"

#include <map>
#include <string>

namespace engine {

// A bag of named text values: the attributes of an XML element, a settings
// record. Names are case-sensitive and iterate in byte order. Typed getters
// parse the text on each call and fall back to their default; typed setters
// format into text. Numbers are read and written with "C" locale rules.
class Params : public Object {
public:
    using Map = std::map<std::string, std::string>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    Params() = default;

    void clear();
    void set(const std::string& name, const std::string& value);

    iterator begin() { return m_values.begin(); }
    iterator end() { return m_values.end(); }
    const_iterator begin() const { return m_values.begin(); }
    const_iterator end() const { return m_values.end(); }

    std::string getString(const std::string& name, const std::string& def) const;
    char getChar(const std::string& name, char def) const;
    int getInt(const std::string& name, int def) const;
    float getFloat(const std::string& name, float def) const;
    bool getBool(const std::string& name, bool def) const;
    // "(x, y)", or one number for both components.
    Vector2<float> getVector2f(const std::string& name, const Vector2<float>& def) const;
    Vector2<int> getVector2i(const std::string& name, const Vector2<int>& def) const;
    // "x, y" without parentheses.
    Vector2<float> getFloatPair(const std::string& name, const Vector2<float>& def) const;
    Vector2<int> getIntPair(const std::string& name, const Vector2<int>& def) const;
    // "left, top, right, bottom".
    Rect<int> getRect(const std::string& name, const Rect<int>& def) const;
    // "r, g, b, a" or "r, g, b" (alpha 1).
    Color getColor(const std::string& name, const Color& def) const;
    // Seconds, as "minutes:seconds" or plain seconds.
    float getTime(const std::string& name, float def) const;

    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setChar(const std::string& name, char value);
    void setBool(const std::string& name, bool value);
    void setVector2i(const std::string& name, const Vector2<int>& value);
    void setVector2f(const std::string& name, const Vector2<float>& value);
    // The vector's toString text: two decimals for floats.
    void setVectorText(const std::string& name, const Vector2<int>& value);
    void setVectorText(const std::string& name, const Vector2<float>& value);
    void setRect(const std::string& name, const Rect<int>& value);
    // "minutes:seconds", which getTime reads back.
    void setTime(const std::string& name, int seconds);

private:
    const std::string* find(const std::string& name) const;

    Map m_values;
};

} // namespace engine
