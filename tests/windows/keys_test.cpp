// Keys in folder windows and the drive window through the real input path: the arrows, Home,
// End and the page keys on a grid of three columns and two visible rows, Shift extending from
// the oldest selected icon, Enter, Ctrl+Enter and Backspace opening, F5 reading the folder again,
// type-ahead in program time, and the wheel.
#include "folder_fixture.h"

#include "user/input.h"

#include <strings.h>

#include <dos_host_name.h>

using namespace folder_test;

namespace {

// .., sub and 15 files: 17 icons, rows of three: 0-2, 3-5, ..., 15-16.
const char* const fruit[] = {
    "apple.txt", "apricot.txt", "banana.txt", "berry.txt", "cherry.txt", "date.txt",
    "fig.txt",   "grape.txt",   "kiwi.txt",   "lemon.txt", "lime.txt",   "mango.txt",
    "melon.txt", "peach.txt",  "pear.txt",
};

class Keys : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        for (const char* name : fruit)
            file(std::string("k/") + name);
        dir("k/sub/deeper");
        c = open_c();
        k = open(c, "k");
        ASSERT_NE(k, 0u);
        // Client area: three columns, two whole rows above the status bar.
        RECT outer, client;
        GetWindowRect(k, &outer);
        GetClientRect(k, &client);
        int extra_w = (outer.right - outer.left) - client.right;
        int extra_h = (outer.bottom - outer.top) - client.bottom;
        MoveWindow(k, 20, 20, 3 * CELL_WIDTH + 20 + extra_w, 2 * CELL_HEIGHT + 30 + SBMargin + extra_h, TRUE);
        ASSERT_TRUE(pump());
        WindowMem w = record(k);
        ASSERT_EQ(w.Width / CELL_WIDTH, 3) << "client width " << w.Width;
        ASSERT_EQ((w.Height - SBMargin) / CELL_HEIGHT, 2) << "client height " << w.Height;
        ASSERT_EQ(w.IconCount, 17) << names(k);
        SetFocus(k);
        ASSERT_TRUE(pump());
    }

    void press(UINT vk, bool ctrl = false, bool shift = false)
    {
        desk->key(vk, ctrl, shift);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    void type(char ch)
    {
        desk->key(static_cast<UINT>(std::toupper(static_cast<unsigned char>(ch))));
        ASSERT_TRUE(pump()) << desk->failure();
    }

    HWND c = 0, k = 0;
};

} // namespace

TEST_F(Keys, MovementKeysWalkTheGridAndScrollToTheSelection)
{
    struct row {
        const char* keys;      // l r u d h e p n, capital for Shift
        const char* selection; // newest first
        LONG scroll;
    } const cases[] = {
        /* 0 */ { "r", "0", 1 },          // nothing selected: the first key selects the first icon
        /* 1 */ { "rr", "1", 1 },
        /* 2 */ { "rrrr", "3", 1 },       // right wraps to the next row in list order
        /* 3 */ { "rdd", "6", 2 },        // the third row scrolls into view
        /* 4 */ { "rdduu", "0", 1 },
        /* 5 */ { "rl", "0", 1 },         // left at the first icon stays
        /* 6 */ { "re", "16", 5 },        // End: the last row is the view's lower row
        /* 7 */ { "reh", "0", 1 },
        /* 8 */ { "rdddddd", "15", 5 },   // down on the last row stays
        /* 9 */ { "rrrddddd", "16", 5 },  // from a column the last row lacks: the last icon
        /* 10 */ { "rn", "6", 2 },        // a page is the two whole rows; the view moves as little as it can
        /* 11 */ { "rnnnn", "15", 5 },    // the last page keeps the column where it can
        /* 12 */ { "renp", "10", 4 },
        /* 13 */ { "rrRR", "3 2 1", 1 },  // Shift extends from the oldest selected icon
        /* 14 */ { "rrRRL", "2 1", 1 },   // and shrinks back towards it
        /* 15 */ { "rrrrLL", "1 2 3", 1 },
        /* 16 */ { "rrDr", "5", 1 },      // a plain arrow leaves a single selection, from the caret
        /* 17 */ { "e", "16", 5 },        // nothing selected: End selects the last icon
        /* 18 */ { "h", "0", 1 },         // and Home the first
        /* 19 */ { "eh", "0", 1 },
        /* 20 */ { "n", "0", 1 },         // any other key the first
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + cases[i].keys);
        with_record(k, [](LPWindowMem lpWin) { RemAllSelIcons(lpWin); });
        SendMessage(k, WM_VSCROLL, SB_PAGEUP, 0);
        SendMessage(k, WM_VSCROLL, SB_PAGEUP, 0);
        SendMessage(k, WM_VSCROLL, SB_PAGEUP, 0);
        ASSERT_TRUE(pump());
        ASSERT_EQ(record(k).ScrollPos, 1);
        for (const char* p = cases[i].keys; *p; p++) {
            bool shift = std::isupper(static_cast<unsigned char>(*p));
            switch (std::tolower(static_cast<unsigned char>(*p))) {
            case 'l': press(VK_LEFT, false, shift); break;
            case 'r': press(VK_RIGHT, false, shift); break;
            case 'u': press(VK_UP, false, shift); break;
            case 'd': press(VK_DOWN, false, shift); break;
            case 'h': press(VK_HOME, false, shift); break;
            case 'e': press(VK_END, false, shift); break;
            case 'p': press(VK_PRIOR, false, shift); break;
            case 'n': press(VK_NEXT, false, shift); break;
            }
        }
        EXPECT_EQ(selection(k), cases[i].selection);
        EXPECT_EQ(record(k).ScrollPos, cases[i].scroll);
        EXPECT_EQ(GetScrollPos(k, SB_VERT), cases[i].scroll) << "the scroll bar follows";
        EXPECT_EQ(DragMouse, 0) << "a key arms no drag";
    }
    // The status bar follows the selection.
    ASSERT_NE(hStatusBar, 0u);
    EXPECT_NE(std::string(StatusBarText).find("Size:"), std::string::npos) << StatusBarText;
}

