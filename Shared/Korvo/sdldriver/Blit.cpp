#include "Korvo/BltFx.h"
#include "Korvo/Matrix.h"
#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/AbstractSurface.h"
#include "Korvo/sdldriver/BlitImpl.h"
#include "Korvo/sdldriver/BlitRules.h"
#include "Korvo/sdldriver/BlitVectors.h"
#include "Korvo/sdldriver/PerfTimer.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace sdldriver {

namespace {

using engine::Rect;
using Rasterizer::EPSILON;
using namespace BlitRules;

// The AVX2 instance of the kernels (BlitRules.h holds the SSE2 one), and
// the entries that the loops call where the processor has AVX2.
WOBBADOO_AVX2_BEGIN
namespace avx2Kernels {
using V = BlitVectors::VecAvx2;
#include "Korvo/sdldriver/BlitKernels.inc"
} // namespace avx2Kernels

template <BlitVectors::ShiftOut Out>
int shiftRowAvx2(
    Pixel* out, const Pixel* upPad, const Pixel* curPad, int n, int kbr, int kb, int kr, int alpha)
{
    return avx2Kernels::shiftRow<Out>(out, upPad, curPad, n, kbr, kb, kr, alpha);
}
WOBBADOO_AVX2_END

// Pixels gathered per span before the fast path writes them.
constexpr int CHUNK = 256;
// Rotated vertices farther out than this are refused: nothing of such an
// image could be drawn at a sane cost, and the integer stepping stays exact.
constexpr float VERTEX_LIMIT = 16777216.0f;

struct Region {
    Pixel* pixels;
    int width;
    int height;
    int pitch;

