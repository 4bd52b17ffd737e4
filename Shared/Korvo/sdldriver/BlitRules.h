#pragma once

// The five write rules of the software blits, each as a scalar rule for one
// pixel and as a span over a row. The SSE2 spans work on 16-bit lanes (32-bit
// where a product needs it) and give exactly the scalar rule's bytes; the
// alpha blend, the colour added and the colour multiplied also have AVX2
// spans.

#include "Korvo/sdldriver/BlitVectors.h"
#include "Korvo/sdldriver/Pixel.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace sdldriver {
namespace BlitRules {

// Rounded division by 255, also for negative values (shifts are arithmetic).
inline int div255(int v)
{
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

inline uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Colour components beyond this only saturate further; the bound keeps every
// product of the colour rules inside 32 bits.
constexpr int32_t COLOR_LIMIT = 1 << 20;

inline int32_t limitColor(int32_t c)
{
    return std::clamp(c, -COLOR_LIMIT, COLOR_LIMIT);
}

// The SSE2 instance of the kernels; Blit.cpp holds the AVX2 one.
namespace sse2Kernels {
using V = BlitVectors::VecSse2;
#include "Korvo/sdldriver/BlitKernels.inc"
} // namespace sse2Kernels

// Spans that use AVX2 where the processor has it (Blit.cpp); the rest of
// a span, and every span elsewhere, takes the SSE2 code below.
namespace avx2 {
bool enabled();
// Tests turn it off to reach the SSE2 code; on takes effect only where the
// processor runs AVX2.
void setEnabled(bool on);
// The alpha blend over the leading multiple of 8 pixels; returns how many.
int alphaBlendSpan(Pixel* d, const Pixel* s, int n, int alpha);
// The alpha blend over h rows of w pixels, rows pitch pixels apart.
void alphaBlendRows(Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int alpha);
// The colour-multiplied rule over the leading multiple of 8 pixels of each
// of h rows, with the colour within 0 to 255 and A the colour's alpha;
// returns that multiple.
int colorMultiplyRows(
    Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int red, int green, int blue, int alpha);
// The colour-added rule likewise, the colour within the 16-bit range.
int colorAddRows(
    Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int red, int green, int blue, int alpha);
// ShadowMask over the leading multiple of 8 pixels of each row; returns
// that multiple.
int shadowMaskRows(Pixel* d, int dPitch, const uint8_t* m, int mPitch, int w, int h, int alpha);
} // namespace avx2

namespace sse {

inline __m128i div255u16(__m128i v)
{
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// Each pixel's alpha lane copied into its four lanes.
inline __m128i broadcastAlpha(__m128i px16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

inline __m128i select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Runs op over groups of four pixels and the scalar rule over the rest.
template <class Op, class Scalar> inline void forSpan(Pixel* d, const Pixel* s, int n, Op op, Scalar scalar)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), op(sv, dv));
    }
    for (; i < n; ++i)
        scalar(d[i], s[i]);
}

} // namespace sse

// Every pixel of the span set to one value.
inline void fillSpan(Pixel* d, int n, const Pixel& v)
{
    uint32_t word;
    std::memcpy(&word, &v, sizeof word);
    const __m128i w = _mm_set1_epi32(static_cast<int>(word));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), w);
    }
    for (; i < n; ++i)
        d[i] = v;
}

struct Copy {
    struct Param { };
    static Param make(const void*) { return Param(); }
    static void apply(Pixel& d, const Pixel& s, const Param&) { d = s; }
    static void span(Pixel* d, const Pixel* s, int n, const Param&)
    {
        if (n > 0)
            std::memmove(static_cast<void*>(d), s, static_cast<size_t>(n) * sizeof(Pixel));
    }
};

