// The profile file while a folder is read: its state is looked at once for the whole read,
// however long the read takes, and looked at again once the read is over.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include <windows.h>

#include "kernel/file_change.h"
#include "kernel/profile_file.h"
#include "testing/host_tree.h"

#include <dir.h>
#include <dos.h>

namespace {

std::string lookup(const char* section)
{
    char value[128];
    GetPrivateProfileString(section, "IconName", "xxx", value, sizeof value, "tolvar.ini");
    return value;
}

// Each entry of a read of c:\docs makes the lookup an icon makes, with more than the trusted
// millisecond between two of them; gives the number of entries read.
int read_folder_slowly(uint64_t& checks)
{
    struct ffblk found;
    int entries = 0;
    uint64_t before = tolvar::kernel::profile::states_checked();
    for (int done = findfirst("c:\\docs\\*.*", &found, FA_DIREC); !done; done = findnext(&found)) {
        std::string section = std::string("c:\\docs\\") + found.ff_name;
        lookup(section.c_str());
        usleep(1500);
        entries++;
    }
    checks = tolvar::kernel::profile::states_checked() - before;
    return entries;
}

TEST(ProfileDuringARead, IsLookedAtOncePerReadAndAgainAfterIt)
{
    for (bool file_exists : { false, true }) {
        SCOPED_TRACE(file_exists ? "with tolvar.ini" : "without tolvar.ini");
        tolvar::testing::host_tree tree;
        ASSERT_TRUE(tree.ready()) << tree.error();
        std::filesystem::create_directory(tree.drive_c() / "docs");
        for (const char* name : { "a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt" })
            std::ofstream(tree.drive_c() / "docs" / name) << name;
        if (file_exists)
            tree.write_windows_file("tolvar.ini", "[c:\\docs\\b.txt]\nIconName=moricons.dll\n");

        uint64_t checks = 0;
        ASSERT_EQ(read_folder_slowly(checks), 8);   // the files, "." and ".."
        EXPECT_EQ(checks, 1u);

        // Past the read, another program's edit is seen after the trusted millisecond again.
        std::ofstream(tree.windows() / "tolvar.ini", std::ios::trunc) << "[c:\\docs\\a.txt]\nIconName=progman.exe\n";
        usleep(1500);
        EXPECT_EQ(lookup("c:\\docs\\a.txt"), "progman.exe");
    }
}

// A change reported during the read (the program's own writes are all reported) is seen at
// once, as outside a read.
TEST(ProfileDuringARead, AReportedChangeIsSeenAtOnce)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    std::filesystem::create_directory(tree.drive_c() / "docs");
    std::ofstream(tree.drive_c() / "docs" / "a.txt") << "a";
    struct ffblk found;
    ASSERT_EQ(findfirst("c:\\docs\\*.*", &found, FA_DIREC), 0);
    EXPECT_EQ(lookup("c:\\docs\\a.txt"), "xxx");
    EXPECT_TRUE(WritePrivateProfileString("c:\\docs\\a.txt", "IconName", "progman.exe", "tolvar.ini"));
    EXPECT_EQ(lookup("c:\\docs\\a.txt"), "progman.exe");
    std::ofstream(tree.windows() / "tolvar.ini", std::ios::trunc) << "[c:\\docs\\a.txt]\nIconName=other.exe\n";
    tolvar::kernel::report_file_change(0x3C00, "c:\\windows\\tolvar.ini");
    EXPECT_EQ(lookup("c:\\docs\\a.txt"), "other.exe");
    while (findnext(&found) == 0) {
    }
}

} // namespace