    Pixel* row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
    Pixel& at(int x, int y) const { return row(y)[x]; }
};

// Working rows of the loops, sized from the blit. They are kept per thread
// and only grow, so that once the widest blit has been seen no blit
// allocates. Blits never nest, so each buffer has one user at a time.
struct Scratch {
    std::vector<Pixel> lines; // the sub-pixel shift's current and next row (reference)
    std::vector<Pixel> padded; // the sub-pixel shift's source rows, one column to the right
    std::vector<Pixel> row; // one gathered or filtered destination row
    std::vector<int32_t> columns; // source column per destination column
    std::vector<uint16_t> fractions; // bilinear: 8-bit column fraction per destination column
    std::vector<uint16_t> weights; // bilinear: four texel weights per destination column
    std::vector<int8_t> opaqueRows; // bilinear: per source row, unknown (-1), mixed (0), opaque (1)
};

Scratch& scratch()
{
    thread_local Scratch s;
    return s;
}

template <class T> T* sized(std::vector<T>& v, size_t n)
{
    if (v.size() < n)
        v.resize(n);
    return v.data();
}

Region toRegion(const LockInfo& lock)
{
    return Region { lock.pixels, lock.width, lock.height, lock.pitch };
}

bool inIntRange(const Rect<float>& r)
{
    constexpr float limit = 1073741824.0f;
    return std::fabs(r.left) < limit && std::fabs(r.top) < limit && std::fabs(r.right) < limit
        && std::fabs(r.bottom) < limit;
}

bool isOne(float v)
{
    return std::fabs(v - 1.0f) < EPSILON;
}

// Collects pixels of one destination row and hands them to the rule: one
// pixel at a time for the reference, in spans for the fast path. A copy
// gains nothing from a span and is stored at once.
template <class R, bool FastPath> class RowWriter {
    static constexpr bool Fast = FastPath && !std::is_same_v<R, Copy>;

public:
    RowWriter(Pixel* dst, const typename R::Param& param)
        : m_dst(dst)
        , m_param(param)
        , m_count(0)
    {
    }
    ~RowWriter() { flush(); }

    void put(const Pixel& s)
    {
        if constexpr (Fast) {
            m_buffer[m_count++] = s;
            if (m_count == CHUNK)
                flush();
        } else {
            R::apply(*m_dst++, s, m_param);
        }
    }

private:
    void flush()
    {
        if constexpr (Fast) {
            if (m_count > 0) {
                R::span(m_dst, m_buffer, m_count, m_param);
                m_dst += m_count;
                m_count = 0;
            }
        }
    }

    Pixel* m_dst;
    const typename R::Param& m_param;
    int m_count;
    Pixel m_buffer[Fast ? CHUNK : 1];
};

template <class R, bool Fast> void loopDirect(const Region& d, const Region& s, const typename R::Param& p)
{
    const int w = std::min(d.width, s.width);
    const int h = std::min(d.height, s.height);
    if (w <= 0 || h <= 0)
        return;
    if constexpr (Fast && std::is_same_v<R, Copy>) {
        if (d.pitch == w && s.pitch == w) {
            Copy::span(d.pixels, s.pixels, w * h, p);
            return;
        }
    }
    if constexpr (Fast && std::is_same_v<R, AlphaBlend>) {
        if (p.alpha != 0 && BlitRules::avx2::enabled())
            BlitRules::avx2::alphaBlendRows(d.pixels, d.pitch, s.pixels, s.pitch, w, h, p.alpha);
        else
            AlphaBlend::rowsSse2(d.pixels, d.pitch, s.pixels, s.pitch, w, h, p);
        return;
    }
    if constexpr (Fast && std::is_same_v<R, ColorMultiply>) {
        ColorMultiply::rows(d.pixels, d.pitch, s.pixels, s.pitch, w, h, p);
        return;
    }
    if constexpr (Fast && std::is_same_v<R, ColorAdd>) {
        ColorAdd::rows(d.pixels, d.pitch, s.pixels, s.pitch, w, h, p);
        return;
    }
    for (int j = 0; j < h; ++j) {
        Pixel* dr = d.row(j);
        const Pixel* sr = s.row(j);
        if constexpr (Fast) {
            R::span(dr, sr, w, p);
        } else {
            for (int i = 0; i < w; ++i)
                R::apply(dr[i], sr[i], p);
        }
    }
}

template <class R, bool Fast>
void loopNearest(const Region& d, const Region& s, bool mirrorX, bool mirrorY, const typename R::Param& p)
{
    if (d.width <= 0 || d.height <= 0 || s.width <= 0 || s.height <= 0)
        return;
    const int colStart = mirrorX ? s.width - 1 : 0;
    const int colStep = mirrorX ? -1 : 1;
    const int rowStep = mirrorY ? -1 : 1;
    int srcRow = mirrorY ? s.height - 1 : 0;
    int ey = 0;
    for (int j = 0; j < d.height; ++j) {
        const Pixel* sr = s.row(srcRow);
        RowWriter<R, Fast> out(d.row(j), p);
        int srcCol = colStart;
        int ex = 0;
        for (int i = 0; i < d.width; ++i) {
            out.put(sr[srcCol]);
            ex += s.width;
            while (ex >= d.width) {
                srcCol += colStep;
                ex -= d.width;
            }
        }
        ey += s.height;
        while (ey >= d.height) {
            srcRow += rowStep;
            ey -= d.height;
        }
    }
}

// The nearest scale with the source column of every destination column
// worked out once per blit. Destination rows that take the same source row
// share one gathered row; a copy repeats the row it has already written.
template <class R>
void loopNearestFast(const Region& d, const Region& s, bool mirrorX, bool mirrorY, const typename R::Param& p)
{
    if (d.width <= 0 || d.height <= 0 || s.width <= 0 || s.height <= 0)
        return;
    const int w = d.width;
    Scratch& sc = scratch();
    int32_t* cols = sized(sc.columns, static_cast<size_t>(w));
    {
        int col = mirrorX ? s.width - 1 : 0;
        const int step = mirrorX ? -1 : 1;
        int e = 0;
        for (int i = 0; i < w; ++i) {
            cols[i] = col;
            e += s.width;
            while (e >= w) {
                col += step;
                e -= w;
            }
        }
    }
    constexpr bool copy = std::is_same_v<R, Copy>;
    Pixel* gathered = copy ? nullptr : sized(sc.row, static_cast<size_t>(w));
    const int rowStep = mirrorY ? -1 : 1;
    int srcRow = mirrorY ? s.height - 1 : 0;
    int lastRow = -1;
    int ey = 0;
    for (int j = 0; j < d.height; ++j) {
        Pixel* dr = d.row(j);
        if (srcRow != lastRow) {
            const Pixel* sr = s.row(srcRow);
            Pixel* out = copy ? dr : gathered;
            int i = 0;
            for (; i + 4 <= w; i += 4) {
                out[i] = sr[cols[i]];
                out[i + 1] = sr[cols[i + 1]];
                out[i + 2] = sr[cols[i + 2]];
                out[i + 3] = sr[cols[i + 3]];
            }
            for (; i < w; ++i)
                out[i] = sr[cols[i]];
            lastRow = srcRow;
        } else if constexpr (copy) {
            std::memcpy(static_cast<void*>(dr), d.row(j - 1), static_cast<size_t>(w) * sizeof(Pixel));
        }
        if constexpr (!copy)
            R::span(dr, gathered, w, p);
        ey += s.height;
        while (ey >= d.height) {
            srcRow += rowStep;
            ey -= d.height;
        }
    }
}

// The bilinear filter of four texels, each weight scaled by its texel's alpha.
inline Pixel bilinear(const Pixel& t00, const Pixel& t10, const Pixel& t01, const Pixel& t11, int wx, int wy)
{
    const int w11 = div255(wx * wy);
    const int w01 = div255((255 - wx) * wy);
    const int w10 = div255(wx * (255 - wy));
    const int w00 = 255 - w11 - w01 - w10;
    const int a00 = div255(w00 * t00.a);
    const int a10 = div255(w10 * t10.a);
    const int a01 = div255(w01 * t01.a);
    const int a11 = div255(w11 * t11.a);
    return Pixel(static_cast<uint8_t>(div255(t00.b * a00 + t10.b * a10 + t01.b * a01 + t11.b * a11)),
        static_cast<uint8_t>(div255(t00.g * a00 + t10.g * a10 + t01.g * a01 + t11.g * a11)),
        static_cast<uint8_t>(div255(t00.r * a00 + t10.r * a10 + t01.r * a01 + t11.r * a11)),
        static_cast<uint8_t>(div255(t00.a * a00 + t10.a * a10 + t01.a * a01 + t11.a * a11)));
}

template <class R, bool Fast>
void loopBilinear(const Region& d, const Region& s, bool mirrorX, bool mirrorY, const typename R::Param& p)
{
    if (d.width < 1 || d.height < 1 || s.width < 2 || s.height < 2)
        return;
    // 8.8 fixed point; the last destination pixel samples short of the last
    // source column and row, so the neighbour texel is always inside.
    const int64_t stepX = ((static_cast<int64_t>(s.width) << 8) - 256) / d.width;
    const int64_t stepY = ((static_cast<int64_t>(s.height) << 8) - 256) / d.height;
    const int dx = mirrorX ? -1 : 1;
    const int dy = mirrorY ? -1 : 1;
    int64_t posY = 0;
    for (int j = 0; j < d.height; ++j, posY += stepY) {
        const int whole = static_cast<int>(posY >> 8);
        const int wy = static_cast<int>(posY & 255);
        const int row = mirrorY ? s.height - 1 - whole : whole;
        const Pixel* r0 = s.row(row);
        const Pixel* r1 = s.row(row + dy);
        RowWriter<R, Fast> out(d.row(j), p);
        int64_t posX = 0;
        for (int i = 0; i < d.width; ++i, posX += stepX) {
            const int wholeX = static_cast<int>(posX >> 8);
            const int wx = static_cast<int>(posX & 255);
            const int col = mirrorX ? s.width - 1 - wholeX : wholeX;
            out.put(bilinear(r0[col], r0[col + dx], r1[col], r1[col + dx], wx, wy));
        }
    }
}

namespace bilinearSse {

// Two filtered pixels: the texel pairs of pixel A (a0 upper, a1 lower) and
// of pixel B, and their eight weights as loaded from the row's table. When
// the texels are not all opaque, each weight is first scaled by its texel's
// alpha. Products and sums stay below 65536, as the weights of one pixel add
// up to 255 at most.
template <bool Opaque>
inline __m128i filterTwo(__m128i a0, __m128i a1, __m128i b0, __m128i b1, const uint16_t* quads)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads));
    if constexpr (!Opaque) {
        // The eight texels' alphas in the weights' order.
        const __m128i upper = _mm_unpacklo_epi64(a0, b0), lower = _mm_unpacklo_epi64(a1, b1);
        const __m128i alphas = _mm_packs_epi32(_mm_srli_epi32(_mm_unpacklo_epi64(upper, lower), 24),
            _mm_srli_epi32(_mm_unpackhi_epi64(upper, lower), 24));
        w = sse::div255u16(_mm_mullo_epi16(w, alphas));
    }
    // Each texel's weight across its four channel lanes.
    const __m128i wa = _mm_unpacklo_epi16(w, w), wb = _mm_unpackhi_epi16(w, w);
    const __m128i sumA
        = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi32(wa, wa)),
            _mm_mullo_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpackhi_epi32(wa, wa)));
    const __m128i sumB
        = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi32(wb, wb)),
            _mm_mullo_epi16(_mm_unpacklo_epi8(b1, zero), _mm_unpackhi_epi32(wb, wb)));
    // The two texels of each row pair added, then the rounded division.
    const __m128i total = _mm_add_epi16(_mm_unpacklo_epi64(sumA, sumB), _mm_unpackhi_epi64(sumA, sumB));
    const __m128i v = sse::div255u16(total);
    return _mm_packus_epi16(v, v);
}