TEST_F(Keys, EnterBackspaceAndF5)
{
    // Enter opens the selected folder as a double click does; Backspace its parent.
    LONG sub = index_of(k, "sub");
    ASSERT_GE(sub, 0);
    with_record(k, [&](LPWindowMem lpWin) { SelectIcon(lpWin, sub, SEL_ONLY); });
    press(VK_RETURN);
    HWND subw = FindWindow(nullptr, "c:\\k\\sub");
    ASSERT_NE(subw, 0u);
    EXPECT_TRUE(IsWindow(k)) << "CloseParent is off";
    SetFocus(subw);
    press(VK_BACK, true);   // Ctrl with Backspace: the parent opens and this window closes
    EXPECT_FALSE(IsWindow(subw));
    EXPECT_TRUE(IsWindow(k)) << "the parent's window was already open";

    // A file is started through the document path, as a double click does.
    SetFocus(k);
    ASSERT_TRUE(pump());
    with_record(k, [&](LPWindowMem lpWin) { SelectIcon(lpWin, index_of(k, "lemon.txt"), SEL_ONLY); });
    size_t before = trace_lines("exec").size() + trace_lines("winexec").size();
    press(VK_RETURN);
    EXPECT_GT(trace_lines("exec").size() + trace_lines("winexec").size(), before);

    // F5 reads the folder again.
    file("k/new.txt");
    press(VK_F5);
    EXPECT_GE(index_of(k, "new.txt"), 0);
    EXPECT_EQ(selection(k), "");

    // In the root, Backspace has no parent to open.
    SetFocus(FindWindow(nullptr, "c:"));
    ASSERT_TRUE(pump());
    auto count_windows = [] {
        size_t n = 0;
        for (HGLOBAL h = hFirstWin; h; n++) {
            auto* w = static_cast<LPWindowMem>(GlobalLock(h));
            HGLOBAL next = w->hNextWin;
            GlobalUnlock(h);
            h = next;
        }
        return n;
    };
    size_t windows = count_windows();
    press(VK_BACK);
    size_t after = count_windows();
    EXPECT_EQ(after, windows);
}

TEST_F(Keys, TypeAheadWithinASecondOfProgramTime)
{
    type('m');
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "mango.txt")));
    ASSERT_TRUE(desk->advance(400));
    type('e');   // "me" within the second: melon
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "melon.txt")));
    ASSERT_TRUE(desk->advance(1100));
    type('p');   // a new text after the second has passed
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "peach.txt")));
    ASSERT_TRUE(desk->advance(1100));
    type('p');   // the same letter again goes on to the next match
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "pear.txt")));
    ASSERT_TRUE(desk->advance(1100));
    type('p');   // and wraps round
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "peach.txt")));
    EXPECT_EQ(record(k).ScrollPos, 5) << "the view follows";
    ASSERT_TRUE(desk->advance(1100));
    type('z');   // no match: nothing changes
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "peach.txt")));
    ASSERT_TRUE(desk->advance(1100));
    type('a');
    type('p');
    type('r');   // "apr" typed quickly
    EXPECT_EQ(selection(k), std::to_string(index_of(k, "apricot.txt")));
    EXPECT_EQ(record(k).ScrollPos, 1);
}

TEST_F(Keys, TheDriveWindowMovesASingleSelection)
{
    SetFocus(TLWnd);
    ASSERT_TRUE(pump());
    press(VK_RIGHT);
    EXPECT_EQ(selection(TLWnd), "0");
    press(VK_END, false, true);
    LONG last = record(TLWnd).IconCount - 1;
    EXPECT_EQ(selection(TLWnd), std::to_string(last)) << "Shift extends nothing here";
    press(VK_HOME);
    press(VK_RETURN);   // opens c: again: the window it has comes forward
    EXPECT_EQ(selection(TLWnd), "0");
    EXPECT_TRUE(IsWindow(c));
}

