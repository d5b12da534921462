// Conformance: mouse and keyboard messages, double clicks, capture, activation by click,
// timers, scroll bars and the move loop.
#include <gtest/gtest.h>

#include "kernel/failure_injection.h"
#include "kernel/program_time.h"
#include "message_log.h"
#include "testing/desktop.h"
#include "testing/screenshot.h"
#include "user/input.h"
#include "user/menu.h"

using namespace user_tests;
using tolvar::testing::test_desktop;
using tolvar::user::mouse_button;

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_logged_classes();
        log.clear();
        log.hook = nullptr;
    }
    void TearDown() override { log.hook = nullptr; }

    HWND window_at(int x, int y, const char* cls = logged_class, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        HWND w = CreateWindow(cls, "W", style, x, y, 200, 150, 0, 0, 1, nullptr);
        desktop.pump();
        log.clear();
        return w;
    }
    POINT client_origin(HWND w)
    {
        POINT p{0, 0};
        ClientToScreen(w, &p);
        return p;
    }

    test_desktop desktop;
};

TEST_F(Input, ClientMouseMessagesCarryKeyStateAndClientPoint)
{
    HWND w = window_at(100, 100);
    POINT o = client_origin(w);
    desktop.key_down(VK_CONTROL);
    desktop.click(o.x + 10, o.y + 20);
    desktop.key_up(VK_CONTROL);
    ASSERT_TRUE(desktop.pump());
    const logged* down = log.last(WM_LBUTTONDOWN, w);
    const logged* up = log.last(WM_LBUTTONUP, w);
    ASSERT_TRUE(down && up);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(up->wParam, static_cast<WPARAM>(MK_CONTROL));
    EXPECT_EQ(LOWORD(down->lParam), 10);
    EXPECT_EQ(HIWORD(down->lParam), 20);
}

