#pragma once

#include "Korvo/Rect.h"
#include "Korvo/sdldriver/FrameRecorder.h"

#include <cstdint>
#include <vector>

namespace sdldriver {

// What changed between two frames' lists, as cells of a grid over the
// target and as the disjoint rectangles that cover the marked cells.
class FrameDamage {
public:
    static constexpr int kCell = 8;

    // Starts the grid empty for a target of this size.
    void reset(int width, int height);
    // Marks every cell the box touches.
    void add(const engine::Rect<int>& box);
    // When the box touches a marked cell, marks every cell it touches;
    // answers whether that marked any cell that was not marked before.
    bool spread(const engine::Rect<int>& box);
    // Marks the boxes of the operations of now that have no equal in before
    // (in the same order) and of those of before that have none in now.
    void compare(const std::vector<FrameRecorder::Op>& before, const std::vector<FrameRecorder::Op>& now);
    // Builds the rectangles from the marked cells; answers their area.
    int64_t build();

    bool isMarked(int cellX, int cellY) const
    {
        return m_cells[static_cast<size_t>(cellY) * static_cast<size_t>(m_cellsX)
                   + static_cast<size_t>(cellX)]
            != 0;
    }
    // True when the box touches a marked cell.
    bool touches(const engine::Rect<int>& box) const;
    // The parts of the box in unmarked cells, as rectangles in target pixels.
    void outside(const engine::Rect<int>& box, std::vector<engine::Rect<int>>& parts) const;
    const std::vector<engine::Rect<int>>& getRects() const { return m_rects; }
    // At most `most` bands of whole cell rows, each as wide as the marked
    // cells in it, that cover every marked cell: where a rectangle costs as
    // much as `perRect` pixels, the bands that cost least in all. Marked
    // and unmarked pixels alike go in a band.
    void bands(int most, int64_t perRect, std::vector<engine::Rect<int>>& out) const;
    const engine::Rect<int>& getBounds() const { return m_bounds; }
    bool isEmpty() const { return m_rects.empty(); }

private:
    int m_width = 0;
    int m_height = 0;
    int m_cellsX = 0;
    int m_cellsY = 0;
    std::vector<uint8_t> m_cells;
    std::vector<engine::Rect<int>> m_rects;
    engine::Rect<int> m_bounds;
    bool m_any = false;
    struct IndexEntry {
        uint64_t hash;
        uint32_t at;
        bool operator<(const IndexEntry& other) const
        {
            return hash < other.hash || (hash == other.hash && at < other.at);
        }
    };
    std::vector<IndexEntry> m_index;
    std::vector<uint8_t> m_matched;
};

} // namespace sdldriver
