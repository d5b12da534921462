// The look, pinned by reference screenshots (regenerate with TOLVAR_UPDATE_REFERENCES=1
// after checking the new pictures by eye), and clipping between overlapping windows.
#include <gtest/gtest.h>

#include <map>

#include "message_log.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"
#include "testing/screenshot.h"
#include "user/input.h"
#include "user/wm.h"

using namespace user_tests;
using tolvar::testing::matches_reference;
using tolvar::testing::test_desktop;
using tolvar::user::mouse_button;

namespace {

// Checks what the window manager draws by running it on a test desktop and reading the framebuffer
// back, either as a few chosen pixels or as a picture compared with a reference file. The tests
// make windows through the Windows API, call pump() so that messages and painting are worked off,
// and only then look at the screen. Tracking a pressed button, an open menu or a move is checked
// halfway through when_waiting() callbacks, which have to be queued before the input that starts
// it. The fixture's desktop exists before a test body runs, so the tests that need their own
// win.ini use plain TEST and build a desktop after writing the file.
class Look : public ::testing::Test {
protected:
    // The log and its hook outlive a single test, so both are reset here; the hook is dropped
    // again in TearDown so that it cannot fire into a finished test. The desktop member is already
    // constructed when the classes are registered.
    void SetUp() override
    {
        register_logged_classes();
        log.clear();
        log.hook = nullptr;
    }
    void TearDown() override { log.hook = nullptr; }
    test_desktop desktop;
};

HICON square_icon()
{
    // A 32 by 32 icon: a blue square with a transparent border of 4 pixels.
    static BYTE and_bits[32 * 4];
    // Both arrays are static and start as zeros. A second call sets the same mask bits again, so
    // calling this from several tests gives the same icon.
    static uint32_t xor_bits[32 * 32];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The coloured square covers 4 to 27 in both directions, 24 by 24 pixels.
            bool inside = x >= 4 && x < 28 && y >= 4 && y < 28;
            // A set mask bit keeps the screen's pixel, and the colour there must be 0 because it
            // is XORed on top. Rows are 4 bytes with the leftmost pixel in the highest bit: x = 10
            // is byte 1, bit 0x80 >> 2 = 0x20.
            if (!inside)
                and_bits[y * 4 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            xor_bits[y * 32 + x] = inside ? 0x000080 : 0;
        }
    return CreateIcon(1, 32, 32, 1, 32, and_bits, xor_bits);
}

TEST_F(Look, OverlappedWindowsMinimisedIconAndDesktop)
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = logged_proc;
    wc.hInstance = 1;
    wc.hIcon = square_icon();
    // A class background may be a system colour's index plus one instead of a brush handle; the
    // one keeps index 0 apart from "no brush".
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Folder";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND back = CreateWindow("Folder", "c:\\windows", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 40, 40, 300,
                             200, 0, 0, 1, nullptr);
    SetScrollRange(back, SB_VERT, 1, 5, TRUE);
    // Position 2 in the range 1 to 5 puts the thumb a quarter of the way down, so the picture
    // shows it away from both ends.
    SetScrollPos(back, SB_VERT, 2, TRUE);
    HWND front = CreateWindow("Folder", "Tolvar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 120, 300, 220, 0, 0, 1,
                              nullptr);
    HWND icon = CreateWindow("Folder", "c:\\dos", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 1,
                             nullptr);
    ShowWindow(icon, SW_MINIMIZE);
    // Minimising can itself move the activation, so the active window is set afterwards. That
    // fixes which caption is dark in the picture.
    SetActiveWindow(front);
    ASSERT_TRUE(desktop.pump());
    // The active caption is dark blue, the inactive one white.
    RECT f, b;
    GetWindowRect(front, &f);
    GetWindowRect(back, &b);
    EXPECT_EQ(desktop.pixel(f.left + 60, f.top + 6), 0x000080u);
    // The back window is sampled at its left end, which the front one, starting at 200, 120, does
    // not cover.
    EXPECT_EQ(desktop.pixel(b.left + 60, b.top + 6), 0xFFFFFFu);
    EXPECT_TRUE(matches_reference(desktop.screen(), "user/reference/desktop.png"));
}

