// Pop-up menus and the system menu: chosen with the mouse and the keyboard, dismissed, the
// buttons they answer, their trace line and their look.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/trace.h"
#include "testing/answerers.h"
#include "testing/desktop.h"
#include "testing/screenshot.h"
#include "user/input.h"
#include "user/menu.h"
#include "gdi/font.h"

using tolvar::testing::test_desktop;
using tolvar::user::mouse_button;

namespace {

struct command {
    UINT msg;
    WPARAM id;
};
std::vector<command> commands;

LRESULT CALLBACK owner_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND || (msg == WM_SYSCOMMAND && wParam < 0xF000))
        commands.push_back(command{msg, wParam});
    return DefWindowProc(h, msg, wParam, lParam);
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        commands.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = owner_proc;
        wc.hInstance = 1;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "MenuOwner";
        RegisterClass(&wc);
        owner = CreateWindow("MenuOwner", "c:\\work", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, 0, 0, 1, nullptr);
        ASSERT_TRUE(desktop.pump());
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 5, "&Copy...");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 6, "&Delete");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | MF_CHECKED, 1, "Sort by &Date");
        AppendMenu(menu, MF_STRING, 12, "&About...");
    }
    void TearDown() override { DestroyMenu(menu); }

    // Where an item of the menu on the screen lies.
    POINT item_centre(const char* text)
    {
        HWND popup = tolvar::user::open_popup_window();
        RECT r{};
        EXPECT_TRUE(popup);
        EXPECT_TRUE(tolvar::user::popup_item_rect(popup, tolvar::user::popup_item_index(popup, text), r)) << text;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::vector<WPARAM> chosen()
    {
        EXPECT_TRUE(desktop.pump()) << desktop.failure();
        std::vector<WPARAM> ids;
        for (const command& c : commands)
            ids.push_back(c.id);
        return ids;
    }

    test_desktop desktop;
    HWND owner = 0;
    HMENU menu = 0;
};

TEST_F(Menus, TrackPopupMenuChoosesWithTheMouse)
{
    struct row {
        const char* what;
        UINT flags;
        mouse_button button;
        const char* item;
        std::vector<WPARAM> expected;
    } rows[] = {
        {"left click on an item", TPM_LEFTBUTTON, mouse_button::left, "&About...", {12}},
        {"either button: right click", TPM_RIGHTBUTTON, mouse_button::right, "&Copy...", {5}},
        {"checked item", TPM_CENTERALIGN | TPM_RIGHTBUTTON, mouse_button::left, "Sort by &Date", {1}},
    };
    for (const row& r : rows) {
        commands.clear();
        desktop.when_waiting([&] {
            POINT p = item_centre(r.item);
            desktop.click(p.x, p.y, r.button);
        });
        EXPECT_TRUE(TrackPopupMenu(menu, r.flags, 200, 100, 0, owner, nullptr)) << r.what;
        // The command is posted: it arrives through the queue, after the call.
        EXPECT_TRUE(commands.empty()) << r.what;
        EXPECT_EQ(chosen(), r.expected) << r.what;
        EXPECT_FALSE(tolvar::user::open_popup_window()) << r.what;
    }
}

TEST_F(Menus, UntrackedButtonsGreyedItemsAndClicksElsewhere)
{
    // The right button does not choose from a left-button menu, a greyed item cannot be
    // chosen, and a press outside the menu closes it with nothing chosen.
    desktop.when_waiting([&] {
        POINT about = item_centre("About...");
        desktop.click(about.x, about.y, mouse_button::right);
        POINT del = item_centre("Delete");
        desktop.click(del.x, del.y);
    });
    desktop.when_waiting([&] {
        EXPECT_TRUE(tolvar::user::open_popup_window());
        desktop.click(5, 470);
    });
    TrackPopupMenu(menu, TPM_LEFTBUTTON, 200, 100, 0, owner, nullptr);
    EXPECT_TRUE(chosen().empty());
}

TEST_F(Menus, OpenedOnAPressTheReleaseOverAnItemChooses)
{
    // As a folder window does it: the menu opens on the right press and the release picks.
    desktop.when_waiting([&] {
        POINT p = item_centre("Copy...");
        desktop.move(p.x, p.y);
        desktop.release(mouse_button::right, p.x, p.y);
    });
    tolvar::user::inject_button(mouse_button::right, true, 200, 100);
    MSG m;
    while (PeekMessage(&m, 0, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE)) {
    }
    TrackPopupMenu(menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, 200, 100, 0, owner, nullptr);
    EXPECT_EQ(chosen(), std::vector<WPARAM>{5});
}

