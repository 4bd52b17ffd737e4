#pragma once

#include "Korvo/Exception.h"
#include "Korvo/InputStream.h"

#include <cstdint>

namespace engine {

namespace detail {

// Fills bytes[0..width) or throws: a value made of missing bytes would be
// garbage that the caller cannot tell from data.
template <int width> void readExactly(InputStream* stream, unsigned char (&bytes)[width])
{
    int got = 0;
    while (got < width) {
        const int n = stream->read(bytes + got, width - got);
        if (n <= 0)
            throw Exception("Unexpected end of stream");
        got += n;
    }
}

} // namespace detail

// Fixed-width integers in a given byte order; T is the signed or unsigned
// type of that width. Each throws Exception on a short read.
template <class T> void readU8(InputStream* stream, T& result)
{
    static_assert(sizeof(T) == 1, "8-bit type expected");
    unsigned char b[1];
    detail::readExactly(stream, b);
    result = static_cast<T>(b[0]);
}

template <class T> void readU16LE(InputStream* stream, T& result)
{
    static_assert(sizeof(T) == 2, "16-bit type expected");
    unsigned char b[2];
    detail::readExactly(stream, b);
    result = static_cast<T>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

template <class T> void readU32LE(InputStream* stream, T& result)
{
    static_assert(sizeof(T) == 4, "32-bit type expected");
    unsigned char b[4];
    detail::readExactly(stream, b);
    result
        = static_cast<T>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

template <class T> void readU16BE(InputStream* stream, T& result)
{
    static_assert(sizeof(T) == 2, "16-bit type expected");
    unsigned char b[2];
    detail::readExactly(stream, b);
    result = static_cast<T>(static_cast<uint16_t>((b[0] << 8) | b[1]));
}

template <class T> void readU32BE(InputStream* stream, T& result)
{
    static_assert(sizeof(T) == 4, "32-bit type expected");
    unsigned char b[4];
    detail::readExactly(stream, b);
    result
        = static_cast<T>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

} // namespace engine
