#include "io/TextFormat.h"

namespace {

std::string substitute(const std::string& pattern, char conversion, const std::string& value)
{
    std::string out;
    out.reserve(pattern.size() + value.size());
    bool filled = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == conversion && !filled) {
                out += value;
                filled = true;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

std::string formatText(const std::string& pattern)
{
    // No conversion letter matches 0: every "%d" or "%s" stays as written.
    return substitute(pattern, '\0', std::string());
}

std::string formatText(const std::string& pattern, int value)
{
    return substitute(pattern, 'd', std::to_string(value));
}

std::string formatText(const std::string& pattern, const std::string& value)
{
    return substitute(pattern, 's', value);
}