// The weights of one row: for each column the pair w00, w10 of the upper
// texels and w01, w11 of the lower ones, in the order the texel pairs are
// loaded (a mirrored pair has its far texel first).
inline void rowWeights(uint16_t* quads, const uint16_t* fractions, int padded, int wy, bool mirrorX)
{
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i wy8 = _mm_set1_epi16(static_cast<int16_t>(wy));
    const __m128i iwy8 = _mm_set1_epi16(static_cast<int16_t>(255 - wy));
    for (int i = 0; i < padded; i += 8) {
        const __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fractions + i));
        const __m128i iwx = _mm_sub_epi16(c255, wx);
        const __m128i w11 = sse::div255u16(_mm_mullo_epi16(wx, wy8));
        const __m128i w01 = sse::div255u16(_mm_mullo_epi16(iwx, wy8));
        const __m128i w10 = sse::div255u16(_mm_mullo_epi16(wx, iwy8));
        const __m128i w00 = _mm_sub_epi16(_mm_sub_epi16(_mm_sub_epi16(c255, w11), w01), w10);
        const __m128i a0 = mirrorX ? w10 : w00;
        const __m128i a1 = mirrorX ? w00 : w10;
        const __m128i b0 = mirrorX ? w11 : w01;
        const __m128i b1 = mirrorX ? w01 : w11;
        const __m128i lowA = _mm_unpacklo_epi16(a0, a1), lowB = _mm_unpacklo_epi16(b0, b1);
        const __m128i highA = _mm_unpackhi_epi16(a0, a1), highB = _mm_unpackhi_epi16(b0, b1);
        __m128i* out = reinterpret_cast<__m128i*>(quads + 4 * static_cast<size_t>(i));
        _mm_storeu_si128(out, _mm_unpacklo_epi32(lowA, lowB));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(lowA, lowB));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(highA, highB));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(highA, highB));
    }
}

// The alpha bytes of four texel pairs: all 255 (1), all 0 (2) or mixed (0).
inline int alphaKind(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) & 0x88) == 0x88)
        return 1;
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) & 0x88) == 0x88)
        return 2;
    return 0;
}

// Whether every pixel of a row is opaque.
inline bool rowOpaque(const Pixel* row, int n)
{
    __m128i all = _mm_set1_epi8(-1);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) & 0x8888) != 0x8888)
        return false;
    for (; i < n; ++i)
        if (row[i].a != 255)
            return false;
    return true;
}

} // namespace bilinearSse

namespace bilinearAvx2 {

// The SSE2 filter over four destination pixels: pixels A and B in the low
// 128-bit half, C and D in the high one, the same steps within each half.
template <bool Opaque>
__attribute__((target("avx2"), always_inline)) inline __m128i filterFour(
    __m256i p0, __m256i p1, __m256i q0, __m256i q1, const uint16_t* quads)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quads));
    if constexpr (!Opaque) {
        const __m256i upper = _mm256_unpacklo_epi64(p0, q0), lower = _mm256_unpacklo_epi64(p1, q1);
        const __m256i alphas = _mm256_packs_epi32(_mm256_srli_epi32(_mm256_unpacklo_epi64(upper, lower), 24),
            _mm256_srli_epi32(_mm256_unpackhi_epi64(upper, lower), 24));
        const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(w, alphas), _mm256_set1_epi16(128));
        w = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
    }
    const __m256i wa = _mm256_unpacklo_epi16(w, w), wb = _mm256_unpackhi_epi16(w, w);
    const __m256i sumAC
        = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p0, zero), _mm256_unpacklo_epi32(wa, wa)),
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(p1, zero), _mm256_unpackhi_epi32(wa, wa)));
    const __m256i sumBD
        = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(q0, zero), _mm256_unpacklo_epi32(wb, wb)),
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(q1, zero), _mm256_unpackhi_epi32(wb, wb)));
    const __m256i total = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi64(sumAC, sumBD), _mm256_unpackhi_epi64(sumAC, sumBD)),
        _mm256_set1_epi16(128));
    const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(total, _mm256_srli_epi16(total, 8)), 8);
    // A B A B | C D C D: the first pixel pair of each half, side by side.
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08));
}

__attribute__((target("avx2"), always_inline)) inline __m256i pairs(
    const Pixel* row, int32_t low, int32_t high)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + low))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + high)), 1);
}

// Filters the leading multiple of four pixels of a row; returns how many.
__attribute__((target("avx2"))) int filterRow(Pixel* out, const Pixel* r0, const Pixel* r1,
    const int32_t* cols, const uint16_t* quads, int w, bool opaque)
{
    const __m256i ones = _mm256_set1_epi8(-1);
    const __m256i zero = _mm256_setzero_si256();
    constexpr int alphaBytes = 0x00880088; // texel alphas in each pair of each half
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m256i p0 = pairs(r0, cols[i], cols[i + 2]), p1 = pairs(r1, cols[i], cols[i + 2]);
        const __m256i q0 = pairs(r0, cols[i + 1], cols[i + 3]), q1 = pairs(r1, cols[i + 1], cols[i + 3]);
        const uint16_t* q = quads + 4 * static_cast<size_t>(i);
        __m128i v;
        if (opaque) {
            v = filterFour<true>(p0, p1, q0, q1, q);
        } else {
            const __m256i all = _mm256_and_si256(_mm256_and_si256(p0, p1), _mm256_and_si256(q0, q1));
            const __m256i any = _mm256_or_si256(_mm256_or_si256(p0, p1), _mm256_or_si256(q0, q1));
            if ((_mm256_movemask_epi8(_mm256_cmpeq_epi8(all, ones)) & alphaBytes) == alphaBytes)
                v = filterFour<true>(p0, p1, q0, q1, q);
            else if ((_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, zero)) & alphaBytes) == alphaBytes)
                v = _mm_setzero_si128(); // every weight scales to 0
            else
                v = filterFour<false>(p0, p1, q0, q1, q);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    return i;
}

} // namespace bilinearAvx2

