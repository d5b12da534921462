// The expanding copy: a 1 GiB plain file copied by CopyLZFile's copy against `cp` of the same
// file, and a 100 MB file in the COMPRESS form (made once with mscompress) expanded against
// `cp` of a file of the expanded size (the bytes the expansion writes; goal: at most 8 times),
// each anchor measured in the same run. The samples are made once and kept in
// $TOLVAR_BENCH_DIR (default /tmp/tolvar-bench) for later runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "lzexpand/lz_copy.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path bench_dir()
{
    const char* dir = std::getenv("TOLVAR_BENCH_DIR");
    fs::path path = dir ? dir : "/tmp/tolvar-bench";
    fs::create_directories(path);
    return path;
}

int run(std::vector<std::string> argv, const char* stdin_path = nullptr, const char* stdout_path = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_path)
        posix_spawn_file_actions_addopen(&actions, 0, stdin_path, O_RDONLY, 0);
    if (stdout_path)
        posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file of `size` bytes: words and stray bytes, so that compression has work to do.
void make_sample(const fs::path& path, uint64_t size)
{
    if (fs::exists(path) && fs::file_size(path) == size)
        return;
    static const char* words[] = { "folder ", "icon ", "window ", "copy ", "\r\n", "drive ", "trash " };
    std::mt19937 random(7);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string chunk;
    uint64_t written = 0;
    while (written < size) {
        chunk.clear();
        while (chunk.size() < (1 << 20))
            chunk += random() % 5 ? std::string(words[random() % 7]) : std::string(1, static_cast<char>(random()));
        size_t take = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - written));
        std::fwrite(chunk.data(), 1, take, f);
        written += take;
    }
    std::fclose(f);
}

const fs::path& plain_sample()
{
    static fs::path path = [] {
        fs::path p = bench_dir() / "plain-1GiB.bin";
        make_sample(p, uint64_t{1} << 30);
        return p;
    }();
    return path;
}

const fs::path& packed_sample()
{
    static fs::path path = [] {
        fs::path original = bench_dir() / "szdd-100MB.txt";
        fs::path packed = bench_dir() / "szdd-100MB.txt_";
        if (!fs::exists(packed)) {
            make_sample(original, 100'000'000);
            run({ "mscompress", original.string() });
        }
        return packed;
    }();
    return path;
}

long lz_copy(const fs::path& from, const fs::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    long result = tolvar::lzexpand::copy_descriptors(in, out);
    ::close(in);
    ::close(out);
    return result;
}

void BM_CopyLZFile_plain_1GiB(benchmark::State& state)
{
    const fs::path target = bench_dir() / "copy-target.bin";
    plain_sample();   // made before the timing
    for (auto _ : state) {
        if (lz_copy(plain_sample(), target) < 0)
            state.SkipWithError("copy failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{1} << 30));
}

void BM_CopyLZFile_plain_1GiB_anchor(benchmark::State& state)
{
    const fs::path target = bench_dir() / "cp-target.bin";
    plain_sample();
    for (auto _ : state) {
        if (run({ "cp", plain_sample().string(), target.string() }) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
}

void BM_CopyLZFile_expand_100MB(benchmark::State& state)
{
    const fs::path target = bench_dir() / "expand-target.txt";
    packed_sample();   // made before the timing
    for (auto _ : state) {
        if (lz_copy(packed_sample(), target) != 100'000'000)
            state.SkipWithError("expansion failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.counters["goal_ratio"] = 8;
}

// The anchor: copying the expanded bytes, `cp` of a file of the output's size.
void BM_CopyLZFile_expand_100MB_anchor(benchmark::State& state)
{
    const fs::path target = bench_dir() / "cp-expanded-target.txt";
    packed_sample();
    const fs::path expanded = bench_dir() / "szdd-100MB.txt";
    make_sample(expanded, 100'000'000);
    for (auto _ : state) {
        if (run({ "cp", expanded.string(), target.string() }) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_CopyLZFile_plain_1GiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLZFile_plain_1GiB_anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLZFile_expand_100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLZFile_expand_100MB_anchor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
