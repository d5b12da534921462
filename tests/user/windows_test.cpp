// Conformance: classes, creation and destruction, message order, WM_WINDOWPOSCHANGING, Z-order.
#include <gtest/gtest.h>

#include "message_log.h"
#include "testing/desktop.h"

using namespace user_tests;
using tolvar::testing::test_desktop;

namespace {

// The log and the window classes live outside the fixture, so SetUp brings them to a known state
// for each test: classes registered, no entries, no hook. The desktop is a member, so it exists
// before SetUp runs and goes only after TearDown.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_logged_classes();
        log.clear();
        log.hook = nullptr;
    }
    // A hook may capture a test's locals by reference, and the global log would keep it after they
    // are gone. Dropping it here also covers a test that leaves early on a failed ASSERT.
    void TearDown() override { log.hook = nullptr; }

    // Hidden unless `extra` holds WS_VISIBLE. The default rectangle runs from 10,20 to 310,220,
    // and the position and size checks below count on those numbers.
    HWND overlapped(const char* title = "One", DWORD extra = 0, int x = 10, int y = 20)
    {
        return CreateWindow(logged_class, title, WS_OVERLAPPEDWINDOW | extra, x, y, 300, 200, 0, 0, 1, nullptr);
    }

    test_desktop desktop;
    // Messages the order tests leave out: asked for by the frame and text code at any time.
    const std::vector<UINT> noise{WM_GETTEXT, WM_GETTEXTLENGTH, WM_NCHITTEST, WM_SETCURSOR,
                                  WM_GETMINMAXINFO, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};
};

TEST_F(Windows, RegisterClass)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = logged_proc;
    wc.hInstance = 1;
    struct row { const char* name; WNDPROCFN proc; bool ok; } rows[] = {
        {"Fresh", logged_proc, true},        // 0: new name
        {"fresh", logged_proc, false},       // 1: same name for the same instance, any case
        {nullptr, logged_proc, false},       // 2: no name
        {"NoProc", nullptr, false},          // 3: no procedure
    };
    // The order of the rows matters: row 1 is refused only because row 0 has already taken the
    // name.
    for (size_t i = 0; i < std::size(rows); ++i) {
        wc.lpszClassName = rows[i].name;
        wc.lpfnWndProc = rows[i].proc;
        ATOM atom = 0xDEAD;
        atom = RegisterClass(&wc);
        EXPECT_EQ(atom != 0, rows[i].ok) << "row " << i;
    }
    WNDCLASS got{};
    // Lookup ignores case as registration does, so "FRESH" finds the class that row 0 registered
    // as "Fresh".
    ASSERT_TRUE(GetClassInfo(1, "FRESH", &got));
    EXPECT_EQ(got.lpfnWndProc, logged_proc);
    EXPECT_FALSE(GetClassInfo(1, "Missing", &got));
}

TEST_F(Windows, CreateHiddenOverlappedSendsCreationMessagesInOrder)
{
    HWND w = overlapped();
    ASSERT_TRUE(w);
    // Only WM_GETTEXT is left out here, not the whole noise list, so a stray paint or frame
    // message to the hidden window would fail the comparison.
    EXPECT_EQ(join(log.names(w, {WM_GETTEXT})),
              "WM_GETMINMAXINFO WM_NCCREATE WM_NCCALCSIZE WM_CREATE WM_SIZE WM_MOVE");
    EXPECT_FALSE(IsWindowVisible(w));
    // An overlapped window always has a caption.
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    // WM_SIZE carries the client width in the low word and the height in the high word, so it is
    // held against the client rectangle and not the window rectangle.
    const logged* size = log.last(WM_SIZE, w);
    RECT c;
    GetClientRect(w, &c);
    EXPECT_EQ(LOWORD(size->lParam), c.right);
    EXPECT_EQ(HIWORD(size->lParam), c.bottom);
    const logged* move = log.last(WM_MOVE, w);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // WM_MOVE carries the client area's origin on the screen. The cast keeps the sign of a word:
    // 0xFFFC must read as -4, not 65532.
    EXPECT_EQ(static_cast<int16_t>(LOWORD(move->lParam)), origin.x);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(move->lParam)), origin.y);
}

