// Copy and delete of whole trees and of one large file through the program's own routines,
// each against its host anchor in the same run: DirCopy against `cp -r` and DirDelete against
// `rm -r` on a tree of 5,000 files in 200 directories (mixed sizes, some long names), and
// FileCopy of a 1 GiB file (temporary file and rename included) against `cp`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "fileops/fileops.h"
#include "trees.h"

namespace fs = std::filesystem;

namespace {

using bench_trees::run;

// The drive c: of the benchmarks, with a headless desktop for the routines' cursors.
struct Setting {
    // Declared before the desktop, so the tree is made first and removed last.
    tolvar::testing::host_tree tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk = std::make_unique<tolvar::testing::test_desktop>();
    // The host's path of the drive's root. The program's routines name the same files as c:\...,
    // so c() / "copied" is their c:\copied.
    fs::path c() const { return tree.drive_c(); }
};

// Made at the first call and shared by all the benchmarks, so each sample has to be built only
// once in a run.
Setting& setting()
{
    static Setting s;
    return s;
}

const fs::path& tree_sample()
{
    static fs::path path = [] {
        fs::path p = setting().c() / "sample";
        bench_trees::make_tree(p);
        return p;
    }();
    return path;
}

const fs::path& big_sample()
{
    static fs::path path = [] {
        fs::path p = setting().c() / "big.bin";
        bench_trees::make_big_file(p);
        return p;
    }();
    return path;
}

void BM_DirCopy_5000(benchmark::State& state)
{
    // Builds the sample before the loop, outside the measured time.
    tree_sample();
    for (auto _ : state) {
        if (DirCopy("c:\\sample", "c:\\copied") != 0)
            state.SkipWithError("DirCopy failed");
        state.PauseTiming();
        fs::remove_all(setting().c() / "copied");
        state.ResumeTiming();
    }
}

void BM_DirCopy_5000_anchor(benchmark::State& state)
{
    const fs::path target = setting().c() / "cp-copied";
    for (auto _ : state) {
        if (run({ "cp", "-r", tree_sample().string(), target.string() }) != 0)
            state.SkipWithError("cp failed");
        // The target must be gone before the next round: cp -r into a directory that exists would
        // make cp-copied/sample inside it instead.
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
    }
}

void BM_DirDelete_5000(benchmark::State& state)
{
    const fs::path target = setting().c() / "doomed";
    for (auto _ : state) {
        // Each round uses up its tree, so a new copy is made with the clock stopped and only the
        // deletion is measured.
        state.PauseTiming();
        run({ "cp", "-r", tree_sample().string(), target.string() });
        state.ResumeTiming();
        if (DirDelete("c:\\doomed") != 0)
            state.SkipWithError("DirDelete failed");
    }
}

void BM_DirDelete_5000_anchor(benchmark::State& state)
{
    const fs::path target = setting().c() / "rm-doomed";
    for (auto _ : state) {
        state.PauseTiming();
        run({ "cp", "-r", tree_sample().string(), target.string() });
        state.ResumeTiming();
        if (run({ "rm", "-r", target.string() }) != 0)
            state.SkipWithError("rm failed");
    }
}

void BM_FileCopy_1GiB(benchmark::State& state)
{
    big_sample();
    for (auto _ : state) {
        // Filled anew for each round, so every copy starts from the same target name whatever
        // FileCopy does with the buffer.
        char dest[128] = "c:\\big.cpy";
        if (FileCopy("c:\\big.bin", dest) != 0)
            state.SkipWithError("FileCopy failed");
        state.PauseTiming();
        fs::remove(setting().c() / "big.cpy");
        state.ResumeTiming();
    }
    // Counted in 64 bits: two rounds already make 2,147,483,648 bytes, one more than a 32-bit int
    // holds.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{1} << 30));
}

void BM_FileCopy_1GiB_anchor(benchmark::State& state)
{
    const fs::path target = setting().c() / "cp-big.bin";
    for (auto _ : state) {
        if (run({ "cp", big_sample().string(), target.string() }) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
}

} // namespace

// Benchmarks run in the order they are registered, so each routine is followed directly by its
// anchor, under much the same conditions.
BENCHMARK(BM_DirCopy_5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirCopy_5000_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirDelete_5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirDelete_5000_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCopy_1GiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCopy_1GiB_anchor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
