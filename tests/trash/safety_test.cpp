// The trash never loses a file to what another program does meanwhile: a folder written into on
// its way to the trash, an entry of the trash swapped for a link under the hidden-file question
// of "Recycle Trash". Items keep what they have (modes, attributes, host names) in the trash and
// when dragged back, and a recycling that leaves entries says so.
#include "trash_fixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace trash_test {
namespace {

class TrashSafety : public TrashTest {
protected:
    ino_t inode(const fs::path& p)
    {
        struct stat st;
        return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::string content(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(TrashSafety, AFolderWrittenIntoOnItsWayToTheTrashLosesNothing)
{
    fs::create_directories(in_trash("project"));
    std::ofstream(in_trash("project/notes.txt")) << "old notes";
    file("project/notes.txt", 5);
    file("project/data/table.csv", 7);
    ino_t table = inode(tree.drive_c() / "project/data/table.csv");
    HWND root = folder({});
    trash_window();
    select(root, { "project" });
    // Another program saves files into the folder while the replace question is open (a
    // save into a directory already moved fails for that program, and is no loss).
    std::vector<std::string> saved;
    answers->dialog("Replace File", [&](HWND dlg) {
        for (const char* late : { "project/late.txt", "project/data/later.csv" }) {
            std::ofstream out(tree.drive_c() / late);
            out << "written meanwhile";
            if (out.flush())
                saved.push_back(late);
        }
        tolvar::testing::press_button(dlg, IDYES);
    });
    answers->box("Move to Trash", "", IDOK, tolvar::testing::answerers::always);
    move_selection(root);
    EXPECT_EQ(fs::file_size(in_trash("project/notes.txt")), 5u);
    EXPECT_EQ(inode(in_trash("project/data/table.csv")), table) << "moved by a rename";
    EXPECT_FALSE(saved.empty());
    for (const std::string& late : saved) {
        fs::path here = tree.drive_c() / late, there = trash_host() / late;
        EXPECT_TRUE(exists(here) != exists(there)) << late;
        EXPECT_FALSE(content(exists(here) ? here : there).empty()) << late;
    }
}

TEST_F(TrashSafety, AnEntrySwappedForALinkUnderTheHiddenQuestionOfRecyclingIsNeverEntered)
{
    file("victim/keep.txt", 8);
    fs::create_directories(in_trash("cache/inner"));
    std::ofstream(in_trash("cache/inner/c.txt")) << "c";
    std::ofstream(in_trash("plain.txt")) << "p";
    std::string cache = std::string("c:\\windows\\trash\\cache");
    ASSERT_EQ(_dos_setfileattr(cache.c_str(), FA_HIDDEN), 0u);
    HWND trash = trash_window();
    answers->box("Recycle Trash", "All items in the trashcan will be deleted.  OK to proceed?", IDYES);
    answers->box("Recycle Trash", "Some items in the trash could not be deleted.", IDOK);
    bool swapped = false;
    answers->by_steps(cache);
    desk->when_waiting([&] {
        ASSERT_EQ(::renameat(AT_FDCWD, in_trash("cache").c_str(), AT_FDCWD, (tree.drive_c() / "away").c_str()), 0);
        fs::create_directory_symlink(tree.drive_c() / "victim", in_trash("cache"));
        swapped = true;
    });
    desk->when_waiting([&] { PostMessage(GetActiveWindow(), WM_COMMAND, IDYES, 0); });
    SendMessage(trash, WM_COMMAND, CMD_RECYCLE, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_TRUE(swapped);
    EXPECT_EQ(fs::file_size(tree.drive_c() / "victim/keep.txt"), 8u);
    EXPECT_EQ(content(tree.drive_c() / "away/inner/c.txt"), "c");
    EXPECT_FALSE(exists(in_trash("plain.txt")));
    EXPECT_EQ(last_box().text, "Some items in the trash could not be deleted.");
    EXPECT_EQ(last_box().caption, "Recycle Trash");
    EXPECT_EQ(last_box().style & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
}

TEST_F(TrashSafety, ItemsKeepTheirModesAttributesAndNamesInTheTrashAndBack)
{
    file("work/build.sh", 10);
    fs::permissions(tree.drive_c() / "work/build.sh", fs::perms(0755));
    file("work/notes/readme.txt", 3);
    fs::create_symlink("notes/readme.txt", tree.drive_c() / "work/Link to notes");
    HWND work = folder({ "work" });
    ASSERT_EQ(_dos_setfileattr("c:\\work\\build.sh", FA_HIDDEN | FA_ARCH), 0u);
    trash_window();
    answers->box("Move to Trash", "", IDOK, tolvar::testing::answerers::always);
    // The link's alias, whatever the scheme makes of it.
    std::string alias, all = names(work);
    size_t at = all.find("li~");
    ASSERT_NE(at, std::string::npos) << all;
    alias = all.substr(at, all.find(' ', at) == std::string::npos ? std::string::npos : all.find(' ', at) - at);
    select(work, { "build.sh", alias });
    EXPECT_EQ(move_selection(work), 0);
    EXPECT_TRUE(fs::is_symlink(in_trash("Link to notes")));
    EXPECT_EQ(fs::status(in_trash("build.sh")).permissions() & fs::perms::all, fs::perms(0755));
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\windows\\trash\\build.sh", &attrib), 0u);
    EXPECT_EQ(attrib & (FA_HIDDEN | FA_ARCH), (unsigned)(FA_HIDDEN | FA_ARCH));

    // And back out of the trash into the folder, the way a drag out of its window moves.
    HWND in = folder({ "windows", "trash" });
    with_record(in, [](LPWindowMem lpWin) { RemAllSelIcons(lpWin); });
    ASSERT_EQ(_dos_setfileattr("c:\\windows\\trash\\build.sh", FA_ARCH), 0u);
    SendMessage(in, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    select(in, { "build.sh", alias });
    WindowMem source = record(in);
    source.hWnd = in;
    with_record(work, [&](LPWindowMem lpWin) { MoveFile(&source, lpWin, 0, 0, 1); });
    ASSERT_TRUE(pump());
    EXPECT_TRUE(fs::is_symlink(tree.drive_c() / "work/Link to notes"));
    EXPECT_EQ(fs::status(tree.drive_c() / "work/build.sh").permissions() & fs::perms::all, fs::perms(0755));
}

} // namespace
} // namespace trash_test