TEST_F(Input, NonClientMessagesCarryHitCodeAndScreenPoint)
{
    HWND w = window_at(100, 100);
    RECT r;
    GetWindowRect(w, &r);
    struct row { int x, y; int hit; } rows[] = {
        {r.left + 100, r.top + 10, HTCAPTION},    // 0
        {r.left + 10, r.top + 10, HTSYSMENU},     // 1
        {r.right - 10, r.top + 10, HTMAXBUTTON},
        {r.right - 28, r.top + 10, HTMINBUTTON},
        {r.left + 1, r.top + 80, HTLEFT},
        {r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
        {r.left + 100, r.bottom - 2, HTBOTTOM},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        log.clear();
        desktop.move(rows[i].x, rows[i].y);
        ASSERT_TRUE(desktop.pump());
        const logged* m = log.last(WM_NCMOUSEMOVE, w);
        ASSERT_TRUE(m) << "row " << i;
        EXPECT_EQ(static_cast<int>(m->wParam), rows[i].hit) << "row " << i;
        EXPECT_EQ(LOWORD(m->lParam), rows[i].x) << "row " << i;
    }
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTimeAndPlace)
{
    HWND dbl = window_at(0, 0);
    HWND plain = window_at(300, 0, plain_class);
    POINT d = client_origin(dbl), p = client_origin(plain);
    struct row { HWND w; POINT at; int second_dx; uint32_t wait_ms; int dblclks; } rows[] = {
        {dbl, d, 0, 0, 1},       // 0: quick, same place
        {dbl, d, 2, 0, 1},       // 1: within the 4-pixel square
        {dbl, d, 3, 0, 0},       // 2: too far
        {dbl, d, 0, 600, 0},     // 3: too late
        {plain, p, 0, 0, 0},     // 4: the class has no CS_DBLCLKS
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row& r = rows[i];
        desktop.advance(1000);
        log.clear();
        desktop.click(r.at.x + 20, r.at.y + 20);
        ASSERT_TRUE(desktop.pump());
        if (r.wait_ms)
            desktop.advance(r.wait_ms);
        desktop.click(r.at.x + 20 + r.second_dx, r.at.y + 20);
        ASSERT_TRUE(desktop.pump());
        EXPECT_EQ(log.count(WM_LBUTTONDBLCLK, r.w), r.dblclks) << "row " << i;
        EXPECT_EQ(log.count(WM_LBUTTONDOWN, r.w), 2 - r.dblclks) << "row " << i;
    }
    // A third quick click is a press again.
    desktop.advance(1000);
    log.clear();
    desktop.click(d.x + 5, d.y + 5);
    desktop.click(d.x + 5, d.y + 5);
    desktop.click(d.x + 5, d.y + 5);
    ASSERT_TRUE(desktop.pump());
    std::vector<std::string> buttons;
    for (const logged& e : log.entries)
        if (e.hwnd == dbl && e.msg >= WM_LBUTTONDOWN && e.msg <= WM_LBUTTONDBLCLK)
            buttons.push_back(tolvar::user::message_name(e.msg));
    EXPECT_EQ(join(buttons),
              "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDBLCLK WM_LBUTTONUP WM_LBUTTONDOWN WM_LBUTTONUP");
}

TEST_F(Input, ReleaseGoesToTheWindowUnderThePointerUnlessCaptured)
{
    HWND a = window_at(0, 0);
    HWND b = window_at(300, 0);
    POINT pa = client_origin(a), pb = client_origin(b);
    desktop.drag(pa.x + 10, pa.y + 10, pb.x + 10, pb.y + 10);
    ASSERT_TRUE(desktop.pump());
    EXPECT_EQ(log.count(WM_LBUTTONDOWN, a), 1);
    EXPECT_EQ(log.count(WM_LBUTTONUP, b), 1);
    EXPECT_EQ(GetCapture(), 0u);

    desktop.advance(1000);   // else the next press would be a double click
    log.clear();
    log.hook = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_LBUTTONDOWN && h == a)
            SetCapture(a);
        return false;
    };
    desktop.drag(pa.x + 10, pa.y + 10, pb.x + 10, pb.y + 10);
    ASSERT_TRUE(desktop.pump());
    ASSERT_TRUE(log.last(WM_LBUTTONUP, a));
    EXPECT_EQ(log.count(WM_LBUTTONUP, b), 0);
    // Captured messages come in the capturing window's client coordinates, outside it too.
    EXPECT_EQ(static_cast<int16_t>(LOWORD(log.last(WM_LBUTTONUP, a)->lParam)), pb.x + 10 - pa.x);
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(Input, ClickActivatesThroughMouseActivate)
{
    HWND a = window_at(0, 0);
    HWND b = window_at(300, 0);
    ASSERT_EQ(GetActiveWindow(), b);
    POINT pa = client_origin(a);
    desktop.click(pa.x + 5, pa.y + 5);
    ASSERT_TRUE(desktop.pump());
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetTopWindow(0), a);
    EXPECT_EQ(join(log.names(a, {WM_NCHITTEST, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_GETTEXT, WM_MOUSEMOVE,
                                 WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_LBUTTONUP})),
              "WM_SETCURSOR WM_MOUSEACTIVATE WM_NCACTIVATE WM_ACTIVATE WM_SETFOCUS WM_SETCURSOR WM_LBUTTONDOWN "
              "WM_SETCURSOR");
    EXPECT_EQ(LOWORD(log.last(WM_ACTIVATE, a)->wParam), WA_CLICKACTIVE);

    // MA_NOACTIVATE keeps the active window; MA_ACTIVATEANDEAT drops the click.
    struct row { LRESULT answer; bool activates; int downs; } rows[] = {
        {MA_NOACTIVATE, false, 1}, {MA_ACTIVATEANDEAT, true, 0}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SetActiveWindow(a);
        log.clear();
        log.hook = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg != WM_MOUSEACTIVATE)
                return false;
            r = rows[i].answer;
            return true;
        };
        POINT pb = client_origin(b);
        desktop.click(pb.x + 5, pb.y + 5);
        ASSERT_TRUE(desktop.pump());
        EXPECT_EQ(GetActiveWindow() == b, rows[i].activates) << "row " << i;
        EXPECT_EQ(log.count(WM_LBUTTONDOWN, b), rows[i].downs) << "row " << i;
    }
}