// The bilinear scale, two destination pixels at a time in SSE2, with the
// column positions worked out once per blit and the weights once per row.
template <class R>
void loopBilinearFast(
    const Region& d, const Region& s, bool mirrorX, bool mirrorY, const typename R::Param& p)
{
    using namespace bilinearSse;
    if (d.width < 1 || d.height < 1 || s.width < 2 || s.height < 2)
        return;
    const int64_t stepX = ((static_cast<int64_t>(s.width) << 8) - 256) / d.width;
    const int64_t stepY = ((static_cast<int64_t>(s.height) << 8) - 256) / d.height;
    const int w = d.width;
    const int padded = (w + 7) & ~7;
    Scratch& sc = scratch();
    int32_t* cols = sized(sc.columns, static_cast<size_t>(padded));
    uint16_t* fractions = sized(sc.fractions, static_cast<size_t>(padded));
    uint16_t* quads = sized(sc.weights, 4 * static_cast<size_t>(padded));
    {
        int64_t pos = 0;
        for (int i = 0; i < w; ++i, pos += stepX) {
            const int whole = static_cast<int>(pos >> 8);
            // Each pair is loaded from its left texel: a mirrored pair starts
            // one column left of the sampled one.
            cols[i] = mirrorX ? s.width - 2 - whole : whole;
            fractions[i] = static_cast<uint16_t>(pos & 255);
        }
        for (int i = w; i < padded; ++i) {
            cols[i] = 0;
            fractions[i] = 0;
        }
    }
    constexpr bool copy = std::is_same_v<R, Copy>;
    Pixel* filtered = copy ? nullptr : sized(sc.row, static_cast<size_t>(w));
    // Source rows found wholly opaque skip the per-pixel alpha test; each row
    // is looked at once, when first sampled.
    int8_t* opaqueRows = sized(sc.opaqueRows, static_cast<size_t>(s.height));
    std::fill_n(opaqueRows, s.height, int8_t(-1));
    auto isOpaque = [&](int row) {
        if (opaqueRows[row] < 0)
            opaqueRows[row] = rowOpaque(s.row(row), s.width) ? 1 : 0;
        return opaqueRows[row] == 1;
    };
    const int dy = mirrorY ? -1 : 1;
    int64_t posY = 0;
    for (int j = 0; j < d.height; ++j, posY += stepY) {
        const int whole = static_cast<int>(posY >> 8);
        const int row = mirrorY ? s.height - 1 - whole : whole;
        const Pixel* r0 = s.row(row);
        const Pixel* r1 = s.row(row + dy);
        rowWeights(quads, fractions, padded, static_cast<int>(posY & 255), mirrorX);
        Pixel* out = copy ? d.row(j) : filtered;
        const bool opaquePair = isOpaque(row) && isOpaque(row + dy);
        int i = 0;
        if (BlitRules::avx2::enabled())
            i = bilinearAvx2::filterRow(out, r0, r1, cols, quads, w, opaquePair);
        if (opaquePair) {
            for (; i + 2 <= w; i += 2) {
                const __m128i a0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + cols[i]));
                const __m128i a1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + cols[i]));
                const __m128i b0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + cols[i + 1]));
                const __m128i b1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + cols[i + 1]));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                    filterTwo<true>(a0, a1, b0, b1, quads + 4 * static_cast<size_t>(i)));
            }
        }
        for (; i + 2 <= w; i += 2) {
            const __m128i a0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + cols[i]));
            const __m128i a1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + cols[i]));
            const __m128i b0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + cols[i + 1]));
            const __m128i b1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + cols[i + 1]));
            const uint16_t* q = quads + 4 * static_cast<size_t>(i);
            __m128i v;
            switch (alphaKind(a0, a1, b0, b1)) {
            case 1:
                v = filterTwo<true>(a0, a1, b0, b1, q);
                break;
            case 2:
                // Every weight scales to 0: transparent black.
                v = _mm_setzero_si128();
                break;
            default:
                v = filterTwo<false>(a0, a1, b0, b1, q);
                break;
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), v);
        }
        if (i < w) {
            // The last pixel of an odd row, paired with itself.
            const __m128i a0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + cols[i]));
            const __m128i a1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + cols[i]));
            uint16_t q[8];
            std::memcpy(q, quads + 4 * static_cast<size_t>(i), 4 * sizeof(uint16_t));
            std::memcpy(q + 4, q, 4 * sizeof(uint16_t));
            const int32_t word = _mm_cvtsi128_si32(filterTwo<false>(a0, a1, a0, a1, q));
            std::memcpy(static_cast<void*>(out + i), &word, sizeof word);
        }
        if constexpr (!copy)
            R::span(d.row(j), filtered, w, p);
    }
}

inline uint8_t addSat(uint8_t a, int b)
{
    return static_cast<uint8_t>(std::min(255, a + b));
}

inline void addSat(Pixel& into, const Pixel& v)
{
    into = Pixel(addSat(into.b, v.b), addSat(into.g, v.g), addSat(into.r, v.r), addSat(into.a, v.a));
}

// Spreads every source pixel over four destination pixels by the fractions
// (fx, fy) / 255. Contributions for the next row wait in a line buffer.
template <class R, bool Fast>
void loopShift(const Region& d, const Region& s, int fx, int fy, const typename R::Param& p)
{
    const int w = std::min(d.width, s.width);
    const int h = std::min(d.height, s.height);
    if (w <= 0 || h <= 0)
        return;
    const int kbr = div255(fx * fy);
    const int kb = div255((255 - fx) * fy);
    const int kr = div255(fx * (255 - fy));

    // This row's pixels and what the row above spread into the next one.
    Pixel* cur = sized(scratch().lines, 2 * (static_cast<size_t>(w) + 1));
    Pixel* next = cur + w + 1;
    const Pixel zero(0, 0, 0, 0);
    std::fill_n(cur, w + 1, zero);

    for (int j = 0; j < h; ++j) {
        std::fill_n(next, w + 1, zero);
        const Pixel* sr = s.row(j);
        const bool spreadRow = j <= h - 2;
        RowWriter<R, Fast> out(d.row(j), p);
        Pixel carry = zero;
        for (int i = 0; i < w; ++i) {
            Pixel acc = cur[i];
            addSat(acc, carry);
            carry = zero;
            if (spreadRow && i <= w - 2) {
                const Pixel& sp = sr[i];
                const uint8_t c[4] = { sp.b, sp.g, sp.r, sp.a };
                uint8_t rest[4], right[4], below[4], diagonal[4];
                for (int k = 0; k < 4; ++k) {
                    const int pbr = (c[k] * kbr) >> 8;
                    const int pb = (c[k] * kb) >> 8;
                    const int pr = (c[k] * kr) >> 8;
                    rest[k] = static_cast<uint8_t>(std::max(0, c[k] - pbr - pb - pr));
                    right[k] = static_cast<uint8_t>(pr);
                    below[k] = static_cast<uint8_t>(pb);
                    diagonal[k] = static_cast<uint8_t>(pbr);
                }
                addSat(acc, Pixel(rest[0], rest[1], rest[2], rest[3]));
                carry = Pixel(right[0], right[1], right[2], right[3]);
                addSat(next[i], Pixel(below[0], below[1], below[2], below[3]));
                addSat(next[i + 1], Pixel(diagonal[0], diagonal[1], diagonal[2], diagonal[3]));
            }
            out.put(acc);
        }
        std::swap(cur, next);
    }
}

