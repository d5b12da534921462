// ExtractIcon on 100,000 files named as programs that are not programs (text under an .exe
// name): each must give 1. There are more of them than the table of remembered files held
// before it was bounded by memory (65,536), so a pass over them shows whether the table keeps
// them. The first pass over a folder opens and reads every file; the "first_time" case measures
// that pass alone, with nothing remembered from an earlier one. The folder is made under
// $TMPDIR and removed at exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <shellapi.h>

#include "dos/drive_table.h"
#include "shell/extract_icon_host.h"
#include "users_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int file_count = 100000;

struct sample_folder {
    fs::path root;
    std::vector<std::string> dos_paths;

    sample_folder()
    {
        root = fs::path(bench::scratch_root()) / ("tolvar-bench-extract-icon-" + std::to_string(getpid()));
        fs::create_directories(root);
        static fs::path made_root;
        made_root = root;
        std::atexit([] { std::error_code ignored; fs::remove_all(made_root, ignored); });
        bool made = false;
        for (int i = 0; i < file_count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%07d.exe", i);
            const fs::path path = root / name;
            if (!fs::exists(path)) {
                std::ofstream(path) << "A text file, number " << i << ", that is no program.\r\n";
                made = true;
            }
            dos_paths.push_back(std::string("c:\\") + name);
        }
        // Files changed just now are read again each time; a folder being read is older.
        if (made)
            std::this_thread::sleep_for(std::chrono::milliseconds(2200));
        tolvar::dos::clear_drives();
        tolvar::dos::add_drive('c', root.string(), tolvar::dos::drive_kind::fixed);
        tolvar::dos::start_directories(2);
    }
};

sample_folder& folder()
{
    static sample_folder made;
    return made;
}

int wrong_answers()
{
    int wrong = 0;
    for (const std::string& path : folder().dos_paths)
        wrong += ExtractIcon(0, path.c_str(), 0) != 1;
    return wrong;
}

// Folders read again: refreshes, a window opened once more.
void BM_ExtractIcon_100000_not_programs(benchmark::State& state)
{
    folder();
    wrong_answers();
    for (auto _ : state) {
        if (wrong_answers())
            state.SkipWithError("a file that is no program gave something other than 1");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * file_count);
}

void BM_ExtractIcon_100000_not_programs_first_time(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        tolvar::shell::forget_plain_files();
        if (wrong_answers())
            state.SkipWithError("a file that is no program gave something other than 1");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * file_count);
}

} // namespace

BENCHMARK(BM_ExtractIcon_100000_not_programs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractIcon_100000_not_programs_first_time)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
