// The refresh of folder windows after file changes, on the headless desktop with real files:
// changes by the program itself (its own DOS calls) and by other programs (host calls seen by
// the DOS services' watcher), the debounce of one tick, the marks of one run, the change number
// past 16 bits, the walk of the change list, and the waits while something holds the refresh.
#include "../windows/folder_fixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "dos/polling.h"
#include "dos/watcher.h"
#include "kernel/failure_injection.h"
#include "kernel/kernel.h"
#include "kernel/program_time.h"
#include "user/event_loop.h"

#include "changes/changes.h"
#include "looks/looks.h"

#include <dir.h>
#include <dos.h>

namespace {

using namespace folder_test;

// Messages that the refresh posts outside the folder windows: to the system's file manager
// and to the Trashcan.
int frame_refreshes, trash_paints;

LRESULT CALLBACK counting_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    char name[32] = "";
    GetClassName(hWnd, name, sizeof name);
    std::string cls = name;
    if (cls == "WFS_Frame" && message == WM_COMMAND && GET_WM_COMMAND_ID(wParam, lParam) == 1003)
        ++frame_refreshes;
    if (cls == "TLTrash" && message == WM_PAINT) {
        ++trash_paints;
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

class Refresh : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        FreeChangeList();
        FileChangeCount = LastChangeCount = DoneChangeCount = 0;
        tolvar::dos::forget_shown_directories();
        tolvar::dos::set_remote_watches(true);
        InstallFileCdr(FILECDRPROC);
        frame_refreshes = trash_paints = 0;
    }
    void TearDown() override
    {
        PutBackPrev();
        for (HWND w : others)
            DestroyWindow(w);
        tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_lock, 0);
        tolvar::dos::forget_shown_directories();
        tolvar::dos::set_remote_watches(true);
        // The tree goes when the test ends: its watches must not report that to the next one.
        tolvar::dos::drop_all_watches();
        FolderTest::TearDown();
    }

    // A hidden top-level window of a class of its own, as another program would have one.
    void other_window(const char* cls, const char* title)
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = counting_proc;
        wc.hInstance = program_instance;
        wc.lpszClassName = cls;
        RegisterClass(&wc);
        others.push_back(CreateWindow(cls, title, WS_POPUP, 0, 0, 10, 10, 0, 0, program_instance, nullptr));
    }

    // c:\temp with b.txt and d.txt, opened from c:; gives the window of c:\temp.
    HWND temp_window()
    {
        file("temp/b.txt");
        file("temp/d.txt");
        root = open_c();
        HWND temp = open(root, "temp");
        settle();
        return temp;
    }

    // Lets whatever opening windows reported be refreshed, and starts the counts afresh.
    void settle()
    {
        outside();
        EXPECT_TRUE(desk->advance(3000)) << desk->failure();
        frame_refreshes = trash_paints = 0;
    }

    // What the message loop does when the DOS services' descriptor is readable.
    void outside() { tolvar::user::wait_outside(20); }

    bool ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            if (!desk->advance(1000))
                return false;
        return true;
    }

    void select(HWND hWnd, const std::string& name)
    {
        LONG n = index_of(hWnd, name);
        ASSERT_GE(n, 0) << name;
        with_record(hWnd, [&](LPWindowMem lpWin) { SelectIcon(lpWin, n, SEL_ADD); });
    }

    HWND root = 0;
    std::vector<HWND> others;
};

