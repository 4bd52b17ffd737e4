#include "Korvo/sdldriver/FrameDamage.h"

#include <algorithm>
#include <limits>

namespace sdldriver {

using engine::Rect;

void FrameDamage::reset(int width, int height)
{
    m_width = width;
    m_height = height;
    m_cellsX = (width + kCell - 1) / kCell;
    m_cellsY = (height + kCell - 1) / kCell;
    m_cells.assign(static_cast<size_t>(m_cellsX) * static_cast<size_t>(m_cellsY), 0);
    m_rects.clear();
    m_bounds.setEmpty();
    m_any = false;
}

void FrameDamage::add(const Rect<int>& box)
{
    Rect<int> r;
    r.intersect(box, Rect<int>(0, 0, m_width, m_height));
    if (r.isEmpty())
        return;
    m_any = true;
    for (int cy = r.top / kCell; cy <= (r.bottom - 1) / kCell; ++cy) {
        uint8_t* row = &m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX)];
        std::fill(row + r.left / kCell, row + (r.right - 1) / kCell + 1, uint8_t(1));
    }
}

bool FrameDamage::spread(const Rect<int>& box)
{
    Rect<int> r;
    r.intersect(box, Rect<int>(0, 0, m_width, m_height));
    if (r.isEmpty())
        return false;
    const int left = r.left / kCell;
    const int right = (r.right - 1) / kCell + 1;
    bool touched = false;
    bool whole = true;
    for (int cy = r.top / kCell; cy <= (r.bottom - 1) / kCell; ++cy) {
        const uint8_t* row = &m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX)];
        for (int cx = left; cx < right; ++cx) {
            touched = touched || row[cx];
            whole = whole && row[cx];
        }
    }
    if (!touched || whole)
        return false;
    add(r);
    return true;
}

