// Moves from the user's action to its result, through the real binary (headless, a script of
// the user's clicks and drag): a run with the drag minus the same run without it, each
// repetition against its anchor in the same run. A tree of 5,000 files in 200 directories and
// a 1 GiB file dragged onto a directory icon of their own folder, against `mv`; the same tree
// dragged onto the Trashcan, against `mv` into the trash directory. The same tree copied by a
// drag with Ctrl held onto the directory icon, against `cp -a`, which carries what the copy
// carries (goal: at most 1.2 times), and deleted by the Delete key, its question answered with
// Enter, against `rm -r` (goal: at most 1.2 times). Also the tree copied by DirCopy against
// `cp -a`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/process.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "fileops/fileops.h"
#include "trees.h"

namespace fs = std::filesystem;

namespace {

using bench_trees::run;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A drive c: for the real binary: the Windows directory, its trash, and c:\docs, whose
// folder window the script opens. Its icons stand at x = 213, 323, 433 ... of the row at y = 166,
// directories first: "..", then the tree "atree" and "zz", or "zz" and the file "big.bin".
struct Binary {
    fs::path root = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                    ("tolvar-bench-moves-" + std::to_string(::getpid()));
    fs::path c() const { return root / "c"; }
    fs::path docs() const { return c() / "docs"; }
    fs::path trash() const { return c() / "windows" / "trash"; }
    fs::path samples() const { return root / "samples"; }
    Binary()
    {
        fs::remove_all(root);
        fs::create_directories(docs() / "zz");
        fs::create_directories(trash());
        fs::create_directories(samples());
        std::ofstream(c() / "windows/win.ini") << "";
        std::ofstream(c() / "windows/system.ini") << "[boot]\nshell=progman.exe\n";
        std::ofstream(root / "host.ini") << "[drives]\nc=" << c().string() << "\n[paths]\nwindows=c:\\windows\n";
    }
    ~Binary() { fs::remove_all(root); }

    // One run of the binary: c: opened from the drive window, c:\docs from its first icon,
    // then the script lines of `action`; seconds taken.
    double session(const std::string& action)
    {
        std::string script = "wait 100\ndblclick 131 116\nwait 600\ndblclick 188 141\nwait 600\n" + action;
        // The script's own end, not `quit`, ends the run: it waits for the action's last piece,
        // where a `quit` would come between two pieces of a long copy or delete.
        script += "wait 100\n";
        std::ofstream(root / "run.script") << script;
        std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (root / "host.ini").string(),
                                          "--script", (root / "run.script").string() };
        std::string output;
        auto start = std::chrono::steady_clock::now();
        bool ok = tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 600000, 1 << 16);
        double taken = seconds_since(start);
        return ok ? taken : -1;
    }
};

Binary& binary()
{
    static Binary b;
    return b;
}

const fs::path& tree_sample()
{
    static fs::path path = [] {
        fs::path p = binary().samples() / "tree";
        bench_trees::make_tree(p);
        return p;
    }();
    return path;
}

const fs::path& big_sample()
{
    static fs::path path = [] {
        fs::path p = binary().samples() / "big.bin";
        bench_trees::make_big_file(p);
        return p;
    }();
    return path;
}

// Puts a fresh copy of a sample where the move starts (not timed), as `name` in c:\docs.
void place(const fs::path& sample, const std::string& name)
{
    fs::remove_all(binary().docs() / name);
    fs::remove_all(binary().docs() / "zz");
    fs::remove_all(binary().trash());
    fs::create_directories(binary().docs() / "zz");
    fs::create_directories(binary().trash());
    run({ "cp", "-a", sample.string(), (binary().docs() / name).string() });
    // Written out before the timed part: a gigabyte of dirty pages would weigh on whatever runs next.
    run({ "sync", "-f", binary().docs().string() });
}

std::string drag(int from, int x, int y)
{
    return "drag " + std::to_string(from) + " 166 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The action's share of a run: the run with it minus the same run without it. `done` tells
// whether the action did its work (looked at before the run without it).
template <typename Done>
void action_benchmark(benchmark::State& state, const fs::path& sample, const std::string& name,
                      const std::string& action, Done done, const char* undone)
{
    for (auto _ : state) {
        place(sample, name);
        double with = binary().session(action);
        bool worked = done();
        double without = binary().session("");
        if (with < 0 || without < 0 || !worked) {
            state.SkipWithError(worked ? "the binary failed" : undone);
            break;
        }
        state.SetIterationTime(with > without ? with - without : 0);
    }
}

void drag_benchmark(benchmark::State& state, const fs::path& sample, const std::string& name, int from, int x,
                    int y, const fs::path& arrives)
{
    action_benchmark(
        state, sample, name, drag(from, x, y),
        [&] { return fs::exists(arrives) && !fs::exists(binary().docs() / name); }, "the drag moved nothing");
}

// The regular files under `top`.
long files_under(const fs::path& top)
{
    std::error_code error;
    long count = 0;
    for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        count += it->is_regular_file(error);
    return count;
}

// A host command on a fresh copy of the sample, timed alone.
void host_anchor(benchmark::State& state, const fs::path& sample, const std::string& name,
                 const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        place(sample, name);
        auto start = std::chrono::steady_clock::now();
        if (run(argv) != 0) {
            state.SkipWithError((argv[0] + " failed").c_str());
            break;
        }
        state.SetIterationTime(seconds_since(start));
    }
}

