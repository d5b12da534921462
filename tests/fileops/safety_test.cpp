// What another program does while an operation waits on a question never makes it lose a
// file: a directory swapped for a link under the hidden-file question of a delete, a source
// appended to under a move's replace question, files written into a folder being moved. A move
// on one disk renames (the item keeps its inode); across file systems it copies and removes
// only what is still what it copied.
#include "tests/fileops/fixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "changes/changes.h"
#include "user/input.h"

using namespace fileops_test;

namespace {

// The host's own rename (the DOS one is what <dos.h> names rename).
void host_rename(const fs::path& from, const fs::path& to) { ASSERT_EQ(::renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()), 0); }

class SafetyTest : public FileOpsTest {
protected:
    ino_t inode(const std::string& path)
    {
        struct stat st;
        return ::lstat((tree.drive_c() / path).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // A directory on another file system, reached from drive c: as c:\other through a link;
    // empty when the machine has none (the test then skips).
    std::string other_file_system()
    {
        fs::path shm = "/dev/shm";
        struct stat here, there;
        if (::stat(tree.drive_c().c_str(), &here) != 0 || ::stat(shm.c_str(), &there) != 0 ||
            here.st_dev == there.st_dev || ::access(shm.c_str(), W_OK) != 0)
            return "";
        char name[] = "/dev/shm/tolvar-other-XXXXXX";
        if (!::mkdtemp(name))
            return "";
        elsewhere = name;
        fs::create_directory_symlink(elsewhere, tree.drive_c() / "other");
        return elsewhere;
    }
    void TearDown() override
    {
        if (!elsewhere.empty())
            fs::remove_all(elsewhere);
        FileOpsTest::TearDown();
    }
    std::string elsewhere;
};

} // namespace

TEST_F(SafetyTest, AMoveOnOneDiskIsARenameThatKeepsTheInode)
{
    put("work/build.sh", "#!/bin/sh\n");
    fs::permissions(tree.drive_c() / "work/build.sh", fs::perms(0755));
    put("work/proj/src/main.c", "int main;");
    put("work/proj/.git/HEAD", "ref");
    put("dest/proj/old.txt", "old");
    dir("dest");
    ino_t file = inode("work/build.sh"), tree_inode = inode("work/proj/src"), dot = inode("work/proj/.git/HEAD");
    HWND work = folder("work");
    select(work, { "build.sh", "proj" });
    move_to("c:\\dest");
    size_t boxes = box_count();
    command(work, CMD_MOVE);
    // The file keeps its inode and its mode; the tree went entry by entry into the existing
    // directory, the dot directory with it, without a question.
    EXPECT_EQ(inode("dest/build.sh"), file);
    EXPECT_EQ(fs::status(tree.drive_c() / "dest/build.sh").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(inode("dest/proj/src"), tree_inode);
    EXPECT_EQ(inode("dest/proj/.git/HEAD"), dot);
    EXPECT_EQ(text("dest/proj/old.txt"), "old");
    EXPECT_FALSE(exists("work/proj"));
    EXPECT_FALSE(exists("work/build.sh"));
    EXPECT_EQ(box_count(), boxes) << shown().back();
}

TEST_F(SafetyTest, FilesWrittenIntoAFolderBeingMovedAreNeverLost)
{
    put("src/a.txt", "a");
    put("src/b.txt", "b");
    put("dst/src/a.txt", "old");
    HWND root = open_c();
    select(root, { "src" });
    move_to("c:\\dst");
    // Another program saves into the folder while the replace question is open.
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        put("src/late.txt", "written meanwhile");
        put("src/sub/later.txt", "also meanwhile");
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    command(root, CMD_MOVE);
    EXPECT_EQ(text("dst/src/a.txt"), "a");
    EXPECT_EQ(text("dst/src/b.txt"), "b");
    // Every file whole, at its source or at its destination.
    EXPECT_EQ(text(exists("src/late.txt") ? "src/late.txt" : "dst/src/late.txt"), "written meanwhile");
    EXPECT_EQ(text(exists("src/sub/later.txt") ? "src/sub/later.txt" : "dst/src/sub/later.txt"), "also meanwhile");
}

TEST_F(SafetyTest, ADirectorySwappedForALinkUnderTheHiddenQuestionIsNeverEntered)
{
    put("victim/keep.txt", "precious");
    put("victim/sub/keep2.txt", "precious too");
    put("doomed/a.txt", "a");
    put("doomed/cache/c.txt", "c");
    ASSERT_EQ(_dos_setfileattr("c:\\doomed\\cache", FA_HIDDEN), 0u);
    HWND root = open_c();
    select(root, { "doomed" });
    answers->box("Warning!", "OK to delete selected file/directory?", IDYES);
    // Under the question about the hidden directory another program renames it away and
    // puts a link to another directory in its place.
    bool swapped = false;
    answers->by_steps("c:\\doomed\\cache");
    desk->when_waiting([&] {
        host_rename(tree.drive_c() / "doomed/cache", tree.drive_c() / "moved-away");
        fs::create_directory_symlink(tree.drive_c() / "victim", tree.drive_c() / "doomed/cache");
        swapped = true;
    });
    desk->when_waiting([&] { PostMessage(GetActiveWindow(), WM_COMMAND, IDYES, 0); });
    command(root, CMD_DELETE);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(text("victim/keep.txt"), "precious");
    EXPECT_EQ(text("victim/sub/keep2.txt"), "precious too");
    EXPECT_EQ(text("moved-away/c.txt"), "c");
    // The entry is no longer what was listed: it stays, and the delete says so.
    EXPECT_EQ(last_box().text, "Error removing directory!");
}

TEST_F(SafetyTest, AcrossFileSystemsAMoveKeepsASourceChangedAfterItsCopy)
{
    if (other_file_system().empty())
        GTEST_SKIP() << "no second file system: /dev/shm is missing, not writable or on the same device";
    put("proj/a.txt", "a");
    put("proj/b.txt", "b");
    put("proj/z/c.txt", "c");
    put("other/proj/z/c.txt", "old");
    put("single.txt", "one");
    put("other/single.txt", "old one");
    HWND root = open_c();
    select(root, { "proj" });
    move_to("c:\\other");
    // While the question about z\c.txt is open (the files above it are copied first), another
    // program appends to a file already copied and saves another by writing a new file and
    // renaming it over.
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        std::ofstream(tree.drive_c() / "proj/a.txt", std::ios::app) << " and more";
        put("proj/b.new", "b saved again");
        host_rename(tree.drive_c() / "proj/b.new", tree.drive_c() / "proj/b.txt");
        tolvar::testing::press_button(dlg, IDD_REPLACE_ALL);
    });
    command(root, CMD_MOVE);
    EXPECT_EQ(text("proj/a.txt"), "a and more");
    EXPECT_EQ(text("proj/b.txt"), "b saved again");
    EXPECT_EQ(text("other/proj/z/c.txt"), "c");
    EXPECT_FALSE(exists("proj/z/c.txt"));
    EXPECT_EQ(last_box().text, "Error removing source directory!");

