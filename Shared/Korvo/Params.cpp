#include "Korvo/Params.h"

#include "Korvo/NumberText.h"
#include "Korvo/StringUtil.h"

#include <cstdint>
#include <cstdlib>

namespace engine {

namespace {

// Reads a value the way sscanf reads a pattern: a blank matches any run of
// white space (or none), literals must match exactly, numbers skip leading
// white space. At the first mismatch reading stops; targets read so far
// keep their new values and the rest keep theirs.
class Scan {
public:
    explicit Scan(const std::string& text)
        : m_p(text.c_str())
    {
    }

    Scan& blank()
    {
        if (m_ok) {
            while (*m_p == ' ' || (*m_p >= '\t' && *m_p <= '\r'))
                ++m_p;
        }
        return *this;
    }

    Scan& lit(char c)
    {
        if (m_ok) {
            if (*m_p == c)
                ++m_p;
            else
                m_ok = false;
        }
        return *this;
    }

    Scan& num(int& value)
    {
        if (m_ok)
            take(scanInt(m_p, value));
        return *this;
    }

    Scan& num(float& value)
    {
        if (m_ok)
            take(scanFloat(m_p, value));
        return *this;
    }

    // How many numbers were read.
    int count() const { return m_count; }

private:
    void take(bool read)
    {
        if (read)
            ++m_count;
        else
            m_ok = false;
    }

    const char* m_p;
    bool m_ok = true;
    int m_count = 0;
};

template <class T> Vector2<T> readVector(const std::string& text, const Vector2<T>& def)
{
    Vector2<T> v = def;
    if (!text.empty() && text[0] == '(') {
        Scan(text).lit('(').blank().num(v.x).blank().lit(',').blank().num(v.y);
    } else {
        Scan(text).num(v.x);
        v.y = v.x;
    }
    return v;
}

template <class T> Vector2<T> readPair(const std::string& text, const Vector2<T>& def)
{
    Vector2<T> v = def;
    Scan(text).blank().num(v.x).blank().lit(',').blank().num(v.y);
    return v;
}

} // namespace

void Params::clear()
{
    m_values.clear();
}

void Params::set(const std::string& name, const std::string& value)
{
    m_values[name] = value;
}

const std::string* Params::find(const std::string& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

std::string Params::getString(const std::string& name, const std::string& def) const
{
    const std::string* text = find(name);
    return text ? *text : def;
}

char Params::getChar(const std::string& name, char def) const
{
    const std::string* text = find(name);
    if (!text)
        return def;
    return text->empty() ? '\0' : (*text)[0];
}

int Params::getInt(const std::string& name, int def) const
{
    const std::string* text = find(name);
    return text ? toInt(*text) : def;
}

float Params::getFloat(const std::string& name, float def) const
{
    const std::string* text = find(name);
    if (!text)
        return def;
    // Read as double and narrow, as atof does.
    const char* p = text->c_str();
    double value = 0.0;
    scanDouble(p, value);
    return static_cast<float>(value);
}

bool Params::getBool(const std::string& name, bool def) const
{
    const std::string* text = find(name);
    if (!text)
        return def;
    if (*text == "true")
        return true;
    if (*text == "false")
        return false;
    return def;
}

Vector2<float> Params::getVector2f(const std::string& name, const Vector2<float>& def) const
{
    const std::string* text = find(name);
    return text ? readVector(*text, def) : def;
}

Vector2<int> Params::getVector2i(const std::string& name, const Vector2<int>& def) const
{
    const std::string* text = find(name);
    return text ? readVector(*text, def) : def;
}

Vector2<float> Params::getFloatPair(const std::string& name, const Vector2<float>& def) const
{
    const std::string* text = find(name);
    return text ? readPair(*text, def) : def;
}

Vector2<int> Params::getIntPair(const std::string& name, const Vector2<int>& def) const
{
    const std::string* text = find(name);
    return text ? readPair(*text, def) : def;
}

Rect<int> Params::getRect(const std::string& name, const Rect<int>& def) const
{
    const std::string* text = find(name);
    if (!text)
        return def;
    Rect<int> r = def;
    Scan(*text)
        .blank()
        .num(r.left)
        .blank()
        .lit(',')
        .blank()
        .num(r.top)
        .blank()
        .lit(',')
        .blank()
        .num(r.right)
        .blank()
        .lit(',')
        .blank()
        .num(r.bottom);
    return r;
}

Color Params::getColor(const std::string& name, const Color& def) const
{
    const std::string* text = find(name);
    if (!text)
        return def;
    Color c = def;
    Scan scan(*text);
    scan.blank()
        .num(c.red)
        .blank()
        .lit(',')
        .blank()
        .num(c.green)
        .blank()
        .lit(',')
        .blank()
        .num(c.blue)
        .blank()
        .lit(',')
        .blank()
        .num(c.alpha);
    if (scan.count() == 4)
        return c;
    if (scan.count() == 3)
        return Color(c.red, c.green, c.blue, 1.0f);
    return def;
}

float Params::getTime(const std::string& name, float def) const
{
    const std::string* text = find(name);
    if (!text)
        return def;
    int minutes = 0;
    float seconds = 0.0f;
    Scan clock(*text);
    clock.num(minutes).lit(':').num(seconds);
    if (clock.count() == 2) {
        // 64 bits: a huge minute count must not overflow the product.
        return static_cast<float>(int64_t(minutes) * 60) + seconds;
    }
    float plain = def;
    Scan(*text).num(plain);
    return plain;
}

void Params::setInt(const std::string& name, int value)
{
    std::string text;
    stringPrintf(text, "%d", value);
    set(name, text);
}

void Params::setFloat(const std::string& name, float value)
{
    std::string text;
    appendFixed(text, value, 6);
    set(name, text);
}

void Params::setChar(const std::string& name, char value)
{
    set(name, std::string(1, value));
}

void Params::setBool(const std::string& name, bool value)
{
    set(name, value ? "true" : "false");
}

void Params::setVector2i(const std::string& name, const Vector2<int>& value)
{
    std::string text;
    stringPrintf(text, "(%d,%d)", value.x, value.y);
    set(name, text);
}

void Params::setVector2f(const std::string& name, const Vector2<float>& value)
{
    std::string text = "(";
    appendFixed(text, value.x, 6);
    text += ',';
    appendFixed(text, value.y, 6);
    text += ')';
    set(name, text);
}

void Params::setVectorText(const std::string& name, const Vector2<int>& value)
{
    set(name, value.toString());
}

void Params::setVectorText(const std::string& name, const Vector2<float>& value)
{
    set(name, value.toString());
}

void Params::setRect(const std::string& name, const Rect<int>& value)
{
    std::string text;
    stringPrintf(text, "%d,%d,%d,%d", value.left, value.top, value.right, value.bottom);
    set(name, text);
}

void Params::setTime(const std::string& name, int seconds)
{
    std::string text;
    stringPrintf(text, "%d:%d", seconds / 60, seconds % 60);
    set(name, text);
}

} // namespace engine
