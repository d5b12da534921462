// Opening a folder window of 10,000, 100,000 and 300,000 files shaped as users' folders are
// (reading the directory, classifying every item, the icon-choice lookups, sorting by name and
// the first paint), each against `ls -l` of the same directory in the same run (target: at
// most 2 times as long). Every opening starts with nothing remembered by the DOS services or
// ExtractIcon, as a program just started has; "Reopen" and "Update" keep what the first opening
// learned (target: at most 1.2 times `ls -l`). The cold case reads 100,000 files from a
// loop-mounted ext4 image that is mounted again before every run, against a cold `ls -l`
// (target: at most 2 times); it is skipped, saying why, where the image cannot be mounted. The
// 100,000-file window also reports how much it adds to the resident size (target: at most
// 64 MB). The trees and the image are made under $TMPDIR and removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include "dos/name_cache.h"
#include "dos/watcher.h"
#include "resources/registry.h"
#include "shell/extract_icon_host.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"
#include "resident.h"
#include "users_folder.h"

#include "looks/looks.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

extern char** environ;

namespace {

constexpr HINSTANCE program_instance = 1;
constexpr int cold_files = 100000;

// Runs a host program and waits; gives its exit status (-1 when it could not run), with its
// standard output in `output` when asked.
int run(std::vector<std::string> argv, std::string* output = nullptr)
{
    int pipe_fds[2] = { -1, -1 };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output && pipe(pipe_fds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t child;
    int status = -1;
    bool started = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (output && pipe_fds[1] >= 0) {
        close(pipe_fds[1]);
        char buffer[256];
        ssize_t n;
        while (started && (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<size_t>(n));
        close(pipe_fds[0]);
    }
    if (!started)
        return -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An ext4 image on a loop device (direct I/O to its backing file where the kernel allows it),
// mounted at `mount_point`; remount() empties every cache of it.
struct cold_image {
    std::string image, device, mount_point, why_not;
    bool mounted = false;

    bool make(const std::string& where)
    {
        mount_point = where;
        if (geteuid() != 0)
            return fail("not root: loop devices cannot be set up");
        image = bench::scratch_root() + "/tolvar-cold-" + std::to_string(getpid()) + ".img";
        if (run({ "truncate", "-s", "1G", image }) != 0 ||
            run({ "mkfs.ext4", "-q", "-F", "-N", "200000", image }) != 0)
            return fail("the ext4 image could not be made (truncate, mkfs.ext4)");
        if (run({ "losetup", "-f", "--show", "--direct-io=on", image }, &device) != 0 || device.empty()) {
            device.clear();
            if (run({ "losetup", "-f", "--show", image }, &device) != 0 || device.empty())
                return fail("no loop device could be set up (losetup)");
        }
        while (!device.empty() && (device.back() == '\n' || device.back() == ' '))
            device.pop_back();
        mkdir(mount_point.c_str(), 0755);
        if (run({ "mount", "-t", "ext4", device, mount_point }) != 0)
            return fail("the image could not be mounted (mount)");
        mounted = true;
        rmdir((mount_point + "/lost+found").c_str());   // the folder holds the files alone
        return true;
    }
    bool remount()
    {
        run({ "sync", "-f", mount_point });
        mounted = run({ "umount", mount_point }) == 0 && run({ "mount", "-t", "ext4", device, mount_point }) == 0;
        if (!mounted)
            why_not = "the image could not be mounted again";
        return mounted;
    }
    bool fail(const std::string& why)
    {
        why_not = why;
        remove();
        return false;
    }
    void remove()
    {
        if (mounted)
            run({ "umount", mount_point });
        mounted = false;
        if (!device.empty())
            run({ "losetup", "-d", device });
        device.clear();
        if (!image.empty())
            unlink(image.c_str());
        image.clear();
    }
};

// One tree, one desktop and one drive window for the whole run, with c:\f10000, c:\f100000,
// c:\f300000 and c:\cold100k (the image's mount point).
struct folders {
    std::unique_ptr<tolvar::testing::host_tree> tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk;
    cold_image cold;
    bool cold_ready = false;
    HWND root = 0;   // the folder window of c:

    folders()
    {
        tree = std::make_unique<tolvar::testing::host_tree>();
        for (int count : { 10000, 100000, 300000 })
            if (!bench::make_users_folder(host_path("f" + std::to_string(count)), count))
                std::abort();
        cold_ready = cold.make(host_path("cold100k")) &&
                     bench::make_users_folder(cold.mount_point, cold_files) && cold.remount();
        if (!cold_ready && cold.why_not.empty())
            cold.why_not = "the folder could not be made on the image";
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
        tolvar::dos::drop_all_watches();
        cold.remove();
        tree.reset();
    }

    std::string host_path(const std::string& name) const { return (tree->drive_c() / name).string(); }

    // Opens the folder window of c:\NAME and paints it; gives the window.
    HWND open_folder(const std::string& name)
    {
        LPWindowMem lpWin = LockWindow(root);
        LONG n = 0;
        for (HGLOBAL h = lpWin->hFirstIcon; h; n++) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            bool match = std::string(icon->Name) == name;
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

folders*& fixture_pointer()
{
    static folders* f = nullptr;
    return f;
}

folders& fixture()
{
    folders*& f = fixture_pointer();
    if (!f)
        f = new folders;
    return *f;
}

// What a program just started knows: nothing.
void forget_everything()
{
    tolvar::dos::drop_all_watches();
    tolvar::dos::clear_name_cache();
    tolvar::shell::forget_plain_files();
}

using bench::resident_kb;

LONG icon_count(HWND hWnd)
{
    LPWindowMem lpWin = LockWindow(hWnd);
    LONG icons = lpWin ? lpWin->IconCount : 0;
    UnlockWindow(hWnd);
    return icons;
}

enum class start { fresh, cold, again };

void open_folder(benchmark::State& state, const std::string& name, int count, start how)
{
    folders& f = fixture();
    if (how == start::cold && !f.cold_ready) {
        state.SkipWithError(("skipped: no cold case: " + f.cold.why_not).c_str());
        return;
    }
    // The most that opening this folder ever added, over every run of the process: the first
    // opening finds a heap without room left by earlier windows of the same size.
    static std::vector<std::pair<std::string, long>> most;
    auto it = std::find_if(most.begin(), most.end(), [&](const auto& m) { return m.first == name; });
    if (it == most.end())
        it = most.insert(most.end(), { name, 0L });
    long& added = it->second;
    LONG icons = 0;
    if (how == start::again)
        f.close_folder(f.open_folder(name));
    for (auto _ : state) {
        state.PauseTiming();
        if (how != start::again)
            forget_everything();
        if (how == start::cold && !f.cold.remount()) {
            state.SkipWithError(f.cold.why_not.c_str());
            break;
        }
        long before = resident_kb();
        state.ResumeTiming();
        HWND hWnd = f.open_folder(name);
        state.PauseTiming();
        added = std::max(added, resident_kb() - before);
        icons = icon_count(hWnd);
        f.close_folder(hWnd);
        state.ResumeTiming();
    }
    // Ten subfolders and ".." besides the files.
    if (icons != count + 11)
        state.SkipWithError(("the window has " + std::to_string(icons) + " items, not " +
                             std::to_string(count + 11)).c_str());
    state.counters["icons"] = static_cast<double>(icons);
    state.counters["rss_added_MB"] = static_cast<double>(added) / 1024.0;
    state.counters["goal_ratio"] = how == start::again ? 1.2 : 2.0;
    if (count == 100000)
        state.counters["goal_max_rss_added_MB"] = 64;
}

void update_folder(benchmark::State& state, const std::string& name, int count)
{
    folders& f = fixture();
    HWND hWnd = f.open_folder(name);
    for (auto _ : state) {
        SendMessage(hWnd, WM_COMMAND, CMD_UPDATE, 0);
        f.desk->pump();
    }
    if (icon_count(hWnd) != count + 11)
        state.SkipWithError("the window missed items");
    f.close_folder(hWnd);
    state.counters["goal_ratio"] = 1.2;
}

void list_folder(benchmark::State& state, const std::string& name, start how)
{
    folders& f = fixture();
    if (how == start::cold && !f.cold_ready) {
        state.SkipWithError(("skipped: no cold case: " + f.cold.why_not).c_str());
        return;
    }
    std::string path = f.host_path(name);
    for (auto _ : state) {
        if (how == start::cold) {
            state.PauseTiming();
            if (!f.cold.remount()) {
                state.SkipWithError(f.cold.why_not.c_str());
                break;
            }
            state.ResumeTiming();
        }
        if (run({ "ls", "-l", path }) != 0) {
            state.SkipWithError("ls -l failed");
            break;
        }
    }
}

void BM_FolderOpenUsersShape10k(benchmark::State& s) { open_folder(s, "f10000", 10000, start::fresh); }
void BM_FolderOpenUsersShape10k_anchor(benchmark::State& s) { list_folder(s, "f10000", start::fresh); }
void BM_FolderOpenUsersShape100k(benchmark::State& s) { open_folder(s, "f100000", 100000, start::fresh); }
void BM_FolderOpenUsersShape100k_anchor(benchmark::State& s) { list_folder(s, "f100000", start::fresh); }
void BM_FolderOpenUsersShape300k(benchmark::State& s) { open_folder(s, "f300000", 300000, start::fresh); }
void BM_FolderOpenUsersShape300k_anchor(benchmark::State& s) { list_folder(s, "f300000", start::fresh); }
void BM_FolderOpenUsersShape100kCold(benchmark::State& s) { open_folder(s, "cold100k", cold_files, start::cold); }
void BM_FolderOpenUsersShape100kCold_anchor(benchmark::State& s) { list_folder(s, "cold100k", start::cold); }
void BM_FolderReopenUsersShape100k(benchmark::State& s) { open_folder(s, "f100000", 100000, start::again); }
void BM_FolderReopenUsersShape100k_anchor(benchmark::State& s) { list_folder(s, "f100000", start::fresh); }
void BM_FolderUpdateUsersShape100k(benchmark::State& s) { update_folder(s, "f100000", 100000); }
void BM_FolderUpdateUsersShape100k_anchor(benchmark::State& s) { list_folder(s, "f100000", start::fresh); }
BENCHMARK(BM_FolderOpenUsersShape10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpenUsersShape10k_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpenUsersShape100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpenUsersShape100k_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpenUsersShape300k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpenUsersShape300k_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpenUsersShape100kCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FolderOpenUsersShape100kCold_anchor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FolderReopenUsersShape100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderReopenUsersShape100k_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderUpdateUsersShape100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderUpdateUsersShape100k_anchor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete fixture_pointer();   // the trees and the image go with it
    return 0;
}
