// SortFiles on icon records: the keys of the four orders, the container overwrites, and the
// exchange sort's own order for equal keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/failure_injection.h"
#include "windows/folders.h"

namespace {

struct item {
    std::string name;
    WORD date = 0;
    LONG size = 0;
    short kind = KIND_FILE;
};

// A window record (on the stack: SortFiles takes it by address) with a list of icon records,
// each in its own movable block.
class IconList {
public:
    WindowMem window{};

    explicit IconList(const std::vector<item>& items)
    {
        HGLOBAL previous = 0;
        for (const item& it : items) {
            HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
            auto* icon = static_cast<LPIconRecord>(GlobalLock(handle));
            std::strncpy(icon->Name, it.name.c_str(), sizeof(icon->Name) - 1);
            std::strcpy(icon->Path, "c:\\dir\\");
            icon->Date = it.date;
            icon->Size = it.size;
            icon->Kind = it.kind;
            icon->hIcon = static_cast<HICON>(1000 + window.IconCount);
            icon->IconX = static_cast<short>(window.IconCount);
            icon->hPrevIcon = previous;
            GlobalUnlock(handle);
            if (previous) {
                auto* before = static_cast<LPIconRecord>(GlobalLock(previous));
                before->hNextIcon = handle;
                GlobalUnlock(previous);
            } else {
                window.hFirstIcon = handle;
            }
            previous = handle;
            window.IconCount++;
        }
        IconListChanged();
    }

    ~IconList()
    {
        for (HGLOBAL h = window.hFirstIcon; h;) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            GlobalFree(h);
            h = next;
        }
    }

    std::vector<item> items() const
    {
        std::vector<item> out;
        for (HGLOBAL h = window.hFirstIcon; h;) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            out.push_back({icon->Name, icon->Date, icon->Size, icon->Kind});
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            h = next;
        }
        return out;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const item& it : items())
            out.push_back(it.name);
        return out;
    }

    // What stays with the place: the positions, in list order.
    std::vector<short> positions() const
    {
        std::vector<short> out;
        for (HGLOBAL h = window.hFirstIcon; h;) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            out.push_back(icon->IconX);
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            h = next;
        }
        return out;
    }
};

using names = std::vector<std::string>;

const item dir(const char* name, WORD date = 5, LONG size = 0)
{
    return {name, date, size, KIND_CONTAINER};
}

const item file(const char* name, WORD date = 5, LONG size = 0)
{
    return {name, date, size, KIND_FILE};
}

TEST(SortFiles, OrdersByTheKeysOfEachOrder)
{
    struct row {
        const char* context;
        WORD sort;
        std::vector<item> list;
        names expected;
    } rows[] = {
        {"name: directories first, '..' before letters and digits", SORT_NAME,
         {file("b.txt"), dir("zeta"), file("a.txt"), dir(".."), dir("0dir")},
         {"..", "0dir", "zeta", "a.txt", "b.txt"}},
        {"name: a file named '!!x' sorts among the directories, '!x' after them", SORT_NAME,
         {dir("b"), file("!x"), file("!!a"), dir("c")},
         {"!!a", "b", "c", "!x"}},
        {"extension: no extension first, then by extension, then name", SORT_EXT,
         {file("a.com"), file("b.bat"), file("a.bat"), file("makefile"), dir("sub")},
         {"sub", "makefile", "a.bat", "b.bat", "a.com"}},
        {"date: newest first, containers in front", SORT_DATE,
         {file("three", 3), file("one", 1), dir("d", 1), file("two", 2)},
         {"d", "three", "two", "one"}},
        {"date: compared as unsigned 16 bits", SORT_DATE,
         {file("old", 0x0021), file("future", 0xF000), file("mid", 0x7000)},
         {"future", "mid", "old"}},
        {"size: largest first; above 99999999 before the containers", SORT_SIZE,
         {file("small", 0, 10), dir("d"), file("huge", 0, 100000000), file("mid", 0, 500)},
         {"huge", "d", "mid", "small"}},
        {"size: compared as signed 32 bits", SORT_SIZE,
         {file("negative", 0, -5), file("zero", 0, 0), file("one", 0, 1)},
         {"one", "zero", "negative"}},
        {"an unknown order changes nothing", 7,
         {file("b"), file("a"), dir("c")},
         {"b", "a", "c"}},
    };
    for (const row& r : rows) {
        IconList list(r.list);
        EXPECT_EQ(0, SortFiles(&list.window, r.sort)) << r.context;
        EXPECT_EQ(r.expected, list.names()) << r.context;
        // Places keep their positions and links; only the item data moved.
        std::vector<short> places;
        for (size_t i = 0; i < r.list.size(); i++)
            places.push_back(static_cast<short>(i));
        EXPECT_EQ(places, list.positions()) << r.context;
    }
}