struct AlphaTest {
    struct Param {
        int threshold;
    };
    static Param make(const void* p)
    {
        return Param { p ? static_cast<const Rasterizer::AlphaTestParam*>(p)->threshold : 0 };
    }
    static void apply(Pixel& d, const Pixel& s, const Param& p)
    {
        if (s.a > p.threshold)
            d = s;
    }
    static void span(Pixel* d, const Pixel* s, int n, const Param& p)
    {
        const __m128i threshold = _mm_set1_epi32(p.threshold);
        sse::forSpan(
            d, s, n,
            [&](__m128i sv, __m128i dv) {
                return sse::select(_mm_cmpgt_epi32(_mm_srli_epi32(sv, 24), threshold), sv, dv);
            },
            [&](Pixel& dp, const Pixel& sp) { apply(dp, sp, p); });
    }
};

struct AlphaBlend {
    struct Param {
        int alpha;
    };
    // The parameter is 0 to 255; anything else is brought into that range.
    static Param make(const void* p)
    {
        return Param { p ? std::clamp(static_cast<const Rasterizer::AlphaBlendParam*>(p)->alpha, 0, 255)
                         : 0 };
    }
    static void apply(Pixel& d, const Pixel& s, const Param& p)
    {
        const int f = (s.a * p.alpha) >> 4;
        if (f == 4064) {
            d = s;
            return;
        }
        if (f == 0)
            return;
        // floor((s - d) x 16 x f / 65536), the shift being arithmetic.
        d.b = clampByte(d.b + (((s.b - d.b) * 16 * f) >> 16));
        d.g = clampByte(d.g + (((s.g - d.g) * 16 * f) >> 16));
        d.r = clampByte(d.r + (((s.r - d.r) * 16 * f) >> 16));
        d.a = clampByte(d.a + (((s.a - d.a) * 16 * f) >> 16));
    }
    // Four pixels at a time. Groups that the rule leaves alone (f = 0) are
    // skipped and wholly opaque groups at A = 255 (f = 4064) copied; f can be
    // 4064 only then, as s.a x A reaches 65024 only for 255 x 255. f = 0
    // means s.a x A < 16: s.a = 0 whenever A >= 16.
    static void span(Pixel* d, const Pixel* s, int n, const Param& p)
    {
        if (p.alpha == 0)
            return;
        if (n >= 8 && avx2::enabled()) {
            const int done = avx2::alphaBlendSpan(d, s, n, p.alpha);
            d += done;
            s += done;
            n -= done;
        }
        spanSse2(d, s, n, p);
    }

    static void spanSse2(Pixel* d, const Pixel* s, int n, const Param& p) { rowsSse2(d, 0, s, 0, n, 1, p); }