TEST_F(Refresh, AnotherProgramsFileShowsInItsSortedPlaceAtTheSecondTick)
{
    other_window("WFS_Frame", "File Manager");
    other_window("TLTrash", "Trash");
    HWND temp = temp_window();
    std::string root_before = names(root);

    file("temp/c.txt");
    outside();
    EXPECT_GT(FileChangeCount, DoneChangeCount) << "the watcher reported the creation";
    ASSERT_TRUE(desk->advance(1000)) << desk->failure();
    ASSERT_TRUE(desk->advance(1000)) << desk->failure();
    EXPECT_EQ(names(temp), ".. b.txt c.txt d.txt");
    EXPECT_EQ(record(temp).IconCount, 4);
    EXPECT_EQ(names(root), root_before) << "a window on another directory is not touched";
    EXPECT_EQ(frame_refreshes, 1);
    EXPECT_EQ(trash_paints, 1);
    EXPECT_EQ(hFirstPath, 0u);
    EXPECT_EQ(hPrevPath, 0u);
}

TEST_F(Refresh, TenChangesOverThreeSecondsGiveOneRefresh)
{
    other_window("WFS_Frame", "File Manager");
    HWND temp = temp_window();
    for (int i = 0; i < 10; ++i) {
        file("temp/n" + std::to_string(i) + ".txt");
        ASSERT_EQ(FILECDRPROC(0x3C00, ("c:\\temp\\n" + std::to_string(i) + ".txt").c_str()) != 0, true);
        ASSERT_TRUE(desk->advance(300)) << desk->failure();
        EXPECT_EQ(frame_refreshes, 0) << "no refresh while changes come in, change " << i;
    }
    ASSERT_TRUE(desk->advance(2100)) << desk->failure();
    EXPECT_EQ(frame_refreshes, 1);
    EXPECT_EQ(record(temp).IconCount, 13);
    ASSERT_TRUE(ticks(3));
    EXPECT_EQ(frame_refreshes, 1) << "nothing new, no second refresh";
}

TEST_F(Refresh, TwoCreationsOfOneFileAddOneIconAndOtherCaseStillMatches)
{
    HWND temp = temp_window();
    file("temp/new.txt");
    FILECDRPROC(0x3C00, "C:\\TEMP\\NEW.TXT");
    FILECDRPROC(0x3C00, "c:\\temp\\new.txt");
    FILECDRPROC(0x6C00, "c:\\temp\\new.txt");
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. b.txt d.txt new.txt");
    EXPECT_EQ(record(temp).IconCount, 4);
}

TEST_F(Refresh, ADeletionRemovesTheIconItsSelectionAndItsIconChoice)
{
    write_profile("[c:\\temp\\b.txt]\nIconName=c:\\windows\\x.ico\nIconNum=0\n"
                  "[c:\\temp\\d.txt]\nIconName=c:\\windows\\y.ico\nIconNum=0\n");
    HWND temp = temp_window();
    select(temp, "d.txt");
    ASSERT_EQ(unlink((tree.drive_c() / "temp/b.txt").c_str()), 0);
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. d.txt");
    EXPECT_EQ(selection(temp), "") << "positions moved: the selection is cleared";
    char value[64];
    GetPrivateProfileString("c:\\temp\\b.txt", "IconName", "none", value, sizeof value, PROFILE);
    EXPECT_STREQ(value, "none") << "the deleted item's section is gone";
    GetPrivateProfileString("c:\\temp\\d.txt", "IconName", "none", value, sizeof value, PROFILE);
    EXPECT_STREQ(value, "c:\\windows\\y.ico") << "another item's section stays";
}

TEST_F(Refresh, TheStatusBarTellsTheNewTotals)
{
    HWND temp = temp_window();
    ASSERT_TRUE(hStatusBar);
    ASSERT_EQ(GetParent(hStatusBar), temp);
    EXPECT_NE(std::string(StatusBarText).find(" bytes in 2 files and 1 dirs"), std::string::npos) << StatusBarText;
    ASSERT_EQ(unlink((tree.drive_c() / "temp/b.txt").c_str()), 0);
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_NE(std::string(StatusBarText).find(" bytes in 1 files and 1 dirs"), std::string::npos) << StatusBarText;
}

