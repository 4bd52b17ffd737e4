#pragma once

// Guards internal invariants of the sound library only, never data: a failed
// one names the place on standard error and aborts, in every build type.
#define SOUND_ASSERT(expr)                                                                                   \
    ((expr) ? (void)0 : ::simplesoundopenal::assertionFailed(__FILE__, __LINE__, #expr))

namespace simplesoundopenal {

[[noreturn]] void assertionFailed(const char* file, unsigned line, const char* expression);

} // namespace simplesoundopenal