TEST_F(Input, KeysGoToTheFocusAndTranslateToCharacters)
{
    HWND w = window_at(0, 0);
    ASSERT_EQ(GetFocus(), w);
    desktop.key('N', true);
    desktop.key('A', false, true);
    desktop.key(VK_RETURN);
    desktop.key('X', false, false, true);
    ASSERT_TRUE(desktop.pump());
    std::vector<WPARAM> chars;
    for (const logged& e : log.entries)
        if (e.msg == WM_CHAR || e.msg == WM_SYSCHAR)
            chars.push_back(e.msg == WM_SYSCHAR ? 0x1000 + e.wParam : e.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{14, 'A', '\r', 0x1000 + 'x'}));
    EXPECT_EQ(log.count(WM_SYSKEYDOWN, w), 2);   // Alt itself and Alt+X
    // Messages carry the state as of their own time.
    log.clear();
    bool ctrl_during_n = false;
    log.hook = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == WM_KEYDOWN && wp == 'N')
            ctrl_during_n = GetKeyState(VK_CONTROL) < 0;
        return false;
    };
    desktop.key('N', true);
    ASSERT_TRUE(desktop.pump());
    EXPECT_TRUE(ctrl_during_n);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);

    // Alt+F4 with the focus in a child closes the top-level window, never the child.
    HWND child = CreateWindow(logged_class, "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, w, 0, 1, nullptr);
    SetFocus(child);
    log.clear();
    log.hook = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return msg == WM_CLOSE && h == w;   // kept, to see the child
    };
    desktop.key(VK_F4, false, false, true);
    ASSERT_TRUE(desktop.pump());
    EXPECT_TRUE(IsWindow(child));
    EXPECT_EQ(log.count(WM_CLOSE, child), 0);
    EXPECT_EQ(log.count(WM_CLOSE, w), 1);
    log.hook = nullptr;
}

TEST_F(Input, TextInputGivesTheCharactersAndKeysNoSecondOne)
{
    HWND w = window_at(0, 0);
    auto press = [](UINT vk, const char* text) {
        tolvar::user::inject_key(vk, true, true);
        if (text)
            tolvar::user::inject_text(text);
        tolvar::user::inject_key(vk, false, true);
    };
    unsigned beeps = tolvar::user::beep_count();
    press('2', "\xC3\xA9");        // the key of "2" gives "é" on this layout
    press(0xDD, nullptr);           // a dead key: no text yet
    press('E', "\xC3\xAA");        // ... which composes with the next one: "ê"
    press(VK_SPACE, " ");
    press('J', "\xE6\x97\xA5");    // no code page 1252 character: refused with a beep
    press(VK_RETURN, nullptr);      // control keys still come from the keys
    press(VK_BACK, nullptr);
    desktop.key_down(VK_CONTROL);
    press('A', nullptr);
    desktop.key_up(VK_CONTROL);
    desktop.key_down(VK_MENU);
    press('F', nullptr);            // Alt with a letter: the mnemonic (the backend sends no text)
    desktop.key_up(VK_MENU);
    ASSERT_TRUE(desktop.pump());
    std::vector<WPARAM> chars;
    for (const logged& e : log.entries)
        if ((e.msg == WM_CHAR || e.msg == WM_SYSCHAR) && e.hwnd == w)
            chars.push_back(e.msg == WM_SYSCHAR ? 0x1000 + e.wParam : e.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{0xE9, 0xEA, ' ', '\r', 8, 1, 0x1000 + 'f'}));
    EXPECT_EQ(tolvar::user::beep_count(), beeps + 1);
}

