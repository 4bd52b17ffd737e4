#include "Korvo/StringUtil.h"

#include <cstdio>
#include <vector>

namespace engine {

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

} // namespace engine
