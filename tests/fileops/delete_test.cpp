// Delete: the questions and messages of DeleteFile, whole trees with DirDelete, VerFileDelete's
// questions, open windows, profile sections; links and protected subdirectories inside trees.
#include "tests/fileops/fixture.h"

using namespace fileops_test;

TEST_F(FileOpsTest, DeleteAsksOnceAndDeletesFilesAndTrees)
{
    file("work/a.txt");
    file("work/b.txt");
    file("work/tree/x.txt");
    file("work/tree/deeper/y.txt");
    file("work/tree/deeper/z/w.txt");
    WritePrivateProfileString("c:\\work\\tree", "X", "10", PROFILE);
    WritePrivateProfileString("c:\\work\\tree\\deeper", "X", "20", PROFILE);
    HWND work = folder("work");

    // One item: "Warning!"; No keeps it.
    select(work, { "a.txt" });
    answers->box("Warning!", "OK to delete selected file/directory?", IDNO);
    command(work, CMD_DELETE);
    EXPECT_TRUE(exists("work/a.txt"));

    // Several items: "Warning"; Yes deletes the file and the whole tree, and the tree's own
    // profile section, not those below it.
    select(work, { "a.txt", "tree" });
    answers->box("Warning", "OK to delete selected files/directories?", IDYES);
    command(work, CMD_DELETE);
    EXPECT_FALSE(exists("work/a.txt"));
    EXPECT_FALSE(exists("work/tree"));
    EXPECT_TRUE(exists("work/b.txt"));
    char value[16];
    GetPrivateProfileString("c:\\work\\tree", "X", "gone", value, sizeof value, PROFILE);
    EXPECT_STREQ(value, "gone");
    GetPrivateProfileString("c:\\work\\tree\\deeper", "X", "gone", value, sizeof value, PROFILE);
    EXPECT_STREQ(value, "20");
    EXPECT_EQ(selection(work), "");
    EXPECT_EQ(shown(), (std::vector<std::string>{ "Warning!|OK to delete selected file/directory?",
                                                  "Warning|OK to delete selected files/directories?" }));
}

TEST_F(FileOpsTest, ParentEntryAndOpenWindows)
{
    file("work/a.txt");
    file("work/open/x.txt");
    HWND work = folder("work");
    HWND open_dir = open(work, "open");

    // ".." with a file: the file goes, ".." is refused once.
    select(work, { "..", "a.txt" });
    answers->box("Warning", "", IDYES);
    answers->box("Delete Directory", "This directory cannot be deleted.", IDOK);
    command(work, CMD_DELETE);
    EXPECT_FALSE(exists("work/a.txt"));

    // A directory shown in a window, named another way than the window's path: asked; No
    // keeps it and its window.
    select(work, { "open" });
    const char* question = "The specified directory is linked to an open window.  Do you still want to delete it?";
    answers->box("Warning!", "", IDYES);
    answers->box("Delete Directory", question, IDNO);
    command(work, CMD_DELETE);
    EXPECT_TRUE(exists("work/open/x.txt"));
    EXPECT_TRUE(IsWindow(open_dir));
    EXPECT_EQ(selection(work), std::to_string(index_of(work, "open")));

    // Yes: the window closes and the directory goes.
    answers->box("Warning!", "", IDYES);
    answers->box("Delete Directory", question, IDYES);
    command(work, CMD_DELETE);
    EXPECT_FALSE(exists("work/open"));
    EXPECT_FALSE(IsWindow(open_dir));
}

TEST_F(FileOpsTest, ProtectedFilesAskAndTheFirstNoEndsIt)
{
    file("work/ro.txt");
    file("work/hs.txt");
    file("work/tree/inner.txt");
    file("work/tree/locked.txt");
    HWND work = folder("work");
    ASSERT_EQ(_dos_setfileattr("c:\\work\\ro.txt", FA_RDONLY | FA_ARCH), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\work\\hs.txt", FA_HIDDEN | FA_SYSTEM), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\work\\tree\\locked.txt", FA_RDONLY), 0u);

    // Hidden and system: No to the first question ends it, with no second question.
    answers->box("c:\\work\\hs.txt", "File is Hidden.  Delete anyway?", IDNO);
    EXPECT_EQ(VerFileDelete("c:\\work\\hs.txt"), 0);
    // Read-only with the archive bit: Yes clears the attributes.
    answers->box("c:\\work\\ro.txt", "File is Read-Only.  Delete anyway?", IDYES);
    EXPECT_EQ(VerFileDelete("c:\\work\\ro.txt"), 1);
    unsigned attrib = 0xFF;
    EXPECT_EQ(_dos_getfileattr("c:\\work\\ro.txt", &attrib), 0u);
    EXPECT_EQ(attrib, 0u);

    // A read-only file inside a tree: No stops the deletion, the rest stays.
    select(work, { "tree" });
    answers->box("Warning!", "", IDYES);
    answers->box("c:\\work\\tree\\locked.txt", "File is Read-Only.  Delete anyway?", IDNO);
    command(work, CMD_DELETE);
    EXPECT_TRUE(exists("work/tree/locked.txt"));
    EXPECT_EQ(last_box().text, "Error removing directory!");
    EXPECT_EQ(last_box().caption, "Error!");
    attrib = 0;
    _dos_getfileattr("c:\\work\\tree\\locked.txt", &attrib);
    EXPECT_EQ(attrib & FA_RDONLY, unsigned(FA_RDONLY));
    std::vector<std::string> asked = shown();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "c:\\work\\hs.txt|File is Hidden.  Delete anyway?"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "c:\\work\\hs.txt|File is a system file.  Delete anyway?"), 0);
}

