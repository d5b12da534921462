// Profile reads: different keys of a 2,000-line profile in the Windows directory, as reading a
// folder asks for every item's icon.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <windows.h>

#include "kernel/kernel.h"

namespace {

namespace fs = std::filesystem;

// 200 sections of 9 keys each, with a comment and a blank line: 2,000 lines.
fs::path make_profile()
{
    char pattern[] = "/tmp/tolvar-bench-profile-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    std::ofstream out(dir / "tolvar.ini");
    for (int s = 0; s < 200; ++s) {
        out << "[c:\\dir" << s << "\\file" << s << ".exe]\n";
        out << "; icon chosen by hand\n";
        for (int k = 0; k < 7; ++k)
            out << "Key" << k << "=c:\\windows\\progman.exe," << s * 10 + k << "\n";
        out << "IconNum=" << s << "\n\n";
    }
    return dir;
}

void profile_reads(benchmark::State& state)
{
    fs::path dir = make_profile();
    tolvar::kernel::set_windows_directory("c:\\windows", dir.string());
    std::string sections[200];
    for (int s = 0; s < 200; ++s)
        sections[s] = "c:\\dir" + std::to_string(s) + "\\file" + std::to_string(s) + ".exe";
    const char* keys[] = {"Key0", "Key1", "Key2", "Key3", "Key4", "Key5", "Key6", "IconNum"};
    char buffer[128];
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            GetPrivateProfileString(sections[i % 200].c_str(), keys[(i / 200) % 8], "xxx", buffer,
                                    sizeof buffer, "tolvar.ini");
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.counters["seconds_per_read"] = benchmark::Counter(100000.0 * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    fs::remove_all(dir);
}
BENCHMARK(profile_reads)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