TEST_F(Refresh, AnAddedItemClearsTheSelection)
{
    HWND temp = temp_window();
    select(temp, "d.txt");
    ASSERT_EQ(selection(temp), std::to_string(index_of(temp, "d.txt")));
    file("temp/a.txt");
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. a.txt b.txt d.txt");
    EXPECT_EQ(selection(temp), "") << "d.txt moved: its old position names b.txt now";
}

// A burst of outside changes that outnumbers a share of a window's icons (300 new files and two
// deletions in a folder of 400): the window reads its folder once, with every item in its sorted
// place, the scroll position and the selection of the items still there kept, and the icon
// choice of a deleted item gone with it.
TEST_F(Refresh, ABurstReadsTheFolderOnceKeepingScrollAndSelection)
{
    char name[32];
    for (int i = 0; i < 400; ++i) {
        std::snprintf(name, sizeof name, "temp/f%03d.txt", i);
        file(name);
    }
    write_profile("[c:\\temp\\f001.txt]\nIconName=c:\\windows\\x.ico\nIconNum=0\n");
    root = open_c();
    HWND temp = open(root, "temp");
    settle();
    select(temp, "f002.txt");
    select(temp, "f005.txt");
    select(temp, "f006.txt");
    select(temp, "f390.txt");
    with_record(temp, [](LPWindowMem lpWin) {
        lpWin->ScrollPos = 3;
        UpdateScrollBar(lpWin);
    });
    ASSERT_EQ(record(temp).ScrollPos, 3) << "the folder is taller than its window";

    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof name, "temp/g%03d.txt", i);
        file(name);
        if (i % 100 == 99)
            outside();
    }
    ASSERT_EQ(unlink((tree.drive_c() / "temp/f001.txt").c_str()), 0);
    ASSERT_EQ(unlink((tree.drive_c() / "temp/f002.txt").c_str()), 0);
    outside();
    ASSERT_TRUE(ticks(2));

    std::string expected = "..";
    for (int i = 0; i < 400; ++i) {
        std::snprintf(name, sizeof name, " f%03d.txt", i);
        if (i != 1 && i != 2)
            expected += name;
    }
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof name, " g%03d.txt", i);
        expected += name;
    }
    EXPECT_EQ(names(temp), expected);
    EXPECT_EQ(record(temp).IconCount, 699);
    // In its old order: the newest first.
    EXPECT_EQ(selection(temp), std::to_string(index_of(temp, "f390.txt")) + " " +
                                   std::to_string(index_of(temp, "f006.txt")) + " " +
                                   std::to_string(index_of(temp, "f005.txt")));
    EXPECT_EQ(record(temp).ScrollPos, 3);
    char value[64];
    GetPrivateProfileString("c:\\temp\\f001.txt", "IconName", "none", value, sizeof value, PROFILE);
    EXPECT_STREQ(value, "none") << "the deleted item's section is gone";
}

TEST_F(Refresh, ARenameReadsTheWholeFolderAgain)
{
    HWND temp = temp_window();
    select(temp, "d.txt");
    // A file that no report names: only reading the folder again can show it.
    tolvar::dos::drop_all_watches();
    file("temp/quiet.txt");
    FILECDRPROC(0x5600, "c:\\temp\\b.txt");
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. b.txt d.txt quiet.txt");
    EXPECT_EQ(selection(temp), "");

    // Another program's rename: the old name's window reads again, the new name is there.
    ASSERT_EQ(::renameat(AT_FDCWD, (tree.drive_c() / "temp/d.txt").c_str(), AT_FDCWD, (tree.drive_c() / "temp/e.txt").c_str()), 0);
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. b.txt e.txt quiet.txt");
}