// The sub-pixel shift read the other way round: each destination pixel
// gathers what its four source pixels spread into it (the rest of its own,
// the right part of its left neighbour, the lower part of the one above
// and the diagonal part of the one above and left), so whole registers of
// pixels are made at once. As in the spreading, only columns 0 to W-2 of
// rows 0 to H-2 spread: each source row is copied one column to the right
// into a row of zeros, which puts zero pixels wherever nothing spreads.
template <class R>
void loopShiftFast(const Region& d, const Region& s, int fx, int fy, const typename R::Param& p)
{
    using BlitVectors::ShiftOut;
    const int w = std::min(d.width, s.width);
    const int h = std::min(d.height, s.height);
    if (w <= 0 || h <= 0)
        return;
    // The blend takes the shifted pixels straight from the registers.
    constexpr bool blend = std::is_same_v<R, AlphaBlend>;
    int alpha = 255;
    if constexpr (blend) {
        alpha = p.alpha;
        if (alpha == 0)
            return;
    }
    const int kbr = div255(fx * fy);
    const int kb = div255((255 - fx) * fy);
    const int kr = div255(fx * (255 - fy));
    // Room for the reads of a register past the last column.
    const size_t padded = static_cast<size_t>(w) + 1 + 8;
    Scratch& sc = scratch();
    Pixel* upPad = sized(sc.padded, 2 * padded);
    Pixel* curPad = upPad + padded;
    std::fill_n(upPad, 2 * padded, Pixel(0, 0, 0, 0));
    Pixel* shifted = blend ? nullptr : sized(sc.row, static_cast<size_t>(w));
    const bool wide = BlitRules::avx2::enabled();
    // Columns at to at + n - 1 of a row into into[0] to into[n - 1]: AVX2
    // registers first where there are any, then SSE2 ones; returns how many.
    const auto run = [&](auto mode, Pixel* into, int at, int n) {
        constexpr ShiftOut o = decltype(mode)::value;
        int done = 0;
        if (wide && n >= 8)
            done = shiftRowAvx2<o>(into, upPad + at, curPad + at, n, kbr, kb, kr, alpha);
        return done
            + sse2Kernels::shiftRow<o>(
                into + done, upPad + at + done, curPad + at + done, n - done, kbr, kb, kr, alpha);
    };
    const auto row = [&](auto mode, Pixel* out) {
        const int done = run(mode, out, 0, w);
        if (done < w) {
            // The last few columns through a register of their own.
            Pixel last[4];
            std::fill_n(last, 4, Pixel(0, 0, 0, 0));
            const size_t rest = static_cast<size_t>(w - done);
            std::memcpy(static_cast<void*>(last), out + done, rest * sizeof(Pixel));
            run(mode, last, done, 4);
            std::memcpy(static_cast<void*>(out + done), last, rest * sizeof(Pixel));
        }
    };
    for (int j = 0; j < h; ++j) {
        if (j <= h - 2)
            std::memcpy(static_cast<void*>(curPad + 1), s.row(j), static_cast<size_t>(w - 1) * sizeof(Pixel));
        else
            std::fill_n(curPad + 1, w - 1, Pixel(0, 0, 0, 0));
        if constexpr (!blend) {
            row(std::integral_constant<ShiftOut, ShiftOut::Store>(), shifted);
            R::span(d.row(j), shifted, w, p);
        } else if (alpha == 255) {
            row(std::integral_constant<ShiftOut, ShiftOut::BlendFull>(), d.row(j));
        } else {
            row(std::integral_constant<ShiftOut, ShiftOut::Blend>(), d.row(j));
        }
        std::swap(upPad, curPad);
    }
}

struct Vertex {
    float x;
    float y;
    int u;
    int v;
};

// One side of the polygon: from vertex a to vertex b over h scan lines, x,
// u and v stepping toward b's by error terms that start at h. After n lines
// a value has moved ceil(n x |distance| / h) units.
struct Edge {
    int from = 0;
    int to = 0;
    int64_t h = 0;
    int64_t n = 0;
    int64_t x0 = 0, dx = 0;
    int64_t u0 = 0, du = 0;
    int64_t v0 = 0, dv = 0;

    void setup(const Vertex* vs, int a, int b)
    {
        from = a;
        to = b;
        const Vertex& va = vs[a];
        const Vertex& vb = vs[b];
        h = static_cast<int64_t>(std::trunc(static_cast<double>(vb.y - va.y) + 1.0));
        n = 0;
        x0 = static_cast<int64_t>(va.x);
        dx = static_cast<int64_t>(vb.x) - x0;
        u0 = va.u;
        du = vb.u - va.u;
        v0 = va.v;
        dv = vb.v - va.v;
    }

    static int64_t stepped(int64_t start, int64_t distance, int64_t k, int64_t len)
    {
        if (distance == 0 || k == 0)
            return start;
        const int64_t moves = (k * std::llabs(distance) + len - 1) / len;
        return distance > 0 ? start + moves : start - moves;
    }

    int64_t x() const { return stepped(x0, dx, n, h); }
    int64_t u() const { return stepped(u0, du, n, h); }
    int64_t v() const { return stepped(v0, dv, n, h); }
};

// A value stepping from start by distance over len steps, as Edge::stepped
// gives it at step k, advanced one step at a time without a division.
class Stepper {
public:
    Stepper(int64_t start, int64_t distance, int64_t k, int64_t len)
        : m_start(start)
        , m_sign(distance < 0 ? -1 : 1)
        , m_len(len)
    {
        const int64_t ad = std::llabs(distance);
        const int64_t acc = k * ad + len - 1;
        m_moves = acc / len;
        m_rest = acc % len;
        m_whole = ad / len;
        m_part = ad % len;
    }
    int64_t value() const { return m_start + m_sign * m_moves; }
    void next()
    {
        m_moves += m_whole;
        m_rest += m_part;
        if (m_rest >= m_len) {
            m_rest -= m_len;
            ++m_moves;
        }
    }

private:
    int64_t m_start;
    int64_t m_sign;
    int64_t m_len;
    int64_t m_moves = 0;
    int64_t m_rest = 0;
    int64_t m_whole = 0;
    int64_t m_part = 0;
};

template <class R, bool Fast>
void fillSpan(const Region& target, const Region& src, int64_t y, const Edge& left, const Edge& right,
    const typename R::Param& p)
{
    const int64_t lx = left.x();
    const int64_t rx = right.x();
    if (rx < lx)
        return;
    const int64_t len = rx - lx + 1;
    const int64_t ul = left.u(), vl = left.v();
    const int64_t du = right.u() - ul, dv = right.v() - vl;
    const int64_t first = std::max<int64_t>(0, -lx);
    const int64_t last = std::min<int64_t>(len - 1, target.width - 1 - lx);
    Pixel* row = target.row(static_cast<int>(y));
    if constexpr (Fast) {
        if (first > last)
            return;
        // The texels gathered into runs, each handed to the span rule.
        Pixel* texels = sized(scratch().row, static_cast<size_t>(last - first + 1));
        Stepper u(ul, du, first, len), v(vl, dv, first, len);
        int64_t runStart = first;
        int n = 0;
        for (int64_t k = first; k <= last; ++k, u.next(), v.next()) {
            const int64_t uk = u.value(), vk = v.value();
            if (uk < 0 || vk < 0 || uk >= src.width || vk >= src.height) {
                R::span(row + lx + runStart, texels, n, p);
                n = 0;
                runStart = k + 1;
                continue;
            }
            texels[n++] = src.at(static_cast<int>(uk), static_cast<int>(vk));
        }
        R::span(row + lx + runStart, texels, n, p);
    } else {
        for (int64_t k = first; k <= last; ++k) {
            const int64_t u = Edge::stepped(ul, du, k, len);
            const int64_t v = Edge::stepped(vl, dv, k, len);
            // The stepping never leaves the corners' range; the test keeps a
            // rounding surprise from ever reading outside the source.
            if (u < 0 || v < 0 || u >= src.width || v >= src.height)
                continue;
            R::apply(row[lx + k], src.at(static_cast<int>(u), static_cast<int>(v)), p);
        }
    }
}