void mv_anchor(benchmark::State& state, const fs::path& sample, const std::string& name, const fs::path& into)
{
    host_anchor(state, sample, name, { "mv", (binary().docs() / name).string(), into.string() + "/" });
}

void BM_MoveTree_5000(benchmark::State& state)
{
    drag_benchmark(state, tree_sample(), "atree", 323, 433, 166, binary().docs() / "zz/atree");
}
void BM_MoveTree_5000_anchor(benchmark::State& state) { mv_anchor(state, tree_sample(), "atree", binary().docs() / "zz"); }

void BM_MoveFile_1GiB(benchmark::State& state)
{
    drag_benchmark(state, big_sample(), "big.bin", 433, 323, 166, binary().docs() / "zz/big.bin");
}
void BM_MoveFile_1GiB_anchor(benchmark::State& state) { mv_anchor(state, big_sample(), "big.bin", binary().docs() / "zz"); }

void BM_TrashTree_5000(benchmark::State& state)
{
    drag_benchmark(state, tree_sample(), "atree", 323, 615, 455, binary().trash() / "atree");
}
void BM_TrashTree_5000_anchor(benchmark::State& state) { mv_anchor(state, tree_sample(), "atree", binary().trash()); }

// Copied with Ctrl held onto "zz": the whole tree arrives and the source stays.
void BM_UserCopiesTree_5000(benchmark::State& state)
{
    const fs::path arrives = binary().docs() / "zz/atree";
    action_benchmark(
        state, tree_sample(), "atree", "keydown ctrl\n" + drag(323, 433, 166) + "keyup ctrl\n",
        [&] { return files_under(arrives) == 5000 && fs::exists(binary().docs() / "atree"); },
        "the drag did not copy the tree");
    state.counters["goal_ratio"] = 1.2;
}

void BM_UserCopiesTree_5000_anchor(benchmark::State& state)
{
    host_anchor(state, tree_sample(), "atree",
                { "cp", "-a", (binary().docs() / "atree").string(), (binary().docs() / "zz/atree").string() });
}

// Selected by a click, the Delete key, and Enter for Yes to "OK to delete selected file/directory?".
void BM_UserDeletesTree_5000(benchmark::State& state)
{
    action_benchmark(
        state, tree_sample(), "atree", "click left 323 166\nkey delete\nkey enter\n",
        [&] { return !fs::exists(binary().docs() / "atree"); }, "the Delete key deleted nothing");
    state.counters["goal_ratio"] = 1.2;
}

void BM_UserDeletesTree_5000_anchor(benchmark::State& state)
{
    host_anchor(state, tree_sample(), "atree", { "rm", "-r", (binary().docs() / "atree").string() });
}

// The routines themselves, on the stand-in's own test tree.
struct Setting {
    tolvar::testing::host_tree tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk = std::make_unique<tolvar::testing::test_desktop>();
    fs::path c() const { return tree.drive_c(); }
};

Setting& setting()
{
    static Setting s;
    return s;
}

const fs::path& copy_sample()
{
    static fs::path path = [] {
        fs::path p = setting().c() / "sample";
        bench_trees::make_tree(p);
        return p;
    }();
    return path;
}

void BM_DirCopyAll_5000(benchmark::State& state)
{
    copy_sample();
    for (auto _ : state) {
        if (DirCopy("c:\\sample", "c:\\copied") != 0)
            state.SkipWithError("DirCopy failed");
        state.PauseTiming();
        fs::remove_all(setting().c() / "copied");
        state.ResumeTiming();
    }
}

void BM_DirCopyAll_5000_anchor(benchmark::State& state)
{
    const fs::path target = setting().c() / "cp-copied";
    for (auto _ : state) {
        if (run({ "cp", "-a", copy_sample().string(), target.string() }) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MoveTree_5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveTree_5000_anchor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFile_1GiB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFile_1GiB_anchor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrashTree_5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrashTree_5000_anchor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserCopiesTree_5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserCopiesTree_5000_anchor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDeletesTree_5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDeletesTree_5000_anchor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirCopyAll_5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirCopyAll_5000_anchor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