TEST_F(Input, TimersFireInProgramTimeWithoutPilingUp)
{
    HWND w = window_at(0, 0);
    ASSERT_EQ(SetTimer(w, 500, 1000, nullptr), 500u);
    desktop.advance(999);
    EXPECT_EQ(log.count(WM_TIMER, w), 0);
    desktop.advance(1);
    EXPECT_EQ(log.count(WM_TIMER, w), 1);
    desktop.advance(3000);
    EXPECT_EQ(log.count(WM_TIMER, w), 4);
    EXPECT_EQ(log.last(WM_TIMER, w)->wParam, 500u);
    // A timer message posted by hand arrives as posted, before the queue's own.
    log.clear();
    PostMessage(w, WM_TIMER, 500, 0);
    ASSERT_TRUE(desktop.pump());
    EXPECT_EQ(log.count(WM_TIMER, w), 1);
    EXPECT_TRUE(KillTimer(w, 500));
    EXPECT_FALSE(KillTimer(w, 500));
    desktop.advance(5000);
    EXPECT_EQ(log.count(WM_TIMER, w), 1);
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::set_timer, 1);
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 0u);
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
}

TEST_F(Input, QueueOrder)
{
    HWND w = window_at(0, 0);
    POINT o = client_origin(w);
    SetTimer(w, 1, 10, nullptr);
    desktop.advance(0);
    tolvar::kernel::advance_program_time(20);
    InvalidateRect(w, nullptr, FALSE);
    desktop.move(o.x + 3, o.y + 3);
    PostMessage(w, WM_USER, 0, 0);
    log.clear();
    ASSERT_TRUE(desktop.pump());
    EXPECT_EQ(join(log.names(w, {WM_SETCURSOR, WM_NCHITTEST})), "WM_USER WM_MOUSEMOVE WM_PAINT WM_TIMER");
    KillTimer(w, 1);
}

// Takes and dispatches every message a filtered PeekMessage gives, as "name@a" or
// "name@b" (WM_PAINT left out).
std::vector<std::string> take_all(HWND filter, UINT min, UINT max, HWND a)
{
    std::vector<std::string> got;
    MSG m;
    for (int guard = 0; guard < 100 && PeekMessage(&m, filter, min, max, PM_REMOVE); ++guard) {
        if (m.message != WM_PAINT)
            got.push_back(tolvar::user::message_name(m.message) + (m.hwnd == a ? "@a" : "@b"));
        tolvar::testing::dispatch_one(m);
    }
    return got;
}

TEST_F(Input, FilteredPeekPassesOverOtherWindowsInputAndPostedMessages)
{
    HWND b = window_at(320, 0);
    HWND a = window_at(0, 0);   // made last: active, with the focus
    POINT ao = client_origin(a), bo = client_origin(b);
    auto queue_both = [&] {
        desktop.click(bo.x + 5, bo.y + 5);
        desktop.key('X');
        desktop.move(ao.x + 5, ao.y + 5);
        PostMessage(b, WM_USER + 1, 0, 0);
        PostMessage(a, WM_USER + 2, 0, 0);
    };
    queue_both();
    EXPECT_EQ(join(take_all(a, 0, 0, a)), "WM_USER+2@a WM_KEYDOWN@a WM_CHAR@a WM_KEYUP@a WM_MOUSEMOVE@a");
    EXPECT_EQ(GetActiveWindow(), a) << "b's click is still queued";
    EXPECT_EQ(join(take_all(0, 0, 0, a)), "WM_USER+1@b WM_MOUSEMOVE@b WM_LBUTTONDOWN@b WM_LBUTTONUP@b");
    EXPECT_EQ(GetActiveWindow(), b);

    // A message range: the keys come out of the middle, the mouse stays in its order.
    SetActiveWindow(a);
    ASSERT_TRUE(desktop.advance(1000));   // no double click with the first round
    queue_both();
    EXPECT_EQ(join(take_all(0, WM_KEYFIRST, WM_KEYLAST, a)), "WM_KEYDOWN@a WM_CHAR@a WM_KEYUP@a");
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(join(take_all(0, 0, 0, a)),
              "WM_USER+1@b WM_USER+2@a WM_MOUSEMOVE@b WM_LBUTTONDOWN@b WM_LBUTTONUP@b WM_MOUSEMOVE@a");
}

