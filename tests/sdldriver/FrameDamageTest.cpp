// The bands a display copies in place of every damaged rectangle: few, and
// covering every marked cell.

#include "Korvo/sdldriver/FrameDamage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using engine::Rect;
using sdldriver::FrameDamage;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int64_t kCopyCost = 8192;

std::vector<Rect<int>> bandsOf(const std::vector<Rect<int>>& boxes, int most)
{
    FrameDamage damage;
    damage.reset(kWidth, kHeight);
    for (const Rect<int>& box : boxes)
        damage.add(box);
    damage.build();
    std::vector<Rect<int>> bands;
    damage.bands(most, kCopyCost, bands);
    return bands;
}

bool same(const Rect<int>& a, const Rect<int>& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FrameDamage, BandsJoinWhatLiesCloseAndKeepApartWhatLiesFar)
{
    struct Case {
        const char* name;
        std::vector<Rect<int>> boxes;
        int most;
        std::vector<Rect<int>> bands;
    };
    const Case cases[] = {
        { "nothing", {}, 4, {} },
        { "one box, on whole cells", { Rect<int>(10, 10, 20, 20) }, 4, { Rect<int>(8, 8, 24, 24) } },
        { "a row of boxes: one band",
            { Rect<int>(0, 100, 8, 108), Rect<int>(64, 100, 72, 108), Rect<int>(600, 100, 608, 108) }, 4,
            { Rect<int>(0, 100 - 4, 608, 112) } },
        { "far corners: two bands", { Rect<int>(0, 0, 16, 16), Rect<int>(600, 440, 640, 480) }, 4,
            { Rect<int>(0, 0, 16, 16), Rect<int>(600, 440, 640, 480) } },
        { "far corners, one copy: the bounding box",
            { Rect<int>(0, 0, 16, 16), Rect<int>(600, 440, 640, 480) }, 1, { Rect<int>(0, 0, 640, 480) } },
        { "a column of boxes a cell apart: one band",
            { Rect<int>(40, 0, 48, 8), Rect<int>(40, 16, 48, 24), Rect<int>(40, 32, 48, 40) }, 4,
            { Rect<int>(40, 0, 48, 40) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Rect<int>> bands = bandsOf(c.boxes, c.most);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_TRUE(same(bands[i], c.bands[i])) << i << ": " << bands[i].left << "," << bands[i].top
                                                    << "," << bands[i].right << "," << bands[i].bottom;
    }
}

// However the damage lies, the bands are at most as many as asked, apart,
// within the target, and cover every marked cell.
TEST(FrameDamage, BandsCoverEveryMarkedCell)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        FrameDamage damage;
        damage.reset(kWidth, kHeight);
        const int boxes = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < boxes; ++i) {
            const int x = static_cast<int>(random() % kWidth);
            const int y = static_cast<int>(random() % kHeight);
            damage.add(Rect<int>(
                x, y, x + 1 + static_cast<int>(random() % 60), y + 1 + static_cast<int>(random() % 40)));
        }
        damage.build();
        const int most = 1 + round % 4;
        std::vector<Rect<int>> bands;
        damage.bands(most, kCopyCost, bands);
        ASSERT_FALSE(bands.empty());
        ASSERT_LE(static_cast<int>(bands.size()), most);
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_GE(bands[i].left, 0);
            EXPECT_GE(bands[i].top, 0);
            EXPECT_LE(bands[i].right, kWidth);
            EXPECT_LE(bands[i].bottom, kHeight);
            for (size_t j = i + 1; j < bands.size(); ++j)
                EXPECT_FALSE(bands[i].intersects(bands[j])) << i << " and " << j;
        }
        for (int cy = 0; cy * FrameDamage::kCell < kHeight; ++cy)
            for (int cx = 0; cx * FrameDamage::kCell < kWidth; ++cx) {
                if (!damage.isMarked(cx, cy))
                    continue;
                const Rect<int> cell(cx * FrameDamage::kCell, cy * FrameDamage::kCell,
                    (cx + 1) * FrameDamage::kCell, (cy + 1) * FrameDamage::kCell);
                bool covered = false;
                for (const Rect<int>& band : bands)
                    covered = covered
                        || (band.left <= cell.left && band.top <= cell.top && band.right >= cell.right
                            && band.bottom >= cell.bottom);
                ASSERT_TRUE(covered) << "cell " << cx << "," << cy;
            }
    }
}

} // namespace
