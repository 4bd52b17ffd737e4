#include "SimpleSound/SimpleSoundOpenAL/SoundAssert.h"

#include <cstdio>
#include <cstdlib>

namespace simplesoundopenal {

void assertionFailed(const char* file, unsigned line, const char* expression)
{
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", file, line, expression);
    std::fflush(stderr);
    std::abort();
}

} // namespace simplesoundopenal