TEST_F(Input, ScrollBarHidesWithAnEmptyRangeAndTracksTheThumb)
{
    HWND w = window_at(0, 0, logged_class, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    RECT with_bar;
    GetClientRect(w, &with_bar);
    SetScrollRange(w, SB_VERT, 1, 1, FALSE);
    RECT without;
    GetClientRect(w, &without);
    EXPECT_EQ(without.right - with_bar.right, GetSystemMetrics(SM_CXVSCROLL) - 1);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(log.count(WM_SIZE, w), 1);
    SetScrollRange(w, SB_VERT, 1, 11, FALSE);
    EXPECT_EQ(log.count(WM_SIZE, w), 2);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 50, TRUE), 1);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 11);   // kept within the range
    SetScrollPos(w, SB_VERT, 1, TRUE);
    ASSERT_TRUE(desktop.pump());

    RECT r;
    GetWindowRect(w, &r);
    POINT o = client_origin(w);
    int bar_x = o.x + with_bar.right + 8;
    struct row { int y; int code; } rows[] = {
        {o.y + 5, SB_LINEUP}, {r.bottom - 10, SB_LINEDOWN}, {r.bottom - 40, SB_PAGEDOWN}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        log.clear();
        desktop.click(bar_x, rows[i].y);
        ASSERT_TRUE(desktop.pump()) << desktop.failure();
        std::vector<int> codes;
        for (const logged& e : log.entries)
            if (e.msg == WM_VSCROLL)
                codes.push_back(LOWORD(e.wParam));
        EXPECT_EQ(codes, (std::vector<int>{rows[i].code, SB_ENDSCROLL})) << "row " << i;
    }
    // Dragging the thumb to the bottom tracks it, then gives its final position.
    log.clear();
    int thumb_y = o.y + 17 + 8;
    desktop.drag(bar_x, thumb_y, bar_x, r.bottom - 5, 3);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    std::vector<std::pair<int, int>> got;
    for (const logged& e : log.entries)
        if (e.msg == WM_VSCROLL)
            got.emplace_back(LOWORD(e.wParam), HIWORD(e.wParam));
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3].first, SB_THUMBTRACK);
    EXPECT_EQ(got[got.size() - 2], std::make_pair(int(SB_THUMBPOSITION), 11));
    EXPECT_EQ(got.back().first, SB_ENDSCROLL);
}

int scroll_codes(int code)
{
    int n = 0;
    for (const logged& e : log.entries)
        if (e.msg == WM_VSCROLL && LOWORD(e.wParam) == code)
            n++;
    return n;
}

