#include "Korvo/StringUtil.h"

#include "Korvo/NumberText.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {

int asciiLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

} // namespace

void stringVPrintf(std::string& out, const char* format, va_list args)
{
    char small[1024];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        out.clear();
        return;
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<size_t>(needed));
        return;
    }
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    out.assign(big.data(), static_cast<size_t>(needed));
}

void stringPrintf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    stringVPrintf(out, format, args);
    va_end(args);
}

void intToString(std::string& out, int value)
{
    std::string digits;
    stringPrintf(digits, "%d", value);
    insertThousandsSeparators(out, digits);
}

void insertThousandsSeparators(std::string& out, const std::string& digits)
{
    // A sign is no digit: -123 must not become "-,123".
    size_t start = 0;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        start = 1;
    const size_t n = digits.size() - start;
    std::string result;
    result.reserve(digits.size() + n / 3);
    result.append(digits, 0, start);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result += ',';
        result += digits[start + i];
    }
    out = std::move(result);
}

int toInt(const std::string& text)
{
    const char* p = text.c_str();
    int value = 0;
    scanInt(p, value);
    return value;
}

int stricmp(const std::string& a, const std::string& b)
{
    // By hand rather than strcasecmp, whose folding of bytes above 127
    // follows the process locale.
    const char* p = a.c_str();
    const char* q = b.c_str();
    for (;; ++p, ++q) {
        const int ca = asciiLower(static_cast<unsigned char>(*p));
        const int cb = asciiLower(static_cast<unsigned char>(*q));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

} // namespace engine
