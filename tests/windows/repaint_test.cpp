// Whatever a window or an icon's title uncovers is repainted: after a minimise and restore and
// after moving windows over each other and over icons, the screen is the same as a repaint
// of everything would draw (the desktop's pattern and the icon titles included). Reference
// screenshots pin the screens before and after a minimise and restore.
#include "folder_fixture.h"

#include <algorithm>
#include <vector>

#include "testing/screenshot.h"

namespace folder_test {
namespace {

class Repaint : public FolderTest {
protected:
    void SetUp() override
    {
        // Windows 3.1's "Boxes" pattern over the default background.
        tree.write_windows_file("win.ini", "[Desktop]\r\nPattern=127 65 65 65 65 65 127 0\r\n");
        FolderTest::SetUp();
    }
    // Without the status bar: its free space changes from run to run.
    std::string profile_text() override { return "[options]\nStatusBar=no\n"; }

    // Clicks a window's minimise button.
    void minimise(HWND hWnd)
    {
        RECT r;
        GetWindowRect(hWnd, &r);
        POINT p{ r.right - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSIZE) * 3 / 2,
                 r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSIZE) / 2 };
        ASSERT_EQ(SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTMINBUTTON);
        desk->click(p.x, p.y);
        ASSERT_TRUE(pump()) << desk->failure();
        ASSERT_TRUE(IsIconic(hWnd));
    }
    // The middle of a minimised window's icon.
    POINT icon_middle(HWND hWnd)
    {
        RECT r;
        GetWindowRect(hWnd, &r);
        return POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    // Drags a window by its caption, grabbed dx pixels from its left edge, so that its
    // top-left corner goes to x, y.
    void drag_to(HWND hWnd, int dx, int x, int y)
    {
        RECT r;
        GetWindowRect(hWnd, &r);
        int dy = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSIZE) / 2;
        desk->drag(r.left + dx, r.top + dy, x + dx, y + dy);
        ASSERT_TRUE(pump()) << desk->failure();
        GetWindowRect(hWnd, &r);
        ASSERT_EQ(r.left, x);
        ASSERT_EQ(r.top, y);
    }
};

TEST_F(Repaint, MinimiseAndRestoreLeaveNothingBehind)
{
    for (int i = 0; i < 13; i++)
        file("d/f" + std::to_string(i) + ".txt");
    drive_window();
    HWND d = open(open_c(), "d");
    ASSERT_TRUE(IsWindow(d));
    EXPECT_EQ(leftovers(), "");
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/restore_before.png"));
    std::vector<uint32_t> before(desk->screen().pixels,
                                 desk->screen().pixels + desk->screen().stride * desk->screen().height);

    minimise(d);
    EXPECT_EQ(leftovers(), "") << "after the minimise";
    POINT icon = icon_middle(d);
    answers->by_steps("menu");     // a click on the icon opens its system menu too
    desk->click(icon.x, icon.y);   // the icon becomes active: its title is highlighted
    desk->key(VK_ESCAPE);          // and the menu goes
    EXPECT_EQ(leftovers(), "") << "after the icon's activation";
    ASSERT_EQ(GetActiveWindow(), d);
    int highlighted = 0;
    for (int y = icon.y + 16; y < icon.y + 40; y++)
        for (int x = icon.x - 30; x < icon.x + 30; x++)
            highlighted += desk->pixel(x, y) == 0x000080u;
    EXPECT_GT(highlighted, 100) << "the title in the active caption's colour";

    ASSERT_TRUE(desk->advance(1000));
    desk->double_click(icon.x, icon.y);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_FALSE(IsIconic(d));
    EXPECT_EQ(leftovers(), "") << "after the restore";
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/restore_after.png"));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), desk->screen().pixels))
        << "the screen is as it was before the minimise";
}

TEST_F(Repaint, MovingWindowsOverOthersAndOverIconsLeavesNothingBehind)
{
    HWND drive = drive_window();
    HWND c = open_c();
    HWND w = open(c, "windows");
    minimise(w);
    POINT icon = icon_middle(w);
    answers->by_steps("menu");
    desk->click(icon.x, icon.y);   // its title highlighted
    desk->key(VK_ESCAPE);           // and its system menu closed
    ASSERT_TRUE(pump()) << desk->failure();

    struct step {
        HWND hWnd;
        int grab;   // where on its caption the window is dragged, from its left edge
        int x, y;
        const char* what;
    } steps[] = {
        { c, 60, 10, 300, "a folder window over the active icon" },
        { c, 60, 200, 40, "and away again" },
        { drive, 60, 150, 30, "the drive window over the folder window's caption" },
        { drive, 60, 20, 20, "and back" },
        { c, 300, 21, 21, "one pixel off the drive window" },
        { c, 60, 300, 200, "and away" },
    };
    for (const step& s : steps) {
        drag_to(s.hWnd, s.grab, s.x, s.y);
        EXPECT_EQ(leftovers(), "") << s.what;
    }

    // The icon itself, dragged a little: its highlighted title moves with it.
    for (POINT by : { POINT{ 1, 1 }, POINT{ 7, -3 }, POINT{ -40, 0 } }) {
        ASSERT_TRUE(desk->advance(1000)) << "no double click with the press before";
        POINT from = icon_middle(w);
        desk->drag(from.x, from.y, from.x + by.x, from.y + by.y);
        ASSERT_TRUE(pump()) << desk->failure();
        ASSERT_TRUE(IsIconic(w));
        ASSERT_EQ(icon_middle(w).x, from.x + by.x) << from.x << "," << from.y;
        ASSERT_EQ(GetActiveWindow(), w);
        EXPECT_EQ(leftovers(), "") << "the icon moved by " << by.x << "," << by.y;
    }

    // Closed while minimised (the Ctrl double click of a folder closes it), its title goes.
    HWND sub = open(c, "windows");
    ASSERT_EQ(sub, w);
    SendMessage(w, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(w));
    EXPECT_EQ(leftovers(), "") << "after the minimised window closed";
}

