// Copy and move: the three destination rules, the Copy dialog's destinations, the replace
// question's four answers, one host item under many names, copies that never destroy what they
// replace, trees with links and protected subdirectories, host names and dates kept, Cancel.
#include "tests/fileops/fixture.h"

#include <csignal>
#include <sys/resource.h>

#include "dos/drive_table.h"

using namespace fileops_test;

namespace {

class CopyTest : public FileOpsTest {
protected:
    // Drops the selection of `from` at client point (x, y) of `to`, as a drag ends there.
    void drop(HWND from, HWND to, int x, int y, bool copy)
    {
        WindowMem source = record(from), dest = record(to);
        source.hWnd = from;
        with_record(to, [&](LPWindowMem lpWin) { MoveFile(&source, lpWin, (short)x, (short)y, copy ? 2 : 1); });
        (void)dest;
        ASSERT_TRUE(pump()) << desk->failure();
    }
    void drop_on(HWND from, HWND to, const std::string& icon_name, bool copy)
    {
        IconRecord r = icon(to, index_of(to, icon_name));
        drop(from, to, r.IconX + 10, r.IconY + 10, copy);
    }
    // A point of `to` that no icon covers.
    void drop_empty(HWND from, HWND to, bool copy) { drop(from, to, 300, 200, copy); }
    time_t mtime(const fs::path& p)
    {
        struct stat st;
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mtime : 0;
    }
};

} // namespace

TEST_F(CopyTest, TheThreeDestinationRules)
{
    file("work/a.txt");
    file("work/b.txt");
    dir("work/db");
    dir("other");
    HWND work = folder("work");

    // Rule 1: onto a directory icon (a two-letter name), moved without Ctrl.
    select(work, { "a.txt" });
    drop_on(work, work, "db", false);
    EXPECT_TRUE(exists("work/db/a.txt"));
    EXPECT_FALSE(exists("work/a.txt"));

    // Rule 2: an empty spot of its own window: nothing, and nothing said.
    select(work, { "b.txt" });
    size_t boxes = box_count();
    drop_empty(work, work, true);
    EXPECT_TRUE(exists("work/b.txt"));
    EXPECT_EQ(box_count(), boxes);

    // Rule 2: an empty spot of another window copies into its folder.
    HWND other = open(open_c(), "other");
    select(work, { "b.txt" });
    drop_empty(work, other, true);
    EXPECT_TRUE(exists("other/b.txt"));
    EXPECT_TRUE(exists("work/b.txt"));

    // The drive window: an empty spot does nothing, a drive icon takes the item into its root.
    HWND drives = drive_window();
    drop_empty(work, drives, false);
    EXPECT_TRUE(exists("work/b.txt"));
    drop_on(work, drives, "c:", false);
    EXPECT_TRUE(exists("b.txt"));
    EXPECT_FALSE(exists("work/b.txt"));
}

TEST_F(CopyTest, TheCopyDialogsDestinations)
{
    file("work/a.txt", 3);
    dir("work/sub");
    HWND work = folder("work");
    struct {
        const char* typed;
        const char* made;          // below c:, "" when nothing is to be made
        bool create_question;
    } cases[] = {
        { "b.txt", "work/b.txt", false },              // a bare name: the window's folder
        { "sub\\c.txt", "work/sub/c.txt", false },      // relative to the window's folder
        { "\\top\\d.txt", "top/d.txt", true },          // the window's drive
        { "c:\\backup\\", "backup/a.txt", true },       // a missing directory, asked for
        { "c:\\single", "single", false },              // a missing name: the file itself
        { "*.bak", "work/a.bak", false },
    };
    for (const auto& c : cases) {
        select(work, { "a.txt" });
        copy_to(c.typed);
        if (c.create_question)
            answers->box("File Copy", "Destination path does not exist.  Create it?", IDYES);
        command(work, CMD_COPY);
        EXPECT_EQ(text(c.made), "xxx") << c.typed;
        EXPECT_TRUE(fs::is_regular_file(tree.drive_c() / c.made)) << c.typed;
    }
    EXPECT_TRUE(exists("work/a.txt"));

    // "Move" for the Move command; an empty text is refused.
    select(work, { "a.txt" });
    move_to("");
    command(work, CMD_MOVE);
    EXPECT_EQ(dialog_title, "Move");
    EXPECT_EQ(last_box().text, "Invalid path!");
    EXPECT_TRUE(exists("work/a.txt"));

    // No to the missing directory: nothing made, nothing said.
    select(work, { "a.txt" });
    move_to("c:\\never\\");
    answers->box("File Copy", "Destination path does not exist.  Create it?", IDNO);
    size_t boxes = box_count();
    command(work, CMD_MOVE);
    EXPECT_FALSE(exists("never"));
    EXPECT_TRUE(exists("work/a.txt"));
    EXPECT_EQ(box_count(), boxes + 1);
}