    // h rows of w pixels, rows pitch pixels apart, with SSE2 alone.
    static void rowsSse2(Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, const Param& p)
    {
        if (p.alpha == 255)
            rowsSse2With<255>(d, dPitch, s, sPitch, w, h, p);
        else if (p.alpha >= 16)
            rowsSse2With<16>(d, dPitch, s, sPitch, w, h, p);
        else if (p.alpha > 0)
            rowsSse2With<0>(d, dPitch, s, sPitch, w, h, p);
    }

private:
    // Alpha: 255 when A = 255; 16 for any A of 16 or more, where f = 0
    // exactly where s.a = 0; 0 for the rest, where f is tested as it is.
    // Most groups of a sprite are wholly clear or wholly opaque, so the group
    // tests read the alpha bytes alone.
    template <int Alpha>
    static void rowsSse2With(Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, const Param& p)
    {
        const __m128i alpha = _mm_set1_epi32(p.alpha);
        const __m128i zero = _mm_setzero_si128();
        for (int j = 0; j < h; ++j) {
            Pixel* dr = d + static_cast<ptrdiff_t>(j) * dPitch;
            const Pixel* sr = s + static_cast<ptrdiff_t>(j) * sPitch;
            int i = 0;
            if constexpr (Alpha != 0) {
                // Eight at a time: the eight alphas side by side in 16-bit
                // lanes tell wholly clear and wholly opaque groups, and give
                // f for all eight at once, spread over each pixel's two
                // lanes of the even and odd bytes by one unpack per group.
                const __m128i alpha16 = _mm_set1_epi16(static_cast<int16_t>(p.alpha));
                for (; i + 8 <= w; i += 8) {
                    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sr + i));
                    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sr + i + 4));
                    const __m128i alphas = _mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24));
                    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi16(alphas, zero));
                    if (clear == 0xFFFF)
                        continue;
                    int opaque = 0;
                    if constexpr (Alpha == 255) {
                        opaque = _mm_movemask_epi8(_mm_cmpeq_epi16(alphas, _mm_set1_epi16(255)));
                        if (opaque == 0xFFFF) {
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + i), s0);
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + i + 4), s1);
                            continue;
                        }
                    }
                    __m128i f = _mm_srli_epi16(_mm_mullo_epi16(alphas, alpha16), 4);
                    if constexpr (Alpha == 255)
                        f = _mm_add_epi16(
                            f, _mm_and_si128(_mm_cmpeq_epi16(f, _mm_set1_epi16(4064)), _mm_set1_epi16(32)));
                    const __m128i sources[2] = { s0, s1 };
                    const __m128i weights[2] = { _mm_unpacklo_epi16(f, f), _mm_unpackhi_epi16(f, f) };
                    for (int g = 0; g < 2; ++g) {
                        const int bits = 0xFF << (8 * g);
                        Pixel* dp = dr + i + 4 * g;
                        if (Alpha == 255 && (opaque & bits) == bits)
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), sources[g]);
                        else if ((clear & bits) != bits)
                            sse2Kernels::V::store(dp,
                                sse2Kernels::blendWeighted(sources[g], sse2Kernels::V::load(dp), weights[g]));
                    }
                }
            }
            for (; i + 4 <= w; i += 4) {
                const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sr + i));
                if constexpr (Alpha == 255) {
                    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + i), sv);
                        continue;
                    }
                }
                if constexpr (Alpha != 0) {
                    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, zero)) & 0x8888) == 0x8888)
                        continue;
                }
                if constexpr (Alpha == 0) {
                    const __m128i f = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(sv, 24), alpha), 4);
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(f, zero)) == 0xFFFF)
                        continue;
                }
                blendGroup<Alpha>(dr + i, sv, alpha);
            }
            for (; i < w; ++i)
                apply(dr[i], sr[i], p);
        }
    }

    // The rule on four pixels, without shortcuts.
    template <int Alpha> static inline void blendGroup(Pixel* dp, __m128i sv, __m128i alpha)
    {
        sse2Kernels::V::store(
            dp, sse2Kernels::blendPixels<Alpha == 255>(sv, sse2Kernels::V::load(dp), alpha));
    }

public:
    // The rule with one source pixel for the whole span, as fills use it.
    static void spanSolid(Pixel* d, int n, const Pixel& s, const Param& p)
    {
        const int f = (s.a * p.alpha) >> 4;
        if (f == 0 || n <= 0)
            return;
        if (f == 4064) {
            fillSpan(d, n, s);
            return;
        }
        const __m128i zero = _mm_setzero_si128();
        const __m128i s16 = _mm_set_epi16(s.a, s.r, s.g, s.b, s.a, s.r, s.g, s.b);
        const __m128i f16 = _mm_set1_epi16(static_cast<int16_t>(f));
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                _mm_packus_epi16(blendHalf(s16, _mm_unpacklo_epi8(dv, zero), f16),
                    blendHalf(s16, _mm_unpackhi_epi8(dv, zero), f16)));
        }
        for (; i < n; ++i)
            apply(d[i], s, p);
    }

private:
    // d + floor((s - d) x 16 x f / 65536) on two widened pixels.
    static __m128i blendHalf(__m128i s16, __m128i d16, __m128i f16)
    {
        return _mm_add_epi16(d16, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s16, d16), 4), f16));
    }
};

// Shared by the two colour rules.
struct ColorParamValues {
    int red;
    int green;
    int blue;
    int alpha;
    bool wide; // a component outside the range the 16-bit lanes hold
};