TEST_F(Menus, PushedUnderThePointerAtTheScreensCornerTheReleaseChoosesNothing)
{
    // Opened on a right press in the bottom-right corner, the menu is pushed back onto the
    // screen and lies under the pointer; the release of that press, the pointer unmoved, is no
    // choice. Once the pointer has moved, a release over an item chooses it.
    const int x = 630, y = 470;
    desktop.when_waiting([&] {
        HWND popup = tolvar::user::open_popup_window();
        ASSERT_TRUE(popup);
        RECT shown;
        GetWindowRect(popup, &shown);
        ASSERT_TRUE(x >= shown.left && x < shown.right && y >= shown.top && y < shown.bottom)
            << "the menu lies under the pointer";
        desktop.release(mouse_button::right, x, y);
    });
    desktop.when_waiting([&] {
        EXPECT_TRUE(tolvar::user::open_popup_window()) << "still open after the release";
        POINT p = item_centre("About...");
        desktop.move(p.x, p.y);
        desktop.click(p.x, p.y, mouse_button::right);
    });
    tolvar::user::inject_button(mouse_button::right, true, x, y);
    MSG m;
    while (PeekMessage(&m, 0, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE)) {
    }
    TrackPopupMenu(menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    EXPECT_EQ(chosen(), std::vector<WPARAM>{12});
}

TEST_F(Menus, Keyboard)
{
    struct row {
        const char* what;
        std::vector<UINT> keys;
        std::vector<WPARAM> expected;
    } rows[] = {
        {"down and enter: the first item", {VK_DOWN, VK_RETURN}, {5}},
        {"up goes round to the last", {VK_UP, VK_RETURN}, {12}},
        {"separators are passed over", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {1}},
        {"enter on a greyed item does nothing", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, {}},
        {"escape", {VK_ESCAPE}, {}},
        {"underlined letter", {'A'}, {12}},
        {"a greyed item's letter goes to the next item with it", {'D'}, {1}},
    };
    for (const row& r : rows) {
        commands.clear();
        desktop.when_waiting([&] {
            for (UINT k : r.keys)
                desktop.key(k);
        });
        TrackPopupMenu(menu, TPM_LEFTBUTTON, 200, 100, 0, owner, nullptr);
        EXPECT_EQ(chosen(), r.expected) << r.what;
    }
}

TEST_F(Menus, TraceLineAndAnswerer)
{
    std::string path = ::testing::TempDir() + "menu_trace.txt";
    ASSERT_TRUE(tolvar::host::open_trace(path));
    {
        tolvar::testing::answerers answers;
        answers.menu("About...");
        TrackPopupMenu(menu, TPM_LEFTBUTTON, 200, 100, 0, owner, nullptr);
        ASSERT_EQ(answers.menus_seen().size(), 1u);
    }
    tolvar::host::close_trace();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("menu\t&Copy...|~&Delete|-|*Sort by &Date|&About...\n"), std::string::npos) << all.str();
    EXPECT_EQ(chosen(), std::vector<WPARAM>{12});
}

