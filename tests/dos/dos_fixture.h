// A temporary host tree mounted as c: (and a second one as d:), with every change report
// that reaches the kernel's file-change slot recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <windows.h>

#include "dos/attributes.h"
#include "dos/change_report.h"
#include "dos/drive_table.h"
#include "dos/name_cache.h"
#include "dos/watcher.h"

// Last: the program's view, with remove, rename, mkdir, rmdir, chdir and getcwd as DOS has them.
#include <dir.h>
#include <dos.h>

namespace dos_test {

namespace fs = std::filesystem;

struct change {
    WORD action;
    std::string path;
    bool operator==(const change& other) const { return action == other.action && path == other.path; }
};

inline std::vector<change> reported;

inline HGLOBAL CALLBACK record_change(WORD action, LPCSTR path)
{
    reported.push_back({ action, path });
    return 0;
}

inline void set_slot(FILECHANGEPROC procedure)
{
    auto* block = reinterpret_cast<unsigned char*>(GetProcAddress(GetModuleHandle("KERNEL"), "THHOOK"));
    std::memcpy(block + 254, &procedure, sizeof procedure);
}

inline std::ostream& operator<<(std::ostream& out, const change& c)
{
    char code[8];
    std::snprintf(code, sizeof code, "%04X", c.action);
    return out << "(" << code << " " << c.path << ")";
}

class DosTest : public testing::Test {
protected:
    fs::path top, c_root, d_root;

    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-dos-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        c_root = top / "c";
        d_root = top / "d";
        fs::create_directories(c_root);
        fs::create_directories(d_root);
        using namespace tolvar::dos;
        clear_drives();
        clear_name_cache();
        drop_all_watches();
        set_watch_limit(4096);
        simulate_no_extended_attributes(false);
        ASSERT_TRUE(add_drive('c', c_root.string(), drive_kind::fixed));
        ASSERT_TRUE(add_drive('d', d_root.string(), drive_kind::fixed));
        start_directories(2);
        forget_own_reports();
        reported.clear();
        set_slot(record_change);
    }

    void TearDown() override
    {
        set_slot(nullptr);
        tolvar::dos::drop_all_watches();
        tolvar::dos::simulate_no_extended_attributes(false);
        std::error_code ignored;
        fs::remove_all(top, ignored);
    }

    std::string host(const std::string& relative) const { return (c_root / relative).string(); }

    void make_file(const std::string& relative, const std::string& content = "x")
    {
        std::ofstream out(host(relative), std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good()) << relative;
    }
    void make_dir(const std::string& relative) { fs::create_directories(host(relative)); }
    bool exists(const std::string& relative) const
    {
        struct stat st;
        return lstat(host(relative).c_str(), &st) == 0;
    }
    void set_dosattrib(const std::string& relative, const char* value)
    {
        ASSERT_EQ(setxattr(host(relative).c_str(), "user.DOSATTRIB", value, std::strlen(value), 0), 0);
    }
    std::string dosattrib(const std::string& relative) const
    {
        char buffer[64] = {};
        ssize_t size = getxattr(host(relative).c_str(), "user.DOSATTRIB", buffer, sizeof buffer - 1);
        return size < 0 ? std::string("(none)") : std::string(buffer, static_cast<size_t>(size));
    }
    // Every name a wildcard search gives, in order.
    std::vector<std::string> list(const char* pattern, int mask)
    {
        std::vector<std::string> names;
        struct ffblk block;
        for (int done = findfirst(pattern, &block, mask); done == 0; done = findnext(&block))
            names.push_back(block.ff_name);
        return names;
    }
};

} // namespace dos_test