TEST_F(Refresh, HiddenRemovesTheIconAndVisibleAgainDoesNotBringItBack)
{
    HWND temp = temp_window();
    ASSERT_EQ(ShowHidden, 0);
    ASSERT_EQ(_dos_setfileattr("c:\\temp\\b.txt", FA_HIDDEN), 0u);
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. d.txt");
    ASSERT_EQ(_dos_setfileattr("c:\\temp\\b.txt", 0), 0u);
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. d.txt") << "until the folder is read again";

    // Another program sets the hidden bit in DOS's extended attribute.
    const char hidden[] = "0x2";
    ASSERT_EQ(setxattr((tree.drive_c() / "temp/d.txt").c_str(), "user.DOSATTRIB", hidden, 3, 0), 0);
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), "..");
    // chmod of a listed file changes nothing that is shown.
    file("temp/f.txt");
    outside();
    ASSERT_TRUE(ticks(2));
    ASSERT_EQ(chmod((tree.drive_c() / "temp/f.txt").c_str(), 0444), 0);
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. f.txt");
}

TEST_F(Refresh, TheMarksLastForTheRunAndOnlyFromWhereTheyAreSet)
{
    file("other/x.txt");
    file("other/y.txt");
    HWND temp = temp_window();
    HWND other = open(root, "other");
    settle();
    struct { const char* what; std::vector<std::pair<WORD, const char*>> changes; const char* other_selection; } cases[] = {
        { "other first, then a deletion in temp",
          { { 0x5701, "c:\\other\\y.txt" }, { 0x4100, "c:\\temp\\zz.txt" } }, "kept" },
        { "a deletion in temp, then other",
          { { 0x4100, "c:\\temp\\zz.txt" }, { 0x5701, "c:\\other\\y.txt" } }, "cleared" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file("temp/zz.txt");
        FILECDRPROC(0x3C00, "c:\\temp\\zz.txt");
        ASSERT_TRUE(ticks(2));
        ASSERT_EQ(names(temp), ".. b.txt d.txt zz.txt");
        select(temp, "d.txt");
        select(other, "y.txt");
        unlink((tree.drive_c() / "temp/zz.txt").c_str());
        for (const auto& [action, path] : c.changes)
            FILECDRPROC(action, path);
        ASSERT_TRUE(ticks(2));
        EXPECT_EQ(selection(temp), "");
        EXPECT_EQ(selection(other).empty() ? "cleared" : "kept", std::string(c.other_selection));
        with_record(other, [](LPWindowMem lpWin) { RemAllSelIcons(lpWin); });
    }
}

TEST_F(Refresh, AFileInAnEmptyRootIsItsOnlyIcon)
{
    fs::path empty = tree.root() / "empty";
    fs::create_directories(empty);
    ASSERT_TRUE(tolvar::dos::add_drive('e', empty.string(), tolvar::dos::drive_kind::fixed));
    HWND e = open(drive_window(), "e:");
    settle();
    ASSERT_EQ(record(e).IconCount, 0);
    std::ofstream(empty / "first.txt") << "x";
    outside();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(e), "first.txt");
}

TEST_F(Refresh, TheChangeNumberGoesPastSixteenBitsAndUnrecordedChangesStillRefresh)
{
    other_window("WFS_Frame", "File Manager");
    other_window("TLTrash", "Trash");
    temp_window();
    // 40,000 changes with paths too long to record, the burst going on across two ticks.
    std::string too_long = "c:\\temp\\" + std::string(130, 'x');
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < 20000; ++i)
            FILECDRPROC(0x3C00, too_long.c_str());
        ASSERT_TRUE(desk->advance(1000)) << desk->failure();
        EXPECT_EQ(frame_refreshes, 0) << "the burst goes on";
    }
    EXPECT_EQ(hFirstPath, 0u) << "nothing recorded";
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(frame_refreshes, 1);
    EXPECT_EQ(trash_paints, 1);
    EXPECT_GE(FileChangeCount, 40000u);
    EXPECT_EQ(DoneChangeCount, FileChangeCount);
}