TEST_F(Menus, MenuRecordsAndStates)
{
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(CheckMenuItem(menu, 1, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(EnableMenuItem(menu, 6, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuItemID(menu, 2), 0u);
    char text[8];
    EXPECT_EQ(GetMenuString(menu, 12, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "&About.");
    HMENU gone = CreatePopupMenu();
    EXPECT_TRUE(DestroyMenu(gone));
    EXPECT_FALSE(DestroyMenu(gone));
    EXPECT_FALSE(AppendMenu(gone, MF_STRING, 1, "x"));
    EXPECT_FALSE(TrackPopupMenu(gone, 0, 0, 0, 0, owner, nullptr));
}

TEST_F(Menus, SystemMenuWithAppendedItems)
{
    HMENU sys = GetSystemMenu(owner, FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(GetSystemMenu(owner, FALSE), sys);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, 3, "Go to DOS");
    EXPECT_EQ(GetMenuItemID(sys, 0), static_cast<UINT>(SC_RESTORE));
    EXPECT_EQ(GetMenuItemCount(sys), 11);

    // The system-menu box opens it below the box; the appended item arrives as WM_SYSCOMMAND.
    RECT w;
    GetWindowRect(owner, &w);
    desktop.when_waiting([&] {
        HWND popup = tolvar::user::open_popup_window();
        ASSERT_TRUE(popup);
        RECT p;
        GetWindowRect(popup, &p);
        EXPECT_EQ(p.left, w.left + 4);
        // Restore is greyed for a normal window, Maximize is not.
        EXPECT_TRUE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
        EXPECT_FALSE(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
        POINT c = item_centre("Go to DOS");
        desktop.click(c.x, c.y);
    });
    desktop.click(w.left + 10, w.top + 10);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].msg, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(commands[0].id, 3u);

    // Alt+Space opens it from the keyboard; Close arrives as SC_CLOSE and closes the window.
    desktop.when_waiting([&] { desktop.key('C'); });
    desktop.key(VK_SPACE, false, false, true);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(Menus, Look)
{
    desktop.when_waiting([&] {
        POINT p = item_centre("Sort by Date");
        desktop.move(p.x, p.y);
    });
    desktop.when_waiting([&] {
        EXPECT_TRUE(tolvar::testing::matches_reference(desktop.screen(), "menus/reference/popup.png"));
        desktop.key(VK_ESCAPE);
    });
    TrackPopupMenu(menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, 200, 100, 0, owner, nullptr);
}

// Key names after a tab stand in one column, each starting at the column's left edge.
TEST_F(Menus, KeyNamesLeftAlignedInOneColumn)
{
    HMENU keys = CreatePopupMenu();
    AppendMenu(keys, MF_STRING, 20, "&Open\tEnter");
    AppendMenu(keys, MF_STRING, 21, "&Move...\tF7");
    AppendMenu(keys, MF_STRING, 22, "&Delete...\tDel");
    AppendMenu(keys, MF_STRING, 23, "E&xit\tAlt+F4");
    struct {
        const char* row;
        char key;   // the key name's first character
    } rows[] = {{"Open", 'E'}, {"Move...", 'F'}, {"Delete...", 'D'}, {"Exit", 'A'}};
    // The first ink column of a character's glyph in the menu font.
    const tolvar::gdi::fnt::font* f = tolvar::gdi::font_data(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    ASSERT_TRUE(f);
    auto bearing = [&](char c) {
        const auto& g = f->glyph_for(static_cast<unsigned char>(c));
        for (int x = 0; x < g.width; ++x)
            for (int y = 0; y < f->pixel_height; ++y)
                if (f->pixel(g, x, y))
                    return x;
        return 0;
    };
    desktop.when_waiting([&] {
        HWND popup = tolvar::user::open_popup_window();
        ASSERT_TRUE(popup);
        const auto& screen = desktop.screen();
        uint32_t ink = 0;   // COLOR_MENUTEXT, black
        int first_key_column = -1;
        for (const auto& [row, key] : rows) {
            RECT r{};
            ASSERT_TRUE(tolvar::user::popup_item_rect(popup, tolvar::user::popup_item_index(popup, row), r)) << row;
            // The key name's first ink: the first ink column after a gap of ten blank ones.
            int blank = 0, found = -1;
            bool seen_label = false;
            for (int x = r.left; x < r.right && found < 0; ++x) {
                bool any = false;
                for (int y = r.top; y < r.bottom; ++y)
                    any = any || (screen.pixels[y * screen.stride + x] & 0xFFFFFF) == ink;
                if (any && seen_label && blank >= 10)
                    found = x;
                if (any) {
                    seen_label = true;
                    blank = 0;
                } else {
                    ++blank;
                }
            }
            ASSERT_GE(found, 0) << row;
            found -= bearing(key);
            if (first_key_column < 0)
                first_key_column = found;
            EXPECT_EQ(found, first_key_column) << row << ": the key name starts at the column's edge";
        }
        EXPECT_TRUE(tolvar::testing::matches_reference(desktop.screen(), "menus/reference/key_names.png"));
        desktop.key(VK_ESCAPE);
    });
    TrackPopupMenu(keys, TPM_LEFTALIGN | TPM_RIGHTBUTTON, 60, 80, 0, owner, nullptr);
    DestroyMenu(keys);
}

} // namespace