TEST_F(CopyTest, TheReplaceQuestionsFourAnswers)
{
    for (const char* n : { "f1.txt", "f2.txt", "f3.txt" })
        put(std::string("src/") + n, "new");
    put("dst/f1.txt", "old");
    put("dst/f2.txt", "old");
    HWND src = folder("src");
    auto run = [&](int button) {
        for (const char* n : { "f1.txt", "f2.txt", "f3.txt" })
            if (std::string(n) != "f1.txt" && std::string(n) != "f2.txt")
                fs::remove_all(tree.drive_c() / "dst" / n);
        put("dst/f1.txt", "old");
        put("dst/f2.txt", "old");
        select(src, { "f1.txt", "f2.txt", "f3.txt" });
        copy_to("c:\\dst");
        replace(button);
        command(src, CMD_COPY);
    };
    // No ends the operation: nothing after it is copied.
    run(IDD_REPLACE_NO);
    EXPECT_EQ(text("dst/f1.txt"), "old");
    EXPECT_EQ(text("dst/f2.txt"), "old");
    EXPECT_FALSE(exists("dst/f3.txt"));
    // Cancel too.
    run(IDCANCEL);
    EXPECT_EQ(text("dst/f1.txt"), "old");
    EXPECT_FALSE(exists("dst/f3.txt"));
    // Yes replaces this one; the next conflict asks again.
    select(src, { "f1.txt", "f2.txt", "f3.txt" });
    copy_to("c:\\dst");
    replace(IDD_REPLACE_YES, 2);
    command(src, CMD_COPY);
    EXPECT_EQ(text("dst/f1.txt"), "new");
    EXPECT_EQ(text("dst/f2.txt"), "new");
    EXPECT_EQ(text("dst/f3.txt"), "new");
    // Yes to All: one question for the whole operation; the next operation asks again.
    size_t seen = answers->dialogs_seen().size();
    run(IDD_REPLACE_ALL);
    EXPECT_EQ(answers->dialogs_seen().size(), seen + 2);   // "Copy", then one "Replace File"
    EXPECT_EQ(text("dst/f2.txt"), "new");
    run(IDD_REPLACE_NO);
    EXPECT_EQ(answers->dialogs_seen().back(), "Replace File");
    // The question names the destination.
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(CopyTest, OneHostItemUnderManyNames)
{
    put("a/x.txt", "mine");
    dir("a/sub");
    dir("a/xy");
    ASSERT_TRUE(tolvar::dos::add_drive('e', tree.root().string(), tolvar::dos::drive_kind::fixed));
    HWND a = folder("a");
    // The file onto itself, through "..", ".", "/", letter case and a second drive over the
    // same tree: nothing is copied, nothing asked, nothing lost.
    for (const char* same : { "c:\\a\\..\\a\\x.txt", "c:\\a\\.\\x.txt", "C:/A/X.TXT", "e:\\drive_c\\a\\x.txt" }) {
        char dest[128];
        strcpy(dest, same);
        EXPECT_EQ(FileCopy("c:\\a\\x.txt", dest), -2) << same;
        EXPECT_EQ(text("a/x.txt"), "mine") << same;
    }
    // A directory into itself or below itself, named through the other drive, is refused;
    // c:\a\x into c:\a\xy is allowed.
    select(open_c(), { "a" });
    copy_to("e:\\drive_c\\a\\sub");
    command(open_c(), CMD_MOVE);
    EXPECT_TRUE(exists("a/x.txt"));
    EXPECT_FALSE(exists("a/sub/a"));
    select(a, { "x.txt" });
    drop_on(a, a, "xy", true);
    EXPECT_EQ(text("a/xy/x.txt"), "mine");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(CopyTest, CopiesNeverDestroyWhatTheyReplace)
{
    put("src/big.bin", std::string(300000, 'n'));
    put("src/big2.bin", std::string(300000, 'm'));
    put("dst/big2.bin", "the old contents");
    put("src/gone.txt", "soon gone");
    put("src/q.txt", "new report");
    put("src/a.txt", "text");
    put("src/a.doc", "document");
    put("dst/big.bin", "the old contents");
    put("dst/quarterl.txt", "old report");
    HWND src = folder("src");

    // A full disk: the existing destination stays whole, the source stays, no partial file.
    select(src, { "big.bin" });
    copy_to("c:\\dst");
    replace(IDD_REPLACE_YES);
    struct rlimit saved, small;
    getrlimit(RLIMIT_FSIZE, &saved);
    small = saved;
    small.rlim_cur = 100000;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    command(src, CMD_COPY);
    EXPECT_EQ(text("dst/big.bin"), "the old contents");
    EXPECT_EQ(fs::file_size(tree.drive_c() / "src/big.bin"), 300000u);
    std::vector<std::string> said = shown();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], "Error|Insufficient diskspace!");
    EXPECT_EQ(said.back(), "Error!|Could not copy/move file(s)!");
    // A move on the same disk is a rename: it needs no room at all.
    select(src, { "big2.bin" });
    move_to("c:\\dst");
    replace(IDD_REPLACE_YES);
    command(src, CMD_MOVE);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(text("dst/big2.bin"), std::string(300000, 'm'));
    EXPECT_FALSE(exists("src/big2.bin"));

    // A source gone between the selection and the copy: said, nothing made.
    select(src, { "gone.txt" });
    fs::remove_all(tree.drive_c() / "src/gone.txt");
    copy_to("c:\\dst");
    command(src, CMD_COPY);
    EXPECT_EQ(last_box().text, "Could not copy/move file(s)!");
    EXPECT_FALSE(exists("dst/gone.txt"));

    // A long name typed finds the 8.3 name it would be made as: the question comes.
    select(src, { "q.txt" });
    copy_to("c:\\dst\\quarterly.txt");
    replace(IDD_REPLACE_NO);
    command(src, CMD_COPY);
    EXPECT_EQ(text("dst/quarterl.txt"), "old report");

    // Two items onto one name in one operation: the second never replaces the first, and
    // keeps its source.
    select(src, { "a.txt", "a.doc" });
    move_to("*.bak");
    command(src, CMD_MOVE);
    EXPECT_EQ(text("src/a.bak"), "text");
    EXPECT_FALSE(exists("src/a.txt"));
    EXPECT_EQ(text("src/a.doc"), "document");
    EXPECT_EQ(last_box().text, "Could not copy/move file(s)!");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(CopyTest, TreesInFullAndNeverThroughALink)
{
    put("tree/top.txt", "t");
    put("tree/ro/inner.txt", "r");
    put("tree/hid/deep/x.txt", "h");
    put("outside/kept.txt", "k");
    fs::create_directory_symlink("../outside", tree.drive_c() / "tree/dirlink");
    fs::create_symlink("top.txt", tree.drive_c() / "tree/filelink");
    ASSERT_EQ(_dos_setfileattr("c:\\tree\\ro\\inner.txt", FA_RDONLY), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\tree\\ro", FA_RDONLY), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\tree\\hid", FA_HIDDEN | FA_ARCH), 0u);
    put("copy/old.txt", "already there");
    dir("copy/hid");

    // Copied whole, merged into what is there; links copied as links.
    EXPECT_EQ(DirCopy("c:\\tree", "c:\\copy"), 0);
    EXPECT_EQ(text("copy/top.txt"), "t");
    EXPECT_EQ(text("copy/ro/inner.txt"), "r");
    EXPECT_EQ(text("copy/hid/deep/x.txt"), "h");
    EXPECT_EQ(text("copy/old.txt"), "already there");
    EXPECT_TRUE(fs::is_symlink(tree.drive_c() / "copy/dirlink"));
    EXPECT_EQ(fs::read_symlink(tree.drive_c() / "copy/dirlink"), fs::path("../outside"));
    EXPECT_TRUE(fs::is_symlink(tree.drive_c() / "copy/filelink"));

    // A move: the source goes, through no link: what the link names stays.
    HWND root = open_c();
    select(root, { "tree" });
    move_to("c:\\moved");
    answers->box("c:\\tree\\ro\\inner.txt", "File is Read-Only.  Delete anyway?", IDYES);
    answers->box("c:\\tree\\ro", "File is Read-Only.  Delete anyway?", IDYES);
    answers->box("c:\\tree\\hid", "File is Hidden.  Delete anyway?", IDYES);
    command(root, CMD_MOVE);
    EXPECT_FALSE(exists("tree"));
    EXPECT_EQ(text("moved/hid/deep/x.txt"), "h");
    EXPECT_EQ(text("outside/kept.txt"), "k");

    EXPECT_EQ(leftovers(), 0);
}

