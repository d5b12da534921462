// What a user waits for, timed on the real program (headless, driven by an input script): each
// run of a script with the user's action is timed together with the same script without it, and
// the difference is the action's time, from the input to its result on the screen. Each is
// measured against its anchor in the same run:
// - opening a folder of 10,000, 100,000, 300,000 and 1,000,000 files (the million empty, to keep
//   the fixture small) by a double click, against `ls -l` of the folder (goal: 2 times for the
//   smaller two, 1.2 times for the larger two); also the memory it adds per icon (goal: at most
//   0.65 KiB from 100,000 icons on, at a million as at 100,000);
// - 10,000 files made by another program in a shown folder of 10,000 icons, against opening the
//   folder of 20,000 (goal: at most 1 time);
// - a compressed file of 64 MiB copied (and so expanded) by a drag with Ctrl, against `cp` of
//   the expanded file (goal: at most 8 times).
// A run that fails, or does not end within its time limit, is an error of its benchmark. The
// folders are made once and kept in $TOLVAR_BENCH_DIR (default $TMPDIR/tolvar-bench) for later
// runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "users_folder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using clock_type = std::chrono::steady_clock;

// A run of the program may take this long; longer, it is stopped and its benchmark fails.
constexpr int run_limit_seconds = 300;

std::string bench_dir()
{
    const char* dir = std::getenv("TOLVAR_BENCH_DIR");
    return dir && *dir ? dir : bench::scratch_root() + "/tolvar-bench";
}

struct run_result {
    bool ok = false;
    std::string why;        // when not ok
    double seconds = 0;
    long max_rss_kb = 0;
};

// Runs a program to its end (at most `limit` seconds), standard output and error to
// `log` (or /dev/null), in the environment `env` (the process's own when empty).
run_result run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               const std::string& log = "/dev/null", int limit = run_limit_seconds)
{
    run_result r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args, vars;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& v : env)
        vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    pid_t child;
    const auto start = clock_type::now();
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), env.empty() ? environ : vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.why = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        return r;
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            r.why = "lost the child";
            return r;
        }
        if (clock_type::now() - start > std::chrono::seconds(limit)) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            r.why = argv[0] + " did not end within " + std::to_string(limit) + " s";
            return r;
        }
        timespec pause{0, 200000};
        nanosleep(&pause, nullptr);
    }
    r.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    r.max_rss_kb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.why = argv[0] + (WIFEXITED(status) ? " exited with " + std::to_string(WEXITSTATUS(status))
                                             : " was killed by signal " + std::to_string(WTERMSIG(status)));
        return r;
    }
    r.ok = true;
    return r;
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A drive c: of its own with the Windows directory and one folder, c:\big, the first icon of
// the window of c:. Made once (a marker says it is complete) and kept.
struct drive_tree {
    fs::path root;

    fs::path c() const { return root / "c"; }
    fs::path big() const { return root / "c" / "big"; }

    // False (with the reason) when the tree cannot be made.
    bool make(const std::string& name, int files, bool empty, std::string& why)
    {
        root = fs::path(bench_dir()) / "actions" / name;
        if (fs::exists(root / "complete"))
            return reset_windows(why);
        std::error_code error;
        fs::remove_all(root, error);
        fs::create_directories(root / "c" / "windows", error);
        fs::create_directories(root / "state", error);
        if (error || !bench::make_users_folder(big().string(), files, 13, empty)) {
            why = "cannot make the folder under " + root.string();
            return false;
        }
        write_text(root / "host.ini", "[drives]\nc=" + c().string() + "\n[paths]\nwindows=c:\\windows\n");
        write_text(root / "complete", "");
        return reset_windows(why);
    }

    // Every run starts as a first start: the Windows directory as made, no state kept.
    bool reset_windows(std::string& why)
    {
        std::error_code error;
        fs::remove_all(root / "c" / "windows", error);
        fs::remove_all(root / "state", error);
        fs::create_directories(root / "c" / "windows", error);
        fs::create_directories(root / "state", error);
        write_text(root / "c" / "windows" / "win.ini", "[extensions]\ntxt=notepad.exe ^.txt\n");
        write_text(root / "c" / "windows" / "system.ini", "[boot]\nshell=progman.exe\n");
        if (error)
            why = "cannot reset " + (root / "c" / "windows").string();
        return !error;
    }