// A part of the screen, as a picture of its own (the framebuffer's pixels, not a copy).
tolvar::gdi::surface crop(const tolvar::gdi::surface& screen, RECT r)
{
    // Clipping comes first because the pointer below is computed from the rectangle's corner; a
    // margin that reaches past the screen's edge would otherwise address pixels outside the
    // framebuffer.
    r = tolvar::user::intersect_rect(r, RECT{0, 0, screen.width, screen.height});
    // The stride stays the whole screen's, in pixels, so that stepping down a row of the crop
    // lands on the next screen row. As a view, the result changes with later drawing and is valid
    // only as long as the screen's pixels are.
    return tolvar::gdi::surface{screen.pixels + static_cast<size_t>(r.top) * screen.stride + r.left,
                                r.right - r.left, r.bottom - r.top, screen.stride};
}

// The result may reach past the screen; crop() cuts it back.
RECT grown(RECT r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

TEST_F(Look, AWindow)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = logged_proc;
    wc.hInstance = 1;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Folder";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("Folder", "c:\\windows", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 40, 40, 240,
                          160, 0, 0, 1, nullptr);
    SetScrollRange(w, SB_VERT, 0, 4, TRUE);
    SetScrollPos(w, SB_VERT, 1, TRUE);
    ASSERT_TRUE(desktop.pump());
    RECT r;
    GetWindowRect(w, &r);
    // The margin of 2 pixels puts a strip of desktop into the picture, so drawing that spills over
    // the frame shows up as well.
    EXPECT_TRUE(matches_reference(crop(desktop.screen(), grown(r, 2)), "user/reference/window.png"));
}

TEST_F(Look, MinimisedWindows)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = logged_proc;
    wc.hInstance = 1;
    wc.hIcon = square_icon();
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Folder";
    ASSERT_TRUE(RegisterClass(&wc));
    // The first lies inactive beside the second, whose longer title wraps.
    HWND quiet = CreateWindow("Folder", "c:\\dos", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 1,
                              nullptr);
    HWND active = CreateWindow("Folder", "Trashcan of old days", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                               100, 0, 0, 1, nullptr);
    ShowWindow(quiet, SW_MINIMIZE);
    ShowWindow(active, SW_MINIMIZE);
    SetActiveWindow(active);
    ASSERT_TRUE(desktop.pump());
    RECT a, b;
    GetWindowRect(quiet, &a);
    GetWindowRect(active, &b);
    int spacing = GetSystemMetrics(SM_CXICONSPACING);
    // Two icon spacings wide, from just above the icons down to the screen's bottom edge, so that
    // both titles below the icons are in the picture.
    RECT area{0, a.top - 4, 2 * spacing, desktop.screen().height};
    EXPECT_TRUE(matches_reference(crop(desktop.screen(), area), "user/reference/minimised.png"));
}

// Copies the pixels row by row, so the result can be kept and compared after the screen has
// changed, which a crop() cannot. Nothing is clipped here: the rectangle must lie on the screen.
std::vector<uint32_t> pixels_of(const tolvar::gdi::surface& screen, const RECT& r)
{
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(screen.pixels[static_cast<size_t>(y) * screen.stride + x]);
    return out;
}