TEST_F(CopyTest, AMoveDeletesOnlyWhatItCopied)
{
    put("src2/a.txt", "a");
    put("src2/b.txt", "b");
    put("dst2/src2/b.txt", "old");
    put("src3/a.txt", "a");
    put("src3/b.txt", "b");
    put("dst3/src3/a.txt", "old");
    HWND root = open_c();
    // Another program writes into the source while the replace question is open.
    select(root, { "src2" });
    move_to("c:\\dst2");
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        put("src2/late.txt", "written meanwhile");
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    command(root, CMD_MOVE);
    EXPECT_EQ(text("dst2/src2/b.txt"), "b");
    EXPECT_EQ(text("dst2/src2/a.txt"), "a");
    EXPECT_FALSE(exists("src2/a.txt"));
    // The late file is never lost: either the copy took it, or it stays and the move says that
    // not everything was moved.
    if (exists("src2/late.txt")) {
        EXPECT_EQ(text("src2/late.txt"), "written meanwhile");
        EXPECT_EQ(last_box().text, "Error removing source directory!");
    } else {
        EXPECT_EQ(text("dst2/src2/late.txt"), "written meanwhile");
    }

    // A file answered No stays in the source with its directory, and the one it would have
    // replaced stays too; the others are moved.
    select(root, { "src3" });
    move_to("c:\\dst3");
    replace(IDD_REPLACE_NO);
    command(root, CMD_MOVE);
    EXPECT_EQ(text("src3/a.txt"), "a");
    EXPECT_EQ(text("dst3/src3/b.txt"), "b");
    EXPECT_FALSE(exists("src3/b.txt"));
    EXPECT_EQ(text("dst3/src3/a.txt"), "old");
}

