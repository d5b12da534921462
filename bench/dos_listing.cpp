// Listing a folder of 100,000 files shaped as users' folders are (40% of them with long or
// mixed-case names, which get aliases; ten subfolders; 10 to 3,000 bytes) with findfirst and
// findnext, against `ls -lU` of the same directory in the same run; the tree is made under
// $TMPDIR and removed at exit. The listing
// starts from an empty name cache each time, so every short name is computed afresh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/drive_table.h"
#include "dos/name_cache.h"
#include "users_folder.h"

extern char** environ;

namespace {

constexpr int file_count = 100000;

std::string& tree()
{
    static std::string path;
    return path;
}

void remove_tree() { std::filesystem::remove_all(tree()); }

// The directory, made once per run: c:\big on a temporary host tree.
const std::string& big_directory()
{
    static std::string big;
    if (!big.empty())
        return big;
    std::string pattern = bench::scratch_root() + "/tolvar-bench-dos-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    tree() = pattern;
    std::atexit(remove_tree);
    big = tree() + "/big";
    if (!bench::make_users_folder(big, file_count))
        std::abort();
    tolvar::dos::clear_drives();
    tolvar::dos::add_drive('c', tree(), tolvar::dos::drive_kind::fixed);
    tolvar::dos::start_directories(2);
    return big;
}

void BM_DosListingUsersShape100k(benchmark::State& state)
{
    big_directory();
    long entries = 0;
    for (auto _ : state) {
        tolvar::dos::clear_name_cache();
        struct ffblk block;
        entries = 0;
        for (int done = findfirst("c:\\big\\*.*", &block, 49); done == 0; done = findnext(&block))
            ++entries;
        benchmark::DoNotOptimize(entries);
    }
    if (entries != file_count + 10 + 2)
        state.SkipWithError("the listing missed entries");
}
BENCHMARK(BM_DosListingUsersShape100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DosListingUsersShape100k_anchor(benchmark::State& state)
{
    const std::string& big = big_directory();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char program[] = "ls", option[] = "-lU";
        std::string path = big;
        char* argv[] = { program, option, path.data(), nullptr };
        pid_t child;
        if (posix_spawnp(&child, "ls", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("ls cannot be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}
BENCHMARK(BM_DosListingUsersShape100k_anchor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