TEST_F(Input, HeldScrollArrowsAndPageAreasRepeatInProgramTime)
{
    HWND w = window_at(0, 0, logged_class, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    SetScrollRange(w, SB_VERT, 0, 100, TRUE);
    ASSERT_TRUE(desktop.pump());
    RECT client;
    GetClientRect(w, &client);
    POINT o = client_origin(w);
    int bar_x = o.x + client.right + 8;
    int arrow_y = o.y + client.bottom - 8;   // the down arrow
    // Each stage lets time pass or moves the pointer across; then there are so many codes.
    struct stage { uint32_t ms; int dx; int count; } arrow_stages[] = {
        {399, 0, 1},   // only the press's own
        {1, 0, 2},     // the first repeat after 400 ms
        {49, 0, 2},
        {1, 0, 3},     // then every 50 ms
        {50, 0, 4},
        {0, -60, 4},   // off the arrow: no repeats
        {200, 0, 4},
        {0, 60, 4},    // back on it: they go on
        {50, 0, 5},
    };
    auto run = [&](int y, int code, const stage* stages, size_t n) {
        log.clear();
        std::vector<int> counts;
        int x = bar_x;
        desktop.press(mouse_button::left, x, y);
        for (size_t i = 0; i <= n; ++i)
            desktop.when_waiting([&, i] {
                if (i > 0)
                    counts.push_back(scroll_codes(code));
                if (i == n) {
                    desktop.release(mouse_button::left, x, y);
                    return;
                }
                if (stages[i].dx) {
                    x += stages[i].dx;
                    desktop.move(x, y);
                }
                tolvar::kernel::advance_program_time(stages[i].ms);
            });
        ASSERT_TRUE(desktop.pump()) << desktop.failure();
        ASSERT_EQ(counts.size(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(counts[i], stages[i].count) << "stage " << i;
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(scroll_codes(SB_ENDSCROLL), 1);
        EXPECT_EQ(LOWORD(log.last(WM_VSCROLL, w)->wParam), SB_ENDSCROLL) << "at the release";
        uint32_t due;
        EXPECT_FALSE(tolvar::user::next_timer_due(due)) << "the repeat's timer is gone";
    };
    run(arrow_y, SB_LINEDOWN, arrow_stages, std::size(arrow_stages));

    // A page area repeats until the thumb, moved by the program, reaches the pointer.
    log.hook = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
        if (h != w || msg != WM_VSCROLL || LOWORD(wp) != SB_PAGEDOWN)
            return false;
        SetScrollPos(w, SB_VERT, GetScrollPos(w, SB_VERT) + 25, TRUE);
        r = 0;
        return true;
    };
    const stage page_stages[] = {{400, 0, 2}, {50, 0, 3}, {50, 0, 4}, {50, 0, 4}, {500, 0, 4}};
    run(o.y + client.bottom - 18, SB_PAGEDOWN, page_stages, std::size(page_stages));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 100);
}

LRESULT CALLBACK snapping_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    log.entries.push_back(logged{h, msg, wp, lp});
    switch (msg) {
    case WM_LBUTTONDOWN:
        PostMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, lp);
        return DefWindowProc(h, msg, wp, lp);
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        pos->x = pos->x / 20 * 20;
        pos->y = pos->y / 20 * 20;
        pos->flags |= SWP_NOZORDER | SWP_NOOWNERZORDER;
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

TEST_F(Input, PostedCaptionPressRunsTheMoveLoopWithAnOutline)
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = snapping_proc;
    wc.hInstance = 1;
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "Button40";
    RegisterClass(&wc);
    HWND other = window_at(300, 200);
    HWND b = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "Button40", "DeskFile", WS_POPUP | WS_VISIBLE, 100, 100, 40, 40,
                            0, 0, 1, nullptr);
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(desktop.pump());
    log.clear();
    HWND top = GetTopWindow(0);
    uint32_t during = 0, before = desktop.pixel(150, 202);
    desktop.press(mouse_button::left, 110, 110);
    desktop.when_waiting([&] { desktop.move(130, 130); });
    desktop.when_waiting([&] { desktop.move(155, 175); });
    desktop.when_waiting([&] {
        during = desktop.pixel(150, 202);   // on the outline's bottom edge, over the desktop
        desktop.release(mouse_button::left, 155, 175);
    });
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_NE(during, before);
    EXPECT_EQ(desktop.pixel(150, 202), before);   // the outline is gone
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 140);   // 100 + 45 snapped to 20
    EXPECT_EQ(r.top, 160);    // 100 + 65
    EXPECT_EQ(log.count(WM_MOVE, b), 1);
    EXPECT_EQ(log.count(WM_LBUTTONUP, b), 0);   // the loop took the release
    EXPECT_EQ(GetTopWindow(0), top);   // pinned in the Z-order
    EXPECT_TRUE(IsWindow(other));

    // A click and a quick second press still make a double click.
    log.clear();
    desktop.click(150, 170);
    desktop.click(150, 170);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_EQ(log.count(WM_LBUTTONDBLCLK, b), 1);
    EXPECT_EQ(log.count(WM_MOVE, b), 0);
}

