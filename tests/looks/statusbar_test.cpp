// The status bar: its three texts through clicks on the icons, the 64-bit totals over sparse
// files of 3 GiB, the date and time texts, a drive that is not ready, the host name of one
// selected item, the bar's handle after its window is gone by any path, the bar that cannot
// be pushed, and the reference screens of its three forms.
#include "tests/windows/folder_fixture.h"

#include <cmath>
#include <regex>

#include <sys/statvfs.h>

#include <dos_runtime.h>

#include "resources/ids.h"
#include "testing/screenshot.h"

using namespace folder_test;

namespace {

class StatusBar : public FolderTest {
protected:
    // Lets the double-click time pass, so that the next click is a click of its own.
    void settle() { ASSERT_TRUE(desk->advance(1000)) << desk->failure(); }
    void click(HWND hWnd, LONG n, bool ctrl = false)
    {
        settle();
        POINT at = on_icon(hWnd, n);
        if (ctrl)
            desk->key_down(VK_CONTROL);
        ASSERT_TRUE(pump());
        desk->click(at.x, at.y);
        if (ctrl)
            desk->key_up(VK_CONTROL);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    void click_by_name(HWND hWnd, const std::string& name, bool ctrl = false)
    {
        LONG n = index_of(hWnd, name);
        ASSERT_GE(n, 0) << name;
        click(hWnd, n, ctrl);
    }
    // A click on the empty space below the icons: clears the selection.
    void click_empty(HWND hWnd)
    {
        settle();
        POINT at = screen(hWnd, 5, 5);
        desk->click(at.x, at.y + 0);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    HWND folder(const std::string& name)
    {
        HWND w = open(open_c(), name);
        MoveWindow(w, 160, 100, 330, 250, TRUE);
        EXPECT_TRUE(pump());
        return w;
    }
    std::string text() const { return StatusBarText; }
    // The bar's height: a scroll bar thumb's, or the text's cell with its 3-pixel insets.
    static int bar_height()
    {
        HDC dc = GetDC(0);
        HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(0, dc);
        return std::max<int>(GetSystemMetrics(SM_CYVTHUMB), tm.tmHeight + 6);
    }
    // A sparse file of `bytes` on drive c:.
    void sparse(const std::string& path, uintmax_t bytes)
    {
        fs::path host = file(path, 0);
        fs::resize_file(host, bytes);
    }
    // Sets a file's last-write time to a local date and time.
    static void set_time(const fs::path& host, int year, int month, int day, int hour, int minute, int second)
    {
        struct tm when {};
        when.tm_year = year - 1900;
        when.tm_mon = month - 1;
        when.tm_mday = day;
        when.tm_hour = hour;
        when.tm_min = minute;
        when.tm_sec = second;
        when.tm_isdst = -1;
        auto stamp = std::chrono::system_clock::from_time_t(mktime(&when));
        fs::last_write_time(host, fs::file_time_type::clock::now() + (stamp - std::chrono::system_clock::now()));
    }
    static std::string kilobytes_free(char drive)
    {
        struct dfree space {};
        getdfree(static_cast<unsigned char>(drive - 'a' + 1), &space);
        return std::to_string(uint64_t(space.df_avail) * space.df_sclus * space.df_bsec / 1024);
    }
};

} // namespace

TEST_F(StatusBar, TheThreeTextsFollowTheSelection)
{
    file("s/a.txt", 100);
    file("s/b.txt", 20);
    file("s/c.dat", 3);
    dir("s/sub");
    HWND s = folder("s");   // .. sub a.txt b.txt c.dat
    click_by_name(s, "a.txt");
    ASSERT_NE(hStatusBar, 0u) << "a click shows the bar";
    EXPECT_EQ(GetParent(hStatusBar), s);
    EXPECT_EQ(SBMargin, bar_height());
    EXPECT_TRUE(std::regex_match(text(), std::regex("Size: 100  Date: [0-9]+/[0-9]+/[0-9]{4}  Time: [0-9]+:[0-9]{2}:[0-9]{2} [AP]M")))
        << text();

    click_by_name(s, "c.dat", true);
    click_by_name(s, "sub", true);
    EXPECT_EQ(text(), "103 bytes in 3 files");

    click_empty(s);
    // ".." and sub are the directories; sorted by size, sub's record holds 99999999, which
    // is never summed.
    SendMessage(s, WM_COMMAND, CMD_SORTSIZE, 0);
    ASSERT_TRUE(pump());
    click_empty(s);
    EXPECT_TRUE(std::regex_match(text(), std::regex("C: [0-9]+KB free - 123 bytes in 3 files and 2 dirs"))) << text();

    // The bar's place: its borders just outside the client area.
    RECT client, bar;
    GetClientRect(s, &client);
    GetWindowRect(hStatusBar, &bar);
    POINT origin{ 0, 0 };
    ClientToScreen(s, &origin);
    int h = bar_height();
    EXPECT_EQ(bar.left - origin.x, -1);
    EXPECT_EQ(bar.top - origin.y, client.bottom - h + 1);
    EXPECT_EQ(bar.right - bar.left, client.right + 2);
    EXPECT_EQ(bar.bottom - bar.top, h);

    // The parent entry alone: placeholders; a directory alone: size 0 and its own date.
    click_by_name(s, "..");
    EXPECT_EQ(text(), "Size: 0  Date: --  Time: --");
    click_by_name(s, "sub");
    EXPECT_EQ(text().rfind("Size: 0  Date: ", 0), 0u) << text();
    EXPECT_EQ(text().find("--"), std::string::npos) << text();

    // An item gone from the disk: well-formed placeholders.
    fs::remove(tree.drive_c() / "s" / "b.txt");
    click_by_name(s, "b.txt");
    EXPECT_EQ(text(), "Size: 0  Date: --  Time: --");
    // Several with one gone: it counts 0.
    click_by_name(s, "a.txt", true);
    EXPECT_EQ(text(), "100 bytes in 2 files");
}

TEST_F(StatusBar, TotalsOfHugeFilesAreSixtyFourBits)
{
    const uintmax_t three_gib = 3ull << 30;
    sparse("big/one.bin", three_gib);
    sparse("big/two.bin", three_gib);
    sparse("big/three.bin", three_gib);
    HWND big = folder("big");   // .. one.bin three.bin two.bin
    // Each shows its whole size, not the 2 GiB - 1 of its DOS size; three of them need 34 bits.
    click_by_name(big, "one.bin");
    EXPECT_EQ(text().rfind("Size: 3221225472  ", 0), 0u) << text();
    click_by_name(big, "two.bin", true);
    click_by_name(big, "three.bin", true);
    EXPECT_EQ(text(), "9663676416 bytes in 3 files");
    click_empty(big);
    // The free space, read in the same moment, agrees to within what others write meanwhile.
    std::smatch m;
    std::string t = text();
    ASSERT_TRUE(std::regex_match(t, m, std::regex("C: ([0-9]+)KB free - 9663676416 bytes in 3 files and 1 dirs"))) << text();
    double shown = std::stod(m[1].str()), now = std::stod(kilobytes_free('c'));
    EXPECT_LT(std::abs(shown - now), now / 100 + 1024) << text();
}

TEST_F(StatusBar, TheFreeSpaceIsThatOfTheShownFoldersOwnFileSystem)
{
    // A folder of drive c: that lies on another file system, one that never has free space.
    struct statvfs other;
    if (::statvfs("/proc/sys/fs", &other) != 0 || other.f_bavail != 0 || kilobytes_free('c') == "0")
        GTEST_SKIP() << "no file system without free space to mount in drive c:";
    fs::create_directory_symlink("/proc/sys/fs", tree.drive_c() / "procfs");
    HWND w = folder("procfs");
    click_empty(w);
    EXPECT_EQ(text().rfind("C: 0KB free - ", 0), 0u) << text();
}

TEST_F(StatusBar, DateAndTimeTexts)
{
    struct {
        int year, month, day, hour, minute, second;
        const char* date;
        const char* time;
    } cases[] = {
        { 1994, 3, 3, 14, 7, 8, "3/3/94", "2:07:08 PM" },
        { 1994, 3, 3, 12, 0, 0, "3/3/94", "12:00:00 PM" },      // noon is PM
        { 1999, 12, 31, 12, 5, 0, "12/31/99", "12:05:00 PM" },
        { 1980, 1, 1, 0, 30, 0, "1/1/80", "0:30:00 AM" },       // the hour after midnight
        { 2000, 1, 1, 11, 59, 58, "1/1/2000", "11:59:58 AM" },  // four digits from 2000 on
        { 2001, 6, 9, 23, 0, 2, "6/9/2001", "11:00:02 PM" },
        { 2026, 1, 5, 16, 5, 13, "1/5/2026", "4:05:12 PM" },    // DOS keeps two-second steps
        { 2107, 12, 31, 13, 0, 0, "12/31/2107", "1:00:00 PM" },
    };
    for (const auto& c : cases) {
        WORD date = WORD(((c.year - 1980) << 9) | (c.month << 5) | c.day);
        WORD time = WORD((c.hour << 11) | (c.minute << 5) | (c.second / 2));
        char d[GFI_TEXTLEN], t[GFI_TEXTLEN];
        DateText(date, d);
        TimeText(time, t);
        EXPECT_STREQ(d, c.date) << c.date;
        EXPECT_STREQ(t, c.time) << c.date << " " << c.time;
    }

    // Through GetFileInfo, from a file's own time; the outputs not asked for stay untouched.
    set_time(file("t/old.txt", 7), 1994, 3, 3, 14, 7, 8);
    char size[GFI_TEXTLEN] = "x", date[GFI_TEXTLEN] = "x", time[GFI_TEXTLEN] = "x";
    LONG bytes = -5;
    EXPECT_EQ(GetFileInfo("c:\\t\\old.txt", size, &bytes, date, time), 0);
    EXPECT_STREQ(size, "7");
    EXPECT_EQ(bytes, 7);
    EXPECT_STREQ(date, "3/3/94");
    EXPECT_STREQ(time, "2:07:08 PM");
    EXPECT_EQ(GetFileInfo("c:\\t\\old.txt", NULL, NULL, NULL, NULL), 0);
    strcpy(size, "x");
    EXPECT_EQ(GetFileInfo("c:\\t\\none.txt", size, &bytes, date, time), -1);
    EXPECT_STREQ(size, "x") << "nothing written for a missing item";
    EXPECT_EQ(bytes, 7);
    EXPECT_EQ(GetFileInfo("c:\\t\\..\\t\\old.txt", size, &bytes, date, time), 0);
    EXPECT_STREQ(size, "0");
    EXPECT_EQ(bytes, 0);
    EXPECT_STREQ(time, "--");
}

TEST_F(StatusBar, ADriveThatIsNotReadySaysSo)
{
    fs::path media = tree.root() / "media";
    fs::create_directories(media);
    std::ofstream(media / "a.txt") << "12345";
    ASSERT_TRUE(tolvar::dos::add_drive('a', media.string(), tolvar::dos::drive_kind::removable));
    HWND a = open(drive_window(), "a:");
    ASSERT_NE(a, 0u);
    fs::remove_all(media);   // the medium taken out
    click_empty(a);
    EXPECT_EQ(text(), "A: drive not ready - 5 bytes in 1 files and 0 dirs");
}

TEST_F(StatusBar, TheHostNameOfOneItemFollowsItsText)
{
    file("h/Holiday Photos 2024.jpeg", 4);
    file("h/README.TXT", 2);
    file("h/plain.txt", 1);
    file("h/Caf\u00e9 Men\u00fc.txt", 1);       // shown in code page 1252
    file("h/\u65e5\u672c.txt", 1);                // characters 1252 lacks: its alias ("~" and a hash)
    file("h/" + std::string(90, 'L') + ".txt", 3);
    HWND h = folder("h");
    MoveWindow(h, 0, 40, 636, 250, TRUE);
    ASSERT_TRUE(pump());
    std::vector<std::string> shown;
    with_record(h, [&](LPWindowMem lpWin) {
        for (LONG n = 0; n < lpWin->IconCount; n++) {
            LPIconRecord r = (LPIconRecord)GlobalLock(GetIconHandle(lpWin, n));
            shown.push_back(r->Name);
            GlobalUnlock(GetIconHandle(lpWin, n));
        }
    });
    for (const auto& name : shown) {
        if (name == "..")
            continue;
        click_by_name(h, name);
        std::string t = text();
        std::string head = t.substr(0, t.find("  Time: ") + 8 + 11);   // "h:mm:ss AM"
        if (name == "plain.txt") {
            EXPECT_EQ(t.find("plain"), std::string::npos) << "no host name when it is the 8.3 name: " << t;
        } else if (name == "readme.txt") {
            EXPECT_EQ(t.substr(t.size() - 12), "  README.TXT") << t;
        } else if (name.rfind("ca", 0) == 0) {
            EXPECT_EQ(t.substr(t.size() - 15), "  Caf\xe9 Men\xfc.txt") << t;
        } else if (name[0] == '~') {
            // The Japanese name: never a row of question marks, its alias stands for it.
            EXPECT_EQ(t.substr(t.size() - name.size() - 2), "  " + name) << t;
            EXPECT_EQ(t.find('?'), std::string::npos) << t;
        } else if (name.rfind("ho", 0) == 0) {
            EXPECT_EQ(t.substr(t.size() - 26), "  Holiday Photos 2024.jpeg") << t;
        } else {
            // Cut with "..." to fit the bar, the text before it whole.
            ASSERT_GT(t.size(), 3u);
            EXPECT_EQ(t.substr(t.size() - 3), "...") << t;
            EXPECT_NE(t.find("  LLLL"), std::string::npos) << t;
            HDC dc = GetDC(hStatusBar);
            HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
            RECT bar;
            GetClientRect(hStatusBar, &bar);
            EXPECT_LE((int)LOWORD(GetTextExtent(dc, t.c_str(), (int)t.size())), bar.right - 3) << t;
            SelectObject(dc, old);
            ReleaseDC(hStatusBar, dc);
        }
        EXPECT_EQ(t.rfind("Size: ", 0), 0u) << t;
        EXPECT_LT(t.size(), size_t(STATUSBAR_TEXTLEN));
    }
}

TEST_F(StatusBar, TheHandleNeverOutlivesItsWindow)
{
    file("run.txt");
    dir("q/deeper");
    file("q/deeper/x.txt");
    const int h = bar_height();

    // A double click that starts a document and closes its window (CloseParent): only the
    // drive window is left to activate, and the bar went with the folder window.
    CloseParent = 1;
    HWND c = open_c();
    click_by_name(c, "run.txt");
    HWND bar = hStatusBar;
    ASSERT_NE(bar, 0u);
    settle();
    POINT at = on_icon(c, index_of(c, "run.txt"));
    desk->double_click(at.x, at.y);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(hStatusBar, 0u);
    EXPECT_EQ(SBMargin, 0);

    // A double click that opens a folder and closes its parent: the bar lives in a live
    // window or nowhere, and SBMargin says which.
    c = open_c();
    HWND q = open(c, "q");
    click_by_name(q, "deeper");
    bar = hStatusBar;
    ASSERT_NE(bar, 0u);
    settle();
    at = on_icon(q, index_of(q, "deeper"));
    desk->double_click(at.x, at.y);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(IsWindow(q));
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_NE(hStatusBar, bar);
    if (hStatusBar) {
        EXPECT_TRUE(IsWindow(hStatusBar));
        EXPECT_TRUE(IsWindow(GetParent(hStatusBar)));
        EXPECT_EQ(SBMargin, h);
    } else {
        EXPECT_EQ(SBMargin, 0);
    }

    // Removing the bar afterwards destroys nothing else.
    with_record(c, [](LPWindowMem lpWin) { ShowStatusBar(lpWin, 0); });
    EXPECT_TRUE(IsWindow(c));
    EXPECT_EQ(hStatusBar, 0u);
    EXPECT_EQ(SBMargin, 0);
}

TEST_F(StatusBar, EmptyFoldersMinimisingAndTheOption)
{
    file("f/a.txt", 9);
    fs::path empty = tree.root() / "empty";
    fs::create_directories(empty);
    ASSERT_TRUE(tolvar::dos::add_drive('e', empty.string(), tolvar::dos::drive_kind::fixed));
    HWND f = folder("f");
    click_by_name(f, "a.txt");
    HWND bar = hStatusBar;
    ASSERT_NE(bar, 0u);

    // A root with no icons gets no bar; the existing one stays where it is.
    HWND e = open(drive_window(), "e:");
    ASSERT_NE(e, 0u);
    with_record(e, [](LPWindowMem lpWin) { EXPECT_EQ(lpWin->IconCount, 0); });
    EXPECT_EQ(hStatusBar, bar);
    EXPECT_EQ(GetParent(hStatusBar), f);

    // Pressing the bar does nothing and does not push it in.
    BringWindowToTop(f);
    ASSERT_TRUE(pump());
    ASSERT_NE(hStatusBar, 0u);
    RECT r;
    GetWindowRect(hStatusBar, &r);
    ASSERT_EQ(WindowFromPoint(POINT{ r.left + 20, r.top + 4 }), hStatusBar);
    std::string before = text();
    desk->press(mouse_button::left, r.left + 20, r.top + 4);
    ASSERT_TRUE(pump());
    EXPECT_EQ(SendMessage(hStatusBar, BM_GETSTATE, 0, 0) & 0x0004, 0) << "not pressed in";
    desk->release(mouse_button::left, r.left + 20, r.top + 4);
    ASSERT_TRUE(pump());
    EXPECT_EQ(text(), before);
    EXPECT_EQ(selection(f), std::to_string(index_of(f, "a.txt"))) << "the selection stays";

    // Minimised: removed, the margin back to 0.
    ShowWindow(f, SW_MINIMIZE);
    ASSERT_TRUE(pump());
    EXPECT_EQ(hStatusBar, 0u);
    EXPECT_EQ(SBMargin, 0);

    // Switched off: none is made.
    ShowWindow(f, SW_RESTORE);
    ASSERT_TRUE(pump());
    StatusBarOn = 0;
    with_record(f, [](LPWindowMem lpWin) {
        ShowStatusBar(lpWin, 0);
        EXPECT_EQ(ShowStatusBar(lpWin, 1), 0);
    });
    EXPECT_EQ(hStatusBar, 0u);
    StatusBarOn = 1;

    // A record whose window is gone: -1.
    WindowMem gone = record(f);
    DestroyWindow(f);
    ASSERT_TRUE(pump());
    EXPECT_EQ(ShowStatusBar(&gone, 1), -1);
}

namespace {

class StatusBarScreens : public StatusBar {
protected:
    HWND screen_folder()
    {
        file("shots/a.txt", 1234);
        file("shots/b.txt", 56);
        dir("shots/sub");
        return folder("shots");   // .. sub a.txt b.txt
    }
};

} // namespace

TEST_F(StatusBarScreens, OneItem)
{
    HWND w = screen_folder();
    set_time(tree.drive_c() / "shots" / "a.txt", 2026, 1, 5, 16, 5, 12);
    click_by_name(w, "a.txt");
    ASSERT_EQ(text(), "Size: 1234  Date: 1/5/2026  Time: 4:05:12 PM");
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/statusbar_one.png"));
}

TEST_F(StatusBarScreens, SeveralItems)
{
    HWND w = screen_folder();
    click_by_name(w, "a.txt");
    click_by_name(w, "b.txt", true);
    ASSERT_EQ(text(), "1290 bytes in 2 files");
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/statusbar_several.png"));
}

TEST_F(StatusBarScreens, NothingSelected)
{
    // The free space of a real drive changes from run to run; this drive's medium lives on a
    // file system that never has any free space.
    fs::path d = tree.root() / "d";
    fs::create_directories(d / "sub");
    std::ofstream(d / "a.txt") << std::string(1234, 'x');
    std::ofstream(d / "b.txt") << std::string(56, 'x');
    ASSERT_TRUE(tolvar::dos::add_drive('d', d.string(), tolvar::dos::drive_kind::fixed));
    HWND w = open(drive_window(), "d:");
    MoveWindow(w, 160, 100, 330, 250, TRUE);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(tolvar::dos::add_drive('d', "/proc", tolvar::dos::drive_kind::fixed));
    click_empty(w);
    ASSERT_EQ(text(), "D: 0KB free - 1290 bytes in 2 files and 1 dirs");
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/statusbar_none.png"));
}

TEST_F(StatusBarScreens, TheTextHasItsWholeCell)
{
    fs::path d = tree.root() / "d";
    fs::create_directories(d / "sub");
    std::ofstream(d / "a.txt") << std::string(1234, 'x');
    ASSERT_TRUE(tolvar::dos::add_drive('d', d.string(), tolvar::dos::drive_kind::fixed));
    HWND w = open(drive_window(), "d:");
    MoveWindow(w, 160, 100, 330, 250, TRUE);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(tolvar::dos::add_drive('d', "/proc", tolvar::dos::drive_kind::fixed));
    click_empty(w);
    ASSERT_EQ(text(), "D: 0KB free - 1234 bytes in 1 files and 1 dirs");
    ASSERT_TRUE(IsWindow(hStatusBar));

    // The font's cell below the 3-pixel inset: its descender rows ("y" of "bytes") are drawn.
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    RECT bar;
    GetWindowRect(hStatusBar, &bar);
    int descender_pixels = 0;
    for (int y = bar.top + 3 + tm.tmAscent; y < bar.top + 3 + tm.tmHeight; y++)
        for (int x = bar.left + 3; x < bar.right - 3; x++)
            descender_pixels += desk->pixel(x, y) == (GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF);
    EXPECT_GT(descender_pixels, 0) << "the descenders are cut off";
    EXPECT_GE(bar.bottom - bar.top, tm.tmHeight + 6) << "the cell and the inset above and below";
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(SBMargin, bar.bottom - bar.top) << "the icon area shrinks by the bar's height";
    EXPECT_EQ(leftovers(), "");
}
