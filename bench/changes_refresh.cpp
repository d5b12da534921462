// The refresh after file changes, on the headless desktop with real files:
// - a burst of 10,000 creations by another program in a shown folder of 10,000 icons, seen
//   through the DOS services' watcher, refreshed and repainted after the debounce (target:
//   under 1 s), against reading the same folder again with "Update" (the anchor);
// - the resident size after ten bursts of 10,000 changes against that after one (target:
//   within 5 MB: the change list's memory is given back after each refresh);
// - polling ten shown folders of 10,000 entries each: one round, and the share of one core
//   it costs at one round every poll interval (target: under 1%).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "dos/polling.h"
#include "resources/ids.h"
#include "resources/registry.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"
#include "user/event_loop.h"
#include "resident.h"

#include "changes/changes.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

namespace {

constexpr HINSTANCE program_instance = 1;
constexpr int folder_size = 10000;
constexpr int burst_size = 10000;

using clock_type = std::chrono::steady_clock;

void make_files(const std::string& dir, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%s%06d.txt", prefix, i);
        int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            std::abort();
        close(fd);
    }
}

// One tree, one desktop, the drive window and the window of c:\big (10,000 files) for the run.
struct shown_folder {
    std::unique_ptr<tolvar::testing::host_tree> tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk;
    HWND big = 0;
    std::string dir;

    shown_folder()
    {
        tree = std::make_unique<tolvar::testing::host_tree>();
        dir = (tree->drive_c() / "big").string();
        mkdir(dir.c_str(), 0755);
        make_files(dir, "f", folder_size);
        desk = std::make_unique<tolvar::testing::test_desktop>();
        if (!tolvar::resources::bind_instance(program_instance, "tolvar_core"))
            std::abort();
        hInst = program_instance;
        ReadOptions();
        LoadImages(program_instance);
        TLWnd = CreateDiskWindow(program_instance);
        desk->pump();
        LPWindowMem drives = LockWindow(TLWnd);
        HWND root = OpenDirWindow(drives, 0);
        UnlockWindow(TLWnd);
        desk->pump();
        LPWindowMem lpRoot = LockWindow(root);
        big = OpenDirWindow(lpRoot, 0);   // "big" sorts before "windows"
        UnlockWindow(root);
        desk->pump();
        InstallFileCdr(FILECDRPROC);
        settle();
    }

    // What the message loop does while another program works: the watcher's events are read
    // as they come (here after each thousand host calls, well inside the kernel's queue).
    void deliver() { tolvar::user::wait_outside(0); }

    // Another program makes (or removes) the burst's files.
    void burst(bool make)
    {
        for (int done = 0; done < burst_size; done += 1000) {
            for (int i = done; i < done + 1000; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "/n%06d.txt", i);
                std::string path = dir + name;
                if (make) {
                    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                    if (fd < 0)
                        std::abort();
                    close(fd);
                } else {
                    unlink(path.c_str());
                }
            }
            deliver();
        }
    }

    // Every pending change refreshed, the windows painted.
    void settle()
    {
        deliver();
        FileChangeTick();
        FileChangeTick();
        desk->pump();
    }

    LONG icons()
    {
        LPWindowMem lpWin = LockWindow(big);
        LONG count = lpWin->IconCount;
        UnlockWindow(big);
        return count;
    }
};

shown_folder& fixture()
{
    static shown_folder* f = new shown_folder;   // kept to the end of the process, like the desktop
    return *f;
}

using bench::resident_kb;

void BM_BurstRefresh(benchmark::State& state)
{
    shown_folder& f = fixture();
    for (auto _ : state) {
        f.burst(true);
        FileChangeTick();   // the tick that sees the number move
        auto start = clock_type::now();
        FileChangeTick();   // the tick that finds it still: the refresh
        f.desk->pump();     // and the paint
        auto end = clock_type::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (f.icons() != 1 + folder_size + burst_size)
            state.SkipWithError("the burst did not reach the window");
        f.burst(false);
        f.settle();
    }
}
BENCHMARK(BM_BurstRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BurstRefresh_anchor(benchmark::State& state)
{
    shown_folder& f = fixture();
    for (auto _ : state) {
        f.burst(true);
        f.settle();
        auto start = clock_type::now();
        PostMessage(f.big, WM_COMMAND, CMD_UPDATE, 0);
        f.desk->pump();
        auto end = clock_type::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        f.burst(false);
        f.settle();
    }
}
BENCHMARK(BM_BurstRefresh_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten bursts of 10,000 date changes of listed files, each refreshed.
void BM_ChangeListMemory(benchmark::State& state)
{
    shown_folder& f = fixture();
    long after_one = 0, after_ten = 0;
    for (auto _ : state) {
        for (int round = 1; round <= 10; ++round) {
            for (int i = 0; i < burst_size; ++i) {
                char path[64];
                std::snprintf(path, sizeof path, "c:\\big\\f%06d.txt", i % folder_size);
                FILECDRPROC(0x5701, path);
            }
            f.settle();
            if (hFirstPath)
                state.SkipWithError("the change list was not consumed");
            if (round == 1)
                after_one = resident_kb();
        }
        after_ten = resident_kb();
    }
    state.counters["growth_mb"] = static_cast<double>(after_ten - after_one) / 1024.0;
}
BENCHMARK(BM_ChangeListMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// One poll of ten folders of 10,000 entries, and what a round each poll interval costs.
void BM_PollTenFolders(benchmark::State& state)
{
    static std::unique_ptr<tolvar::testing::host_tree> tree;
    std::vector<std::string> dirs;
    if (!tree)
        tree = std::make_unique<tolvar::testing::host_tree>();
    for (int n = 0; n < 10; ++n) {
        std::string dir = (tree->drive_c() / ("p" + std::to_string(n))).string();
        if (mkdir(dir.c_str(), 0755) == 0)
            make_files(dir, "p", folder_size);
        dirs.push_back(dir);
    }
    double seconds = 0;
    long rounds = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        for (const std::string& dir : dirs)
            benchmark::DoNotOptimize(tolvar::dos::poll_directory(dir));
        seconds += std::chrono::duration<double>(clock_type::now() - start).count();
        ++rounds;
    }
    double interval = tolvar::dos::poll_interval_ms / 1000.0;
    state.counters["core_percent"] = rounds ? seconds / rounds / interval * 100.0 : 0;
}
BENCHMARK(BM_PollTenFolders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