TEST_F(Input, CaptionDragMovesAndIconDoubleClickRestores)
{
    HWND w = window_at(100, 100);
    desktop.drag(200, 110, 260, 150);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 140);
    // Sizing by the bottom-right corner.
    desktop.drag(r.right - 1, r.bottom - 1, r.right + 49, r.bottom + 29);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    RECT s;
    GetWindowRect(w, &s);
    EXPECT_EQ(s.right - s.left, 250);
    EXPECT_EQ(s.bottom - s.top, 180);
    // The minimise button, then a double click on the icon.
    desktop.click(s.right - 28, s.top + 10);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    ASSERT_TRUE(IsIconic(w));
    RECT icon;
    GetWindowRect(w, &icon);
    desktop.advance(1000);
    desktop.double_click(icon.left + 16, icon.top + 16);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_FALSE(IsIconic(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, s.left);
    EXPECT_EQ(r.right, s.right);
}

// A click on a minimised window's icon opens its system menu, a drag moves the icon without
// it, and a double click restores the window (its second press closing the menu again).
TEST_F(Input, IconClickOpensTheSystemMenu)
{
    HWND w = window_at(100, 100);
    ShowWindow(w, SW_MINIMIZE);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    RECT icon;
    GetWindowRect(w, &icon);
    HWND popup = 0;
    int restore = -1;
    desktop.when_waiting([&] {
        popup = tolvar::user::open_popup_window();
        restore = tolvar::user::popup_item_index(popup, "Restore");
        EXPECT_TRUE(tolvar::testing::matches_reference(desktop.screen(), "user/reference/icon_menu.png"));
        desktop.key(VK_ESCAPE);
    });
    desktop.click(icon.left + 16, icon.top + 16);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_NE(popup, 0u) << "a single click opens the menu";
    EXPECT_GE(restore, 0);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(tolvar::user::open_popup_window(), 0u);

    desktop.advance(1000);
    desktop.drag(icon.left + 16, icon.top + 16, icon.left + 66, icon.top - 34);
    ASSERT_TRUE(desktop.pump()) << desktop.failure() << ": a drag opens no menu";
    RECT moved;
    GetWindowRect(w, &moved);
    EXPECT_EQ(moved.left, icon.left + 50);
    EXPECT_TRUE(IsIconic(w));

    desktop.advance(1000);
    desktop.double_click(moved.left + 16, moved.top + 16);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(tolvar::user::open_popup_window(), 0u);
}

// The system menu's Move and Size: the keyboard drives the loop. Each stage of keys is
// given when the loop waits, after noting where the pointer is.
struct keyboard_loop_case {
    const char* context;
    UINT command;
    std::vector<std::vector<UINT>> stages;   // 0 in a stage: a click where the pointer is
    POINT pointer_at_start;                  // relative to the window's top left
    POINT pointer_after_first;               // {-1, -1}: not checked
    RECT change;                             // added to left, top, right, bottom
};