TEST_F(CopyTest, APathPastTheLimitStopsTheCopy)
{
    std::string deep = "t";
    while (deep.size() < 120)
        deep += "/abcdefgh";
    put(deep + "/x.txt", "x");
    EXPECT_EQ(DirCopy("c:\\t", "c:\\u"), -1);
    EXPECT_EQ(last_box().text, "Path too long!");
    EXPECT_EQ(last_box().caption, "Error");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(CopyTest, HostNamesAndDatesSurvive)
{
    fs::path other = tree.root() / "other";
    fs::create_directories(other);
    ASSERT_TRUE(tolvar::dos::add_drive('d', other.string(), tolvar::dos::drive_kind::fixed));
    fs::path photos = tree.drive_c() / "Holiday Photos";
    fs::create_directories(photos / "Day One");
    std::ofstream(photos / "Makefile") << "all:";
    std::ofstream(photos / "Day One" / "Beach Sunset.JPG") << "jpeg";
    std::ofstream(tree.drive_c() / "Readme.TXT") << "read me";
    auto old = fs::last_write_time(photos / "Makefile") - std::chrono::hours(24 * 400);
    for (const fs::path& p : { photos / "Makefile", photos / "Day One" / "Beach Sunset.JPG",
                               tree.drive_c() / "Readme.TXT", photos / "Day One", photos })
        fs::last_write_time(p, old);
    time_t then = mtime(photos / "Makefile");

    HWND root = open_c();
    // A moved tree, to another drive: every host name and date as it was.
    LONG n = -1;
    with_record(root, [&](LPWindowMem lpWin) {
        for (LONG i = 0; i < lpWin->IconCount; i++) {
            HGLOBAL h = GetIconHandle(lpWin, i);
            auto* r = static_cast<LPIconRecord>(GlobalLock(h));
            if (std::string(r->Name).find('~') != std::string::npos && r->Kind == KIND_CONTAINER)
                n = i;
            GlobalUnlock(h);
        }
    });
    ASSERT_GE(n, 0) << names(root);
    with_record(root, [&](LPWindowMem lpWin) { RemAllSelIcons(lpWin); SelectIcon(lpWin, n, SEL_ADD); });
    move_to("d:\\");
    command(root, CMD_MOVE);
    EXPECT_FALSE(fs::exists(photos));
    EXPECT_EQ(mtime(other / "Holiday Photos" / "Makefile"), then);
    EXPECT_TRUE(fs::is_regular_file(other / "Holiday Photos" / "Day One" / "Beach Sunset.JPG"));
    EXPECT_EQ(mtime(other / "Holiday Photos" / "Day One"), then);
    EXPECT_EQ(mtime(other / "Holiday Photos"), then);

    // A copied file keeps its name's letter case and its date; one copied under another name is
    // made as DOS makes names.
    select(root, { "readme.txt" });
    copy_to("d:\\");
    command(root, CMD_COPY);
    EXPECT_TRUE(fs::is_regular_file(other / "Readme.TXT"));
    EXPECT_EQ(mtime(other / "Readme.TXT"), then);
    select(root, { "readme.txt" });
    copy_to("d:\\*.bak");
    command(root, CMD_COPY);
    EXPECT_TRUE(fs::is_regular_file(other / "readme.bak"));
}
