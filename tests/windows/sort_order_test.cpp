// The fast order of the exchange sort against the exchange sort itself.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "windows/folders.h"

namespace {

// Checks that the order ExchangeOrder computes is the one a plain exchange sort ends with, ties
// included. Both sides rearrange list indexes, not the values, and both ask compare_keys, so they
// share one idea of what sorts first. Seeded random lists with few distinct keys go through both,
// and fixed cases pin an exchanged tie and the empty list.
struct keys {
    std::vector<int> values;
    bool descending = false;
};

// Descending swaps the two values rather than negating the answer; -1 still means a goes first,
// and equal keys give 0 either way.
int compare_keys(LONG a, LONG b, void* context)
{
    const keys& k = *static_cast<const keys*>(context);
    int left = k.values[a], right = k.values[b];
    if (k.descending)
        std::swap(left, right);
    return left < right ? -1 : left > right ? 1 : 0;
}

// The exchange sort written out plainly: every pair i < j, exchanged when the item
// at j sorts strictly before the item at i.
std::vector<LONG> literal_exchange_sort(const keys& k)
{
    std::vector<LONG> items(k.values.size());
    for (size_t i = 0; i < items.size(); i++)
        items[i] = static_cast<LONG>(i);
    for (size_t i = 0; i < items.size(); i++)
        for (size_t j = i + 1; j < items.size(); j++)
            if (compare_keys(items[j], items[i], const_cast<keys*>(&k)) < 0)
                std::swap(items[i], items[j]);
    return items;
}

std::vector<LONG> fast_order(keys& k)
{
    // -7 is no valid index, so a slot left unwritten shows up as a difference from the literal
    // sort.
    std::vector<LONG> order(k.values.size(), -7);
    EXPECT_EQ(0, ExchangeOrder(static_cast<LONG>(k.values.size()), compare_keys, &k, order.data()));
    return order;
}

TEST(ExchangeOrder, MatchesTheExchangeSortOnRandomListsWithManyEqualKeys)
{
    std::mt19937 random(20240607);
    int lists = 0;
    for (int distinct : {1, 2, 3, 5, 12, 200}) {
        for (int length : {0, 1, 2, 3, 4, 7, 16, 33, 120}) {
            for (int round = 0; round < 60; round++, lists++) {
                keys k;
                k.descending = round % 2 == 1;
                std::uniform_int_distribution<int> value(0, distinct - 1);
                for (int n = 0; n < length; n++)
                    k.values.push_back(value(random));
                ASSERT_EQ(literal_exchange_sort(k), fast_order(k))
                    << "distinct keys " << distinct << ", length " << length << ", round " << round;
            }
        }
    }
    // 6 key ranges x 9 lengths x 60 rounds make 3240 lists.
    EXPECT_GT(lists, 3000);
}

TEST(ExchangeOrder, LongListsWithFewKeys)
{
    std::mt19937 random(7);
    for (int distinct : {2, 4, 40}) {
        keys k;
        std::uniform_int_distribution<int> value(0, distinct - 1);
        for (int n = 0; n < 1500; n++)
            k.values.push_back(value(random));
        ASSERT_EQ(literal_exchange_sort(k), fast_order(k)) << "distinct keys " << distinct;
    }
}

TEST(ExchangeOrder, EqualKeysAreNotKeptInListOrder)
{
    // Two files of one date behind a newer one: the exchange sort swaps them.
    keys k{{5, 5, 9}, true};
    // Start with 0, 1, 2. Items 0 and 1 tie and stay; item 2 (9) sorts before item 0 (5) and is
    // exchanged with it, giving 2, 1, 0. The last pair ties again.
    EXPECT_EQ((std::vector<LONG>{2, 1, 0}), fast_order(k));
    EXPECT_EQ(literal_exchange_sort(k), fast_order(k));
}

TEST(ExchangeOrder, EmptyListLeavesTheOrderAlone)
{
    // One slot although the length passed is 0, so that a stray write would replace the -7.
    LONG order[1] = {-7};
    keys k;
    EXPECT_EQ(0, ExchangeOrder(0, compare_keys, &k, order));
    EXPECT_EQ(-7, order[0]);
}

} // namespace