TEST_F(Windows, CreateVisibleShowsActivatesAndFocuses)
{
    HWND w = overlapped("Shown", WS_VISIBLE);
    ASSERT_TRUE(w);
    // Showing the window nests activation and focus inside the position change, so
    // WM_WINDOWPOSCHANGED closes the sequence, after WM_SETFOCUS.
    EXPECT_EQ(join(log.names(w, noise)),
              "WM_NCCREATE WM_NCCALCSIZE WM_CREATE WM_SIZE WM_MOVE WM_SHOWWINDOW WM_WINDOWPOSCHANGING "
              "WM_WINDOWPOSCHANGING WM_NCACTIVATE WM_ACTIVATE WM_SETFOCUS WM_WINDOWPOSCHANGED");
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    // Painting waits for the message loop, so WM_PAINT is counted after the pump. Creating and
    // showing the window must add up to one paint, not two.
    EXPECT_TRUE(desktop.pump());
    EXPECT_EQ(log.count(WM_PAINT, w), 1);
}

TEST_F(Windows, CreationFailsCleanly)
{
    // Answering WM_CREATE with -1 refuses the window: CreateWindow has to destroy what it has
    // built so far and return 0.
    log.hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg == WM_CREATE) {
            r = -1;
            return true;
        }
        return false;
    };
    HWND w = overlapped();
    EXPECT_EQ(w, 0u);
    // There is no handle to filter by, so these counts cover every window. That works because
    // SetUp emptied the log and this is the only window made since.
    EXPECT_EQ(log.count(WM_DESTROY), 1);
    EXPECT_EQ(log.count(WM_NCDESTROY), 1);
    EXPECT_EQ(GetTopWindow(0), 0u);
    // The hook must go first, so that the next two failures come from the unknown class and the
    // invalid parent and not from a refused WM_CREATE.
    log.hook = nullptr;
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 1, nullptr), 0u);
    EXPECT_EQ(CreateWindow(logged_class, "", WS_CHILD, 0, 0, 1, 1, 0x12345, 0, 1, nullptr), 0u);
}

TEST_F(Windows, DestroyTakesChildrenAndOwnedWindows)
{
    HWND owner = overlapped("Owner", WS_VISIBLE);
    HWND child = CreateWindow(logged_class, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner, 0, 1, nullptr);
    // The same argument that made `owner` the parent of the WS_CHILD window makes it the owner of
    // this WS_POPUP window, hence GetParent for one check and GW_OWNER for the other.
    HWND owned = CreateWindow(logged_class, "Owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, 0, 1, nullptr);
    ASSERT_TRUE(child && owned);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    log.clear();
    EXPECT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    // The owned window goes first; WM_DESTROY reaches parents before children, WM_NCDESTROY after.
    std::vector<std::string> order;
    // The handles are dead by now and serve only as labels. Whatever is neither owner nor child is
    // written as "owned".
    for (const logged& e : log.entries)
        if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY)
            order.push_back(std::string(e.hwnd == owner ? "owner" : e.hwnd == child ? "child" : "owned") + ":" +
                            tolvar::user::message_name(e.msg));
    EXPECT_EQ(join(order), "owned:WM_DESTROY owned:WM_NCDESTROY owner:WM_DESTROY child:WM_DESTROY "
                           "child:WM_NCDESTROY owner:WM_NCDESTROY");
    EXPECT_FALSE(DestroyWindow(owner));
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
}

TEST_F(Windows, StaleHandlesFailCleanly)
{
    HWND w = overlapped();
    DestroyWindow(w);
    HWND again = overlapped();
    EXPECT_NE(w, again);   // a freed handle is not handed out again at once
    // Filled with nonzero values so that a right edge of 0 shows the failed call cleared the
    // rectangle rather than leaving it alone.
    RECT r{1, 2, 3, 4};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(SetWindowPos(w, 0, 0, 0, 1, 1, 0));
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetWindowLong(w, 0), 0);
    char text[8] = "xxxxxxx";
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 0);
    EXPECT_FALSE(IsWindow(0x0FFE7777u));
}

