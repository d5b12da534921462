// Regions against a pixel-grid model: every operation must cover exactly the model's pixels
// with disjoint, non-empty rectangles.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gdi/region.h"

using tolvar::gdi::region;

namespace {

constexpr int grid = 24;

// The reference for region: one flag per pixel, changed by plain boolean logic. The op codes are
// shared with the random test: 0 unites, 1 subtracts, anything else intersects.
struct model {
    bool px[grid][grid] = {};
    void apply(const RECT& r, int op)
    {
        // The whole grid is visited, not just r, because an intersection must also clear the
        // pixels outside r.
        for (int y = 0; y < grid; ++y)
            for (int x = 0; x < grid; ++x) {
                bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (op == 0)
                    px[y][x] = px[y][x] || in;
                else if (op == 1)
                    px[y][x] = px[y][x] && !in;
                else
                    px[y][x] = px[y][x] && in;
            }
    }
};

// A failed ASSERT leaves only this function, so a caller that loops has to check HasFatalFailure
// itself.
void expect_matches(const region& rg, const model& m, const std::string& context)
{
    const auto& rects = rg.rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        ASSERT_LT(rects[i].left, rects[i].right) << context;
        ASSERT_LT(rects[i].top, rects[i].bottom) << context;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const RECT& a = rects[i];
            const RECT& b = rects[j];
            // Edges are half-open, so rectangles that merely touch (a.right == b.left) do not
            // overlap.
            bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            ASSERT_FALSE(overlap) << context << ": rectangles " << i << " and " << j << " overlap";
        }
    }
    bool any = false;
    for (int y = 0; y < grid; ++y)
        for (int x = 0; x < grid; ++x) {
            ASSERT_EQ(rg.contains(x, y), m.px[y][x]) << context << " at " << x << "," << y;
            any = any || m.px[y][x];
        }
    EXPECT_EQ(rg.empty(), !any) << context;
}

} // namespace

TEST(region, random_operations_match_pixel_model)
{
    std::mt19937 rng(1234);
    // Both ends are inclusive: 24 is a valid right or bottom edge, though the last pixel is 23.
    std::uniform_int_distribution<int> coord(0, grid);
    for (int round = 0; round < 200; ++round) {
        region rg;
        model m;
        for (int step = 0; step < 12; ++step) {
            int a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
            // Sorting the coordinates keeps r from being inverted, but equal ones still occur, so
            // empty operands are tested too.
            RECT r{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
            // The first three steps only unite, which gives later subtractions and intersections
            // something to cut.
            int op = step < 3 ? 0 : static_cast<int>(rng() % 3);
            if (op == 0)
                rg.unite(r);
            else if (op == 1)
                rg.subtract(r);
            else
                rg.intersect(r);
            m.apply(r, op);
            expect_matches(rg, m, "round " + std::to_string(round) + " step " + std::to_string(step));
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(region, region_operands_and_offset)
{
    region a(RECT{0, 0, 10, 10});
    region b(RECT{5, 5, 15, 15});
    region u = a;
    u.unite(b);
    region i = a;
    i.intersect(b);
    region s = a;
    s.subtract(b);
    // (14, 0) lies within the union's bounds but in neither square.
    EXPECT_TRUE(u.contains(14, 14) && u.contains(0, 0) && !u.contains(14, 0));
    EXPECT_EQ(i.rects().size(), 1u);
    EXPECT_TRUE(i.contains(5, 5) && i.contains(9, 9) && !i.contains(10, 10));
    EXPECT_TRUE(s.contains(4, 9) && !s.contains(5, 5));
    RECT bounds = u.bounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 15);
    s.offset(100, 50);
    EXPECT_TRUE(s.contains(104, 59));
    EXPECT_FALSE(s.contains(4, 9));
    EXPECT_TRUE(u.intersects(RECT{14, 14, 20, 20}));
    // Right of a, which ends at 10, and above b, which starts at 5: inside the bounds 0 to 15, yet
    // touching no rectangle.
    EXPECT_FALSE(u.intersects(RECT{11, 0, 20, 4}));
    EXPECT_FALSE(u.intersects(RECT{3, 3, 3, 8}));   // empty
    // The operand is the very region being changed, so subtract must cope with aliasing.
    region self = a;
    self.subtract(self);
    EXPECT_TRUE(self.empty());
    region empty(RECT{5, 5, 5, 9});
    EXPECT_TRUE(empty.empty());
    // An empty region's bounds do not keep the 5 it was built with.
    EXPECT_EQ(empty.bounds().right, 0);
}

TEST(region, merges_neighbours)
{
    region r;
    for (int x = 0; x < 10; ++x)
        r.unite(RECT{x, 0, x + 1, 5});
    EXPECT_EQ(r.rects().size(), 1u);
    // Cut a hole and fill it again: up to three rectangles may remain, for instance the bands at
    // rows 0, 1 to 2 and 3 to 4.
    r.subtract(RECT{3, 1, 6, 3});
    r.unite(RECT{3, 1, 6, 3});
    EXPECT_LE(r.rects().size(), 3u);
}
