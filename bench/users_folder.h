// Folders shaped as users' folders are: 60% plain 8.3 names, 40% long or mixed-case ones, ten
// subfolders, files of 10 to 3,000 bytes with the extensions documents, pictures and sources
// carry and a few programs and libraries among them (that are no Windows programs). Also the
// scratch directory the benchmarks work in: $TMPDIR, else /tmp.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

inline std::string scratch_root()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Fills `dir` (made when missing) with `files` files and ten subfolders. False on any failure.
// `empty`: the files are made without content (names, kinds and subfolders as always), which
// keeps a folder of a million files small.
inline bool make_users_folder(const std::string& dir, int files, unsigned seed = 13, bool empty = false)
{
    static const char* const extensions[] = { "txt", "doc", "jpg", "pdf", "c", "h", "png",
                                              "zip", "dat", "ini", "bmp", "wav", "htm", "xls" };
    static const char* const words[] = { "Report", "Notes", "Budget", "Photo", "Letter",
                                         "Draft", "Summary", "Invoice", "Plan", "Minutes" };
    std::mt19937 random(seed);
    std::vector<char> bytes(3000);
    for (char& b : bytes)
        b = static_cast<char>(random());
    mkdir(dir.c_str(), 0755);
    for (int i = 0; i < 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/sub%02d", i);
        if (mkdir((dir + name).c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    for (int i = 0; i < files; ++i) {
        const unsigned pick = random() % 100;
        const char* extension = pick < 2 ? "exe" : pick < 3 ? "dll" : extensions[random() % 14];
        const unsigned shape = random() % 10;
        const char* word = words[random() % 10];
        char name[96];
        if (shape < 6) {
            std::snprintf(name, sizeof name, "/f%07d.%s", i, extension);
        } else if (shape < 8) {
            std::string second = words[random() % 10];
            second[0] = static_cast<char>(second[0] | 0x20);
            std::snprintf(name, sizeof name, "/%s %s %d.%s", word, second.c_str(), i, extension);
        } else {
            std::snprintf(name, sizeof name, "/%s%d.%s", word, i, extension);
        }
        const int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const size_t size = empty ? 0 : 10 + random() % 2991;
        const bool written = size == 0 || write(fd, bytes.data() + random() % (bytes.size() - size + 1), size) ==
                                              static_cast<ssize_t>(size);
        close(fd);
        if (!written)
            return false;
    }
    return true;
}

} // namespace bench
