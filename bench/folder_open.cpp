// Opening a folder window of 10,000 and of 100,000 files on the headless desktop (reading the
// directory, classifying every item, the icon-choice lookups, sorting by name and the first
// paint), each against `ls -l` of the same directory in the same run (target: at most 3 times
// as long). The 100,000-file window also reports how much it adds to the resident size
// (target: at most 64 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include "resources/registry.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "looks/looks.h"
#include "startup/startup.h"
#include "windows/folders.h"

extern char** environ;

namespace {

constexpr HINSTANCE program_instance = 1;

// One tree, one desktop and one drive window for the whole run, with c:\f10000 and c:\f100000.
struct folders {
    std::unique_ptr<tolvar::testing::host_tree> tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk;
    HWND root = 0;   // the folder window of c:

    folders()
    {
        tree = std::make_unique<tolvar::testing::host_tree>();
        for (int count : { 10000, 100000 }) {
            std::string dir = (tree->drive_c() / ("f" + std::to_string(count))).string();
            mkdir(dir.c_str(), 0755);
            for (int i = 0; i < count; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "/f%07d.%s", i, i % 4 == 0 ? "txt" : i % 4 == 1 ? "exe" : "dat");
                int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                if (fd < 0)
                    std::abort();
                if (i % 7 == 0 && write(fd, "data", 4) != 4)
                    std::abort();
                close(fd);
            }
        }
        desk = std::make_unique<tolvar::testing::test_desktop>();
        if (!tolvar::resources::bind_instance(program_instance, "tolvar_core"))
            std::abort();
        hInst = program_instance;
        ReadOptions();
        LoadImages(program_instance);
        TLWnd = CreateDiskWindow(program_instance);
        desk->pump();
        LPWindowMem drives = LockWindow(TLWnd);
        root = OpenDirWindow(drives, 0);
        UnlockWindow(TLWnd);
        desk->pump();
    }
    ~folders()
    {
        Cleanup();
        desk.reset();
        tree.reset();
    }

    std::string host_path(int count) const { return (tree->drive_c() / ("f" + std::to_string(count))).string(); }

    // Opens the folder window of c:\fCOUNT and paints it; gives the window.
    HWND open_folder(int count)
    {
        LPWindowMem lpWin = LockWindow(root);
        LONG n = 0;
        for (HGLOBAL h = lpWin->hFirstIcon; h; n++) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            bool match = std::string(icon->Name) == "f" + std::to_string(count);
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            if (match)
                break;
            h = next;
        }
        HWND made = OpenDirWindow(lpWin, n);
        UnlockWindow(root);
        desk->pump();
        return made;
    }
    void close_folder(HWND hWnd)
    {
        SendMessage(hWnd, WM_CLOSE, 0, 0);
        desk->pump();
    }
};

folders& fixture()
{
    static folders* f = new folders;   // kept to the end of the process, like the desktop
    return *f;
}

long resident_kb()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void open_folder(benchmark::State& state, int count)
{
    folders& f = fixture();
    // The most that opening this folder ever added, over every run of the process: the first
    // opening finds a heap without room left by earlier windows of the same size.
    static long added_kb[2];
    long& added = added_kb[count > 10000];
    LONG icons = 0;
    for (auto _ : state) {
        long before = resident_kb();
        HWND hWnd = f.open_folder(count);
        added = std::max(added, resident_kb() - before);
        LPWindowMem lpWin = LockWindow(hWnd);
        icons = lpWin ? lpWin->IconCount : 0;
        UnlockWindow(hWnd);
        state.PauseTiming();
        f.close_folder(hWnd);
        state.ResumeTiming();
    }
    if (icons != count + 1)
        state.SkipWithError("the window missed items");
    state.counters["icons"] = static_cast<double>(icons);
    state.counters["rss_added_MB"] = static_cast<double>(added) / 1024.0;
}

void list_folder(benchmark::State& state, int count)
{
    std::string path = fixture().host_path(count);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char program[] = "ls", option[] = "-l";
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

void BM_FolderOpen10k(benchmark::State& state) { open_folder(state, 10000); }
void BM_FolderOpen10k_anchor(benchmark::State& state) { list_folder(state, 10000); }
void BM_FolderOpen100k(benchmark::State& state) { open_folder(state, 100000); }
void BM_FolderOpen100k_anchor(benchmark::State& state) { list_folder(state, 100000); }
BENCHMARK(BM_FolderOpen10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpen10k_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpen100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpen100k_anchor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