TEST(SortFiles, ContainersKeepTheirOverwrittenValues)
{
    IconList by_date({file("f", 9, 7), dir("d", 9, 7)});
    SortFiles(&by_date.window, SORT_DATE);
    std::vector<item> after = by_date.items();
    EXPECT_EQ("d", after[0].name);
    EXPECT_EQ(32000, after[0].date);
    EXPECT_EQ(7, after[0].size);
    EXPECT_EQ(9, after[1].date);

    IconList by_size({file("f", 9, 7), dir("d", 9, 7)});
    SortFiles(&by_size.window, SORT_SIZE);
    after = by_size.items();
    EXPECT_EQ("d", after[0].name);
    EXPECT_EQ(99999999, after[0].size);
    EXPECT_EQ(9, after[0].date);

    // A size of exactly 99999999 ties with the containers: the exchange sort leaves the pair.
    IconList tie({file("f", 0, 99999999), dir("d")});
    SortFiles(&tie.window, SORT_SIZE);
    EXPECT_EQ((names{"f", "d"}), tie.names());
}

TEST(SortFiles, OneRecordAndNoRecordsAreLeftAlone)
{
    IconList one({dir("d", 3, 4)});
    EXPECT_EQ(0, SortFiles(&one.window, SORT_DATE));
    EXPECT_EQ(3, one.items()[0].date) << "a single container is compared with nothing";
    EXPECT_EQ(0, SortFiles(&one.window, SORT_SIZE));
    EXPECT_EQ(4, one.items()[0].size);

    IconList none({});
    EXPECT_EQ(0, SortFiles(&none.window, SORT_NAME));
    EXPECT_EQ(0, none.window.hFirstIcon);
}

// The exchange sort written out plainly on items (every pair i < j, exchanged when j sorts
// strictly before i), for comparison.
std::vector<item> literal_sort(std::vector<item> items, WORD sort)
{
    auto key = [sort](item& it) -> std::string {
        if (it.kind == KIND_CONTAINER && sort == SORT_DATE)
            it.date = 32000;
        if (it.kind == KIND_CONTAINER && sort == SORT_SIZE)
            it.size = 99999999;
        if (it.kind == KIND_CONTAINER)
            return "!!" + it.name;
        if (sort == SORT_NAME)
            return it.name;
        size_t dot = it.name.find('.');
        return dot == std::string::npos ? "!" + it.name : it.name.substr(dot) + it.name;
    };
    for (size_t i = 0; i < items.size(); i++) {
        for (size_t j = i + 1; j < items.size(); j++) {
            std::string ki = key(items[i]), kj = key(items[j]);
            bool exchange = false;
            if (sort == SORT_DATE)
                exchange = items[i].date < items[j].date;
            else if (sort == SORT_SIZE)
                exchange = items[i].size < items[j].size;
            else
                exchange = ki > kj;
            if (exchange)
                std::swap(items[i], items[j]);
        }
    }
    return items;
}

TEST(SortFiles, EqualKeysEndWhereTheExchangeSortPutsThem)
{
    std::mt19937 random(1993);
    for (WORD sort : {SORT_NAME, SORT_DATE, SORT_SIZE, SORT_EXT}) {
        for (int round = 0; round < 300; round++) {
            std::uniform_int_distribution<int> length(0, 40), pick(0, 5);
            std::vector<item> items;
            int n = length(random);
            for (int k = 0; k < n; k++) {
                // Few dates and sizes, so that many keys are equal; names stay apart by number.
                std::string name = std::string("f") + std::to_string(k) + (pick(random) < 3 ? ".txt" : "");
                items.push_back({name, static_cast<WORD>(pick(random)), static_cast<LONG>(pick(random) * 100),
                                 static_cast<short>(pick(random) == 0 ? KIND_CONTAINER : KIND_FILE)});
            }
            IconList list(items);
            SortFiles(&list.window, sort);
            std::vector<item> expected = literal_sort(items, sort), got = list.items();
            ASSERT_EQ(expected.size(), got.size());
            for (size_t k = 0; k < got.size(); k++) {
                ASSERT_EQ(expected[k].name, got[k].name) << "order " << sort << ", round " << round << ", place " << k;
                ASSERT_EQ(expected[k].date, got[k].date) << "order " << sort << ", round " << round;
                ASSERT_EQ(expected[k].size, got[k].size) << "order " << sort << ", round " << round;
            }
        }
    }
}