inline ColorParamValues makeColor(const void* p, int lo, int hi)
{
    if (!p)
        return ColorParamValues { 0, 0, 0, 0, false };
    const auto* c = static_cast<const Rasterizer::ColorParam*>(p);
    ColorParamValues v { limitColor(c->red), limitColor(c->green), limitColor(c->blue), c->alpha, false };
    v.wide = v.red < lo || v.red > hi || v.green < lo || v.green > hi || v.blue < lo || v.blue > hi;
    return v;
}

struct ColorAdd {
    using Param = ColorParamValues;
    static Param make(const void* p) { return makeColor(p, -16384, 16384); }
    static void apply(Pixel& d, const Pixel& s, const Param& p)
    {
        const int k = div255(s.a * p.alpha);
        d.b = clampByte(d.b + div255((s.b - d.b + p.blue) * k));
        d.g = clampByte(d.g + div255((s.g - d.g + p.green) * k));
        d.r = clampByte(d.r + div255((s.r - d.r + p.red) * k));
        d.a = static_cast<uint8_t>(std::max<int>(d.a, k));
    }
    static void span(Pixel* d, const Pixel* s, int n, const Param& p) { rows(d, 0, s, 0, n, 1, p); }

    // h rows of w pixels, rows pitch pixels apart: eight pixels at a time
    // with AVX2, then four with SSE2, then one by one.
    static void rows(Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, const Param& p)
    {
        int done = 0;
        if (!p.wide) {
            if (w >= 8 && avx2::enabled())
                done = avx2::colorAddRows(d, dPitch, s, sPitch, w, h, p.red, p.green, p.blue, p.alpha);
            done += sse2Kernels::colorAddRows(
                d + done, dPitch, s + done, sPitch, w - done, h, p.red, p.green, p.blue, p.alpha);
        }
        if (done == w)
            return;
        for (int j = 0; j < h; ++j)
            for (int i = done; i < w; ++i)
                apply(
                    d[static_cast<ptrdiff_t>(j) * dPitch + i], s[static_cast<ptrdiff_t>(j) * sPitch + i], p);
    }
};

// The colour-added rule with -255 on every channel, as text shadows use it,
// over a source that is white wherever it is not clear: a channel becomes
// d + div255(-d x k) and the alpha max(d.a, k), with k = div255(s.a x A),
// so the source's alpha is all that is read, from a byte a pixel. Eight
// pixels at a time (sixteen with AVX2), as pixman's glyphs through an a8
// mask; gives exactly ColorAdd's bytes.
struct ShadowMask {
    static bool applies(const ColorParamValues& p)
    {
        return !p.wide && p.red == -255 && p.green == -255 && p.blue == -255;
    }

