// Global memory blocks: 100,000 blocks of 450 bytes (an icon record) allocated, locked, unlocked
// and freed.
#include <malloc.h>

#include <vector>

#include <benchmark/benchmark.h>

#include <windows.h>

namespace {

void icon_records(benchmark::State& state)
{
    constexpr int count = 100000;
    std::vector<HGLOBAL> blocks(count);
    for (auto _ : state) {
        size_t before = mallinfo2().uordblks;
        for (int i = 0; i < count; ++i)
            blocks[i] = GlobalAlloc(GHND, 450);
        state.counters["bytes_per_block"] = double(mallinfo2().uordblks - before) / count;
        for (int i = 0; i < count; ++i) {
            auto* record = static_cast<char*>(GlobalLock(blocks[i]));
            record[0] = static_cast<char>(i);
            benchmark::DoNotOptimize(record);
            GlobalUnlock(blocks[i]);
        }
        for (int i = 0; i < count; ++i)
            GlobalFree(blocks[i]);
    }
}
BENCHMARK(icon_records)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
