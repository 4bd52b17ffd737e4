#include "Korvo/BltFx.h"
#include "Korvo/Matrix.h"
#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/AbstractSurface.h"
#include "Korvo/sdldriver/BlitImpl.h"
#include "Korvo/sdldriver/BlitRules.h"
#include "Korvo/sdldriver/PerfTimer.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace sdldriver {

namespace {

using engine::Rect;
using Rasterizer::EPSILON;
using namespace BlitRules;

// Pixels gathered per span before the fast path writes them.
constexpr int CHUNK = 256;
// Rows up to this width keep the sub-pixel shift's line buffers on the stack.
constexpr int SHIFT_BUFFER = 1024;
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

Region toRegion(const LockInfo& lock)
{
    return Region{lock.pixels, lock.width, lock.height, lock.pitch};
}

bool inIntRange(const Rect<float>& r)
{
    constexpr float limit = 1073741824.0f;
    return std::fabs(r.left) < limit && std::fabs(r.top) < limit && std::fabs(r.right) < limit &&
           std::fabs(r.bottom) < limit;
}

bool isOne(float v)
{
    return std::fabs(v - 1.0f) < EPSILON;
}

// Collects pixels of one destination row and hands them to the rule: one
// pixel at a time for the reference, in spans for the fast path. A copy
// gains nothing from a span and is stored at once.
template <class R, bool FastPath>
class RowWriter {
    static constexpr bool Fast = FastPath && !std::is_same_v<R, Copy>;

public:
    RowWriter(Pixel* dst, const typename R::Param& param) : m_dst(dst), m_param(param), m_count(0) {}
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

template <class R, bool Fast>
void loopDirect(const Region& d, const Region& s, const typename R::Param& p)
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

    Pixel stackLines[2][SHIFT_BUFFER + 1];
    std::vector<Pixel> heapLines;
    Pixel* cur = stackLines[0];
    Pixel* next = stackLines[1];
    if (w + 1 > SHIFT_BUFFER + 1) {
        heapLines.resize(2 * (static_cast<size_t>(w) + 1));
        cur = heapLines.data();
        next = cur + w + 1;
    }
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
                const uint8_t c[4] = {sp.b, sp.g, sp.r, sp.a};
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

template <class R>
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

// Scan-line fill of the four transformed corners of the source region. The
// left chain walks to earlier vertices, the right chain to later ones; the
// fill ends when both chains have reached the same vertex.
template <class R>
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
            lines = std::min({-y, left.h - left.n, right.h - right.n});
        else
            fillSpan<R>(target, src, y, left, right, p);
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
    Timing() { Rasterizer::getBlitTimer().start(); }
    ~Timing() { Rasterizer::getBlitTimer().stop(); }
};

template <class R>
void blitRotated(AbstractSurface* target, AbstractSurface* source, const Rect<int>& src, engine::Vector2<int> pivot,
                 float x, float y, float scaleX, float scaleY, float rotation, const typename R::Param& p)
{
    engine::Matrix m;
    m.setIdentity();
    m.translate(static_cast<float>(-pivot.x), static_cast<float>(-pivot.y));
    m.scale(scaleX, scaleY);
    m.rotate(rotation);
    m.translate(x, y);

    const int w = src.getWidth();
    const int h = src.getHeight();
    const int corners[4][2] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    Vertex vs[4];
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2<float> q =
            m.transform(static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]));
        if (!(std::fabs(q.x) < VERTEX_LIMIT && std::fabs(q.y) < VERTEX_LIMIT))
            return;
        vs[i] = Vertex{q.x, q.y, corners[i][0], corners[i][1]};
    }

    {
        Timing timing;
        const LockInfo* sl = source->Lock(src);
        const Region s = sl ? toRegion(*sl) : Region{nullptr, 0, 0, 0};
        const LockInfo* tl = target->Lock();
        const Region t = tl ? toRegion(*tl) : Region{nullptr, 0, 0, 0};
        if (s.pixels && t.pixels)
            fillPolygon<R>(t, s, vs, p);
        target->Unlock();
        source->Unlock();
    }
    // A mirrored image covers as many pixels as any other.
    const float area = std::fabs(static_cast<float>(w) * scaleX * static_cast<float>(h) * scaleY);
    Rasterizer::getBlitTimer().addPixels(area < 9.0e18f ? static_cast<int64_t>(area) : INT64_MAX / 2);
}