TEST_F(Keys, TheWheelScrollsTheWindowUnderThePointerThreeRowsANotch)
{
    // The drive window, active, lies beside the folder window: the wheel goes by the pointer.
    MoveWindow(TLWnd, 420, 300, 200, 150, TRUE);
    SetFocus(TLWnd);
    ASSERT_TRUE(pump());
    RECT client;
    GetClientRect(k, &client);
    POINT middle = screen(k, 100, 50);
    POINT on_bar = screen(k, 100, client.bottom - SBMargin / 2);
    ASSERT_GT(SBMargin, 0);
    struct row {
        POINT at;
        int notches;   // positive: away from the user (up)
        LONG scroll;
    } const cases[] = {
        /* 0 */ { middle, -1, 4 },
        /* 1 */ { middle, -1, 5 },    // stops where the last row is the view's lower row
        /* 2 */ { middle, 1, 2 },
        /* 3 */ { on_bar, 1, 1 },     // over the status bar: its parent scrolls
        /* 4 */ { on_bar, -2, 5 },
        /* 5 */ { middle, 5, 1 },
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE("row " + std::to_string(i));
        tolvar::user::inject_wheel(cases[i].at.x, cases[i].at.y, cases[i].notches * WHEEL_DELTA);
        ASSERT_TRUE(pump()) << desk->failure();
        EXPECT_EQ(record(k).ScrollPos, cases[i].scroll);
        EXPECT_EQ(GetScrollPos(k, SB_VERT), cases[i].scroll) << "the scroll bar follows";
    }
    EXPECT_EQ(GetFocus(), TLWnd) << "the wheel activates nothing";

    // Over the bare desktop nothing scrolls.
    tolvar::user::inject_wheel(630, 470, -WHEEL_DELTA);
    ASSERT_TRUE(pump());
    EXPECT_EQ(record(k).ScrollPos, 1);
}

// Type-ahead finds aliased items by their host names too, as a user knows them.
class TypeAheadByHostName : public FolderTest {};

TEST_F(TypeAheadByHostName, TheFirstMatchInTheWindowsOrderWins)
{
    for (const char* name : { "Documents/", "Downloads/", "Docs link/", "notes.txt", "Caf\u00e9 menu.txt" }) {
        std::string n = name;
        if (n.back() == '/')
            dir("t/" + n.substr(0, n.size() - 1));
        else
            file("t/" + n);
    }
    for (int i = 1; i <= 30; i++)
        file("t/Scan " + std::to_string(i) + " of the family album.jpg");
    HWND c = open_c();
    HWND t = open(c, "t");
    ASSERT_NE(t, 0u);
    SetFocus(t);
    ASSERT_TRUE(pump());
    auto host_of_selection = [&]() {
        std::string sel = selection(t);
        if (sel.empty() || sel.find(' ') != std::string::npos)
            return std::string("(selection: ") + sel + ")";
        IconRecord r = icon(t, std::stol(sel));
        std::string path = std::string(r.Path) + r.Name;
        char host[260] = "";
        dos_host_name(path.c_str(), host, sizeof(host));
        return std::string(host);
    };
    // Keys and their text, as the SDL backend gives them.
    auto type = [&](const std::string& text) {
        for (size_t i = 0; i < text.size();) {
            size_t length = static_cast<unsigned char>(text[i]) >= 0xC0 ? 2 : 1;
            std::string one = text.substr(i, length);
            UINT vk = one == " " ? VK_SPACE : length == 1 ? static_cast<UINT>(std::toupper(text[i])) : '2';
            tolvar::user::inject_key(vk, true, true);
            tolvar::user::inject_text(one);
            tolvar::user::inject_key(vk, false, true);
            i += length;
        }
        ASSERT_TRUE(pump()) << desk->failure();
        ASSERT_TRUE(desk->advance(1100));   // the next text starts afresh
    };
    struct {
        const char* typed;
        const char* selected;   // host name
    } cases[] = {
        { "Docu", "Documents" },
        { "Down", "Downloads" },
        { "Docs ", "Docs link" },
        { "Scan 12", "Scan 12 of the family album.jpg" },
        { "scan 3 ", "Scan 3 of the family album.jpg" },   // any case; the blank parts it from "Scan 30"
        { "Caf\xC3\xA9", "Caf\xE9 menu.txt" },
        { "no", "notes.txt" },
    };
    for (const auto& c : cases) {
        type(c.typed);
        EXPECT_EQ(host_of_selection(), c.selected) << c.typed;
    }
    // "Doc" matches all three: the first in the window's order wins.
    with_record(t, [](LPWindowMem lpWin) { RemAllSelIcons(lpWin); });
    type("Doc");
    std::string first;
    with_record(t, [&](LPWindowMem lpWin) {
        for (LONG n = 0; n < lpWin->IconCount && first.empty(); n++) {
            IconRecord r = icon(t, n);
            std::string path = std::string(r.Path) + r.Name;
            char host[260] = "";
            if (dos_host_name(path.c_str(), host, sizeof(host)) == 0 && strncasecmp(host, "doc", 3) == 0)
                first = host;
        }
    });
    EXPECT_EQ(host_of_selection(), first);
}
