// Opening windows: the drive window with its drive images and timer, folder windows with their
// placement and saved sections, the window list, saving and forgetting a window's place.
#include "folder_fixture.h"

#include <cstring>

#include "kernel/failure_injection.h"
#include "resources/ids.h"

using namespace folder_test;
using tolvar::kernel::failure_point;
using tolvar::kernel::fail_nth_call;

namespace {

class Opening : public FolderTest {
protected:
    RECT rect(HWND hWnd)
    {
        RECT r{};
        GetWindowRect(hWnd, &r);
        return r;
    }
    std::string value(const char* section, const char* key)
    {
        char buffer[64];
        GetPrivateProfileString(section, key, "(none)", buffer, sizeof buffer, PROFILE);
        return buffer;
    }
    // The records of the window list, oldest first, as their paths.
    std::string window_list()
    {
        std::string out;
        for (HGLOBAL h = hFirstWin; h;) {
            auto* w = static_cast<LPWindowMem>(GlobalLock(h));
            out += (out.empty() ? "" : "|") + std::string(w->Path);
            HGLOBAL next = w->hNextWin;
            GlobalUnlock(h);
            h = next;
        }
        return out;
    }
};

} // namespace

TEST_F(Opening, DriveWindowShowsEachDriveByItsKind)
{
    fs::path extra = tree.root() / "extra";
    fs::create_directories(extra);
    using tolvar::dos::drive_kind;
    ASSERT_TRUE(tolvar::dos::add_drive('a', extra.string(), drive_kind::removable));
    ASSERT_TRUE(tolvar::dos::add_drive('e', extra.string(), drive_kind::cdrom));
    ASSERT_TRUE(tolvar::dos::add_drive('n', extra.string(), drive_kind::remote, "\\\\server\\share"));
    ASSERT_TRUE(tolvar::dos::add_drive('q', extra.string(), drive_kind::remote, "\\\\" + std::string(200, 's')));

    HWND hWnd = drive_window();
    ASSERT_NE(hWnd, 0u);
    EXPECT_EQ(names(hWnd), "a: c: e: n: q:") << "drive order A to Z";
    WindowMem w = record(hWnd);
    EXPECT_EQ(w.IconCount, 5);
    EXPECT_EQ(w.Type, WIN_DISK);
    EXPECT_STREQ(w.Path, "Tolvar");
    EXPECT_EQ(hFirstWin, (HGLOBAL)GetWindowLong(hWnd, 0)) << "the drive window heads the list";

    struct {
        LONG n;
        HICON* image;
        const char* context;
    } cases[] = {
        { 0, &Floppy_Img, "removable" },
        { 1, &HD_Img, "fixed" },
        { 2, &CD_Img, "CD-ROM" },
        { 3, &Network_Img, "remote" },
        { 4, &Network_Img, "remote, connection name longer than the buffer" },
    };
    for (const auto& c : cases) {
        IconRecord r = icon(hWnd, c.n);
        EXPECT_EQ(r.hIcon, *c.image) << c.context;
        EXPECT_EQ(r.Kind, KIND_CONTAINER) << c.context;
        EXPECT_STREQ(r.Name, r.Path) << c.context;
        EXPECT_EQ(r.Date, 0) << c.context;
        EXPECT_EQ(r.Size, 0) << c.context;
        EXPECT_STREQ(r.IconFile, "") << c.context;
    }
    RECT r = rect(hWnd);
    EXPECT_EQ(r.left, 75);
    EXPECT_EQ(r.top, 75);
    EXPECT_EQ(r.right - r.left, 375);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_TRUE(IsWindowVisible(hWnd));

    // The shell items at the end of the system menu.
    HMENU system = GetSystemMenu(hWnd, FALSE);
    int count = GetMenuItemCount(system);
    ASSERT_GE(count, 5);
    const char* tail[] = { "-", "Go to DOS", "-", "Restart Windows", "Exit Windows" };
    UINT ids[] = { 0, 3, 0, 1, 2 };
    for (int i = 0; i < 5; i++) {
        char text[32] = "-";
        GetMenuString(system, count - 5 + i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(*text ? text : "-", tail[i]) << "item " << i;
        if (ids[i]) {
            EXPECT_EQ(GetMenuItemID(system, count - 5 + i), ids[i]) << tail[i];
        }
    }
}

TEST_F(Opening, DriveWindowFailures)
{
    fail_nth_call(failure_point::set_timer, 1);
    HWND hWnd = CreateDiskWindow(program_instance);
    fail_nth_call(failure_point::set_timer, 0);
    ASSERT_NE(hWnd, (HWND)-1) << "the drive window works without its timer";
    EXPECT_EQ(last_box().text, "Update timer could not be installed!");
    EXPECT_EQ(last_box().caption, "Timer");
    EXPECT_EQ(last_box().style, (UINT)MB_OK);
    TLWnd = hWnd;
    Cleanup();
    TLWnd = 0;

    fail_nth_call(failure_point::create_window, 1);
    EXPECT_EQ(CreateDiskWindow(program_instance), (HWND)-1);
    fail_nth_call(failure_point::create_window, 0);
    EXPECT_EQ(hFirstWin, 0u);

    // Memory for the record, then for the first drive's icon record.
    struct {
        unsigned nth;
        std::vector<std::string> texts;
    } cases[] = {
        { 1, { "Not enough memory to open window!", "Error initializing window!" } },
        { 2, { "Error allocating memory!" } },
    };
    for (const auto& c : cases) {
        size_t before = box_count();
        fail_nth_call(failure_point::global_alloc, c.nth);
        EXPECT_EQ(CreateDiskWindow(program_instance), (HWND)-1) << c.nth;
        fail_nth_call(failure_point::global_alloc, 0);
        ASSERT_EQ(box_count() - before, c.texts.size()) << c.nth;
        for (size_t i = 0; i < c.texts.size(); i++) {
            EXPECT_EQ(answers->boxes()[before + i].text, c.texts[i]);
            EXPECT_EQ(answers->boxes()[before + i].caption, "Error");
            EXPECT_EQ(answers->boxes()[before + i].style, (UINT)(MB_OK | MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(hFirstWin, 0u) << "nothing is left in the window list";
    }
}

TEST_F(Opening, FolderPathsFromDrivesDirectoriesAndParentEntries)
{
    file("dos/sub/deep/x.txt");
    HWND c = open_c();
    ASSERT_NE(c, 0u);
    EXPECT_STREQ(record(c).Path, "c:");
    HWND dos = open(c, "dos");
    EXPECT_STREQ(record(dos).Path, "c:\\dos");
    HWND sub = open(dos, "sub");
    HWND deep = open(sub, "deep");
    EXPECT_STREQ(record(deep).Path, "c:\\dos\\sub\\deep");

    EXPECT_EQ(open(deep, ".."), sub) << "the parent of a folder two levels down is open already";
    EXPECT_EQ(open(dos, ".."), c) << "the parent of c:\\dos is c:";
    EXPECT_EQ(window_list(), "Tolvar|c:|c:\\dos|c:\\dos\\sub|c:\\dos\\sub\\deep");
    EXPECT_EQ(GetTopWindow(0), c) << "an open folder is brought to the top";

    // FindTLWindow: exact, lower-case paths of folder windows only.
    EXPECT_EQ(FindTLWindow("c:\\dos"), dos);
    EXPECT_EQ(FindTLWindow("C:\\DOS"), 0u);
    EXPECT_EQ(FindTLWindow("Tolvar"), 0u) << "the drive window is no folder window";
}

TEST_F(Opening, PlacementCascadesFromFolderWindowsThatLeaveRoom)
{
    file("a/b/c/x.txt");
    HWND c = open_c();
    RECT r = rect(c);
    EXPECT_EQ(r.left, 132) << "from the drive window";
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 375);
    EXPECT_EQ(r.bottom - r.top, 310);

    MoveWindow(c, 10, 10, 375, 310, TRUE);
    ASSERT_TRUE(pump());
    HWND a = open(c, "a");
    EXPECT_EQ(rect(a).left, 35);
    EXPECT_EQ(rect(a).top, 35);

    // 640 - 375 - 25 = 240 is the last x that leaves room.
    struct {
        int x, y;
        int expect_x, expect_y;
    } cases[] = {
        { 240, 50, 265, 75 },
        { 241, 50, 132, 100 },
        { 50, 145, 75, 170 },
        { 50, 146, 132, 100 },
    };
    for (const auto& k : cases) {
        MoveWindow(a, k.x, k.y, 375, 310, TRUE);
        ASSERT_TRUE(pump());
        HWND b = open(a, "b");
        EXPECT_EQ(rect(b).left, k.expect_x) << "from " << k.x << "," << k.y;
        EXPECT_EQ(rect(b).top, k.expect_y) << "from " << k.x << "," << k.y;
        SendMessage(b, WM_CLOSE, 0, 0);
        ASSERT_TRUE(pump());
    }

    CloseParent = 1;
    MoveWindow(a, 10, 10, 375, 310, TRUE);
    ASSERT_TRUE(pump());
    HWND b = open(a, "b");
    EXPECT_EQ(rect(b).left, 132) << "with CloseParent the caller is about to close";
    EXPECT_EQ(rect(b).top, 100);
    CloseParent = 0;
}

TEST_F(Opening, SavedSectionsRestorePlaceSortAndMinimisedState)
{
    for (int age = 0; age < 3; age++)
        file("w" + std::to_string(age) + "/f" + std::to_string(age) + ".txt", 1, age);
    file("srt/old.txt", 1, 3);
    file("srt/new.txt", 1, 1);
    write_profile("[c:\\w0]\nX=600\nY=400\nWidth=200\nHeight=150\n"
                  "[c:\\w1]\nX=-9\nY=30\nWidth=200\nHeight=150\n"
                  "[c:\\w2]\nX=20\nY=30\nMinimized=yes\n"
                  "[c:\\srt]\nSort=dAte\n");
    HWND c = open_c();

    // Pulled back inside by the size the window had before the move.
    HWND w0 = open(c, "w0");
    RECT r = rect(w0);
    EXPECT_EQ(r.left, 640 - 375);
    EXPECT_EQ(r.top, 480 - 310);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 150);

    HWND w1 = open(c, "w1");
    EXPECT_EQ(rect(w1).left, 132 + 25) << "X of -9 restores neither place nor size";
    EXPECT_EQ(rect(w1).right - rect(w1).left, 375);

    HWND w2 = open(c, "w2");
    EXPECT_TRUE(IsIconic(w2)) << "Minimized=yes";
    EXPECT_FALSE(IsIconic(w1));

    HWND srt = open(c, "srt");
    EXPECT_EQ(record(srt).Sort, SORT_DATE);
    EXPECT_EQ(names(srt), ".. new.txt old.txt");
    EXPECT_EQ(record(c).Sort, SORT_NAME);
}

TEST_F(Opening, SaveWindowAndUnsaveWindow)
{
    file("s/x.txt");
    write_profile("[c:\\s]\nIconName=c:\\s\\x.txt\nIconNum=0\n");
    HWND c = open_c();
    HWND s = open(c, "s");
    MoveWindow(s, 40, 50, 300, 200, TRUE);
    ASSERT_TRUE(pump());
    with_record(s, [](LPWindowMem lpWin) {
        lpWin->Sort = SORT_EXT;
        SaveWindow(lpWin);
    });
    EXPECT_EQ(value("c:\\s", "Sort"), "Extension");
    EXPECT_EQ(value("c:\\s", "X"), "40");
    EXPECT_EQ(value("c:\\s", "Y"), "50");
    EXPECT_EQ(value("c:\\s", "Width"), "300");
    EXPECT_EQ(value("c:\\s", "Height"), "200");
    EXPECT_EQ(value("c:\\s", "Minimized"), "NO");

    // Minimised: the sort order and the state only; the place stays as it was.
    ShowWindow(s, SW_MINIMIZE);
    ASSERT_TRUE(pump());
    with_record(s, [](LPWindowMem lpWin) {
        lpWin->Sort = SORT_SIZE;
        SaveWindow(lpWin);
    });
    EXPECT_EQ(value("c:\\s", "Sort"), "Size");
    EXPECT_EQ(value("c:\\s", "Minimized"), "YES");
    EXPECT_EQ(value("c:\\s", "X"), "40");

    // Unsave keeps the icon choice that shares the section; without it the section goes.
    PostMessage(s, WM_COMMAND, CMD_UNSAVEWIN, 0);
    ASSERT_TRUE(pump());
    EXPECT_EQ(value("c:\\s", "X"), "(none)");
    EXPECT_EQ(value("c:\\s", "Sort"), "(none)");
    EXPECT_EQ(value("c:\\s", "IconName"), "c:\\s\\x.txt");
    PostMessage(c, WM_COMMAND, CMD_SAVEWINDOW, 0);
    ASSERT_TRUE(pump());
    EXPECT_EQ(value("c:", "Sort"), "Name");
    PostMessage(c, WM_COMMAND, CMD_UNSAVEWIN, 0);
    ASSERT_TRUE(pump());
    char keys[16] = "sentinel";
    GetPrivateProfileString("c:", NULL, "", keys, sizeof keys, PROFILE);
    EXPECT_EQ(keys[0], '\0') << "the section of c: is gone";
}

TEST_F(Opening, RefusalsAndTheWindowList)
{
    // c: and twelve levels of nine characters make 110; a thirteenth would make 119.
    const std::string level = "d2345678";
    std::string rel;
    for (int k = 0; k < 13; k++)
        rel += (k ? "/" : "") + level;
    dir(rel);
    HWND at = open_c();
    for (int k = 0; k < 12; k++)
        at = open(at, level);
    ASSERT_NE(at, 0u);
    EXPECT_EQ(std::strlen(record(at).Path), 110u);
    EXPECT_EQ(open(at, level), 0u);
    EXPECT_EQ(last_box().text, "Path too long!");
    EXPECT_EQ(last_box().caption, "Error");
    EXPECT_EQ(last_box().style, (UINT)(MB_OK | MB_ICONEXCLAMATION));

    // A window without icons.
    HWND c = FindTLWindow("c:");
    WindowMem none = record(c);
    none.hFirstIcon = 0;
    none.IconCount = 0;
    EXPECT_EQ(OpenDirWindow(&none, 0), (HWND)-1);
    EXPECT_EQ(last_box().text, "No Icons for this window!");

    // A record for a window that has one.
    EXPECT_EQ(InitWindow(c, WIN_FOLDER), 0u);
    EXPECT_EQ(last_box().text, "Window already exists!");

    // A folder that vanished before its window could read it: the record is taken out again.
    std::string before = window_list();
    HWND gone = CreateWindow("Directory", "c:\\vanished", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                             program_instance, NULL);
    ASSERT_NE(gone, 0u);
    EXPECT_EQ(InitWindow(gone, WIN_FOLDER), 0u);
    EXPECT_EQ(GetWindowLong(gone, 0), 0) << "word 0 cleared";
    EXPECT_EQ(window_list(), before);
    DestroyWindow(gone);
}

TEST_F(Opening, FreeingRecordsKeepsTheListLinked)
{
    file("a/x.txt");
    file("b/x.txt");
    HWND c = open_c();
    HWND a = open(c, "a");
    HWND b = open(c, "b");
    ASSERT_EQ(window_list(), "Tolvar|c:|c:\\a|c:\\b");

    HGLOBAL hA = (HGLOBAL)GetWindowLong(a, 0), hC = (HGLOBAL)GetWindowLong(c, 0);
    ASSERT_EQ(FreeWindowMem((HGLOBAL)GetWindowLong(b, 0)), 0);
    EXPECT_EQ(GetWindowLong(b, 0), 0);
    DestroyWindow(b);
    EXPECT_EQ(hLastWin, hA) << "the predecessor of the newest becomes the newest";
    EXPECT_EQ(record(a).hNextWin, 0u);

    ASSERT_EQ(FreeWindowMem(hC), 0);
    DestroyWindow(c);
    EXPECT_EQ(window_list(), "Tolvar|c:\\a");
    EXPECT_EQ(record(a).hPrevWin, hFirstWin);
    EXPECT_EQ(record(drive_window()).hNextWin, hA);
}

TEST_F(Opening, GetWindowInfoCopiesTheRecordOrLeavesTheCopyAlone)
{
    HWND c = open_c();
    WindowMem copy{};
    std::strcpy(copy.Path, "sentinel");
    HWND plain = CreateWindow("Directory", "plain", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                              program_instance, NULL);
    EXPECT_EQ(GetWindowInfo(plain, &copy), -1);
    EXPECT_EQ(last_box().text, "Window does not contain a window memory handle!");
    EXPECT_STREQ(copy.Path, "sentinel");
    DestroyWindow(plain);

    tolvar::kernel::fail_nth_call(failure_point::global_lock, 1);
    EXPECT_EQ(GetWindowInfo(c, &copy), -1);
    tolvar::kernel::fail_nth_call(failure_point::global_lock, 0);
    EXPECT_EQ(last_box().text, "Error locking window memory!");
    EXPECT_STREQ(copy.Path, "sentinel");

    EXPECT_EQ(GetWindowInfo(c, &copy), 0);
    EXPECT_STREQ(copy.Path, "c:");
    EXPECT_EQ(copy.hWnd, c);
    EXPECT_EQ(copy.hFirstIcon, record(c).hFirstIcon) << "the copy names the same lists";
}
