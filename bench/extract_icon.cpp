// ExtractIcon on 10,000 files that are not programs (the common case while a folder is read):
// each must give 1 after reading only the first bytes. Target: under 50 ms for all of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <shellapi.h>

#include "dos/drive_table.h"

namespace fs = std::filesystem;

namespace {

constexpr int file_count = 10000;

struct sample_folder {
    fs::path root;
    std::vector<std::string> dos_paths;

    sample_folder()
    {
        const char* dir = std::getenv("TOLVAR_BENCH_DIR");
        root = fs::path(dir ? dir : "/tmp/tolvar-bench") / "extract-icon";
        fs::create_directories(root);
        for (int i = 0; i < file_count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%07d.txt", i);
            const fs::path path = root / name;
            if (!fs::exists(path))
                std::ofstream(path) << "A text file, number " << i << ", that is no program.\r\n";
            dos_paths.push_back(std::string("c:\\") + name);
        }
        tolvar::dos::clear_drives();
        tolvar::dos::add_drive('c', root.string(), tolvar::dos::drive_kind::fixed);
        tolvar::dos::start_directories(2);
    }
};

void BM_ExtractIcon_10000_not_programs(benchmark::State& state)
{
    static sample_folder folder;
    for (auto _ : state) {
        int wrong = 0;
        for (const std::string& path : folder.dos_paths)
            wrong += ExtractIcon(0, path.c_str(), 0) != 1;
        if (wrong)
            state.SkipWithError("a file that is no program gave something other than 1");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * file_count);
}

} // namespace

BENCHMARK(BM_ExtractIcon_10000_not_programs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