// Scan-line fill of the four transformed corners of the source region. The
// left chain walks to earlier vertices, the right chain to later ones; the
// fill ends when both chains have reached the same vertex.
template <class R, bool Fast>
void fillPolygon(const Region& target, const Region& src, const Vertex* vs, const typename R::Param& p)
{
    constexpr int N = 4;
    int top = 0;
    for (int i = 1; i < N; ++i)
        if (vs[i].y < vs[top].y)
            top = i;
    Edge left, right;
    left.setup(vs, top, (top + N - 1) % N);
    right.setup(vs, top, (top + 1) % N);
    int leftAt = top;
    int rightAt = top;
    int moves = 0;

    // Moves a chain on to its next vertex, skipping edges that cover no
    // scan line; false when the fill is over.
    auto advance = [&](Edge& e, int& at, int otherAt, int dir) {
        for (;;) {
            at = e.to;
            if (at == otherAt || ++moves > 2 * N)
                return false;
            e.setup(vs, at, (at + dir + N) % N);
            if (e.h > 0)
                return true;
        }
    };

    int64_t y = static_cast<int64_t>(vs[top].y);
    for (;;) {
        if (y >= target.height)
            return;
        int64_t lines = 1;
        if (y < 0)
            lines = std::min({ -y, left.h - left.n, right.h - right.n });
        else
            fillSpan<R, Fast>(target, src, y, left, right, p);
        y += lines;
        left.n += lines;
        right.n += lines;
        if (left.n >= left.h && !advance(left, leftAt, rightAt, -1))
            return;
        if (right.n >= right.h && !advance(right, rightAt, leftAt, +1))
            return;
    }
}

struct Timing {
    const bool on = Rasterizer::isBlitTimerTiming();
    Timing()
    {
        if (on)
            Rasterizer::getBlitTimer().start();
    }
    ~Timing()
    {
        if (on)
            Rasterizer::getBlitTimer().stop();
    }
    Timing(const Timing&) = delete;
    Timing& operator=(const Timing&) = delete;
};

template <class R, bool Fast>
void blitRotated(AbstractSurface* target, AbstractSurface* source, const Rect<int>& src,
    engine::Vector2<int> pivot, float x, float y, float scaleX, float scaleY, float rotation,
    const typename R::Param& p)
{
    engine::Matrix m;
    m.setIdentity();
    m.translate(static_cast<float>(-pivot.x), static_cast<float>(-pivot.y));
    m.scale(scaleX, scaleY);
    m.rotate(rotation);
    m.translate(x, y);

    const int w = src.getWidth();
    const int h = src.getHeight();
    const int corners[4][2] = { { 0, 0 }, { w - 1, 0 }, { w - 1, h - 1 }, { 0, h - 1 } };
    Vertex vs[4];
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2<float> q
            = m.transform(static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]));
        if (!(std::fabs(q.x) < VERTEX_LIMIT && std::fabs(q.y) < VERTEX_LIMIT))
            return;
        vs[i] = Vertex { q.x, q.y, corners[i][0], corners[i][1] };
    }

    {
        Timing timing;
        const LockInfo* sl = source->LockForReading(src);
        const Region s = sl ? toRegion(*sl) : Region { nullptr, 0, 0, 0 };
        const LockInfo* tl = target->Lock();
        const Region t = tl ? toRegion(*tl) : Region { nullptr, 0, 0, 0 };
        if (s.pixels && t.pixels)
            fillPolygon<R, Fast>(t, s, vs, p);
        target->Unlock();
        source->Unlock();
    }
    // A mirrored image covers as many pixels as any other.
    const float area = std::fabs(static_cast<float>(w) * scaleX * static_cast<float>(h) * scaleY);
    Rasterizer::getBlitTimer().addPixels(area < 9.0e18f ? static_cast<int64_t>(area) : INT64_MAX / 2);
}

// Places an unrotated blit: the destination rectangle D in the target, the
// source rectangle S and the sub-pixel offsets; false when nothing is drawn.
bool placeFloat(const Rect<int>& bounds, const Rect<int>& src, engine::Vector2<int> pivot, float x, float y,
    float scaleX, float scaleY, Rect<int>& d, Rect<int>& s, int& fracX, int& fracY, bool& unscaled)
{
    const float px = static_cast<float>(pivot.x);
    const float py = static_cast<float>(pivot.y);
    Rect<float> dst(0.0f, 0.0f, static_cast<float>(src.getWidth()), static_cast<float>(src.getHeight()));
    dst.offset(-px, -py);
    dst.scale(scaleX, scaleY);
    dst.normalize();
    dst.offset(x, y);

    unscaled = isOne(scaleX) && isOne(scaleY);
    Rect<float> sf(static_cast<float>(src.left), static_cast<float>(src.top), static_cast<float>(src.right),
        static_cast<float>(src.bottom));
    const Rect<float> c(static_cast<float>(bounds.left), static_cast<float>(bounds.top),
        static_cast<float>(bounds.right), static_cast<float>(bounds.bottom));
    if (!c.containsRect(dst)) {
        Rect<float> cut;
        cut.intersect(dst, c);
        if (cut.isEmpty())
            return false;
        dst = cut;
        sf = dst;
        sf.offset(-x, -y);
        sf.scale(1.0f / scaleX, 1.0f / scaleY);
        sf.normalize();
        sf.offset(px, py);
        sf.offset(static_cast<float>(src.left), static_cast<float>(src.top));
        if (unscaled) {
            // Start on the next whole source pixel rather than a partial one.
            const float leftWhole = std::trunc(sf.left);
            if (leftWhole != sf.left) {
                dst.left += leftWhole + 1.0f - sf.left;
                sf.left += 1.0f;
            }
            const float topWhole = std::trunc(sf.top);
            if (topWhole != sf.top) {
                dst.top += topWhole + 1.0f - sf.top;
                sf.top += 1.0f;
            }
        }
    }

    // A scale so small that its inverse overflows maps back to no pixel.
    if (!inIntRange(sf))
        return false;
    d = Rect<int>(static_cast<int>(dst.left), static_cast<int>(dst.top), static_cast<int>(dst.right),
        static_cast<int>(dst.bottom));
    s = Rect<int>(static_cast<int>(sf.left), static_cast<int>(sf.top), static_cast<int>(sf.right),
        static_cast<int>(sf.bottom));
    // Rounding in the mapping back must never reach outside the source.
    if (s.left < src.left) {
        if (unscaled)
            d.left += src.left - s.left;
        s.left = src.left;
    }
    if (s.top < src.top) {
        if (unscaled)
            d.top += src.top - s.top;
        s.top = src.top;
    }
    s.right = std::min(s.right, src.right);
    s.bottom = std::min(s.bottom, src.bottom);
    if (d.isEmpty() || s.isEmpty())
        return false;
    fracX = static_cast<int>(
        (static_cast<double>(dst.left) - std::floor(static_cast<double>(dst.left))) * 255.0);
    fracY
        = static_cast<int>((static_cast<double>(dst.top) - std::floor(static_cast<double>(dst.top))) * 255.0);
    return true;
}