TEST_F(Refresh, TheRunsOwnProfileWritesAreHandledInTheSameRun)
{
    write_profile("[c:\\temp\\b.txt]\nIconName=c:\\windows\\x.ico\nIconNum=0\n");
    HWND temp = temp_window();
    HWND windows = open(root, "windows");
    settle();
    LONG before = icon(windows, index_of(windows, "tolvar.ini")).Size;
    other_window("WFS_Frame", "File Manager");
    ASSERT_EQ(remove("c:\\temp\\b.txt"), 0);
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. d.txt");
    LONG after = icon(windows, index_of(windows, "tolvar.ini")).Size;
    EXPECT_LT(after, before) << "the section's removal was reported and handled in the run";
    EXPECT_EQ(after, (LONG)fs::file_size(tree.windows() / "tolvar.ini"));
    ASSERT_TRUE(ticks(3));
    EXPECT_EQ(frame_refreshes, 1) << "nothing was left for another run";
}

TEST_F(Refresh, ARecordThatCannotBeLockedIsFreedAndTheRunGoesOn)
{
    HWND temp = temp_window();
    std::vector<HGLOBAL> records;
    for (const char* name : { "a.txt", "c.txt", "e.txt" }) {
        file(std::string("temp/") + name);
        records.push_back(FILECDRPROC(0x3C00, (std::string("c:\\temp\\") + name).c_str()));
    }
    int windows = 0;
    for (HGLOBAL h = hFirstWin; h; ++windows) {
        auto* w = static_cast<LPWindowMem>(GlobalLock(h));
        HGLOBAL next = w->hNextWin;
        GlobalUnlock(h);
        h = next;
    }
    // The run locks each window record once, then the first change record: that lock fails.
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_lock, windows + 1);
    EXPECT_EQ(UpdateTLWindows(hFirstPath), -1);
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_lock, 0);
    EXPECT_EQ(names(temp), ".. b.txt c.txt d.txt e.txt") << "the later changes were handled";
    EXPECT_EQ(hFirstPath, 0u);
    EXPECT_EQ(hPrevPath, 0u);
    for (HGLOBAL h : records)
        EXPECT_EQ(GlobalSize(h), 0u) << "every record was freed";
}

TEST_F(Refresh, TheRefreshWaitsForADrag)
{
    HWND temp = temp_window();
    POINT at = on_icon(temp, index_of(temp, "d.txt"));
    desk->press(mouse_button::left, at.x, at.y);
    desk->move(at.x + 10, at.y + 5);
    desk->move(at.x + 20, at.y + 10);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_EQ(MoveIcon, 1);
    file("temp/c.txt");
    outside();
    ASSERT_TRUE(ticks(3));
    EXPECT_EQ(names(temp), ".. b.txt d.txt") << "not while icons are dragged";
    desk->release(mouse_button::left, at.x + 20, at.y + 10);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. b.txt c.txt d.txt");
}

TEST_F(Refresh, TheRefreshWaitsForAQuestion)
{
    HWND temp = temp_window();
    std::string during;
    answers->by_steps("Question");
    desk->when_waiting([&] {
        file("temp/c.txt");
        FILECDRPROC(0x3C00, "c:\\temp\\c.txt");
        tolvar::kernel::advance_program_time(1000);
    });
    desk->when_waiting([&] { tolvar::kernel::advance_program_time(1000); });
    desk->when_waiting([&] { tolvar::kernel::advance_program_time(1000); });
    desk->when_waiting([&] {
        during = names(temp);
        desk->key(VK_RETURN);
    });
    ShowMessage("Go on?", "Question", MB_YESNO);
    EXPECT_EQ(during, ".. b.txt d.txt") << "not while the question is open";
    ASSERT_TRUE(ticks(2));
    EXPECT_EQ(names(temp), ".. b.txt c.txt d.txt");
}

