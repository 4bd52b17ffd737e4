#include "Korvo/NumberText.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace engine {

namespace {

locale_t cLocale()
{
    // glibc hands out its static "C" locale object here; nothing to free.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool scanInt(const char*& text, int& value)
{
    const char* p = text;
    while (isCSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!isDigit(*p))
        return false;
    // Accumulate in 64 bits and stop growing once past any int, so long
    // digit runs neither overflow nor lose the saturation.
    const int64_t cap = int64_t(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; isDigit(*p); ++p) {
        if (magnitude <= cap)
            magnitude = magnitude * 10 + (*p - '0');
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        signedValue = INT_MAX;
    if (signedValue < INT_MIN)
        signedValue = INT_MIN;
    value = static_cast<int>(signedValue);
    text = p;
    return true;
}

bool scanFloat(const char*& text, float& value)
{
    char* end = nullptr;
    const float parsed = strtof_l(text, &end, cLocale());
    if (end == text)
        return false;
    value = parsed;
    text = end;
    return true;
}

bool scanDouble(const char*& text, double& value)
{
    char* end = nullptr;
    const double parsed = strtod_l(text, &end, cLocale());
    if (end == text)
        return false;
    value = parsed;
    text = end;
    return true;
}

void appendFixed(std::string& out, double value, int decimals)
{
    assert(decimals >= 0 && decimals <= 32);
    // The largest double has 309 integer digits; sign, point and decimals fit too.
    char buffer[360];
    const std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    assert(result.ec == std::errc());
    out.append(buffer, result.ptr);
}

} // namespace engine
