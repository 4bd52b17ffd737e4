#pragma once

// The integer vector operations that the blit kernels (BlitKernels.inc) are
// written in, once for SSE2 (four pixels a register) and once for AVX2
// (eight). Every operation works within 128-bit halves or lane by lane, so
// a kernel gives the same bytes on both. VecAvx2 and every function that
// uses it carry the AVX2 target; they run only where the processor has it.

#include "Korvo/sdldriver/Pixel.h"

#include <immintrin.h>

#include <cstdint>

// Everything between these two is compiled for AVX2 (GCC and clang spell
// it differently).
#if defined(__clang__)
#define WOBBADOO_AVX2_BEGIN                                                                                  \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define WOBBADOO_AVX2_END _Pragma("clang attribute pop")
#else
#define WOBBADOO_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define WOBBADOO_AVX2_END _Pragma("GCC pop_options")
#endif

namespace sdldriver {
namespace BlitVectors {

// What the sub-pixel shift's kernel does with the shifted pixels: stores
// them, or hands them to the alpha-blend rule over the destination
// (BlendFull: at A = 255).
enum class ShiftOut { Store, Blend, BlendFull };

struct VecSse2 {
    using T = __m128i;
    static constexpr int PIXELS = 4;
    // movemask8 of a register whose bytes all compare equal.
    static constexpr uint32_t ALL = 0xFFFFu;
    // movemask8 bits of the pixels' alpha bytes.
    static constexpr uint32_t ALPHA_BYTES = 0x8888u;

    static T load(const Pixel* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(Pixel* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T zero() { return _mm_setzero_si128(); }
    static T set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
    static T set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    // a where mask is set, else b.
    static T select(T mask, T a, T b)
    {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    static T add8(T a, T b) { return _mm_add_epi8(a, b); }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T mulhi16(T a, T b) { return _mm_mulhi_epi16(a, b); }
    static T mulhiU16(T a, T b) { return _mm_mulhi_epu16(a, b); }
    static T madd16(T a, T b) { return _mm_madd_epi16(a, b); }
    static T min16(T a, T b) { return _mm_min_epi16(a, b); }
    static T max16(T a, T b) { return _mm_max_epi16(a, b); }
    static T addsU8(T a, T b) { return _mm_adds_epu8(a, b); }
    static T subsU8(T a, T b) { return _mm_subs_epu8(a, b); }
    static T cmpeq8(T a, T b) { return _mm_cmpeq_epi8(a, b); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static uint32_t movemask8(T v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
    template <int N> static T srli16(T v) { return _mm_srli_epi16(v, N); }
    template <int N> static T slli16(T v) { return _mm_slli_epi16(v, N); }
    template <int N> static T srli32(T v) { return _mm_srli_epi32(v, N); }
    template <int N> static T slli32(T v) { return _mm_slli_epi32(v, N); }
    template <int N> static T srai32(T v) { return _mm_srai_epi32(v, N); }
};

WOBBADOO_AVX2_BEGIN

struct VecAvx2 {
    using T = __m256i;
    static constexpr int PIXELS = 8;
    static constexpr uint32_t ALL = 0xFFFFFFFFu;
    static constexpr uint32_t ALPHA_BYTES = 0x88888888u;

    static T load(const Pixel* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(Pixel* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T zero() { return _mm256_setzero_si256(); }
    static T set16(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
    static T set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    static T select(T mask, T a, T b) { return _mm256_blendv_epi8(b, a, mask); }
    static T add8(T a, T b) { return _mm256_add_epi8(a, b); }
    static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T mulhi16(T a, T b) { return _mm256_mulhi_epi16(a, b); }
    static T mulhiU16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
    static T madd16(T a, T b) { return _mm256_madd_epi16(a, b); }
    static T min16(T a, T b) { return _mm256_min_epi16(a, b); }
    static T max16(T a, T b) { return _mm256_max_epi16(a, b); }
    static T addsU8(T a, T b) { return _mm256_adds_epu8(a, b); }
    static T subsU8(T a, T b) { return _mm256_subs_epu8(a, b); }
    static T cmpeq8(T a, T b) { return _mm256_cmpeq_epi8(a, b); }
    static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static uint32_t movemask8(T v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
    template <int N> static T srli16(T v) { return _mm256_srli_epi16(v, N); }
    template <int N> static T slli16(T v) { return _mm256_slli_epi16(v, N); }
    template <int N> static T srli32(T v) { return _mm256_srli_epi32(v, N); }
    template <int N> static T slli32(T v) { return _mm256_slli_epi32(v, N); }
    template <int N> static T srai32(T v) { return _mm256_srai_epi32(v, N); }
};

WOBBADOO_AVX2_END

} // namespace BlitVectors
} // namespace sdldriver
