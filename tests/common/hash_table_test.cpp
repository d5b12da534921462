// The hash table the stand-in's keyed tables use: keys whose hashes collide stay apart (the
// whole key is compared), erasing in the middle of a run of collisions loses no other entry,
// and a sweep keeps what it is told to and shrinks the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "common/hash_table.h"

using tolvar::common::hash_table;

namespace {

// Hashes that collide on purpose: every key one value, or a handful of values.
struct same_hash {
    uint64_t operator()(const std::string&) const { return 42; }
};
struct few_hashes {
    uint64_t operator()(int key) const { return static_cast<uint64_t>(key % 5); }
};

TEST(HashTable, KeysWithTheSameHashStayApart)
{
    hash_table<std::string, int, same_hash> table;
    for (int i = 0; i < 100; ++i)
        table["c:\\tree\\f" + std::to_string(i) + ".dat"] = i;
    EXPECT_EQ(table.size(), 100u);
    EXPECT_EQ(table.find("c:\\tree\\other.dat"), nullptr);
    for (int i = 0; i < 100; i += 2)
        EXPECT_TRUE(table.erase("c:\\tree\\f" + std::to_string(i) + ".dat")) << i;
    EXPECT_FALSE(table.erase("c:\\tree\\f0.dat"));
    for (int i = 0; i < 100; ++i) {
        const int* value = table.find("c:\\tree\\f" + std::to_string(i) + ".dat");
        if (i % 2 == 0) {
            EXPECT_EQ(value, nullptr) << i;
        } else {
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(*value, i);
        }
    }
    EXPECT_EQ(table.size(), 50u);
}

// Random adds, changes and erases over few hashes and a small key range, against std::map:
// every erase shifts runs that wrap around the end of the array.
TEST(HashTable, AgreesWithAnOrderedMapThroughRandomChanges)
{
    hash_table<int, int, few_hashes> table;
    std::map<int, int> model;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        int key = static_cast<int>(random() % 200);
        switch (random() % 3) {
        case 0:
        case 1:
            table[key] = step;
            model[key] = step;
            break;
        default:
            EXPECT_EQ(table.erase(key), model.erase(key) == 1) << step;
            break;
        }
        if (step % 500 == 0 || step == 19999) {
            ASSERT_EQ(table.size(), model.size()) << step;
            for (int k = 0; k < 200; ++k) {
                const int* value = table.find(k);
                auto it = model.find(k);
                ASSERT_EQ(value != nullptr, it != model.end()) << "step " << step << " key " << k;
                if (value)
                    EXPECT_EQ(*value, it->second) << "step " << step << " key " << k;
            }
        }
    }
}

TEST(HashTable, EraseIfKeepsTheRestAndShrinks)
{
    hash_table<int, std::string> table;
    for (int i = 0; i < 10000; ++i)
        table[i] = std::to_string(i);
    size_t full = table.capacity();
    size_t dropped = table.erase_if([](int key, std::string& value) {
        value += "!";
        return key >= 10;
    });
    EXPECT_EQ(dropped, 9990u);
    EXPECT_EQ(table.size(), 10u);
    EXPECT_LT(table.capacity(), full);
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(table.find(i), nullptr) << i;
        EXPECT_EQ(*table.find(i), std::to_string(i) + "!");
    }
    EXPECT_EQ(table.find(10), nullptr);
    table.erase_if([](int, std::string&) { return true; });
    EXPECT_TRUE(table.empty());
    table[3] = "again";
    EXPECT_EQ(*table.find(3), "again");
}

} // namespace
