// The rarer faults: a deletion that fails after the user agreed puts the attributes back and
// says why; a mount point inside a tree is never walked; the drive window's close waits for a
// running operation.
#include "tests/fileops/fixture.h"

#include <sys/mount.h>

#include "kernel/failure_injection.h"

using namespace fileops_test;

TEST_F(FileOpsTest, AFailedDeletionPutsTheAttributesBack)
{
    file("work/ro.txt");
    HWND work = folder("work");
    ASSERT_EQ(_dos_setfileattr("c:\\work\\ro.txt", FA_RDONLY | FA_ARCH), 0u);
    // An immutable directory: no entry of it can be removed, whoever runs the program.
    std::string dir = (tree.drive_c() / "work").string();
    if (std::system(("chattr +i '" + dir + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    select(work, { "ro.txt" });
    answers->box("Warning!", "", IDYES);
    answers->box("c:\\work\\ro.txt", "File is Read-Only.  Delete anyway?", IDYES);
    command(work, CMD_DELETE);
    std::system(("chattr -i '" + dir + "'").c_str());
    EXPECT_TRUE(exists("work/ro.txt"));
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\work\\ro.txt", &attrib), 0u);
    EXPECT_EQ(attrib & (FA_RDONLY | FA_ARCH), unsigned(FA_RDONLY | FA_ARCH));
    EXPECT_EQ(last_box().text, "Unable to delete file!");
    EXPECT_EQ(last_box().caption, "Error!");
}

TEST_F(FileOpsTest, AMountPointInsideATreeIsNeverWalked)
{
    file("tree/a.txt");
    dir("tree/mnt");
    file("elsewhere/precious.txt");
    std::string target = (tree.drive_c() / "tree/mnt").string();
    std::string source = (tree.drive_c() / "elsewhere").string();
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a bind mount is not allowed here (" << std::strerror(errno) << ")";
    // The copy leaves the mount point out and says the copy is not complete; the deletion
    // refuses the tree.
    EXPECT_EQ(DirCopy("c:\\tree", "c:\\copy"), -2);
    EXPECT_TRUE(exists("copy/a.txt"));
    EXPECT_FALSE(exists("copy/mnt/precious.txt"));
    EXPECT_EQ(DirDelete("c:\\tree"), -1);
    EXPECT_TRUE(exists("elsewhere/precious.txt"));
    ::umount(target.c_str());
    EXPECT_TRUE(exists("elsewhere/precious.txt"));
}

TEST_F(FileOpsTest, ClosingTheDriveWindowWaitsForTheOperation)
{
    file("work/a.txt");
    HWND drives = drive_window();
    HWND work = folder("work");
    select(work, { "a.txt" });
    bool open_under_question = false;
    answers->by_steps("Warning!");
    desk->when_waiting([&] { PostMessage(drives, WM_CLOSE, 0, 0); });
    desk->when_waiting([&] {
        open_under_question = IsWindow(drives) && IsWindow(work);
        PostMessage(GetActiveWindow(), WM_COMMAND, IDYES, 0);
    });
    PostMessage(work, WM_COMMAND, CMD_DELETE, 0);
    desk->pump();
    EXPECT_TRUE(open_under_question);
    EXPECT_FALSE(exists("work/a.txt"));
    EXPECT_FALSE(IsWindow(drives)) << "the close is carried out once the operation has stopped";
    TLWnd = 0;
}

TEST_F(FileOpsTest, NoReplaceQuestionMeansNoReplacing)
{
    put("src/a.txt", "new");
    put("src/b.txt", "new b");
    put("dst/a.txt", "old");
    // The replace dialog cannot be made: the operation stops, the destination stays, the
    // moved file keeps its source, and nothing after it is moved.
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::create_window, 1);
    char dest[128] = "c:\\dst\\a.txt";
    EXPECT_EQ(FileCopy("c:\\src\\a.txt", dest), -2);
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::create_window, 0);
    EXPECT_EQ(ReplaceFile, 4);
    EXPECT_EQ(text("dst/a.txt"), "old");
    EXPECT_EQ(text("src/a.txt"), "new");
}
