#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes of an archive holding the entries (name, data) in order, written
// by the packer's own writer.
std::string buildArchive(const ArchiveEntries& entries);
// Every entry of the archive file, in name order, read through the game's
// own archive reader (on an engine of its own when none is there); empty
// when it does not open.
ArchiveEntries readArchive(const std::string& path);

// Little-endian field access for tests that damage an archive on purpose.
uint32_t getU32(const std::string& bytes, size_t at);
void putU32(std::string& bytes, size_t at, uint32_t value);
void putU16(std::string& bytes, size_t at, uint16_t value);

// Offset of the table of contents, from the header.
uint32_t tocOffset(const std::string& archive);
// Offset of the first table entry.
size_t firstEntryOffset(const std::string& archive);
// Stores a fresh TOC digest after the table was patched, so that the patch
// alone decides whether the table is accepted.
void redigestToc(std::string& archive);

} // namespace testsupport