// When the scratch blocks cannot be had (the first or the second), the exchange sort runs on
// the records themselves and leaves them exactly as the main path does.
TEST(SortFiles, WithoutScratchMemoryTheRecordsEndTheSame)
{
    using tolvar::kernel::failure_point;
    using tolvar::kernel::fail_nth_call;
    std::mt19937 random(3110);
    for (unsigned failing : {1u, 2u}) {
        for (WORD sort : {SORT_NAME, SORT_DATE, SORT_SIZE, SORT_EXT}) {
            for (int round = 0; round < 40; round++) {
                std::uniform_int_distribution<int> length(2, 30), pick(0, 5);
                std::vector<item> items;
                int n = length(random);
                for (int k = 0; k < n; k++) {
                    std::string name = std::string("g") + std::to_string(k) + (pick(random) < 3 ? ".doc" : "");
                    items.push_back({name, static_cast<WORD>(pick(random)), static_cast<LONG>(pick(random) * 10),
                                     static_cast<short>(pick(random) == 0 ? KIND_CONTAINER : KIND_FILE)});
                }
                IconList main_path(items), fallback(items);
                ASSERT_EQ(0, SortFiles(&main_path.window, sort));
                fail_nth_call(failure_point::global_alloc, failing);
                ASSERT_EQ(0, SortFiles(&fallback.window, sort));
                HGLOBAL after = GlobalAlloc(GMEM_MOVEABLE, 16);
                fail_nth_call(failure_point::global_alloc, 0);
                ASSERT_NE(after, 0u) << "the sort asked for its scratch blocks";
                GlobalFree(after);
                std::vector<item> want = main_path.items(), got = fallback.items();
                ASSERT_EQ(want.size(), got.size());
                for (size_t k = 0; k < got.size(); k++) {
                    ASSERT_EQ(want[k].name, got[k].name) << "order " << sort << ", round " << round << ", place " << k;
                    ASSERT_EQ(want[k].date, got[k].date) << "order " << sort << ", round " << round;
                    ASSERT_EQ(want[k].size, got[k].size) << "order " << sort << ", round " << round;
                    ASSERT_EQ(want[k].kind, got[k].kind) << "order " << sort << ", round " << round;
                }
                ASSERT_EQ(main_path.positions(), fallback.positions());
            }
        }
    }
}

// A folder whose item data is far beyond one global block (300,000 items of a few dates, some
// of them folders) is still sorted the fast way, in the exchange sort's own order: the order of
// equal keys that the exchange sort gives, found for the same keys on a plain array.
TEST(SortFiles, AFolderTooBigForOneBlockEndsInTheExchangeSortsOrder)
{
    constexpr LONG count = 300000;
    std::mt19937 random(31);
    std::vector<item> items;
    struct dates {
        std::vector<WORD> values;
    } keys;
    for (LONG k = 0; k < count; k++) {
        char name[16];
        std::snprintf(name, sizeof name, "n%06ld.txt", static_cast<long>(k));
        bool folder = random() % 50 == 0;
        items.push_back({name, static_cast<WORD>(1 + random() % 7), 0, static_cast<short>(folder ? KIND_CONTAINER : KIND_FILE)});
        keys.values.push_back(folder ? 32000 : items.back().date);
    }
    IconList list(items);
    ASSERT_EQ(0, SortFiles(&list.window, SORT_DATE));

    std::vector<LONG> order(count);
    auto newest_first = [](LONG a, LONG b, void* context) {
        const auto& v = static_cast<dates*>(context)->values;
        return v[a] > v[b] ? -1 : v[a] < v[b] ? 1 : 0;
    };
    ASSERT_EQ(0, ExchangeOrder(count, newest_first, &keys, order.data()));
    std::vector<item> got = list.items();
    ASSERT_EQ(static_cast<size_t>(count), got.size());
    for (LONG k = 0; k < count; k++) {
        ASSERT_EQ(items[order[k]].name, got[k].name) << "place " << k;
        ASSERT_EQ(keys.values[order[k]], got[k].date) << "place " << k;
    }
}

} // namespace