// A caption button or a scroll-bar arrow held down shows pressed while the pointer is on it
// and springs back when the pointer leaves; released off it, nothing happens. The system-menu
// box is inverted while its menu is down.
TEST_F(Look, PressedCaptionButtonsArrowsAndTheSystemMenuBox)
{
    HWND w = CreateWindow(logged_class, "c:\\windows", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 40, 40, 240,
                          160, 0, 0, 1, nullptr);
    SetScrollRange(w, SB_VERT, 0, 4, TRUE);
    ASSERT_TRUE(desktop.pump());
    RECT r;
    GetWindowRect(w, &r);
    const int box = GetSystemMetrics(SM_CXSIZE);
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    // The 4 is the width of the window's frame. In a window 240 wide, a box of 18 would put the
    // maximise button at 218 to 236 with the press at 227, and the minimise part at 199 to 218
    // with the press at 209.
    struct {
        const char* name;
        POINT at;      // where the press is, relative to the window's top left
        RECT part;     // the part that changes, relative to the window's top left
    } cases[] = {
        {"minimise", {r.right - r.left - 4 - box - box / 2, 4 + box / 2}, {r.right - r.left - 4 - 2 * box - 1, 4, r.right - r.left - 4 - box, 4 + box}},
        {"maximise", {r.right - r.left - 4 - box / 2, 4 + box / 2}, {r.right - r.left - 4 - box, 4, r.right - r.left - 4, 4 + box}},
        {"down_arrow", {r.right - r.left - 4 - sb / 2, r.bottom - r.top - 4 - sb / 2}, {r.right - r.left - 4 - sb, r.bottom - r.top - 4 - sb, r.right - r.left - 4, r.bottom - r.top - 4}},
    };
    for (const auto& k : cases) {
        RECT part = tolvar::user::offset_rect(k.part, r.left, r.top);
        // Taken before the press, this is the picture that the part must return to twice: when the
        // pointer leaves it and after the release.
        std::vector<uint32_t> up = pixels_of(desktop.screen(), part);
        bool checked = false;
        // The button is tracked inside pump(), which gets no further until the release. The first
        // callback therefore checks the pressed look and moves off, and the second checks the
        // release of the look and lets the mouse button go.
        desktop.when_waiting([&] {
            EXPECT_NE(pixels_of(desktop.screen(), part), up) << k.name << ": shown pressed";
            EXPECT_TRUE(matches_reference(crop(desktop.screen(), part), std::string("user/reference/pressed_") + k.name + ".png"));
            desktop.move(r.left + 100, r.top + 80);   // off it, inside the client area
        });
        desktop.when_waiting([&] {
            EXPECT_EQ(pixels_of(desktop.screen(), part), up) << k.name << ": springs back off it";
            checked = true;
            desktop.release(mouse_button::left, r.left + 100, r.top + 80);
        });
        desktop.press(mouse_button::left, r.left + k.at.x, r.top + k.at.y);
        ASSERT_TRUE(desktop.pump()) << k.name << ": " << desktop.failure();
        // Without this flag, a callback that was never called would leave its expectations
        // unchecked and the case would still pass.
        EXPECT_TRUE(checked) << k.name;
        EXPECT_EQ(pixels_of(desktop.screen(), part), up) << k.name << ": up after the release";
        EXPECT_FALSE(IsIconic(w) || IsZoomed(w)) << k.name << ": released off the button";
        desktop.advance(1000);
    }

    // The system-menu box while its menu is down, and after.
    RECT sysbox{r.left + 4, r.top + 4, r.left + 4 + box, r.top + 4 + box};
    std::vector<uint32_t> plain = pixels_of(desktop.screen(), sysbox);
    desktop.when_waiting([&] {
        std::vector<uint32_t> now = pixels_of(desktop.screen(), sysbox);
        // An ASSERT inside the lambda returns from the lambda only; the test body carries on after
        // pump().
        ASSERT_EQ(now.size(), plain.size());
        // Inverted on the 16-colour display's palette indexes: light grey becomes dark grey.
        const std::map<uint32_t, uint32_t> inverse = {{0xC0C0C0, 0x808080}, {0x808080, 0xC0C0C0},
                                                      {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}};
        for (size_t i = 0; i < now.size(); ++i) {
            // Makes sure that the colour is in the table before at(), which throws for a missing
            // key.
            ASSERT_TRUE(inverse.count(plain[i])) << "pixel " << i;
            ASSERT_EQ(now[i], inverse.at(plain[i])) << "pixel " << i << " inverted";
        }
        // Closes the menu, so that the box can be compared with its plain picture after pump().
        desktop.key(VK_ESCAPE);
    });
    desktop.click(sysbox.left + 5, sysbox.top + 5);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_EQ(pixels_of(desktop.screen(), sysbox), plain);
}