// The common case of placeFloat without its floats: unscaled, at whole
// pixels and wholly inside the clip, with every value small enough that the
// float steps are exact, D is the source rectangle moved and S the source
// rectangle itself, with no sub-pixel offset.
bool placeWholePixels(const Rect<int>& bounds, const Rect<int>& src, engine::Vector2<int> pivot, float x,
    float y, float scaleX, float scaleY, Rect<int>& d, Rect<int>& s)
{
    constexpr float exact = 4194304.0f; // 2^22: sums of three such stay exact in floats
    constexpr int exactInt = 4194304;
    if (scaleX != 1.0f || scaleY != 1.0f || !(std::fabs(x) < exact) || !(std::fabs(y) < exact)
        || x != std::trunc(x) || y != std::trunc(y))
        return false;
    if (std::abs(pivot.x) >= exactInt || std::abs(pivot.y) >= exactInt || std::abs(src.left) >= exactInt
        || std::abs(src.top) >= exactInt || std::abs(src.right) >= exactInt
        || std::abs(src.bottom) >= exactInt)
        return false;
    const int left = static_cast<int>(x) - pivot.x;
    const int top = static_cast<int>(y) - pivot.y;
    const Rect<int> placed(left, top, left + src.getWidth(), top + src.getHeight());
    if (!(placed.left >= bounds.left && placed.top >= bounds.top && placed.right <= bounds.right
            && placed.bottom <= bounds.bottom))
        return false;
    d = placed;
    s = src;
    return true;
}

template <class R, bool Fast>
void blitWith(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const typename R::Param& p, engine::BltFx* fx)
{
    if (!target || !source)
        return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return;

    // Only the part of the source rectangle inside the source is drawn; the
    // pivot moves with a cut left or top edge so that nothing shifts.
    Rect<int> src;
    src.intersect(sourceRect, Rect<int>(0, 0, source->getWidth(), source->getHeight()));
    if (src.isEmpty())
        return;
    engine::Vector2<int> pivot = source->getPivot();
    pivot.x -= src.left - sourceRect.left;
    pivot.y -= src.top - sourceRect.top;

    Rect<int> bounds;
    bounds.intersect(Rect<int>(0, 0, target->getWidth(), target->getHeight()), clip);

    if (!(std::fabs(rotation) < EPSILON)) {
        blitRotated<R, Fast>(target, source, src, pivot, x, y, scaleX, scaleY, rotation, p);
        return;
    }

    Rect<int> d, s;
    int fracX = 0, fracY = 0;
    bool unscaled = true;
    // The reference always takes the float steps, so that the shortcut is
    // held against them.
    if (!(Fast && placeWholePixels(bounds, src, pivot, x, y, scaleX, scaleY, d, s))
        && !placeFloat(bounds, src, pivot, x, y, scaleX, scaleY, d, s, fracX, fracY, unscaled))
        return;

    const LockInfo* tl = target->Lock(d);
    const Region t = tl ? toRegion(*tl) : Region { nullptr, 0, 0, 0 };
    const LockInfo* sl = source->LockForReading(s);
    const Region sr = sl ? toRegion(*sl) : Region { nullptr, 0, 0, 0 };
    if (t.pixels && sr.pixels) {
        Timing timing;
        if (unscaled && fracX == 0 && fracY == 0) {
            // The wave needs the OpenGL renderer; here it suppresses the blit.
            if (!(fx && fx->getType() == engine::WaveFx::TYPE))
                loopDirect<R, Fast>(t, sr, p);
        } else if (unscaled) {
            if constexpr (Fast)
                loopShiftFast<R>(t, sr, fracX, fracY, p);
            else
                loopShift<R, Fast>(t, sr, fracX, fracY, p);
        } else {
            const bool mirrorX = scaleX < 0.0f;
            const bool mirrorY = scaleY < 0.0f;
            if (filterFlags & Rasterizer::FILTER_BILINEAR) {
                if constexpr (Fast)
                    loopBilinearFast<R>(t, sr, mirrorX, mirrorY, p);
                else
                    loopBilinear<R, Fast>(t, sr, mirrorX, mirrorY, p);
            } else {
                if constexpr (Fast)
                    loopNearestFast<R>(t, sr, mirrorX, mirrorY, p);
                else
                    loopNearest<R, Fast>(t, sr, mirrorX, mirrorY, p);
            }
        }
    }
    if (t.pixels && sr.pixels)
        Rasterizer::getBlitTimer().addPixels(static_cast<int64_t>(d.getWidth()) * d.getHeight());
    target->Unlock();
    source->Unlock();
}

template <class R>
void blitRule(BlitImpl::Path path, AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const void* param, engine::BltFx* fx)
{
    const typename R::Param p = R::make(param);
    if (path == BlitImpl::Path::Fast)
        blitWith<R, true>(
            target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, p, fx);
    else
        blitWith<R, false>(
            target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, p, fx);
}

} // namespace

namespace BlitRules {
namespace avx2 {

namespace {

std::atomic<int> s_state { -1 }; // -1 not yet asked, 0 off, 1 on

bool processorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace

bool enabled()
{
    int state = s_state.load(std::memory_order_relaxed);
    if (state < 0) {
        state = processorHasAvx2() ? 1 : 0;
        s_state.store(state, std::memory_order_relaxed);
    }
    return state == 1;
}

void setEnabled(bool on)
{
    s_state.store(on && processorHasAvx2() ? 1 : 0, std::memory_order_relaxed);
}

// AlphaBlend::spanSse2 eight pixels at a time, skipping groups that the
// rule leaves alone and, at A = 255, copying wholly opaque ones.
template <bool Full>
__attribute__((target("avx2"), always_inline)) inline int blendEightsWith(
    Pixel* d, const Pixel* s, int n, int alphaParam)
{
    const __m256i alpha = _mm256_set1_epi32(alphaParam);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i f = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(sv, 24), alpha), 4);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(f, zero)) == -1)
            continue;
        if (Full && _mm256_movemask_epi8(_mm256_cmpeq_epi32(f, _mm256_set1_epi32(4064))) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), avx2Kernels::blendPixels<Full>(sv, dv, alpha));
    }
    return i;
}

__attribute__((target("avx2"), always_inline)) inline int blendEights(
    Pixel* d, const Pixel* s, int n, int alphaParam)
{
    return alphaParam == 255 ? blendEightsWith<true>(d, s, n, alphaParam)
                             : blendEightsWith<false>(d, s, n, alphaParam);
}

__attribute__((target("avx2"))) int alphaBlendSpan(Pixel* d, const Pixel* s, int n, int alpha)
{
    return blendEights(d, s, n, alpha);
}

