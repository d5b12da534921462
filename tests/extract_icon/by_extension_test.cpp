// Which files ExtractIcon opens: by DOS path, only those whose extension programs, libraries
// and icon files carry; and the table of files found to be no program keeps its files past
// the size where it used to start afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <shellapi.h>

#include "dos/drive_table.h"
#include "icon_fixtures.h"
#include "samples.h"
#include "shell/extract_icon_host.h"

using namespace tolvar::fixtures;

TEST(ExtractIconByExtension, OnlyIconKindsAreOpenedByDosPath)
{
    const std::string root = samples::scratch_dir("by-extension");
    const std::vector<uint8_t> icon = ico_file({ make_picture(32, 32, 4, 1) });
    const std::vector<uint8_t> library =
        ne_icon_library({ { make_picture(32, 32, 4, 1) }, { make_picture(32, 32, 8, 2) } });
    struct { const char* name; const std::vector<uint8_t>* bytes; int count; } cases[] = {
        /* 0 */ { "pic.ico", &icon, 1 },
        /* 1 */ { "PIC2.ICO", &icon, 1 },
        /* 2 */ { "pic.icl", &icon, 1 },
        /* 3 */ { "pic.txt", &icon, -1 },   // an icon file under another name: not opened
        /* 4 */ { "pic.bmp", &icon, -1 },
        /* 5 */ { "noext", &icon, -1 },
        /* 6 */ { "pic.ic", &icon, -1 },
        /* 7 */ { "lib.exe", &library, 2 },
        /* 8 */ { "lib.dll", &library, 2 },
        /* 9 */ { "lib.cpl", &library, 2 },
        /* 10 */ { "lib.drv", &library, 2 },
        /* 11 */ { "lib.scr", &library, 2 },
        /* 12 */ { "lib.ocx", &library, 2 },
        /* 13 */ { "lib.fon", &library, 2 },
        /* 14 */ { "lib.mod", &library, 2 },
        /* 15 */ { "lib.386", &library, 2 },
        /* 16 */ { "lib.com", &library, -1 },
        /* 17 */ { "lib.exe.txt", &library, -1 },
    };
    for (const auto& c : cases)
        ASSERT_TRUE(write_file(root + "/" + c.name, *c.bytes)) << c.name;
    tolvar::dos::clear_drives();
    ASSERT_TRUE(tolvar::dos::add_drive('c', root, tolvar::dos::drive_kind::fixed));
    tolvar::dos::start_directories(2);

    for (size_t i = 0; i < std::size(cases); ++i) {
        // The DOS name: the plain name in lower case, or the alias a long name gets.
        std::string dos = std::string("c:\\") + cases[i].name;
        if (i == 17)
            dos = "c:\\libexe~1.txt";
        const std::string host = root + "/" + cases[i].name;
        HICON count = ExtractIcon(0x6C01, dos.c_str(), 0xFFFF);
        HICON first = ExtractIcon(0x6C01, dos.c_str(), 0);
        if (cases[i].count < 0) {
            EXPECT_EQ(count, 1u) << "case " << i << " " << dos;
            EXPECT_EQ(first, 1u) << "case " << i << " " << dos;
        } else {
            EXPECT_EQ(count, static_cast<HICON>(cases[i].count)) << "case " << i << " " << dos;
            EXPECT_GT(first, 1u) << "case " << i << " " << dos;
        }
        if (first > 1)
            DestroyIcon(first);
        // By host path every file is read for what it is.
        HICON read = tolvar::shell::extract_icon_host(0x6C01, host.c_str(), 0);
        EXPECT_GT(read, 1u) << "case " << i << " " << host;
        if (read > 1)
            DestroyIcon(read);
    }
    tolvar::dos::clear_drives();
}

TEST(ExtractIconByExtension, RememberedFilesOutlastTheOldLimit)
{
    struct trust_everything {
        trust_everything() { tolvar::shell::forget_plain_files(); tolvar::shell::set_plain_file_trust_age(0); }
        ~trust_everything() { tolvar::shell::forget_plain_files(); tolvar::shell::set_plain_file_trust_age(2'100'000'000); }
    } guard;
    const std::string root = samples::scratch_dir("many-plain");
    constexpr int files = 70000;   // more than the 65,536 after which the table started afresh
    const std::vector<uint8_t> text = { 'n', 'o', ' ', 'i', 'c', 'o', 'n', '\n' };
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%06d.exe", i);
        paths.push_back(root + name);
        ASSERT_TRUE(write_file(paths.back(), text));
    }
    for (const std::string& path : paths)
        ASSERT_EQ(tolvar::shell::extract_icon_host(0x6C01, path.c_str(), 0), 1u) << path;
    int kept = 0;
    for (const std::string& path : paths)
        kept += tolvar::shell::is_remembered_plain_file(path.c_str());
    EXPECT_EQ(kept, files);
    EXPECT_TRUE(tolvar::shell::is_remembered_plain_file(paths.front().c_str()));
    std::filesystem::remove_all(root);
}