    // One run of the program on this tree with `script`; checks that the trace holds `expect`.
    run_result start(const std::string& script, const std::string& expect)
    {
        run_result r;
        if (!reset_windows(r.why))
            return r;
        write_text(root / "run.script", script);
        const std::string state = (root / "state").string();
        std::vector<std::string> env = { "HOME=" + state, "XDG_CONFIG_HOME=" + state, "XDG_STATE_HOME=" + state,
                                         "XDG_DATA_HOME=" + state, "XDG_CACHE_HOME=" + state,
                                         "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin") };
        if (const char* tmp = std::getenv("TMPDIR"))
            env.push_back(std::string("TMPDIR=") + tmp);
        r = run({ TOLVAR_BINARY, "--headless", "--no-exec", "--config", (root / "host.ini").string(), "--script",
                  (root / "run.script").string(), "--trace", (root / "trace").string() },
                env, (root / "output").string());
        if (r.ok && !expect.empty() && read_text(root / "trace").find(expect) == std::string::npos) {
            r.ok = false;
            r.why = "the trace lacks \"" + expect + "\"";
        }
        if (!r.ok && r.why.find("exited") != std::string::npos)
            r.why += ": " + read_text(root / "output").substr(0, 200);
        return r;
    }
};

// c: opens from the drive window at 131, 116; the first icon of the window of c: (c:\big)
// stands at 188, 141.
const char* const open_c = "wait 100\ndblclick 131 116\nwait 600\n";
const char* const open_big = "dblclick 188 141\nwait 600\n";
const char* const big_window = "window\tDirectory\tc:\\\\big\t";

// The user's action timed as the difference of the two runs, repeated in each iteration;
// gives false after reporting the failure.
bool time_action(benchmark::State& state, drive_tree& tree, const std::string& with, const std::string& without,
                 const std::string& expect, run_result* with_result = nullptr, run_result* without_result = nullptr)
{
    run_result a = tree.start(with, expect);
    if (!a.ok) {
        state.SkipWithError(a.why.c_str());
        return false;
    }
    run_result b = tree.start(without, "");
    if (!b.ok) {
        state.SkipWithError(b.why.c_str());
        return false;
    }
    state.SetIterationTime(a.seconds > b.seconds ? a.seconds - b.seconds : 0);
    if (with_result)
        *with_result = a;
    if (without_result)
        *without_result = b;
    return true;
}

struct open_case {
    const char* name;
    int files;
    bool empty;
    double goal;
    double memory_goal;    // KiB an icon, 0 for none (below 100,000 the program's own size weighs)
};

const open_case open_cases[] = {
    { "open10k", 10000, false, 2.0, 0 },
    { "open100k", 100000, false, 2.0, 0.65 },
    { "open300k", 300000, false, 1.2, 0.65 },
    { "open1m", 1000000, true, 1.2, 0.65 },
};