// One call for a whole unscaled blit: narrow sprites would otherwise pay a
// call and the AVX2 state change on every row.
__attribute__((target("avx2"))) void alphaBlendRows(
    Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int alpha)
{
    const AlphaBlend::Param p { alpha };
    for (int j = 0; j < h; ++j) {
        Pixel* dr = d + static_cast<ptrdiff_t>(j) * dPitch;
        const Pixel* sr = s + static_cast<ptrdiff_t>(j) * sPitch;
        const int done = blendEights(dr, sr, w, alpha);
        if (done < w)
            AlphaBlend::spanSse2(dr + done, sr + done, w - done, p);
    }
}

namespace {

// ColorMultiply::Sse2 on eight pixels: the same lanes, twice as many.
template <bool Full> struct ColorMultiplyAvx2 {
    __m256i alpha32;
    __m256i alpha16;
    __m256i color;

    __attribute__((target("avx2"), always_inline)) inline void group(Pixel* d, const Pixel* s) const
    {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i dColor = _mm256_andnot_si256(alphaBytes, dv);
        const __m256i sa = _mm256_srli_epi32(sv, 24);
        const __m256i someK
            = Full ? sa : _mm256_cmpgt_epi32(_mm256_mullo_epi16(sa, alpha32), _mm256_set1_epi32(127));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(someK, zero)) == -1) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(dColor, dv)) != -1)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), dColor);
            return;
        }
        if constexpr (Full) {
            const __m256i one = _mm256_set1_epi8(1);
            const __m256i ends = _mm256_subs_epu8(_mm256_add_epi8(sv, one), one);
            if ((static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(ends, zero))) & 0x88888888u)
                == 0x88888888u) {
                const __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaBytes), alphaBytes);
                const __m256i tinted
                    = _mm256_or_si256(_mm256_packus_epi16(tint(_mm256_unpacklo_epi8(sv, zero)),
                                          tint(_mm256_unpackhi_epi8(sv, zero))),
                        alphaBytes);
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(dColor, tinted, opaque));
                return;
            }
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
            _mm256_packus_epi16(half(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dColor, zero)),
                half(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dColor, zero))));
    }

    __attribute__((target("avx2"), always_inline)) inline __m256i div255(__m256i v) const
    {
        v = _mm256_add_epi16(v, _mm256_set1_epi16(128));
        return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
    }

    __attribute__((target("avx2"), always_inline)) inline __m256i tint(__m256i s16) const
    {
        return div255(_mm256_mullo_epi16(s16, color));
    }

    __attribute__((target("avx2"), always_inline)) inline __m256i half(__m256i s16, __m256i d16) const
    {
        const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m256i k = Full ? sa : div255(_mm256_mullo_epi16(sa, alpha16));
        const __m256i t = _mm256_or_si256(
            tint(s16), _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0));
        const __m256i below = _mm256_cmpgt_epi16(d16, t);
        const __m256i distance = _mm256_or_si256(_mm256_subs_epu16(t, d16), _mm256_subs_epu16(d16, t));
        const __m256i y = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(distance, k), _mm256_set1_epi16(128)), below);
        const __m256i m = _mm256_srli_epi16(_mm256_add_epi16(y, _mm256_srli_epi16(y, 8)), 8);
        return _mm256_add_epi16(d16, _mm256_sub_epi16(_mm256_xor_si256(m, below), below));
    }
};

template <bool Full>
__attribute__((target("avx2"))) int colorMultiplyRowsWith(
    Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int red, int green, int blue, int alpha)
{
    const auto c = [](int v) { return static_cast<int16_t>(v); };
    const ColorMultiplyAvx2<Full> kernel { _mm256_set1_epi32(alpha), _mm256_set1_epi16(c(alpha)),
        _mm256_set_epi16(0, c(red), c(green), c(blue), 0, c(red), c(green), c(blue), 0, c(red), c(green),
            c(blue), 0, c(red), c(green), c(blue)) };
    const int eights = w & ~7;
    for (int j = 0; j < h; ++j) {
        Pixel* dr = d + static_cast<ptrdiff_t>(j) * dPitch;
        const Pixel* sr = s + static_cast<ptrdiff_t>(j) * sPitch;
        for (int i = 0; i < eights; i += 8)
            kernel.group(dr + i, sr + i);
    }
    return eights;
}

} // namespace

__attribute__((target("avx2"))) int colorMultiplyRows(
    Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int red, int green, int blue, int alpha)
{
    return alpha == 255 ? colorMultiplyRowsWith<true>(d, dPitch, s, sPitch, w, h, red, green, blue, alpha)
                        : colorMultiplyRowsWith<false>(d, dPitch, s, sPitch, w, h, red, green, blue, alpha);
}

__attribute__((target("avx2"))) int colorAddRows(
    Pixel* d, int dPitch, const Pixel* s, int sPitch, int w, int h, int red, int green, int blue, int alpha)
{
    return avx2Kernels::colorAddRows(d, dPitch, s, sPitch, w, h, red, green, blue, alpha);
}

} // namespace avx2
} // namespace BlitRules

namespace BlitImpl {

void blit(Rule rule, Path path, AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const void* param, engine::BltFx* fx)
{
    switch (rule) {
    case Rule::Copy:
        blitRule<Copy>(
            path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, param, fx);
        break;
    case Rule::AlphaTest:
        blitRule<AlphaTest>(
            path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, param, fx);
        break;
    case Rule::AlphaBlend:
        blitRule<AlphaBlend>(
            path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, param, fx);
        break;
    case Rule::ColorAdd:
        blitRule<ColorAdd>(
            path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, param, fx);
        break;
    case Rule::ColorMultiply:
        blitRule<ColorMultiply>(
            path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, param, fx);
        break;
    }
}

void writeSpan(Rule rule, Path path, Pixel* dst, const Pixel* src, int n, const void* param)
{
    auto run = [&](auto ruleTag) {
        using R = decltype(ruleTag);
        const typename R::Param p = R::make(param);
        if (path == Path::Fast) {
            R::span(dst, src, n, p);
        } else {
            for (int i = 0; i < n; ++i)
                R::apply(dst[i], src[i], p);
        }
    };
    switch (rule) {
    case Rule::Copy:
        run(Copy());
        break;
    case Rule::AlphaTest:
        run(AlphaTest());
        break;
    case Rule::AlphaBlend:
        run(AlphaBlend());
        break;
    case Rule::ColorAdd:
        run(ColorAdd());
        break;
    case Rule::ColorMultiply:
        run(ColorMultiply());
        break;
    }
}

} // namespace BlitImpl

namespace Rasterizer {

using BlitImpl::Path;
using BlitImpl::Rule;

void blitCopy(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const void* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::Copy, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation,
        filterFlags, param, fx);
}

void blitAlphaTest(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const AlphaTestParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::AlphaTest, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY,
        rotation, filterFlags, param, fx);
}

void blitAlphaBlend(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const AlphaBlendParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::AlphaBlend, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY,
        rotation, filterFlags, param, fx);
}

void blitColorAdd(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const ColorParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::ColorAdd, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY,
        rotation, filterFlags, param, fx);
}

void blitColorMultiply(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const ColorParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::ColorMultiply, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY,
        rotation, filterFlags, param, fx);
}

} // namespace Rasterizer

} // namespace sdldriver