// The move outline inverts a checkered band on the palette's indexes: over the light grey
// desktop its pixels are dark grey, not (63, 63, 63).
TEST_F(Look, MoveOutlineOverLightGreyIsDarkGrey)
{
    HWND w = CreateWindow(logged_class, "c:\\", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 1, nullptr);
    ASSERT_TRUE(desktop.pump());
    RECT r;
    GetWindowRect(w, &r);
    // The colours expected below hold only over light grey, so the background is checked first.
    ASSERT_EQ(desktop.pixel(r.left + 20, r.top - 30), 0xC0C0C0u) << "the desktop above the window";
    desktop.when_waiting([&] {
        for (int i = 0; i < 5; ++i)
            desktop.key(VK_UP);   // the outline 40 pixels higher, its top band over the desktop
    });
    desktop.when_waiting([&] {
        int top = r.top - 40, dark = 0, light = 0, other = 0;
        // Samples 3 rows of 20 pixels, 60 in all, of which the checkered band inverts every other
        // one: 30 dark and 30 light. With the window at 100, 100 the first sample is (110, 60),
        // whose even sum makes it an inverted one. A right colour on the wrong parity is counted
        // nowhere, so dark or light falls short of 30.
        for (int y = top; y < top + 3; ++y)
            for (int x = r.left + 10; x < r.left + 30; ++x) {
                uint32_t p = desktop.pixel(x, y);
                bool inverted = ((x + y) & 1) == 0;
                dark += inverted && p == 0x808080u;
                light += !inverted && p == 0xC0C0C0u;
                other += p != 0x808080u && p != 0xC0C0C0u;
            }
        EXPECT_EQ(dark, 30);
        EXPECT_EQ(light, 30);
        EXPECT_EQ(other, 0);
        desktop.key(VK_ESCAPE);
    });
    // Starts the move as the system menu would, with the keyboard steering it, so both callbacks
    // have to be in place by now.
    SendMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    RECT after;
    GetWindowRect(w, &after);
    EXPECT_EQ(after.top, r.top) << "Escape restores";
}

TEST(DesktopLook, PatternOverTheBackground)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    // Windows 3.1's "Boxes" pattern over its default background.
    tree.write_windows_file("win.ini", "[Desktop]\r\nPattern=127 65 65 65 65 65 127 0\r\n");
    // No window is opened, so the small screen holds nothing but the patterned background.
    test_desktop desktop(160, 120);
    EXPECT_TRUE(matches_reference(desktop.screen(), "user/reference/desktop_pattern.png"));
}

TEST_F(Look, IconTitlesWrapToTheIconSpacing)
{
    const int spacing = GetSystemMetrics(SM_CXICONSPACING);
    // A title breaks at blanks only, so a single long word stays on one line and may become wider
    // than the icon spacing.
    struct row { const char* title; int lines; bool wider; } rows[] = {
        {"c:\\dos", 1, false},
        {"Trashcan of the last days", 2, false},
        {"one two three four five six seven", 3, false},
        {"c:\\windows\\system\\longnames", 1, true},   // no blank to break at
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        HWND h = CreateWindow(logged_class, rows[i].title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0,
                              1, nullptr);
        ShowWindow(h, SW_MINIMIZE);
        SetWindowPos(h, 0, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);   // clear of the screen's edges
        ASSERT_TRUE(desktop.pump());
        RECT icon, title = tolvar::user::icon_title_rect(tolvar::user::find(h));
        GetWindowRect(h, &icon);
        std::string context = std::string("row ") + std::to_string(i) + " " + rows[i].title;
        // A line is 13 pixels high, with one pixel above and one below the text: two lines make
        // 28.
        EXPECT_EQ(title.bottom - title.top, rows[i].lines * 13 + 2) << context;
        EXPECT_EQ(title.right - title.left > spacing, rows[i].wider) << context;
        // The sums are twice the centres, which avoids halving odd widths; a difference of 1 is
        // half a pixel.
        EXPECT_LE(std::abs((title.left + title.right) - (icon.left + icon.right)), 1) << context << ": centred";
        // Each line has some text in it, in the caption-text colour on the active caption's.
        ASSERT_EQ(GetActiveWindow(), h) << context;
        EXPECT_EQ(desktop.pixel(title.left, title.bottom - 1), 0x000080u) << context;
        for (int line = 0; line < rows[i].lines; ++line) {
            // Counts the pixels in the caption-text colour, which is white here, within this
            // line's 13 rows.
            int dark = 0;
            for (int y = title.top + 1 + line * 13; y < title.top + 1 + (line + 1) * 13; ++y)
                for (int x = title.left; x < title.right; ++x)
                    dark += desktop.pixel(x, y) == 0xFFFFFFu;
            EXPECT_GT(dark, 10) << context << " line " << line;
        }
        DestroyWindow(h);
        ASSERT_TRUE(desktop.pump());
    }
}

