// The handle table every module keeps its objects in: a freed handle does not answer again
// until every other handle of the table has been handed out (not after 256 cycles), the slot
// freed longest ago is used first, a live handle is never handed out, and a handle of another
// table is refused.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/handle_table.h"

using tolvar::common::handle_encoding;
using tolvar::common::handle_table;

namespace {

// The resource module's encoding: a kind in the top four bits, an 8-bit generation and a
// 20-bit index.
constexpr handle_encoding resource_encoding{ 20, 8, 0xA };

uint32_t index_of(uint32_t handle, unsigned index_bits) { return handle & ((1u << index_bits) - 1); }

TEST(HandleTable, AFreedHandleNeverAnswersAgainAfterManyCycles)
{
    handle_table<std::string> table(resource_encoding);
    uint32_t keeper = table.add("kept");
    std::vector<uint32_t> freed;
    std::set<uint32_t> seen{ keeper };
    // Far more cycles than 256 generations: with one slot reused at once and the generation
    // wrapping, the first handle would answer again at cycle 256.
    for (int cycle = 0; cycle < 1000; ++cycle) {
        uint32_t h = table.add("cycle " + std::to_string(cycle));
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second) << "cycle " << cycle << " repeats a handle";
        ASSERT_NE(table.find(h), nullptr);
        EXPECT_EQ(*table.find(h), "cycle " + std::to_string(cycle));
        ASSERT_TRUE(table.remove(h));
        EXPECT_FALSE(table.remove(h)) << "a second free of the same handle";
        freed.push_back(h);
    }
    for (uint32_t h : freed)
        EXPECT_EQ(table.find(h), nullptr) << std::hex << h;
    ASSERT_NE(table.find(keeper), nullptr) << "the live entry still answers";
    EXPECT_EQ(*table.find(keeper), "kept");
    EXPECT_EQ(table.size(), 1u);
}

TEST(HandleTable, TheSlotFreedLongestAgoIsUsedFirst)
{
    handle_table<int> table(resource_encoding);
    uint32_t a = table.add(1), b = table.add(2), c = table.add(3);
    ASSERT_TRUE(table.remove(b));
    ASSERT_TRUE(table.remove(a));
    uint32_t x = table.add(4), y = table.add(5), z = table.add(6);
    EXPECT_EQ(index_of(x, 20), index_of(b, 20));
    EXPECT_EQ(index_of(y, 20), index_of(a, 20));
    EXPECT_NE(index_of(z, 20), index_of(c, 20)) << "a live slot is never handed out";
    EXPECT_EQ(*table.find(c), 3);
    EXPECT_EQ(table.find(a), nullptr);
    EXPECT_EQ(table.find(b), nullptr);

    // With a reuse delay, a freed slot waits behind that many others.
    handle_table<int> delayed(handle_encoding{ 16, 12, 0, 2 });
    uint32_t first = delayed.add(1);
    delayed.remove(first);
    uint32_t second = delayed.add(2);
    uint32_t third = delayed.add(3);
    EXPECT_NE(index_of(second, 16), index_of(first, 16));
    delayed.remove(second);
    delayed.remove(third);
    EXPECT_EQ(index_of(delayed.add(4), 16), index_of(first, 16)) << "three wait, the oldest goes";
}

TEST(HandleTable, AHandleComesBackOnlyAfterEveryOtherHasBeenUsed)
{
    // Three slots of three generations each: nine handles, all different; only then does the
    // slot retired longest ago start again, with the first handle.
    handle_table<int> table(handle_encoding{ 2, 2, 0 });
    std::vector<uint32_t> order;
    std::set<uint32_t> seen;
    for (int i = 0; i < 9; ++i) {
        uint32_t h = table.add(i);
        ASSERT_NE(h, 0u) << "entry " << i;
        EXPECT_TRUE(seen.insert(h).second) << "entry " << i << " repeats a handle";
        order.push_back(h);
        table.remove(h);
        for (uint32_t old : order)
            EXPECT_EQ(table.find(old), nullptr);
    }
    EXPECT_EQ(table.retired(), 3u);
    EXPECT_EQ(table.add(9), order[0]) << "the table does not run out";

    // Live entries are never handed out again: with three slots live, a fourth is refused.
    handle_table<int> small(handle_encoding{ 2, 4, 0 });
    uint32_t live[3];
    for (int i = 0; i < 3; ++i)
        live[i] = small.add(i);
    EXPECT_EQ(small.add(3), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*small.find(live[i]), i);
    // With one slot live and two cycling, the live handle keeps answering through every wrap.
    ASSERT_TRUE(small.remove(live[1]));
    ASSERT_TRUE(small.remove(live[2]));
    for (int i = 0; i < 200; ++i) {
        uint32_t h = small.add(100 + i);
        ASSERT_NE(h, 0u);
        ASSERT_NE(h, live[0]);
        small.remove(h);
    }
    EXPECT_EQ(*small.find(live[0]), 0);
}

TEST(HandleTable, ForeignAndMalformedHandlesAreRefused)
{
    handle_table<int> found(handle_encoding{ 20, 8, 0xA });
    handle_table<int> loaded(handle_encoding{ 20, 8, 0xB });
    uint32_t f = found.add(1);
    uint32_t l = loaded.add(2);
    EXPECT_EQ(f & 0x0FFFFFFF, l & 0x0FFFFFFF) << "the same slot and generation in both";
    EXPECT_EQ(found.find(l), nullptr);
    EXPECT_EQ(loaded.find(f), nullptr);
    EXPECT_FALSE(found.remove(l));
    for (uint32_t bad : { 0u, f & 0xFFF00000u, f + 1, f ^ (1u << 20), 0xFFFFFFFFu })
        EXPECT_EQ(found.find(bad), nullptr) << std::hex << bad;
    EXPECT_EQ(*found.find(f), 1);

    // Window handles keep the top nibble 0: one with bits there is no window's.
    handle_table<int> windows(handle_encoding{ 16, 12, 0, 256 });
    uint32_t w = windows.add(7);
    EXPECT_EQ(w >> 28, 0u);
    EXPECT_EQ(windows.find(w | 0x10000000u), nullptr);
}

TEST(HandleTable, AnEntryIsGoneFromTheTableBeforeItIsDestroyed)
{
    // A destructor that looks its own handle up (a window's state, a menu's items) finds
    // nothing, and one that adds an entry does not disturb the removal.
    struct probe {
        handle_table<probe>* table = nullptr;
        uint32_t* handle = nullptr;
        bool* found_itself = nullptr;
        probe(handle_table<probe>* t, uint32_t* h, bool* f) : table(t), handle(h), found_itself(f) {}
        probe(probe&& other) noexcept : table(other.table), handle(other.handle), found_itself(other.found_itself)
        {
            other.table = nullptr;
        }
        ~probe()
        {
            if (table)
                *found_itself = table->find(*handle) != nullptr;
        }
    };
    handle_table<probe> table(resource_encoding);
    uint32_t h = 0;
    bool found_itself = true;
    h = table.add(probe(&table, &h, &found_itself));
    ASSERT_NE(table.find(h), nullptr);
    ASSERT_TRUE(table.remove(h));
    EXPECT_FALSE(found_itself);
}

} // namespace