void open_folder(benchmark::State& state, const open_case& c)
{
    drive_tree tree;
    std::string why;
    if (!tree.make(c.name, c.files, c.empty, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string base = open_c;
    double kib_per_icon = 0;
    for (auto _ : state) {
        run_result with, without;
        if (!time_action(state, tree, base + open_big + "quit\n", base + "quit\n", big_window, &with, &without))
            return;
        // The icons: the files, ten subfolders and "..".
        const double icons = c.files + 11.0;
        const double added = static_cast<double>(with.max_rss_kb - without.max_rss_kb) / icons;
        if (added > kib_per_icon)
            kib_per_icon = added;
    }
    state.counters["goal_ratio"] = c.goal;
    state.counters["kib_per_icon"] = kib_per_icon;
    if (c.memory_goal > 0)
        state.counters["goal_max_kib_per_icon"] = c.memory_goal;
}

void list_folder(benchmark::State& state, const open_case& c)
{
    drive_tree tree;
    std::string why;
    if (!tree.make(c.name, c.files, c.empty, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        run_result r = run({ "ls", "-l", tree.big().string() });
        if (!r.ok) {
            state.SkipWithError(r.why.c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
    }
}

void BM_UserOpensFolder10k(benchmark::State& s) { open_folder(s, open_cases[0]); }
void BM_UserOpensFolder10k_anchor(benchmark::State& s) { list_folder(s, open_cases[0]); }
void BM_UserOpensFolder100k(benchmark::State& s) { open_folder(s, open_cases[1]); }
void BM_UserOpensFolder100k_anchor(benchmark::State& s) { list_folder(s, open_cases[1]); }
void BM_UserOpensFolder300k(benchmark::State& s) { open_folder(s, open_cases[2]); }
void BM_UserOpensFolder300k_anchor(benchmark::State& s) { list_folder(s, open_cases[2]); }
void BM_UserOpensFolder1m(benchmark::State& s) { open_folder(s, open_cases[3]); }
void BM_UserOpensFolder1m_anchor(benchmark::State& s) { list_folder(s, open_cases[3]); }
BENCHMARK(BM_UserOpensFolder10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UserOpensFolder10k_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UserOpensFolder100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UserOpensFolder100k_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UserOpensFolder300k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UserOpensFolder300k_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UserOpensFolder1m)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UserOpensFolder1m_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The burst: 10,000 files made by another program (this program, started by the script's
// `host` line) in the shown c:\big of 10,000 files, or, without the action, in c:\other, which
// no window shows; the refresh comes at the second tick of the wait after it.
constexpr int refresh_files = 10000;

bool make_tree_for_refresh(drive_tree& tree, std::string& why)
{
    if (!tree.make("refresh10k", refresh_files, true, why))
        return false;
    fs::create_directories(tree.c() / "other");
    return true;
}

// Removes what an earlier run made (the names begin with "new").
void remove_made(const fs::path& dir)
{
    std::error_code error;
    for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator(); it.increment(error))
        if (it->path().filename().string().rfind("new", 0) == 0)
            fs::remove(it->path(), error);
}

std::string maker()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    return self;
}

void BM_UserSeesABurstOfNewFiles(benchmark::State& state)
{
    drive_tree tree;
    std::string why;
    if (!make_tree_for_refresh(tree, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string base = std::string(open_c) + open_big;
    const std::string after = "sleep 300\nwait 2500\nquit\n";
    auto make_in = [&](const char* dir) {
        return "host " + maker() + " --make-files " + (tree.c() / dir).string() + " " + std::to_string(refresh_files) + "\n";
    };
    for (auto _ : state) {
        remove_made(tree.big());
        remove_made(tree.c() / "other");
        if (!time_action(state, tree, base + make_in("big") + after, base + make_in("other") + after, big_window))
            break;
    }
    remove_made(tree.big());
    remove_made(tree.c() / "other");
    state.counters["goal_ratio"] = 1.0;
}

// The anchor: opening the folder as it is after the burst, 20,000 files.
void BM_UserSeesABurstOfNewFiles_anchor(benchmark::State& state)
{
    drive_tree tree;
    std::string why;
    if (!make_tree_for_refresh(tree, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    remove_made(tree.big());
    if (!run({ maker(), "--make-files", tree.big().string(), std::to_string(refresh_files) }).ok) {
        state.SkipWithError("cannot make the files");
        return;
    }
    const std::string base = open_c;
    for (auto _ : state)
        if (!time_action(state, tree, base + open_big + "quit\n", base + "quit\n", big_window))
            break;
    remove_made(tree.big());
}
BENCHMARK(BM_UserSeesABurstOfNewFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UserSeesABurstOfNewFiles_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The expanding copy: a file of 64 MiB in the COMPRESS form (made once with mscompress), in
// c:\src, copied with Ctrl held by a drag onto the folder c:\a_dst in the window of c:, the
// copy expanding it; without the action, the same windows without the drag. The anchor is `cp`
// of a file of the expanded size.
constexpr uint64_t expanded_size = uint64_t(64) << 20;

bool make_expand_tree(drive_tree& tree, std::string& why)
{
    tree.root = fs::path(bench_dir()) / "actions" / "expand64m";
    if (fs::exists(tree.root / "complete"))
        return tree.reset_windows(why);
    std::error_code error;
    fs::remove_all(tree.root, error);
    fs::create_directories(tree.c() / "a_dst", error);
    fs::create_directories(tree.c() / "src", error);
    const fs::path text = tree.c() / "src" / "big.txt";
    {
        static const char* words[] = { "folder ", "icon ", "window ", "copy ", "\r\n", "drive ", "trash " };
        std::mt19937 random(64);
        std::ofstream out(text, std::ios::binary);
        std::string chunk;
        for (uint64_t written = 0; written < expanded_size;) {
            chunk.clear();
            while (chunk.size() < (1 << 20))
                chunk += random() % 5 ? std::string(words[random() % 7]) : std::string(1, static_cast<char>(random()));
            size_t take = static_cast<size_t>(std::min<uint64_t>(chunk.size(), expanded_size - written));
            out.write(chunk.data(), static_cast<std::streamsize>(take));
            written += take;
        }
    }
    if (!run({ "mscompress", text.string() }).ok) {
        why = "mscompress failed (it comes with the mscompress package)";
        return false;
    }
    fs::rename(tree.c() / "src" / "big.txt_", tree.c() / "src" / "big.tx_", error);
    fs::rename(text, tree.root / "expanded.txt", error);
    write_text(tree.root / "host.ini", "[drives]\nc=" + tree.c().string() + "\n[paths]\nwindows=c:\\windows\n");
    if (error) {
        why = "cannot make the compressed file under " + tree.root.string();
        return false;
    }
    write_text(tree.root / "complete", "");
    return tree.reset_windows(why);
}

void BM_UserCopiesACompressedFile(benchmark::State& state)
{
    drive_tree tree;
    std::string why;
    if (!make_expand_tree(tree, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // c: and c:\src (its second icon) open; c:\src's window is dragged down by its title,
    // uncovering c:\a_dst, the first icon of c:; the file, the second icon of c:\src, goes
    // onto it with Ctrl held.
    const std::string windows = std::string(open_c) + "dblclick 298 141\nwait 600\ndrag 330 137 330 300 8\nwait 300\n";
    const std::string copy = "keydown ctrl\ndrag 323 335 188 141 8\nkeyup ctrl\nwait 600\n";
    const fs::path copied = tree.c() / "a_dst" / "big.tx_";
    for (auto _ : state) {
        std::error_code error;
        fs::remove(copied, error);
        if (!time_action(state, tree, windows + copy + "quit\n", windows + "quit\n", ""))
            break;
        if (fs::file_size(copied, error) != expanded_size) {
            state.SkipWithError("the copy did not come out expanded");
            break;
        }
    }
    std::error_code error;
    fs::remove(copied, error);
    state.counters["goal_ratio"] = 8;
}

void BM_UserCopiesACompressedFile_anchor(benchmark::State& state)
{
    drive_tree tree;
    std::string why;
    if (!make_expand_tree(tree, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const fs::path target = tree.root / "cp-target.txt";
    for (auto _ : state) {
        run_result r = run({ "cp", (tree.root / "expanded.txt").string(), target.string() });
        if (!r.ok) {
            state.SkipWithError(r.why.c_str());
            break;
        }
        state.SetIterationTime(r.seconds);
        std::error_code error;
        fs::remove(target, error);
    }
}
BENCHMARK(BM_UserCopiesACompressedFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UserCopiesACompressedFile_anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The other program of the burst: makes COUNT empty files new000000.txt ... in DIR.
int make_files(const char* dir, int count)
{
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/new%06d.txt", i);
        int fd = open((std::string(dir) + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return 1;
        close(fd);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make-files") == 0)
        return make_files(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
