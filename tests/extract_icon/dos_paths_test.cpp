// ExtractIcon named by DOS paths, as the program calls it: drives and directories give 0,
// files that are not programs 1, icon files and libraries their icons and counts.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <shellapi.h>

#include "dos/drive_table.h"
#include "icon_fixtures.h"
#include "samples.h"

using namespace tolvar::fixtures;

TEST(ExtractIconDos, test_ExtractIcon)
{
    const std::string root = samples::scratch_dir("dos");
    std::filesystem::create_directory(root + "/sub");
    write_file(root + "/readme.txt", { 'h', 'i' });
    write_file(root + "/icons.ico", ico_file({ make_picture(32, 32, 4, 1) }));
    write_file(root + "/two.dll", ne_icon_library({ { make_picture(32, 32, 4, 1) }, { make_picture(32, 32, 8, 2) } }));
    write_file(root + "/short.ico", { 0, 0, 1, 0, 1 });
    // The type comes from the lookup of the path: links are followed, special files never opened.
    std::filesystem::create_symlink(root + "/icons.ico", root + "/link.ico");
    std::filesystem::create_symlink(root + "/sub", root + "/dirlink");
    std::filesystem::create_symlink(root + "/nowhere", root + "/broken.ico");
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);
    tolvar::dos::clear_drives();
    ASSERT_TRUE(tolvar::dos::add_drive('c', root, tolvar::dos::drive_kind::fixed));
    tolvar::dos::start_directories(2);

    struct { const char* path; UINT index; int expect; } cases[] = {   // expect 2: an icon
        /* 0 */ { "c:", 0, 0 },
        /* 1 */ { "c:\\", 0, 0 },
        /* 2 */ { "a:", 0, 0 },             // a drive that is not there
        /* 3 */ { "c:\\sub", 0, 0 },
        /* 4 */ { "c:\\sub\\..", 0, 0 },
        /* 5 */ { "c:\\sub\\", 0, 0 },
        /* 6 */ { "c:\\readme.txt", 0, 1 },
        /* 7 */ { "c:\\missing.exe", 0, 1 },
        /* 8 */ { "", 0, 1 },
        /* 9 */ { "C:\\ICONS.ICO", 0, 2 },
        /* 10 */ { "c:\\icons.ico", 0xFFFF, 1 },
        /* 11 */ { "c:\\two.dll", 0xFFFF, 2 },   // the count: 2 icons
        /* 12 */ { "c:\\two.dll", 1, 2 },
        /* 13 */ { "c:\\two.dll", 2, 0 },
        /* 14 */ { "c:\\sub", 0xFFFF, 0 },
        /* 15 */ { "c:\\link.ico", 0, 2 },
        /* 16 */ { "c:\\dirlink", 0, 0 },
        /* 17 */ { "c:\\broken.ico", 0, 1 },
        /* 18 */ { "c:\\fifo", 0, 1 },
        /* 19 */ { "c:\\short.ico", 0xFFFF, 1 },
        /* 20 */ { "c:\\readme.txt\\", 0, 1 },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        HICON result = ExtractIcon(0x6C01, cases[i].path, cases[i].index);
        if (cases[i].expect == 2 && cases[i].index != 0xFFFF) {
            EXPECT_GT(result, 1u) << "case " << i << " " << cases[i].path;
            DestroyIcon(result);
        } else {
            EXPECT_EQ(result, static_cast<HICON>(cases[i].expect)) << "case " << i << " " << cases[i].path;
        }
    }
    EXPECT_EQ(ExtractIcon(0x6C01, nullptr, 0), 1u);
    tolvar::dos::clear_drives();
}