TEST_F(Refresh, ARemoteDrivesFoldersArePolled)
{
    fs::path share = tree.root() / "share";
    fs::create_directories(share / "data");
    std::ofstream(share / "data/a.txt") << "x";
    ASSERT_TRUE(tolvar::dos::add_drive('r', share.string(), tolvar::dos::drive_kind::remote));
    tolvar::dos::set_remote_watches(false);   // as if every change came from another machine
    HWND r = open(drive_window(), "r:");
    HWND data = open(r, "data");
    settle();
    ASSERT_EQ(names(data), ".. a.txt");
    DWORD count = FileChangeCount;
    std::ofstream(share / "data/b.txt") << "x";
    outside();
    ASSERT_TRUE(ticks(6));
    EXPECT_EQ(names(data), ".. a.txt b.txt");
    EXPECT_EQ(FileChangeCount, count) << "no watch reported it: the poll found it";
}

// Another program that writes to a file of the folder every 250 ms never lets the changes
// pause for a tick: a file it made meanwhile is shown at the latest 5 seconds after it came,
// and again later ones while the writing goes on.
TEST_F(Refresh, AFolderWithSteadyActivityIsRefreshedWithinFiveSeconds)
{
    HWND temp = temp_window();
    fs::path dir = tree.drive_c() / "temp";
    auto append = [&] {
        std::ofstream log(dir / "b.txt", std::ios::app);
        log << "another line\n";
    };
    auto shown_within = [&](const std::string& name, int limit_ms) {
        for (int t = 0; t <= 8000; t += 250) {
            if (names(temp).find(name) != std::string::npos)
                return t <= limit_ms;
            append();
            outside();
            EXPECT_TRUE(desk->advance(250)) << desk->failure();
        }
        return false;
    };
    append();
    outside();
    EXPECT_TRUE(desk->advance(250));
    std::ofstream(dir / "new.txt") << "x";
    EXPECT_TRUE(shown_within("new.txt", 5000)) << names(temp);
    std::ofstream(dir / "later.txt") << "x";
    EXPECT_TRUE(shown_within("later.txt", 5000)) << names(temp);
}

// Windows of folders that another program deleted or renamed close at the refresh, also those
// of folders inside them and one whose watch went with its folder; a folder made again under
// its name keeps its window.
TEST_F(Refresh, WindowsOfFoldersDeletedOrRenamedByAnotherProgramClose)
{
    file("temp/gone/deeper/x.txt");
    file("temp/moved/y.txt");
    file("temp/again/z.txt");
    file("alone/by/itself.txt");
    root = open_c();
    HWND temp = open(root, "temp");
    HWND gone = open(temp, "gone");
    HWND deeper = open(gone, "deeper");
    HWND moved = open(temp, "moved");
    HWND again = open(temp, "again");
    HWND alone = open(root, "alone");
    HWND by = open(alone, "by");
    SendMessage(alone, WM_CLOSE, 0, 0);   // "by" alone watches its folder now
    settle();
    ASSERT_TRUE(IsWindow(deeper) && IsWindow(moved) && IsWindow(by));
    fs::path c = tree.drive_c();
    fs::remove_all(c / "temp/gone");
    ASSERT_EQ(::renameat(AT_FDCWD, (c / "temp/moved").c_str(), AT_FDCWD, (c / "temp/renamed").c_str()), 0);
    fs::remove_all(c / "temp/again");
    fs::create_directories(c / "temp/again");
    fs::remove_all(c / "alone/by");
    outside();
    ASSERT_TRUE(ticks(3));
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(IsWindow(deeper));
    EXPECT_FALSE(IsWindow(moved));
    EXPECT_FALSE(IsWindow(by));
    EXPECT_TRUE(IsWindow(again));
    EXPECT_EQ(names(again), "..");
    EXPECT_TRUE(IsWindow(temp));
    EXPECT_EQ(names(temp), ".. again renamed");
    EXPECT_EQ(box_count(), 0u);
}