TEST_F(FileOpsTest, ProtectedSubdirectoriesAreWalkedAndLinksRemovedAsThemselves)
{
    file("work/tree/ro/x.txt");
    file("work/tree/hid/y.txt");
    file("keep/target.txt");
    dir("keep/sub");
    fs::create_directory_symlink(tree.drive_c() / "keep", tree.drive_c() / "work/tree/dirlink");
    fs::create_symlink(tree.drive_c() / "keep/target.txt", tree.drive_c() / "work/tree/filelink");
    fs::create_symlink(tree.drive_c() / "nowhere", tree.drive_c() / "work/tree/dangling");
    ASSERT_EQ(_dos_setfileattr("c:\\work\\tree\\ro", FA_RDONLY), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\work\\tree\\hid", FA_HIDDEN | FA_ARCH), 0u);
    answers->box("c:\\work\\tree\\ro", "File is Read-Only.  Delete anyway?", IDYES);
    answers->box("c:\\work\\tree\\hid", "File is Hidden.  Delete anyway?", IDYES);
    EXPECT_EQ(DirDelete("c:\\work\\tree"), 0);
    EXPECT_FALSE(exists("work/tree"));
    EXPECT_TRUE(exists("keep/target.txt"));
    EXPECT_TRUE(exists("keep/sub"));

    // A link to a directory as the top item: the link goes, nothing behind it.
    fs::create_directory_symlink(tree.drive_c() / "keep", tree.drive_c() / "toplink");
    EXPECT_EQ(DirDelete("c:\\toplink"), 0);
    EXPECT_FALSE(exists("toplink"));
    EXPECT_TRUE(exists("keep/sub"));
}

TEST_F(FileOpsTest, DeleteFailuresSayWhy)
{
    file("work/a.txt");
    file("work/b.txt");
    HWND work = folder("work");
    // Gone between the selection and the deletion.
    select(work, { "a.txt" });
    fs::remove_all(tree.drive_c() / "work/a.txt");
    answers->box("Warning!", "", IDYES);
    command(work, CMD_DELETE);
    EXPECT_EQ(last_box().text, "Cannot find file!");
    EXPECT_EQ(last_box().caption, "Error!");
}

TEST_F(FileOpsTest, NothingStaleUnderAQuestion)
{
    file("work/a.txt");
    file("work/b.txt");
    file("work/c.txt");
    file("work/d.txt");
    HWND work = folder("work");
    ASSERT_EQ(_dos_setfileattr("c:\\work\\b.txt", FA_RDONLY), 0u);
    select(work, { "b.txt", "d.txt" });
    // While the read-only question is open: the window is re-read and re-sorted (positions
    // now name other files), a click lands on another icon, a second Delete arrives.
    answers->box("Warning", "", IDYES);
    answers->by_steps("c:\\work\\b.txt");
    desk->when_waiting([&] {
        file("work/0first.txt");
        PostMessage(work, WM_COMMAND, CMD_UPDATE, 0);
        PostMessage(work, WM_COMMAND, CMD_DELETE, 0);
    });
    desk->when_waiting([&] {
        POINT p = on_icon(work, 1);
        tolvar::testing::click_at(p.x, p.y);
    });
    desk->when_waiting([&] { PostMessage(GetActiveWindow(), WM_COMMAND, IDYES, 0); });
    command(work, CMD_DELETE);
    EXPECT_FALSE(exists("work/b.txt"));
    EXPECT_FALSE(exists("work/d.txt"));
    EXPECT_TRUE(exists("work/a.txt"));
    EXPECT_TRUE(exists("work/c.txt"));
    EXPECT_TRUE(exists("work/0first.txt"));
    // Two questions only: the second Delete did not start while the first ran, and the click
    // did not reach the window.
    EXPECT_EQ(trace_lines("box").size(), 2u);
    EXPECT_EQ(selection(work), "");
}

TEST_F(FileOpsTest, AWindowClosedUnderAQuestionStopsTheOperation)
{
    file("work/a.txt");
    HWND work = folder("work");
    select(work, { "a.txt" });
    answers->by_steps("Warning!");
    desk->when_waiting([&] {
        PostMessage(work, WM_CLOSE, 0, 0);
    });
    desk->when_waiting([&] { PostMessage(GetActiveWindow(), WM_COMMAND, IDYES, 0); });
    command(work, CMD_DELETE);
    EXPECT_FALSE(IsWindow(work));
    EXPECT_TRUE(exists("work/a.txt"));
}

TEST_F(FileOpsTest, TheDeleteKeyDeletesTheSelection)
{
    file("work/a.txt");
    file("work/b.txt");
    HWND work = folder("work");
    // A click selects, the key asks and deletes.
    POINT p = on_icon(work, index_of(work, "a.txt"));
    desk->click(p.x, p.y);
    ASSERT_TRUE(pump()) << desk->failure();
    answers->box("Warning!", "OK to delete selected file/directory?", IDYES);
    desk->key(VK_DELETE);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(exists("work/a.txt"));
    EXPECT_TRUE(exists("work/b.txt"));
}