TEST_F(Input, SystemMenuMoveAndSizeRunFromTheKeyboard)
{
    const keyboard_loop_case cases[] = {
        {"move, Enter applies", SC_MOVE, {{VK_RIGHT}, {VK_RIGHT, VK_DOWN, VK_RETURN}}, {100, 13}, {108, 13},
         {16, 8, 16, 8}},
        {"move, Escape restores", SC_MOVE, {{VK_RIGHT, VK_DOWN}, {VK_ESCAPE}}, {100, 13}, {108, 21}, {0, 0, 0, 0}},
        {"move, a click applies", SC_MOVE, {{VK_LEFT, VK_LEFT, VK_UP}, {0}}, {100, 13}, {84, 5},
         {-16, -8, -16, -8}},
        {"size: a key picks the right border, a key across it the corner", SC_SIZE,
         {{VK_RIGHT}, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}}, {100, 75}, {199, 75}, {0, 0, 16, 8}},
        {"size by the left border", SC_SIZE, {{VK_LEFT}, {VK_LEFT, VK_RETURN}}, {100, 75}, {0, 75}, {-8, 0, 0, 0}},
        {"size by the top border, never below the smallest size", SC_SIZE,
         {{VK_UP}, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN,
                    VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}},
         {100, 75}, {100, 0}, {0, 150 - GetSystemMetrics(SM_CYMINTRACK), 0, 0}},
        {"size, Escape restores", SC_SIZE, {{VK_DOWN}, {VK_DOWN, VK_ESCAPE}}, {100, 75}, {100, 149}, {0, 0, 0, 0}},
    };
    HWND w = window_at(100, 100);
    for (const keyboard_loop_case& c : cases) {
        MoveWindow(w, 100, 100, 200, 150, TRUE);
        ASSERT_TRUE(desktop.pump()) << c.context;
        RECT before;
        GetWindowRect(w, &before);
        // A pixel on the left frame that the checkered outline inverts.
        POINT on_frame{before.left + 1 + ((before.left + 1 + before.top + 40) & 1), before.top + 40};
        uint32_t plain = desktop.pixel(on_frame.x, on_frame.y);
        std::vector<POINT> pointer;
        std::vector<uint32_t> frame_pixel;
        for (const auto& stage : c.stages)
            desktop.when_waiting([&, stage] {
                POINT p;
                GetCursorPos(&p);
                pointer.push_back(POINT{p.x - before.left, p.y - before.top});
                frame_pixel.push_back(desktop.pixel(on_frame.x, on_frame.y));
                for (UINT k : stage) {
                    if (k)
                        desktop.key(k);
                    else
                        desktop.click(p.x, p.y);
                }
            });
        log.clear();
        PostMessage(w, WM_SYSCOMMAND, c.command, 0);
        ASSERT_TRUE(desktop.pump()) << c.context << ": " << desktop.failure();
        ASSERT_EQ(pointer.size(), c.stages.size()) << c.context;
        EXPECT_EQ(pointer[0].x, c.pointer_at_start.x) << c.context;
        EXPECT_EQ(pointer[0].y, c.pointer_at_start.y) << c.context;
        EXPECT_EQ(pointer[1].x, c.pointer_after_first.x) << c.context;
        EXPECT_EQ(pointer[1].y, c.pointer_after_first.y) << c.context;
        EXPECT_NE(frame_pixel[0], plain) << c.context << ": the outline shows at once";
        RECT after;
        GetWindowRect(w, &after);
        EXPECT_EQ(after.left - before.left, c.change.left) << c.context;
        EXPECT_EQ(after.top - before.top, c.change.top) << c.context;
        EXPECT_EQ(after.right - before.right, c.change.right) << c.context;
        EXPECT_EQ(after.bottom - before.bottom, c.change.bottom) << c.context;
        bool changed = c.change.left || c.change.top || c.change.right || c.change.bottom;
        EXPECT_EQ(log.count(WM_WINDOWPOSCHANGED, w), changed ? 1 : 0) << c.context;
        EXPECT_EQ(log.count(WM_LBUTTONDOWN, w), 0) << c.context << ": the loop takes the click";
        EXPECT_EQ(desktop.pixel(on_frame.x + after.left - before.left, on_frame.y + after.top - before.top), plain)
            << c.context << ": the outline is gone";
    }
}

} // namespace