    // h rows of w pixels; the coverage rows mPitch bytes apart.
    static void rows(
        Pixel* d, int dPitch, const uint8_t* m, int mPitch, int w, int h, const ColorParamValues& p)
    {
        if (p.alpha == 0)
            return;
        if (w >= 8 && avx2::enabled()) {
            const int done = avx2::shadowMaskRows(d, dPitch, m, mPitch, w, h, p.alpha);
            d += done;
            m += done;
            w -= done;
            if (w == 0)
                return;
        }
        if (p.alpha == 255)
            rowsWith<true>(d, dPitch, m, mPitch, w, h, p);
        else
            rowsWith<false>(d, dPitch, m, mPitch, w, h, p);
    }

private:
    template <bool Full>
    static void rowsWith(
        Pixel* d, int dPitch, const uint8_t* m, int mPitch, int w, int h, const ColorParamValues& p)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha16 = _mm_set1_epi16(static_cast<int16_t>(p.alpha));
        for (int j = 0; j < h; ++j) {
            Pixel* dr = d + static_cast<ptrdiff_t>(j) * dPitch;
            const uint8_t* mr = m + static_cast<ptrdiff_t>(j) * mPitch;
            int i = 0;
            // k of eight pixels in 16-bit lanes; at A = 255, k = s.a.
            const auto weights = [&](__m128i m8) {
                const __m128i m16 = _mm_unpacklo_epi8(m8, zero);
                return Full ? m16 : sse::div255u16(_mm_mullo_epi16(m16, alpha16));
            };
            for (; i + 8 <= w; i += 8) {
                const __m128i m8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mr + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(m8, zero)) == 0xFFFF)
                    continue;
                const __m128i k = weights(m8);
                group(dr + i, _mm_unpacklo_epi16(k, k));
                group(dr + i + 4, _mm_unpackhi_epi16(k, k));
            }
            if (i + 4 <= w) {
                int32_t word;
                std::memcpy(&word, mr + i, sizeof word);
                if (word != 0) {
                    const __m128i k = weights(_mm_cvtsi32_si128(word));
                    group(dr + i, _mm_unpacklo_epi16(k, k));
                }
                i += 4;
            }
            for (; i < w; ++i)
                ColorAdd::apply(dr[i], Pixel(255, 255, 255, mr[i]), p);
        }
    }

    // Four pixels; kk holds their k, each twice.
    static inline void group(Pixel* d, __m128i kk)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
            _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi32(kk, kk)),
                half(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi32(kk, kk))));
    }

    // Two widened pixels and their k in every lane: d + div255(-d x k),
    // which is d - ((y + (y >> 8)) >> 8) with y = d x k + 127, in the colour
    // lanes and max(d, k) in the alpha ones.
    static inline __m128i half(__m128i d16, __m128i k16)
    {
        const __m128i y = _mm_add_epi16(_mm_mullo_epi16(d16, k16), _mm_set1_epi16(127));
        const __m128i darker = _mm_sub_epi16(d16, _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8));
        return sse::select(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0), _mm_max_epi16(d16, k16), darker);
    }
};

struct ColorMultiply {
    using Param = ColorParamValues;
    static Param make(const void* p) { return makeColor(p, 0, 255); }
    static void apply(Pixel& d, const Pixel& s, const Param& p)
    {
        const int k = div255(s.a * p.alpha);
        // Stored modulo 256, as the colour is meant to lie within 0 to 1.
        d.b = static_cast<uint8_t>(d.b + div255((div255(s.b * p.blue) - d.b) * k));
        d.g = static_cast<uint8_t>(d.g + div255((div255(s.g * p.green) - d.g) * k));
        d.r = static_cast<uint8_t>(d.r + div255((div255(s.r * p.red) - d.r) * k));
        d.a = static_cast<uint8_t>(k);
    }

