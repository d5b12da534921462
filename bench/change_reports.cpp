// The record of the program's own changes that tells their echoes from other programs' changes:
// a tree copy's 20,000 reports, then the echo of each absorbed (each report's path about as long
// as a real home directory's).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dos/change_report.h"

namespace {

void BM_OwnReportsAndTheirEchoes_20000(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i)
        paths.push_back("c:\\users\\alice\\projects\\report" + std::to_string(i / 100) + "\\page" +
                        std::to_string(i % 100) + ".txt");
    for (auto _ : state) {
        tolvar::dos::forget_own_reports();
        for (const std::string& path : paths)
            tolvar::dos::report_change(0x3C00, path);
        int absorbed = 0;
        for (const std::string& path : paths)
            absorbed += tolvar::dos::report_outside_change(0x3C00, path) ? 0 : 1;
        if (absorbed != 20000)
            state.SkipWithError("an echo was not absorbed");
    }
}

} // namespace

BENCHMARK(BM_OwnReportsAndTheirEchoes_20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
