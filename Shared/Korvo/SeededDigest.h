#pragma once

#include <cstddef>
#include <cstdint>

// MD5 with a seeded start state: init(seed) adds seed x k_i to each of the
// four standard start words. With seed 0 it is plain MD5. Used for the
// resource archive and the save-file signature.
class SeededDigest {
public:
    SeededDigest() { init(0); }

    void init(uint32_t seed);
    void update(const void* bytes, size_t length);
    void addU32(uint32_t value); // its 4 bytes, little-endian
    void addU16(uint16_t value); // its 2 bytes, little-endian
    void addInt(int value); // its 4 bytes, little-endian
    // Writes the 16-byte result. The context must be initialised again before
    // further use.
    void final(unsigned char result[16]);

private:
    void transform(const unsigned char* blocks, size_t count);

    uint32_t m_count[2]; // bit count, low word first
    uint32_t m_state[4];
    unsigned char m_buffer[64];
    unsigned char m_result[16];
};