TEST_F(Look, DrawingIsClippedToTheVisiblePart)
{
    HWND below = CreateWindow(plain_class, "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, 0, 0, 1, nullptr);
    HWND above = CreateWindow(plain_class, "", WS_POPUP | WS_VISIBLE, 60, 60, 100, 100, 0, 0, 1, nullptr);
    ASSERT_TRUE(desktop.pump());
    HDC dc = GetDC(below);
    RECT all{0, 0, 100, 100};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The popup has no border, so 0, 0 in the DC is 10, 10 on the screen, and the fill asks for
    // the whole window, covered corner included.
    FillRect(dc, &all, red);
    ReleaseDC(below, dc);
    // RGB() keeps red in the lowest byte, while the framebuffer has it in the highest of the
    // three, so RGB(255, 0, 0) reads back as 0xFF0000.
    EXPECT_EQ(desktop.pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(desktop.pixel(59, 109), 0xFF0000u);   // just left of the window above
    EXPECT_NE(desktop.pixel(60, 60), 0xFF0000u);    // under the window above
    EXPECT_NE(desktop.pixel(109, 109), 0xFF0000u);
    EXPECT_NE(desktop.pixel(110, 50), 0xFF0000u);   // outside the window
    // Uncovering part of the lower window: only the uncovered part is to be painted again.
    log.clear();
    // Frees the square from 60, 60 to 110, 110 of the lower window. The log was cleared just
    // before, so the count leaves out the paints from when the windows were created.
    MoveWindow(above, 200, 200, 100, 100, TRUE);
    ASSERT_TRUE(desktop.pump());
    ASSERT_EQ(log.count(WM_PAINT, below), 1);
    RECT update{};
    (void)update;
    DeleteObject(red);
    (void)above;
}

TEST_F(Look, ClipChildren)
{
    HWND parent = CreateWindow(plain_class, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200, 0, 0, 1,
                               nullptr);
    HWND child = CreateWindow(plain_class, "", WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, parent, 0, 1, nullptr);
    ASSERT_TRUE(desktop.pump());
    HDC dc = GetDC(parent);
    RECT all{0, 0, 200, 200};
    // The fill covers the child's area too; WS_CLIPCHILDREN on the parent is what must keep it off
    // the square from 50 to 70. The pump before it has already painted the child, so its pixels
    // are not black by then.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(parent, dc);
    EXPECT_EQ(desktop.pixel(49, 49), 0u);
    EXPECT_NE(desktop.pixel(55, 55), 0u);
    (void)child;
}

TEST(DesktopLook, ColourAndPatternComeFromWinIni)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    tree.write_windows_file("win.ini", "[colors]\r\nBackground=0 128 128\r\n[Desktop]\r\n"
                                       "Pattern=170 85 170 85 170 85 170 85\r\n");
    test_desktop desktop;
    // Set bits in the window-text colour (black), the others in the background colour.
    struct row { int x, y; uint32_t pixel; } rows[] = {
        {0, 0, 0x000000}, {1, 0, 0x008080}, {0, 1, 0x008080}, {1, 1, 0x000000}, {639, 479, 0x000000}};
    // The pattern repeats every 8 pixels from the screen's corner, highest bit leftmost. Row 0 is
    // 170, binary 10101010, so x = 0 is black and x = 1 background; row 1 is 85, the reverse. The
    // far corner (639, 479) falls on column 7 of row 7, whose 85 has that bit set.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(desktop.pixel(rows[i].x, rows[i].y), rows[i].pixel) << "row " << i;
    // GetSysColor returns blue in the high byte, unlike the framebuffer's pixels, hence the
    // comparison with RGB() here and with 0x008080 above.
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));   // the default where win.ini is silent
}

