// Sorting a folder window of 100,000 icons in each order, with many equal dates and sizes, in
// exactly the exchange sort's order (targets: date and size under 1 s, name and extension under
// 0.2 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "windows/folders.h"

namespace {

const LONG icons = 100000;

// A window record with 100,000 icon records in movable blocks: 8.3 names, a few hundred dates
// and sizes, one in twenty a directory.
struct big_folder {
    WindowMem window{};
    std::vector<HGLOBAL> records;

    big_folder()
    {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> pick(0, 299), letter(0, 25), kind(0, 19);
        HGLOBAL previous = 0;
        for (LONG n = 0; n < icons; n++) {
            HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
            auto* icon = static_cast<LPIconRecord>(GlobalLock(handle));
            std::snprintf(icon->Name, sizeof(icon->Name), "%c%06ld.%c%c", 'a' + letter(random),
                          static_cast<long>(n), 'a' + letter(random), 'a' + letter(random));
            icon->Date = static_cast<WORD>(0x2000 + pick(random));
            icon->Size = pick(random) * 512;
            icon->Kind = kind(random) == 0 ? KIND_CONTAINER : KIND_FILE;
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
            records.push_back(handle);
        }
        window.IconCount = icons;
        IconListChanged();
    }

    ~big_folder()
    {
        for (HGLOBAL h : records)
            GlobalFree(h);
    }
};

void sort_in_order(benchmark::State& state, WORD sort)
{
    big_folder folder;
    for (auto _ : state) {
        // Each run starts from name order, so that date, size and extension meet data unsorted
        // for them; name order itself starts from date order.
        state.PauseTiming();
        SortFiles(&folder.window, sort == SORT_NAME ? SORT_DATE : SORT_NAME);
        state.ResumeTiming();
        SortFiles(&folder.window, sort);
    }
}

void folder_sort_by_name(benchmark::State& state) { sort_in_order(state, SORT_NAME); }
void folder_sort_by_date(benchmark::State& state) { sort_in_order(state, SORT_DATE); }
void folder_sort_by_size(benchmark::State& state) { sort_in_order(state, SORT_SIZE); }
void folder_sort_by_extension(benchmark::State& state) { sort_in_order(state, SORT_EXT); }

} // namespace

BENCHMARK(folder_sort_by_name)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(folder_sort_by_date)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(folder_sort_by_size)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(folder_sort_by_extension)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