// A change made right after the window read its folder, before the first poll, still shows.
TEST_F(Refresh, APolledFolderShowsAChangeMadeBeforeItsFirstPoll)
{
    fs::path share = tree.root() / "share";
    fs::create_directories(share / "data");
    std::ofstream(share / "data/a.txt") << "x";
    ASSERT_TRUE(tolvar::dos::add_drive('r', share.string(), tolvar::dos::drive_kind::remote));
    tolvar::dos::set_remote_watches(false);
    HWND r = open(drive_window(), "r:");
    settle();
    HWND data = open(r, "data");
    ASSERT_EQ(names(data), ".. a.txt");
    std::ofstream(share / "data/b.txt") << "x";
    ASSERT_TRUE(ticks(7));
    EXPECT_EQ(names(data), ".. a.txt b.txt");
}

TEST_F(Refresh, AnOverflowingQueueMakesEveryShownFolderReadAgain)
{
    file("busy/keep.txt");
    file("quiet/q.txt");
    fs::path empty = tree.root() / "empty";
    fs::create_directories(empty);
    ASSERT_TRUE(tolvar::dos::add_drive('e', empty.string(), tolvar::dos::drive_kind::fixed));
    HWND e = open(drive_window(), "e:");
    root = open_c();
    HWND busy = open(root, "busy");
    HWND quiet = open(root, "quiet");
    settle();
    std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
    int limit = 16384;
    limit_file >> limit;
    ASSERT_LE(limit, 1 << 17) << "too many events to overflow the queue in a test";
    fs::path dir = tree.drive_c() / "busy";
    for (int i = 0; i <= limit / 2 + 10; ++i)
        ASSERT_EQ(mknod((dir / ("f" + std::to_string(i))).c_str(), S_IFREG | 0644, 0), 0);
    for (int i = 0; i <= limit / 2 + 10; ++i)
        unlink((dir / ("f" + std::to_string(i))).c_str());
    file("quiet/late.txt");   // its event is lost with the rest
    std::ofstream(empty / "late.txt") << "x";   // and so is this one, in an empty root
    outside();
    ASSERT_TRUE(ticks(3));
    EXPECT_EQ(names(quiet), ".. late.txt q.txt");
    EXPECT_EQ(names(e), "late.txt");
    EXPECT_EQ(names(busy), ".. keep.txt");
}

} // namespace

namespace {

HGLOBAL CALLBACK earlier_owner(WORD, LPCSTR) { return 0; }

TEST_F(Refresh, StartUpTakesTheSlotAndClosingTheDriveWindowGivesItBack)
{
    PutBackPrev();
    auto* block = reinterpret_cast<unsigned char*>(GetProcAddress(GetModuleHandle("KERNEL"), "THHOOK"));
    auto slot = [&] {
        std::pair<FILECHANGEPROC, HTASK> s;
        std::memcpy(&s.first, block + 254, sizeof s.first);
        std::memcpy(&s.second, block + 254 + sizeof s.first, sizeof s.second);
        return s;
    };
    FILECHANGEPROC earlier = earlier_owner;
    HTASK earlier_task = tolvar::kernel::start_task();
    std::memcpy(block + 254, &earlier, sizeof earlier);
    std::memcpy(block + 254 + sizeof earlier, &earlier_task, sizeof earlier_task);

    std::pair<FILECHANGEPROC, HTASK> during {};
    desk->when_waiting([&] {
        during = slot();
        PostMessage(TLWnd, WM_CLOSE, 0, 0);
    });
    char empty[] = "";
    EXPECT_EQ(WINMAIN(program_instance, 0, empty, SW_SHOWNORMAL), 0);
    EXPECT_EQ(during.first, &FILECDRPROC);
    EXPECT_EQ(during.second, GetCurrentTask());
    EXPECT_EQ(slot().first, &earlier_owner) << "given back at the end";
    EXPECT_EQ(slot().second, earlier_task);
    tolvar::kernel::end_task(earlier_task);
    std::memset(block + 254, 0, sizeof(FILECHANGEPROC) + sizeof(HTASK));
    TLWnd = 0;
    LoadImages(program_instance);
}

} // namespace
