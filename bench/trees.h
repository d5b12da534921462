// The tree the file-operation benchmarks copy, move and delete: 5,000 files in 200
// directories, made once.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench_trees {

namespace fs = std::filesystem;

// 20 directories of 9 subdirectories each (200 in all), 25 files in each: sizes from a few
// bytes to 256 KiB, one in five under a long name.
inline void make_tree(const fs::path& top)
{
    if (fs::exists(top))
        return;
    std::mt19937 random(11);
    std::string bytes(256 << 10, 'x');
    int n = 0;
    for (int i = 0; i < 20; i++) {
        fs::path d = top / ("dir" + std::to_string(i));
        for (int j = 0; j < 10; j++) {
            fs::path s = j == 0 ? d : d / (j % 3 == 0 ? "Sub Folder " + std::to_string(j) : "sub" + std::to_string(j));
            fs::create_directories(s);
            for (int k = 0; k < 25; k++, n++) {
                std::string name = n % 5 == 0 ? "Long File Name " + std::to_string(k) + ".txt" : "f" + std::to_string(k) + ".dat";
                size_t size = random() % 8 == 0 ? bytes.size() : random() % 8192;
                std::ofstream(s / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
            }
        }
    }
}

// A file of 1 GiB of random bytes.
inline void make_big_file(const fs::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::string chunk(1 << 20, '\0');
    std::mt19937 random(5);
    for (auto& ch : chunk)
        ch = static_cast<char>(random());
    for (int i = 0; i < 1024; i++)
        std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
}

// Runs a host program to its end; its exit status, or -1.
inline int run(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace bench_trees
