#include "SvgTemplate.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace svgrender {

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Recursive descent over one field's text.
class Expression {
public:
    Expression(const std::string& text, const std::map<std::string, std::string>& values)
        : m_text(text)
        , m_values(values)
    {
    }

    double evaluate()
    {
        const double value = sum();
        skipSpace();
        if (m_at != m_text.size())
            throw Failure("unexpected '" + m_text.substr(m_at, 1) + "'");
        return value;
    }

private:
    void skipSpace()
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }

    bool accept(char ch)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == ch) {
            ++m_at;
            return true;
        }
        return false;
    }

    void expect(char ch)
    {
        if (!accept(ch))
            throw Failure(std::string("expected '") + ch + "'");
    }

    double sum()
    {
        double value = product();
        for (;;) {
            if (accept('+'))
                value += product();
            else if (accept('-'))
                value -= product();
            else
                return value;
        }
    }

    double product()
    {
        double value = unary();
        for (;;) {
            if (accept('*')) {
                value *= unary();
            } else if (accept('/')) {
                const double divisor = unary();
                if (divisor == 0.0)
                    throw Failure("division by zero");
                value /= divisor;
            } else if (accept('%')) {
                const double divisor = unary();
                if (divisor == 0.0)
                    throw Failure("division by zero");
                value = std::fmod(value, divisor);
            } else {
                return value;
            }
        }
    }

    double unary()
    {
        if (accept('-'))
            return -unary();
        if (accept('+'))
            return unary();
        return primary();
    }

    double primary()
    {
        skipSpace();
        if (accept('(')) {
            const double value = sum();
            expect(')');
            return value;
        }
        if (m_at >= m_text.size())
            throw Failure("expression ends too soon");
        const char ch = m_text[m_at];
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') {
            const char* start = m_text.c_str() + m_at;
            char* end = nullptr;
            const double value = std::strtod(start, &end);
            m_at += static_cast<size_t>(end - start);
            return value;
        }
        if (!std::isalpha(static_cast<unsigned char>(ch)) && ch != '_')
            throw Failure(std::string("unexpected '") + ch + "'");
        const size_t start = m_at;
        while (m_at < m_text.size()
            && (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_'))
            ++m_at;
        const std::string name = m_text.substr(start, m_at - start);
        if (accept('('))
            return call(name);
        if (name == "pi")
            return 3.14159265358979323846;
        const auto it = m_values.find(name);
        if (it == m_values.end())
            throw Failure("unknown name '" + name + "'");
        double value = 0.0;
        if (!parseNumber(it->second, value))
            throw Failure("'" + name + "' is not a number");
        return value;
    }

    double call(const std::string& name)
    {
        const double first = sum();
        if (name == "min" || name == "max") {
            expect(',');
            const double second = sum();
            expect(')');
            return name == "min" ? std::fmin(first, second) : std::fmax(first, second);
        }
        expect(')');
        if (name == "sin")
            return std::sin(first);
        if (name == "cos")
            return std::cos(first);
        if (name == "abs")
            return std::fabs(first);
        if (name == "floor")
            return std::floor(first);
        throw Failure("unknown function '" + name + "'");
    }

    const std::string& m_text;
    const std::map<std::string, std::string>& m_values;
    size_t m_at = 0;
};

std::string expandField(const std::string& field, const std::map<std::string, std::string>& values)
{
    // A lone name with a text value: substituted as it stands.
    size_t first = field.find_first_not_of(" \t");
    size_t last = field.find_last_not_of(" \t");
    if (first != std::string::npos) {
        const std::string name = field.substr(first, last - first + 1);
        const auto it = values.find(name);
        double ignored = 0.0;
        if (it != values.end() && !parseNumber(it->second, ignored))
            return it->second;
    }
    const double value = Expression(field, values).evaluate();
    if (!std::isfinite(value))
        throw Failure("the result is not a finite number");
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value == 0.0 ? 0.0 : value); // no "-0"
    return text;
}

} // namespace

bool expandTemplate(const std::string& source, const std::map<std::string, std::string>& values,
    std::string& out, std::string& error)
{
    out.clear();
    int line = 1;
    for (size_t at = 0; at < source.size();) {
        const char ch = source[at];
        if (ch != '$' || at + 1 >= source.size() || (source[at + 1] != '{' && source[at + 1] != '$')) {
            if (ch == '\n')
                ++line;
            out += ch;
            ++at;
            continue;
        }
        if (source[at + 1] == '$') {
            out += '$';
            at += 2;
            continue;
        }
        const size_t close = source.find('}', at + 2);
        const size_t newline = source.find('\n', at + 2);
        if (close == std::string::npos || (newline != std::string::npos && newline < close)) {
            error = "line " + std::to_string(line) + ": '${' without a closing '}'";
            return false;
        }
        try {
            out += expandField(source.substr(at + 2, close - at - 2), values);
        } catch (const Failure& failure) {
            error = "line " + std::to_string(line) + ": " + failure.what();
            return false;
        }
        at = close + 1;
    }
    return true;
}

} // namespace svgrender
