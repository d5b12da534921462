// The default drive mapping on a fuzzed mount table and a fuzzed drives.ini: the input is the
// drives.ini text, a NUL, then the mountinfo text. Every mapped drive must have an absolute
// root, each mount point at most one letter, and a second start on what the first one
// remembered must give the same table.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "dos/drive_table.h"

namespace {

std::string state_dir;

void remove_state() { std::filesystem::remove_all(state_dir); }

std::string table_text()
{
    std::string out;
    for (int drive = 0; drive < tolvar::dos::drive_count; ++drive)
        if (const auto* info = tolvar::dos::find_drive(drive))
            out += std::string(1, char('a' + drive)) + "=" + info->host_root + "," +
                   std::to_string(int(info->kind)) + "," + info->remote_name + "\n";
    return out;
}

void check_table()
{
    std::set<std::string> mounts;
    for (int drive = 0; drive < tolvar::dos::drive_count; ++drive) {
        const auto* info = tolvar::dos::find_drive(drive);
        if (!info)
            continue;
        if (info->host_root.empty() || info->host_root[0] != '/')
            __builtin_trap();
        bool fixed_letter = drive == 2 || drive == 3 || drive == 25;
        if (!fixed_letter && !mounts.insert(info->host_root).second)
            __builtin_trap();   // one mount point under two letters
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (state_dir.empty()) {
        // drives.ini is written with fsync: memory where there is some, for speed.
        char pattern[] = "/dev/shm/tolvar-fuzz-drives-XXXXXX";
        char fallback[] = "/tmp/tolvar-fuzz-drives-XXXXXX";
        char* made = mkdtemp(pattern);
        if (!made && !(made = mkdtemp(fallback)))
            std::abort();
        state_dir = made;
        std::atexit(remove_state);
    }
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string ini = input.substr(0, split);
    std::string mountinfo = split == std::string::npos ? std::string() : input.substr(split + 1);
    if (mountinfo.empty())
        mountinfo = "\n";   // empty means the host's own table
    {
        std::ofstream out(state_dir + "/drives.ini", std::ios::binary | std::ios::trunc);
        out << ini;
    }

    tolvar::dos::parse_mountinfo(mountinfo);
    tolvar::dos::clear_drives();
    tolvar::dos::add_default_drives("/c", "/home/user", state_dir, mountinfo);
    check_table();
    std::string first = table_text();

    tolvar::dos::clear_drives();
    tolvar::dos::add_default_drives("/c", "/home/user", state_dir, mountinfo);
    check_table();
    if (table_text() != first)
        __builtin_trap();   // a mount did not keep the letter it was given
    return 0;
}