class RepaintWithStatusBar : public Repaint {
protected:
    std::string profile_text() override { return "[options]\nStatusBar=yes\n"; }
    // The pixels of a window's place on the screen (a minimised window's icon, without its title).
    std::vector<uint32_t> pixels_of_window(HWND hWnd)
    {
        RECT r;
        GetWindowRect(hWnd, &r);
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                out.push_back(desk->pixel(x, y));
        return out;
    }
};

// A click on a minimised folder window's icon activates it and opens its system menu; its
// status bar is not shown over the icon, neither then nor after Escape.
TEST_F(RepaintWithStatusBar, AMinimisedWindowsIconShowsNoStatusBar)
{
    for (int i = 0; i < 3; i++)
        file("d/f" + std::to_string(i) + ".txt");
    drive_window();
    HWND d = open(open_c(), "d");
    ASSERT_TRUE(IsWindow(d));
    ASSERT_TRUE(desk->advance(1000));
    POINT at = on_icon(d, index_of(d, "f0.txt"));
    desk->click(at.x, at.y);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(IsWindow(hStatusBar)) << "the active folder window has its status bar";
    minimise(d);
    EXPECT_EQ(leftovers(), "") << "after the minimise";
    std::vector<uint32_t> plain_icon = pixels_of_window(d);
    POINT icon = icon_middle(d);
    answers->by_steps("menu");
    ASSERT_TRUE(desk->advance(1000));
    desk->click(icon.x, icon.y);
    desk->key(VK_ESCAPE);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_EQ(GetActiveWindow(), d);
    ASSERT_TRUE(IsIconic(d));
    EXPECT_FALSE(IsWindow(hStatusBar) && IsChild(d, hStatusBar)) << "a minimised window is given no status bar";
    EXPECT_EQ(leftovers(), "") << "after the icon's activation and Escape";
    EXPECT_EQ(pixels_of_window(d), plain_icon) << "the icon's picture as it was minimised: no status bar over it";

    ASSERT_TRUE(desk->advance(1000));
    desk->double_click(icon.x, icon.y);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_FALSE(IsIconic(d));
    EXPECT_TRUE(IsWindow(hStatusBar) && IsChild(d, hStatusBar)) << "restored: the bar is back";
    EXPECT_EQ(leftovers(), "") << "after the restore";
}

} // namespace
} // namespace folder_test

namespace folder_test {
namespace {

// A pop-up menu that covered a folder window's status bar, its frame and its scroll bar leaves
// nothing behind when it closes.
TEST_F(RepaintWithStatusBar, APopUpMenuOverTheStatusBarLeavesNothingBehind)
{
    for (int i = 0; i < 30; i++)
        file("d/f" + std::to_string(i) + ".txt");
    drive_window();
    HWND d = open(open_c(), "d");
    MoveWindow(d, 100, 60, 400, 300, TRUE);
    ASSERT_TRUE(desk->advance(1000));
    POINT at = on_icon(d, index_of(d, "f0.txt"));
    desk->click(at.x, at.y);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(IsWindow(hStatusBar) && IsChild(d, hStatusBar));
    EXPECT_EQ(leftovers(), "");
    RECT bar;
    GetWindowRect(hStatusBar, &bar);
    RECT client;
    GetClientRect(d, &client);
    POINT corner = screen(d, 0, 0);
    // Right clicks above the bar, on empty space: the menu opens down over the bar, the
    // window's bottom frame and (at the right) its scroll bar.
    // The frame and the scroll bar, outside the client area, as they are drawn before.
    auto frame_pixels = [&] {
        RECT r;
        GetWindowRect(d, &r);
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                if (x < corner.x || x >= corner.x + client.right || y < corner.y || y >= corner.y + client.bottom)
                    out.push_back(desk->pixel(x, y));
        return out;
    };
    std::vector<uint32_t> frame = frame_pixels();
    for (POINT click : { POINT{ corner.x + 20, bar.top - 30 }, POINT{ corner.x + client.right - 40, bar.top - 5 } }) {
        SCOPED_TRACE(std::to_string(click.x) + "," + std::to_string(click.y));
        ASSERT_TRUE(desk->advance(1000));
        answers->menu("");   // shown, then dismissed with Escape
        desk->press(mouse_button::right, click.x, click.y);
        desk->release(mouse_button::right, click.x, click.y);
        ASSERT_TRUE(pump()) << desk->failure();
        EXPECT_EQ(leftovers(), "") << "after the menu closed";
        EXPECT_TRUE(frame_pixels() == frame) << "the frame's lines under the menu";
    }
}

} // namespace
} // namespace folder_test