template <class R, bool Fast>
void blitWith(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source, const Rect<int>& sourceRect,
              float x, float y, float scaleX, float scaleY, float rotation, int filterFlags,
              const typename R::Param& p, engine::BltFx* fx)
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
        blitRotated<R>(target, source, src, pivot, x, y, scaleX, scaleY, rotation, p);
        return;
    }

    const float px = static_cast<float>(pivot.x);
    const float py = static_cast<float>(pivot.y);
    Rect<float> dst(0.0f, 0.0f, static_cast<float>(src.getWidth()), static_cast<float>(src.getHeight()));
    dst.offset(-px, -py);
    dst.scale(scaleX, scaleY);
    dst.normalize();
    dst.offset(x, y);

    const bool unscaled = isOne(scaleX) && isOne(scaleY);
    Rect<float> sf(static_cast<float>(src.left), static_cast<float>(src.top), static_cast<float>(src.right),
                   static_cast<float>(src.bottom));
    const Rect<float> c(static_cast<float>(bounds.left), static_cast<float>(bounds.top),
                        static_cast<float>(bounds.right), static_cast<float>(bounds.bottom));
    if (!c.containsRect(dst)) {
        Rect<float> cut;
        cut.intersect(dst, c);
        if (cut.isEmpty())
            return;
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
        return;
    Rect<int> d(static_cast<int>(dst.left), static_cast<int>(dst.top), static_cast<int>(dst.right),
                static_cast<int>(dst.bottom));
    Rect<int> s(static_cast<int>(sf.left), static_cast<int>(sf.top), static_cast<int>(sf.right),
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
        return;
    const int fracX =
        static_cast<int>((static_cast<double>(dst.left) - std::floor(static_cast<double>(dst.left))) * 255.0);
    const int fracY =
        static_cast<int>((static_cast<double>(dst.top) - std::floor(static_cast<double>(dst.top))) * 255.0);

    const LockInfo* tl = target->Lock(d);
    const Region t = tl ? toRegion(*tl) : Region{nullptr, 0, 0, 0};
    const LockInfo* sl = source->Lock(s);
    const Region sr = sl ? toRegion(*sl) : Region{nullptr, 0, 0, 0};
    if (t.pixels && sr.pixels) {
        Timing timing;
        if (unscaled && fracX == 0 && fracY == 0) {
            // The wave needs the OpenGL renderer; here it suppresses the blit.
            if (!(fx && fx->getType() == engine::WaveFx::TYPE))
                loopDirect<R, Fast>(t, sr, p);
        } else if (unscaled) {
            loopShift<R, Fast>(t, sr, fracX, fracY, p);
        } else {
            const bool mirrorX = scaleX < 0.0f;
            const bool mirrorY = scaleY < 0.0f;
            if (filterFlags & Rasterizer::FILTER_BILINEAR)
                loopBilinear<R, Fast>(t, sr, mirrorX, mirrorY, p);
            else
                loopNearest<R, Fast>(t, sr, mirrorX, mirrorY, p);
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
        blitWith<R, true>(target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, p, fx);
    else
        blitWith<R, false>(target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, p, fx);
}

} // namespace

namespace BlitImpl {

void blit(Rule rule, Path path, AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
          const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
          int filterFlags, const void* param, engine::BltFx* fx)
{
    switch (rule) {
    case Rule::Copy:
        blitRule<Copy>(path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags, param,
                       fx);
        break;
    case Rule::AlphaTest:
        blitRule<AlphaTest>(path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags,
                            param, fx);
        break;
    case Rule::AlphaBlend:
        blitRule<AlphaBlend>(path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags,
                             param, fx);
        break;
    case Rule::ColorAdd:
        blitRule<ColorAdd>(path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation, filterFlags,
                           param, fx);
        break;
    case Rule::ColorMultiply:
        blitRule<ColorMultiply>(path, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation,
                                filterFlags, param, fx);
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

void blitCopy(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source, const Rect<int>& sourceRect,
              float x, float y, float scaleX, float scaleY, float rotation, int filterFlags, const void* param,
              engine::BltFx* fx)
{
    BlitImpl::blit(Rule::Copy, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation,
                   filterFlags, param, fx);
}

void blitAlphaTest(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
                   const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
                   int filterFlags, const AlphaTestParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::AlphaTest, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation,
                   filterFlags, param, fx);
}

void blitAlphaBlend(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
                    const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
                    int filterFlags, const AlphaBlendParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::AlphaBlend, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation,
                   filterFlags, param, fx);
}

void blitColorAdd(AbstractSurface* target, const Rect<int>& clip, AbstractSurface* source,
                  const Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
                  int filterFlags, const ColorParam* param, engine::BltFx* fx)
{
    BlitImpl::blit(Rule::ColorAdd, Path::Fast, target, clip, source, sourceRect, x, y, scaleX, scaleY, rotation,
                   filterFlags, param, fx);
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