    // A single file changed under its question stays too.
    select(root, { "single.txt" });
    move_to("c:\\other");
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        std::ofstream(tree.drive_c() / "single.txt", std::ios::app) << " more";
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    command(root, CMD_MOVE);
    EXPECT_EQ(text("single.txt"), "one more");
    EXPECT_EQ(last_box().text, "Error removing original file!");
}

TEST_F(SafetyTest, LeftoversOfAKilledCopyGoAtTheNextUseOfTheirDirectory)
{
    // A killed copy's temporary, and one a running copy still holds (locked).
    put("work/.tolvar-copy-k1ll3d", "half a file");
    put("work/.tolvar-copy-runnin", "being written");
    put("work/a.txt", "a");
    int held = ::open((tree.drive_c() / "work/.tolvar-copy-runnin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    HWND work = folder("work");
    EXPECT_EQ(names(work), ".. a.txt") << "a temporary is never shown";
    EXPECT_FALSE(exists("work/.tolvar-copy-k1ll3d"));
    EXPECT_TRUE(exists("work/.tolvar-copy-runnin"));
    ::close(held);

    // A folder that holds only a leftover is deleted without a word.
    put("only/.tolvar-copy-0ld0ne", "left behind");
    EXPECT_EQ(DirDelete("c:\\only"), 0);
    EXPECT_FALSE(exists("only"));
}

TEST_F(SafetyTest, AnItemWhosePathWouldPassTheLimitIsRefusedNeverItsDirectory)
{
    // A directory 119 characters long as DOS spells it, with a subdirectory inside.
    std::string deep = "c:", host;
    while (deep.size() < 118) {
        deep += "\\abcdefgh";
        host += "/abcdefgh";
    }
    put(host.substr(1) + "/subdirname/in.txt", "kept");
    put("x/placeholder.txt", "p");
    HWND root = open_c();
    LONG n = index_of(root, "x");
    ASSERT_GE(n, 0);
    // Its icon as a window of that directory would hold it.
    with_record(root, [&](LPWindowMem lpWin) {
        HGLOBAL hIcon = GetIconHandle(lpWin, n);
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        std::string dir = deep + "\\";
        ASSERT_LT(dir.size(), sizeof(lpIcon->Path));
        strcpy(lpIcon->Path, dir.c_str());
        strcpy(lpIcon->Name, "subdirname");
        GlobalUnlock(hIcon);
    });
    select(root, { "subdirname" });
    answers->box("Warning!", "OK to delete selected file/directory?", IDYES);
    command(root, CMD_DELETE);
    EXPECT_EQ(last_box().text, "Path too long!");
    EXPECT_EQ(text(host.substr(1) + "/subdirname/in.txt"), "kept");
}

TEST_F(SafetyTest, CancelInTheReplaceQuestionEndsTheWholeTreeCopy)
{
    for (const char* level : { "a", "b", "c" }) {
        put(std::string("tree/") + level + "/x.txt", "new");
        put(std::string("out/tree/") + level + "/x.txt", "old");
    }
    HWND root = open_c();
    struct {
        const char* how;
        std::function<void(HWND)> answer;
    } ways[] = {
        { "the Cancel button", [](HWND dlg) { tolvar::testing::press_button(dlg, IDCANCEL); } },
        { "Escape", [](HWND) {
             tolvar::user::inject_key(VK_ESCAPE, true);
             tolvar::user::inject_key(VK_ESCAPE, false);
         } },
    };
    int asked = 0, now = 0;
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        ++asked;
        ways[now].answer(dlg);
    }, answerers::always);
    for (const auto& way : ways) {
        asked = 0;
        select(root, { "tree" });
        copy_to("c:\\out");
        command(root, CMD_COPY);
        EXPECT_EQ(asked, 1) << way.how << ": the copy went on after Cancel";
        int replaced = 0;
        for (const char* level : { "a", "b", "c" })
            replaced += text(std::string("out/tree/") + level + "/x.txt") == "new";
        EXPECT_EQ(replaced, 0) << way.how;
        EXPECT_EQ(leftovers(), 0);
        ++now;
    }
}

