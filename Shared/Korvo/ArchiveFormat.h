#pragma once

// Constants of the resource archive ("*.rzq"), shared by the engine's reader
// and the packer. The seed and the multipliers are check values: every
// archive ever written depends on them, so they never change.

#include <cstdint>

namespace engine {
namespace archive {

// "QQRZ" read as a little-endian 32-bit value.
constexpr uint32_t kMagic = uint32_t('Q') | uint32_t('Q') << 8 | uint32_t('R') << 16 | uint32_t('Z') << 24;
constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kMinorVersion = 0;
constexpr uint16_t kTocMajorVersion = 1;
constexpr uint16_t kTocMinorVersion = 0;

constexpr uint32_t kHeaderSize = 12; // magic, major, minor, TOC offset
constexpr uint32_t kTocHeaderSize = 24; // major, minor, digest, entry count
constexpr uint32_t kEntryFixedSize = 26; // offset, size, digest, name length
constexpr uint32_t kMaxNameLength = 1024; // name bytes including the NUL
constexpr int kDigestSize = 16;

// The digest seed of the TOC and of every entry, and the multipliers that
// turn it into the four start words.
constexpr uint32_t kDigestSeed = 0x5A0B1D37u;
constexpr uint32_t kDigestMultipliers[4] = { 0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu };

} // namespace archive
} // namespace engine
