#pragma once

// The check values of the signature on each user's saved game. The digest
// is the archive's seeded MD5 (SeededDigest, whose four start-word
// multipliers the archive constants hold) started from this seed of its own.
// Every signature ever stored depends on it, so it never changes.

#include <cstdint>

namespace savesignature {

constexpr uint32_t kSeed = 0x3C6EF372u;

} // namespace savesignature