TEST_F(SafetyTest, CtrlAtTheReleaseDecidesNotOneLeftOverFromAQuestion)
{
    put("left/a.txt", "a");
    put("left/b.txt", "b");
    put("right/a.txt", "old");
    HWND root = open_c();
    HWND left = open(root, "left"), right = open(root, "right");
    MoveWindow(left, 10, 10, 300, 220, TRUE);
    MoveWindow(right, 330, 10, 300, 220, TRUE);
    ASSERT_TRUE(pump());
    // A Ctrl-drag whose replace question takes the Ctrl key's release.
    int step = 0;
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        if (step++ == 0)
            desk->key_up(VK_CONTROL);
        else
            tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    }, 2);
    POINT from = on_icon(left, index_of(left, "a.txt")), to = screen(right, 200, 170);
    desk->key_down(VK_CONTROL);
    desk->drag(from.x, from.y, to.x, to.y);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(text("right/a.txt"), "a");
    EXPECT_TRUE(exists("left/a.txt")) << "copied with Ctrl";
    // The next plain drag moves.
    from = on_icon(left, index_of(left, "b.txt"));
    desk->drag(from.x, from.y, to.x, to.y);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(text("right/b.txt"), "b");
    EXPECT_FALSE(exists("left/b.txt")) << "a plain drag moves";
}

TEST_F(SafetyTest, OwnOperationsShowAtOnceWithoutWaitingForTheTimer)
{
    // The file-change hook, as start-up installs it.
    FreeChangeList();
    FileChangeCount = LastChangeCount = DoneChangeCount = 0;
    InstallFileCdr(FILECDRPROC);
    struct PutBack {
        ~PutBack() { PutBackPrev(); }
    } put_back;
    put("left/a.txt", "a");
    put("left/b.txt", "b");
    dir("right");
    HWND root = open_c();
    HWND left = open(root, "left"), right = open(root, "right");
    MoveWindow(left, 10, 10, 300, 220, TRUE);
    MoveWindow(right, 330, 10, 300, 220, TRUE);
    ASSERT_TRUE(pump());
    // A drag from one window to the other: both show it when the drop has been handled, with
    // no tick of the refresh's timer in between.
    POINT from = on_icon(left, index_of(left, "a.txt")), to = screen(right, 200, 170);
    desk->drag(from.x, from.y, to.x, to.y);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(names(left), ".. b.txt");
    EXPECT_EQ(names(right), ".. a.txt");
    // A delete too.
    select(left, { "b.txt" });
    answers->box("Warning!", "OK to delete selected file/directory?", IDYES);
    command(left, CMD_DELETE);
    EXPECT_EQ(names(left), "..");
}

TEST_F(SafetyTest, ADirectorySwappedForALinkUnderAQuestionIsNeverWalkedByACopy)
{
    put("victim/private.txt", "not yours");
    put("proj/c.txt", "new");
    put("proj/sub/s.txt", "sub");
    put("out/proj/c.txt", "old");
    HWND root = open_c();
    select(root, { "proj" });
    copy_to("c:\\out");
    // The files of a level are copied before its subdirectories are entered: while the question
    // about c.txt is open, another program puts a link to another directory in sub's place.
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        host_rename(tree.drive_c() / "proj/sub", tree.drive_c() / "away");
        fs::create_directory_symlink(tree.drive_c() / "victim", tree.drive_c() / "proj/sub");
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    command(root, CMD_COPY);
    EXPECT_EQ(text("out/proj/c.txt"), "new");
    EXPECT_FALSE(exists("out/proj/sub/private.txt")) << "the copy went through the link";
    EXPECT_EQ(text("victim/private.txt"), "not yours");
}