TEST(DesktopLook, WithoutAPatternTheDesktopIsPlain)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    tree.write_windows_file("win.ini", "[Desktop]\r\nPattern=(None)\r\n");
    test_desktop desktop;
    EXPECT_EQ(desktop.pixel(0, 0), 0xC0C0C0u);
    // Two neighbours are enough to tell a plain fill from a pattern that alternates along the row.
    EXPECT_EQ(desktop.pixel(1, 0), 0xC0C0C0u);
    HBRUSH shared = static_cast<HBRUSH>(GetClassWord(GetDesktopWindow(), GCW_HBRBACKGROUND));
    // The desktop's class must have a background brush even when no pattern is set.
    EXPECT_NE(shared, 0u);
}

} // namespace

// The window scroll bar: the thumb shares the black line that closes an arrow when it stands
// next to it (one line, not two), and a page area held down shows inverted while the pointer
// is on it.
TEST_F(Look, ScrollBarThumbSharesTheArrowsLineAndAHeldShaftInverts)
{
    HWND w = CreateWindow(logged_class, "c:\\windows", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 40, 40, 240,
                          200, 0, 0, 1, nullptr);
    SetScrollRange(w, SB_VERT, 0, 4, TRUE);
    ASSERT_TRUE(desktop.pump());
    RECT r;
    GetWindowRect(w, &r);
    RECT client;
    GetClientRect(w, &client);
    POINT corner{0, 0};
    ClientToScreen(w, &corner);
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    // The bar's outline: its left line is the client area's right edge.
    RECT bar{corner.x + client.right - 1, corner.y - 1, corner.x + client.right - 1 + sb, corner.y + client.bottom + 1};
    const int x = bar.left + 3;   // a column off the arrows' pictures
    auto doubled_line = [&](int from, int to) {
        for (int y = from; y + 1 < to; ++y)
            if (desktop.pixel(x, y) == 0 && desktop.pixel(x, y + 1) == 0)
                return y;
        return -1;
    };
    EXPECT_EQ(doubled_line(bar.top + 1, bar.top + 3 * sb), -1) << "thumb at the top";
    SetScrollPos(w, SB_VERT, 4, TRUE);
    ASSERT_TRUE(desktop.pump());
    EXPECT_EQ(doubled_line(bar.bottom - 3 * sb, bar.bottom - 1), -1) << "thumb at the bottom";
    SetScrollPos(w, SB_VERT, 0, TRUE);
    ASSERT_TRUE(desktop.pump());

    // A press below the thumb: the shaft from the thumb to the down arrow inverts.
    RECT page{bar.left + 1, bar.top + 2 * sb, bar.right - 1, bar.bottom - sb};
    std::vector<uint32_t> up = pixels_of(desktop.screen(), page);
    bool checked = false;
    desktop.when_waiting([&] {
        std::vector<uint32_t> now = pixels_of(desktop.screen(), page);
        ASSERT_EQ(now.size(), up.size());
        for (size_t i = 0; i < now.size(); ++i)
            ASSERT_EQ(now[i], up[i] == 0xC0C0C0u ? 0x808080u : now[i]) << "pixel " << i << " inverted";
        EXPECT_NE(now, up);
        desktop.move(r.left + 100, r.top + 80);   // off the bar
    });
    desktop.when_waiting([&] {
        EXPECT_EQ(pixels_of(desktop.screen(), page), up) << "back to normal off it";
        checked = true;
        desktop.release(mouse_button::left, r.left + 100, r.top + 80);
    });
    desktop.press(mouse_button::left, (bar.left + bar.right) / 2, bar.bottom - 2 * sb);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_TRUE(checked);
    EXPECT_EQ(pixels_of(desktop.screen(), page), up);
    std::vector<uint32_t> shown = pixels_of(desktop.screen(), bar);
    RedrawWindow(0, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    ASSERT_TRUE(desktop.pump());
    EXPECT_EQ(pixels_of(desktop.screen(), bar), shown) << "as a repaint draws it";
}