void FrameDamage::compare(
    const std::vector<FrameRecorder::Op>& before, const std::vector<FrameRecorder::Op>& now)
{
    m_matched.assign(before.size(), 0);
    m_index.clear();
    bool indexed = false;
    size_t next = 0;
    for (const FrameRecorder::Op& op : now) {
        bool found = false;
        if (op.comparable) {
            if (next < before.size() && FrameRecorder::sameOp(before[next], op)) {
                m_matched[next++] = 1;
                found = true;
            } else {
                if (!indexed) {
                    // The comparable operations of before by hash, then by
                    // place: kept between frames, so no allocation once
                    // the list has grown.
                    for (size_t i = 0; i < before.size(); ++i)
                        if (before[i].comparable)
                            m_index.push_back({ before[i].hash, static_cast<uint32_t>(i) });
                    std::sort(m_index.begin(), m_index.end());
                    indexed = true;
                }
                // The first equal operation at or after next.
                for (auto k = std::lower_bound(
                         m_index.begin(), m_index.end(), IndexEntry { op.hash, static_cast<uint32_t>(next) });
                     k != m_index.end() && k->hash == op.hash; ++k) {
                    if (FrameRecorder::sameOp(before[k->at], op)) {
                        m_matched[k->at] = 1;
                        next = k->at + 1;
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found)
            add(op.box);
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!m_matched[i])
            add(before[i].box);
}

int64_t FrameDamage::build()
{
    m_rects.clear();
    m_bounds.setEmpty();
    if (!m_any)
        return 0;
    // Runs of marked cells per row; a run exactly under one of the row above
    // extends that rectangle downwards.
    std::vector<size_t> open;
    std::vector<size_t> nextOpen;
    int64_t area = 0;
    for (int cy = 0; cy < m_cellsY; ++cy) {
        nextOpen.clear();
        const uint8_t* row = &m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX)];
        int cx = 0;
        size_t scan = 0;
        while (cx < m_cellsX) {
            if (!row[cx]) {
                ++cx;
                continue;
            }
            const int start = cx;
            while (cx < m_cellsX && row[cx])
                ++cx;
            const int left = start * kCell;
            const int right = std::min(cx * kCell, m_width);
            const int top = cy * kCell;
            const int bottom = std::min(top + kCell, m_height);
            while (scan < open.size() && m_rects[open[scan]].left < left)
                ++scan;
            if (scan < open.size() && m_rects[open[scan]].left == left
                && m_rects[open[scan]].right == right) {
                m_rects[open[scan]].bottom = bottom;
                nextOpen.push_back(open[scan]);
            } else {
                m_rects.emplace_back(left, top, right, bottom);
                nextOpen.push_back(m_rects.size() - 1);
            }
            area += static_cast<int64_t>(right - left) * (bottom - top);
        }
        open.swap(nextOpen);
    }
    m_bounds = m_rects.front();
    for (const Rect<int>& r : m_rects) {
        m_bounds.left = std::min(m_bounds.left, r.left);
        m_bounds.top = std::min(m_bounds.top, r.top);
        m_bounds.right = std::max(m_bounds.right, r.right);
        m_bounds.bottom = std::max(m_bounds.bottom, r.bottom);
    }
    return area;
}

bool FrameDamage::touches(const Rect<int>& box) const
{
    Rect<int> r;
    r.intersect(box, m_bounds);
    if (r.isEmpty())
        return false;
    for (int cy = r.top / kCell; cy <= (r.bottom - 1) / kCell; ++cy)
        for (int cx = r.left / kCell; cx <= (r.right - 1) / kCell; ++cx)
            if (isMarked(cx, cy))
                return true;
    return false;
}

void FrameDamage::outside(const Rect<int>& box, std::vector<Rect<int>>& parts) const
{
    Rect<int> r;
    r.intersect(box, Rect<int>(0, 0, m_width, m_height));
    if (r.isEmpty())
        return;
    for (int cy = r.top / kCell; cy <= (r.bottom - 1) / kCell; ++cy) {
        int cx = r.left / kCell;
        const int lastX = (r.right - 1) / kCell;
        while (cx <= lastX) {
            if (isMarked(cx, cy)) {
                ++cx;
                continue;
            }
            const int start = cx;
            while (cx <= lastX && !isMarked(cx, cy))
                ++cx;
            Rect<int> part(start * kCell, cy * kCell, cx * kCell, (cy + 1) * kCell);
            part.intersect(Rect<int>(part), r);
            if (!part.isEmpty())
                parts.push_back(part);
        }
    }
}

void FrameDamage::bands(int most, int64_t perRect, std::vector<Rect<int>>& out) const
{
    out.clear();
    if (m_rects.empty() || most < 1)
        return;
    // The marked span of each row of cells that has one, from the rectangles.
    struct Row {
        int y;
        int left;
        int right;
    };
    std::vector<Row> rows;
    const int cellRows = (m_bounds.bottom - m_bounds.top + kCell - 1) / kCell;
    const int firstRow = m_bounds.top / kCell;
    std::vector<int> left(static_cast<size_t>(cellRows), m_width);
    std::vector<int> right(static_cast<size_t>(cellRows), 0);
    for (const Rect<int>& r : m_rects)
        for (int cy = r.top / kCell; cy <= (r.bottom - 1) / kCell; ++cy) {
            const size_t i = static_cast<size_t>(cy - firstRow);
            left[i] = std::min(left[i], r.left);
            right[i] = std::max(right[i], r.right);
        }
    for (int i = 0; i < cellRows; ++i)
        if (left[static_cast<size_t>(i)] < right[static_cast<size_t>(i)])
            rows.push_back({ firstRow + i, left[static_cast<size_t>(i)], right[static_cast<size_t>(i)] });
    const size_t n = rows.size();
    const size_t k = std::min(static_cast<size_t>(most), n);
    auto bandOf = [&](size_t from, size_t to) {
        Rect<int> band(rows[from].left, rows[from].y * kCell, rows[from].right,
            std::min((rows[to - 1].y + 1) * kCell, m_height));
        for (size_t i = from + 1; i < to; ++i) {
            band.left = std::min(band.left, rows[i].left);
            band.right = std::max(band.right, rows[i].right);
        }
        return band;
    };
    // cost[b][j]: the least cost of the first j rows in b bands, each of
    // rows next to each other in the list; split[b][j] where the last began.
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    std::vector<std::vector<int64_t>> cost(k + 1, std::vector<int64_t>(n + 1, kNone));
    std::vector<std::vector<size_t>> split(k + 1, std::vector<size_t>(n + 1, 0));
    cost[0][0] = 0;
    for (size_t b = 1; b <= k; ++b)
        for (size_t j = b; j <= n; ++j) {
            int bandLeft = m_width;
            int bandRight = 0;
            for (size_t i = j; i-- > b - 1;) {
                bandLeft = std::min(bandLeft, rows[i].left);
                bandRight = std::max(bandRight, rows[i].right);
                if (cost[b - 1][i] == kNone)
                    continue;
                const int64_t area = static_cast<int64_t>(bandRight - bandLeft)
                    * (std::min((rows[j - 1].y + 1) * kCell, m_height) - rows[i].y * kCell);
                const int64_t c = cost[b - 1][i] + area + perRect;
                if (c < cost[b][j]) {
                    cost[b][j] = c;
                    split[b][j] = i;
                }
            }
        }
    size_t best = 1;
    for (size_t b = 2; b <= k; ++b)
        if (cost[b][n] < cost[best][n])
            best = b;
    for (size_t b = best, j = n; b > 0; --b) {
        const size_t i = split[b][j];
        out.push_back(bandOf(i, j));
        j = i;
    }
    std::reverse(out.begin(), out.end());
}

} // namespace sdldriver