TEST_F(Windows, WindowPosChangingDecidesTheChange)
{
    HWND w = overlapped("Pinned", WS_VISIBLE);
    struct row { UINT added; int snap; POINT want; bool size_kept; } rows[] = {
        {SWP_NOMOVE, 0, {10, 20}, false},   // 0: pinned in place, the size changes
        {SWP_NOSIZE, 0, {55, 66}, true},    // 1: moved, the size kept
        {0, 20, {40, 60}, false},           // 2: snapped down to a 20-pixel grid
        {SWP_NOMOVE | SWP_NOSIZE, 0, {10, 20}, true},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Puts the window back to 10,20 and 300 by 200 while no hook is set. The log is cleared
        // afterwards, so the counts below see only the change under test.
        SetWindowPos(w, 0, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        log.clear();
        const row& r = rows[i];
        // Edits the WINDOWPOS in place, which is how a window alters a change before it happens.
        // Returning true keeps DefWindowProc away from the message. The captured references last
        // only for this pass of the loop, so the hook is removed right after the call.
        log.hook = [&](HWND h, UINT msg, WPARAM, LPARAM lp, LRESULT& res) {
            if (msg != WM_WINDOWPOSCHANGING || h != w)
                return false;
            auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
            wp->flags |= r.added;
            if (r.snap) {
                // Integer division drops the remainder: 55 / 20 * 20 gives 40 and 66 / 20 * 20
                // gives 60, as row 2 expects. The test on `snap` keeps a zero out of the division.
                wp->x = wp->x / r.snap * r.snap;
                wp->y = wp->y / r.snap * r.snap;
            }
            res = 0;
            return true;
        };
        SetWindowPos(w, 0, 55, 66, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE);
        log.hook = nullptr;
        RECT got;
        GetWindowRect(w, &got);
        EXPECT_EQ(got.left, r.want.x) << "row " << i;
        EXPECT_EQ(got.top, r.want.y) << "row " << i;
        EXPECT_EQ(got.right - got.left, r.size_kept ? 300 : 250) << "row " << i;
        // WM_MOVE and WM_SIZE are due only for what really changed. Row 3 blocks both move and
        // size, so it expects neither message.
        bool moved = r.want.x != 10 || r.want.y != 20;
        EXPECT_EQ(log.count(WM_MOVE, w), moved ? 1 : 0) << "row " << i;
        EXPECT_EQ(log.count(WM_SIZE, w), r.size_kept ? 0 : 1) << "row " << i;
    }
}

TEST_F(Windows, MoveAndSizeOrder)
{
    HWND w = overlapped("Moved", WS_VISIBLE);
    log.clear();
    MoveWindow(w, 30, 40, 200, 150, TRUE);
    // Position and size both change, so both WM_MOVE and WM_SIZE follow WM_WINDOWPOSCHANGED;
    // WM_NCCALCSIZE comes before it.
    EXPECT_EQ(join(log.names(w, noise)), "WM_WINDOWPOSCHANGING WM_NCCALCSIZE WM_WINDOWPOSCHANGED WM_MOVE WM_SIZE");
    EXPECT_EQ(log.last(WM_SIZE, w)->wParam, static_cast<WPARAM>(SIZE_RESTORED));
}

TEST_F(Windows, ZOrderAndActivation)
{
    HWND a = overlapped("A", WS_VISIBLE, 0, 0);
    HWND b = overlapped("B", WS_VISIBLE, 50, 50);
    EXPECT_EQ(GetTopWindow(0), b);
    EXPECT_EQ(GetActiveWindow(), b);
    log.clear();
    // Raising a top-level window also activates it here, unlike the SetWindowPos call further
    // down, which passes SWP_NOACTIVATE.
    BringWindowToTop(a);
    EXPECT_EQ(GetTopWindow(0), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetActiveWindow(), a);
    // The old window hears of it first, then the new one.
    std::vector<std::string> order;
    for (const logged& e : log.entries)
        if (e.msg == WM_NCACTIVATE || e.msg == WM_ACTIVATE || e.msg == WM_KILLFOCUS || e.msg == WM_SETFOCUS)
            order.push_back(std::string(e.hwnd == a ? "a:" : "b:") + tolvar::user::message_name(e.msg));
    EXPECT_EQ(join(order), "b:WM_NCACTIVATE b:WM_ACTIVATE a:WM_NCACTIVATE a:WM_ACTIVATE b:WM_KILLFOCUS a:WM_SETFOCUS");
    // The low word of wParam tells how the window's activation changed, and lParam names the other
    // window involved, here the one taking over.
    EXPECT_EQ(LOWORD(log.last(WM_ACTIVATE, b)->wParam), WA_INACTIVE);
    EXPECT_EQ(static_cast<HWND>(log.last(WM_ACTIVATE, b)->lParam), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(0), b);
    EXPECT_EQ(GetActiveWindow(), a);   // no activation asked for
    // A covers 0,0 to 300,200 and B covers 50,50 to 350,250. The point 60,60 lies in both and goes
    // to B, now on top; 5,5 lies in A alone; 600,470 lies in neither, so the desktop answers.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), b);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), a);
    EXPECT_EQ(WindowFromPoint(POINT{600, 470}), GetDesktopWindow());
}

TEST_F(Windows, ShowStates)
{
    HWND w = overlapped("States", WS_VISIBLE);
    RECT normal;
    GetWindowRect(w, &normal);
    // Each row starts from the state the row before it left, so they cannot be reordered. Rows 3
    // to 5 show that a window minimised while maximised needs two restores to get back to normal.
    struct row { int cmd; bool iconic, zoomed, visible; WPARAM size_type; } rows[] = {
        {SW_MINIMIZE, true, false, true, SIZE_MINIMIZED},    // 0
        {SW_RESTORE, false, false, true, SIZE_RESTORED},     // 1
        {SW_SHOWMAXIMIZED, false, true, true, SIZE_MAXIMIZED},
        {SW_MINIMIZE, true, false, true, SIZE_MINIMIZED},    // 3: from maximised
        {SW_RESTORE, false, true, true, SIZE_MAXIMIZED},     // 4: back to maximised
        {SW_RESTORE, false, false, true, SIZE_RESTORED},     // 5
        {SW_HIDE, false, false, false, 0},
        {SW_SHOWNA, false, false, true, 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        log.clear();
        ShowWindow(w, rows[i].cmd);
        EXPECT_EQ(IsIconic(w) != 0, rows[i].iconic) << "row " << i;
        EXPECT_EQ(IsZoomed(w) != 0, rows[i].zoomed) << "row " << i;
        EXPECT_EQ(IsWindowVisible(w) != 0, rows[i].visible) << "row " << i;
        // SIZE_RESTORED is 0, the same value the hide and show rows use for "no size to check".
        // The test on the command keeps the restore rows checked all the same.
        if (rows[i].size_type || rows[i].cmd == SW_RESTORE) {
            ASSERT_TRUE(log.last(WM_SIZE, w)) << "row " << i;
            EXPECT_EQ(log.last(WM_SIZE, w)->wParam, rows[i].size_type) << "row " << i;
        }
    }
    RECT back;
    GetWindowRect(w, &back);
    EXPECT_EQ(back.left, normal.left);
    EXPECT_EQ(back.right, normal.right);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    RECT max;
    GetWindowRect(w, &max);
    // A maximised window pushes its frame past the screen edges. On the 640-pixel screen a frame
    // of 4 would give a left edge of -4 and a width of 648.
    EXPECT_EQ(max.left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(max.right - max.left, 640 + 2 * GetSystemMetrics(SM_CXFRAME));
}

TEST_F(Windows, MinimisedWindowsLineUpAtTheBottom)
{
    HWND a = overlapped("A", WS_VISIBLE);
    HWND b = overlapped("B", WS_VISIBLE);
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_EQ(ra.right - ra.left, 32);
    EXPECT_EQ(ra.top, rb.top);
    // The screen is 480 high, so the icons must start below 400, within the bottom 80 pixels.
    EXPECT_GT(ra.top, 480 - 80);
    // The window minimised first takes the left place, and the next one stands exactly one icon
    // spacing to its right.
    EXPECT_EQ(rb.left - ra.left, GetSystemMetrics(SM_CXICONSPACING));
    // Minimising the active window activates the next one.
    EXPECT_NE(GetActiveWindow(), b);
}

TEST_F(Windows, WindowWordsAndSubclassing)
{
    HWND w = overlapped();
    struct row { int offset; LPARAM value; LRESULT read; } rows[] = {
        {0, 0x12345678, 0x12345678},   // 0: a full handle at offset 0
        {4, 0x7FFF0001, 0x7FFF0001},
        {6, 1, 0},                     // 2: two bytes past the end
        {-100, 5, 0},                  // 3: no such index
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The class has 8 extra bytes and each value takes 4, so offsets 0 and 4 fit. Offset 6
        // would need bytes 6 to 9, so that write must be refused and the read give 0.
        SetWindowLong(w, rows[i].offset, rows[i].value);
        EXPECT_EQ(GetWindowLong(w, rows[i].offset), rows[i].read) << "row " << i;
    }
    EXPECT_EQ(static_cast<HINSTANCE>(GetWindowWord(w, GWW_HINSTANCE)), 1u);
    static int sub_calls = 0;
    static WNDPROCFN previous = nullptr;
    // A window procedure is a plain function and cannot capture locals, so the counter and the
    // previous procedure are static.
    struct sub {
        static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM wp, LPARAM lp)
        {
            if (m == WM_USER)
                ++sub_calls;
            return CallWindowProc(previous, h, m, wp, lp);
        }
    };
    previous = reinterpret_cast<WNDPROCFN>(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LPARAM>(&sub::proc)));
    EXPECT_EQ(previous, logged_proc);
    log.clear();
    SendMessage(w, WM_USER, 0, 0);
    // One call counted here and one entry in the log show that the message passed through the new
    // procedure and on to the old one.
    EXPECT_EQ(sub_calls, 1);
    EXPECT_EQ(log.count(WM_USER, w), 1);
}

TEST_F(Windows, ClassBackgroundIsShared)
{
    HWND a = overlapped("A");
    HWND b = overlapped("B");
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Set through A but stored in the class, so B must report the new brush as well.
    LRESULT old = SetClassWord(a, GCW_HBRBACKGROUND, red);
    EXPECT_EQ(static_cast<HBRUSH>(old), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(static_cast<HBRUSH>(GetClassWord(b, GCW_HBRBACKGROUND)), red);
    // The class gets its old brush back before the red one is deleted; otherwise it would go on
    // holding a deleted brush.
    SetClassWord(a, GCW_HBRBACKGROUND, old);
    DeleteObject(red);
}

TEST_F(Windows, FindWindowAndText)
{
    HWND w = overlapped("Trash");
    // Class and title both match in any case, and a null argument matches everything.
    EXPECT_EQ(FindWindow("logged", "TRASH"), w);
    EXPECT_EQ(FindWindow(nullptr, "Trash"), w);
    EXPECT_EQ(FindWindow(logged_class, nullptr), w);
    EXPECT_EQ(FindWindow("WFS_Frame", nullptr), 0u);
    // The text is 13 characters long. The 6-byte buffer below holds 5 of them and the NUL, while
    // GetWindowTextLength still reports all 13.
    SetWindowText(w, "c:\\...\\system");
    char text[6];
    // A buffer too small gets what fits and a NUL.
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 5);
    EXPECT_STREQ(text, "c:\\..");
    EXPECT_EQ(GetWindowTextLength(w), 13);
}

} // namespace