    // Four pixels at a time in 16-bit lanes. With the colour within 0 to 1,
    // t = div255(s x colour) and the result lie within 0 to 255, and
    // d + div255((t - d) x k) is computed from y = |t - d| x k (at most
    // 65025): div255(y) where t >= d, and minus (y + 127 + ((y + 127) >> 8))
    // >> 8, which equals div255(-y), where t < d. The alpha lane comes out as
    // k by the same sum with d = 0 and t = 255. A group whose k are all 0
    // only clears the alpha bytes, and is not stored when they are clear
    // already. Full: A = 255, where k = s.a.
    template <bool Full> class Sse2 {
    public:
        explicit Sse2(const Param& p)
            : m_alpha32(_mm_set1_epi32(p.alpha))
            , m_alpha16(_mm_set1_epi16(static_cast<int16_t>(p.alpha)))
            , m_color(_mm_set_epi16(0, static_cast<int16_t>(p.red), static_cast<int16_t>(p.green),
                  static_cast<int16_t>(p.blue), 0, static_cast<int16_t>(p.red), static_cast<int16_t>(p.green),
                  static_cast<int16_t>(p.blue)))
        {
        }

        void group(Pixel* d, const Pixel* s) const
        {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            const __m128i dColor = _mm_andnot_si128(alphaBytes, dv);
            // k = 0 exactly where s.a x A is below 128 (s.a = 0 when A = 255).
            const __m128i sa = _mm_srli_epi32(sv, 24);
            const __m128i someK
                = Full ? sa : _mm_cmpgt_epi32(_mm_mullo_epi16(sa, m_alpha32), _mm_set1_epi32(127));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(someK, _mm_setzero_si128())) == 0xFFFF) {
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(dColor, dv)) != 0xFFFF)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), dColor);
                return;
            }
            const __m128i zero = _mm_setzero_si128();
            if constexpr (Full) {
                // Every s.a 0 or 255 (adding 1 and taking it away again with
                // unsigned saturation makes both 0): k = 0 keeps d's colour
                // with alpha 0, k = 255 gives (t, 255).
                const __m128i one = _mm_set1_epi8(1);
                const __m128i ends = _mm_subs_epu8(_mm_add_epi8(sv, one), one);
                if ((_mm_movemask_epi8(_mm_cmpeq_epi8(ends, zero)) & 0x8888) == 0x8888) {
                    const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(sv, alphaBytes), alphaBytes);
                    const __m128i tinted = _mm_or_si128(_mm_packus_epi16(tint(_mm_unpacklo_epi8(sv, zero)),
                                                            tint(_mm_unpackhi_epi8(sv, zero))),
                        alphaBytes);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sse::select(opaque, tinted, dColor));
                    return;
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dColor, zero)),
                    half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dColor, zero))));
        }

    private:
        // div255(s x colour) on two widened pixels, 0 in the alpha lanes.
        __m128i tint(__m128i s16) const { return sse::div255u16(_mm_mullo_epi16(s16, m_color)); }

        // d16 with its alpha lanes 0.
        __m128i half(__m128i s16, __m128i d16) const
        {
            const __m128i sa = sse::broadcastAlpha(s16);
            const __m128i k = Full ? sa : sse::div255u16(_mm_mullo_epi16(sa, m_alpha16));
            // The tint, and 255 in the alpha lanes.
            const __m128i t = _mm_or_si128(tint(s16), _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
            const __m128i below = _mm_cmpgt_epi16(d16, t); // all ones where t < d
            const __m128i distance = _mm_or_si128(_mm_subs_epu16(t, d16), _mm_subs_epu16(d16, t));
            // y + 128, or y + 127 where t < d.
            const __m128i y
                = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(distance, k), _mm_set1_epi16(128)), below);
            const __m128i m = _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
            return _mm_add_epi16(d16, _mm_sub_epi16(_mm_xor_si128(m, below), below));
        }

        __m128i m_alpha32;
        __m128i m_alpha16;
        __m128i m_color;
    };

    static void span(Pixel* d, const Pixel* s, int n, const Param& p) { rows(d, 0, s, 0, n, 1, p); }

    // h rows of w pixels, rows pitch pixels apart.
    static void rows(Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, const Param& p)
    {
        if (p.wide) {
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    apply(d[static_cast<ptrdiff_t>(j) * dPitch + i],
                        s[static_cast<ptrdiff_t>(j) * sPitch + i], p);
            return;
        }
        int done = 0;
        if (w >= 8 && avx2::enabled()) {
            done = avx2::colorMultiplyRows(d, dPitch, s, sPitch, w, h, p.red, p.green, p.blue, p.alpha);
            if (done == w)
                return;
        }
        if (p.alpha == 255)
            rowsWith<true>(d + done, dPitch, s + done, sPitch, w - done, h, p);
        else
            rowsWith<false>(d + done, dPitch, s + done, sPitch, w - done, h, p);
    }

private:
    template <bool Full>
    static void rowsWith(Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, const Param& p)
    {
        const Sse2<Full> kernel(p);
        for (int j = 0; j < h; ++j) {
            Pixel* dr = d + static_cast<ptrdiff_t>(j) * dPitch;
            const Pixel* sr = s + static_cast<ptrdiff_t>(j) * sPitch;
            int i = 0;
            for (; i + 4 <= w; i += 4)
                kernel.group(dr + i, sr + i);
            for (; i < w; ++i)
                apply(dr[i], sr[i], p);
        }
    }
};

} // namespace BlitRules
} // namespace sdldriver
