// The icon grid, scrolling and the scroll bar, hit tests on the exact pixel borders, and the
// selection list with its queries and its highlighted labels.
#include "folder_fixture.h"

#include <cstdio>

#include "resources/ids.h"

using namespace folder_test;

namespace {

class Grid : public FolderTest {
protected:
    // The folder c:\g with ".." and `count` files f00.txt ... (so count + 1 icons).
    HWND folder(int count)
    {
        for (int i = 0; i < count; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "g/f%02d.txt", i);
            file(name);
        }
        return open(open_c(), "g");
    }
    // Gives the record a grid of `columns` columns and `rows` visible rows (above the status
    // bar's margin) and places the icons for the scroll position.
    void shape(HWND hWnd, int columns, int rows, LONG scroll_pos = 1)
    {
        with_record(hWnd, [&](LPWindowMem lpWin) {
            lpWin->Width = static_cast<short>(columns * CELL_WIDTH + 5);
            lpWin->Height = static_cast<short>(rows * CELL_HEIGHT + 7 + SBMargin);
            lpWin->ScrollPos = scroll_pos;
            PlaceIcons(lpWin);
        });
    }
    LONG scroll(HWND hWnd, WORD code, WORD thumb = 0)
    {
        LONG pos = 0;
        with_record(hWnd, [&](LPWindowMem lpWin) {
            Scroll(lpWin, code, thumb);
            pos = lpWin->ScrollPos;
        });
        return pos;
    }
    bool needs_paint(HWND hWnd)
    {
        RECT r;
        return GetUpdateRect(hWnd, &r, FALSE) != 0;
    }
    LONG hit(HWND hWnd, int x, int y)
    {
        LONG n = -2;
        with_record(hWnd, [&](LPWindowMem lpWin) { n = GetSelectedIcon(lpWin, MAKELPARAM(x, y)); });
        return n;
    }
};

} // namespace

TEST_F(Grid, PlacesRowsAroundTheVisibleOnes)
{
    HWND g = folder(20);   // 21 icons: 7 rows of 3
    shape(g, 3, 2, 3);
    // Rows 2 to 5 are placed: the row above the top at -52, then 8, 68, and the row below.
    struct {
        LONG n;
        int x, y;
    } cases[] = {
        { 3, 42, -52 }, { 5, 262, -52 }, { 6, 42, 8 }, { 7, 152, 8 }, { 11, 262, 68 }, { 12, 42, 128 },
        { 14, 262, 128 },
    };
    for (const auto& c : cases) {
        IconRecord r = icon(g, c.n);
        EXPECT_EQ(r.IconX, c.x) << "icon " << c.n;
        EXPECT_EQ(r.IconY, c.y) << "icon " << c.n;
    }

    // A window narrower than a cell still has one column.
    with_record(g, [](LPWindowMem lpWin) {
        lpWin->Width = 60;
        lpWin->ScrollPos = 1;
        PlaceIcons(lpWin);
    });
    EXPECT_EQ(icon(g, 0).IconX, 42);
    EXPECT_EQ(icon(g, 1).IconX, 42);
    EXPECT_EQ(icon(g, 1).IconY, 68);
}

TEST_F(Grid, ScrollCodesMoveByWholeRows)
{
    HWND g = folder(6);   // 7 icons, 3 columns, 2 visible rows: 3 rows in all
    shape(g, 3, 2);
    ValidateRect(g, NULL);
    EXPECT_EQ(scroll(g, SB_LINEUP), 1);
    EXPECT_FALSE(needs_paint(g)) << "a line up at row 1 repaints nothing";
    EXPECT_EQ(scroll(g, SB_LINEDOWN), 2);
    EXPECT_TRUE(needs_paint(g));
    ValidateRect(g, NULL);
    EXPECT_EQ(scroll(g, SB_LINEDOWN), 2) << "2 + 2 > 3";
    EXPECT_FALSE(needs_paint(g));
    EXPECT_EQ(scroll(g, SB_PAGEUP), 1);
    EXPECT_TRUE(needs_paint(g));
    ValidateRect(g, NULL);
    EXPECT_EQ(scroll(g, SB_PAGEUP), 1);
    EXPECT_TRUE(needs_paint(g)) << "page up repaints also when nothing moved";

    for (int i = 6; i < 20; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "g/f%02d.txt", i);
        file(name);
    }
    PostMessage(g, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    shape(g, 3, 2);                          // 21 icons: 7 rows
    EXPECT_EQ(scroll(g, SB_PAGEDOWN), 3);
    EXPECT_EQ(scroll(g, SB_PAGEDOWN), 5);
    EXPECT_EQ(scroll(g, SB_PAGEDOWN), 6) << "at most total rows - visible rows + 1";
    EXPECT_EQ(scroll(g, SB_PAGEDOWN), 6);
    EXPECT_EQ(scroll(g, SB_THUMBTRACK, 4), 4);
    EXPECT_EQ(GetScrollPos(g, SB_VERT), 4);
    EXPECT_EQ(scroll(g, SB_TOP), 4);
    EXPECT_EQ(scroll(g, SB_ENDSCROLL), 4);
}

TEST_F(Grid, ScrollBarFollowsTheRowsThatFit)
{
    HWND g = folder(20);   // 21 icons
    RECT client;
    GetClientRect(g, &client);
    int columns = (client.right - client.left) / CELL_WIDTH;
    int visible = (client.bottom - client.top) / CELL_HEIGHT;
    int total = (21 + columns - 1) / columns;
    ASSERT_GT(total, visible);
    int low = -1, high = -1;
    GetScrollRange(g, SB_VERT, &low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, total - visible + 1);

    // Made one row taller (a size sets the position back to 1), then scrolled to the old
    // bottom: the position drops so that the last row is the bottom visible row.
    RECT outer;
    GetWindowRect(g, &outer);
    MoveWindow(g, outer.left, 0, outer.right - outer.left, outer.bottom - outer.top + CELL_HEIGHT, TRUE);
    ASSERT_TRUE(pump());
    EXPECT_EQ(record(g).ScrollPos, 1);
    with_record(g, [&](LPWindowMem lpWin) {
        lpWin->ScrollPos = total - visible + 1;
        UpdateScrollBar(lpWin);
    });
    EXPECT_EQ(record(g).ScrollPos, total - (visible + 1) + 1);

    // Tall and wide enough for every row: the position is 1 and the bar goes.
    MoveWindow(g, 0, 0, 640, 478, TRUE);
    ASSERT_TRUE(pump());
    EXPECT_EQ(record(g).ScrollPos, 1);
    GetScrollRange(g, SB_VERT, &low, &high);
    EXPECT_EQ(low, high) << "all rows fit: no scroll bar";
}

TEST_F(Grid, AFreshWindowScrollsAtOnce)
{
    // 13 icons in a new 375 by 310 window: three columns, four whole rows of five.
    HWND g = folder(12);
    RECT outer, client;
    GetWindowRect(g, &outer);
    GetClientRect(g, &client);
    ASSERT_EQ(outer.right - outer.left, 375);
    ASSERT_EQ(outer.bottom - outer.top, 310);
    WindowMem made = record(g);
    EXPECT_EQ(made.Width, client.right) << "the record holds the client size from the start";
    EXPECT_EQ(made.Height, client.bottom);

    // A click on the scroll bar's down arrow, before anything moved or sized the window.
    POINT corner = screen(g, client.right, client.bottom);
    desk->click(corner.x + GetSystemMetrics(SM_CXVSCROLL) / 2, corner.y - GetSystemMetrics(SM_CYVSCROLL) / 2);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(record(g).ScrollPos, 2);
    EXPECT_EQ(GetScrollPos(g, SB_VERT), 2);
}

TEST_F(Grid, HitTestsOnTheExactPixelBorders)
{
    HWND g = folder(4);   // 5 icons in a row of 3 and a row of 2
    shape(g, 3, 2);
    IconRecord r = icon(g, 1);   // x 152, y 8
    ASSERT_EQ(r.IconX, 152);
    ASSERT_EQ(r.IconY, 8);
    struct {
        int x, y;
        LONG expect;
        const char* context;
    } cases[] = {
        { 153, 20, 1, "one pixel right of the left edge" },
        { 152, 20, -1, "on the left edge" },
        { 183, 20, 1, "IconX + 31" },
        { 184, 20, -1, "IconX + 32" },
        { 160, 8, -1, "on the top edge" },
        { 160, 9, 1, "just below the top edge" },
        { 160, 59, 1, "the last pixel row of the cell" },
        { 160, 60, -1, "the next row's cell, whose icon lies lower" },
        { 120, 50, -1, "the label beside the image" },
        { 262 + 10, 68 + 10, -1, "after the last icon of a partly filled row" },
        { 0, 20, -1, "x of 0" },
        { 60, 0, -1, "y of 0" },
        { 52, 78, 3, "icon 3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hit(g, c.x, c.y), c.expect) << c.context;

    // The lower border, IconY + 55, lies in the next row's cell: seen with an icon of that
    // cell placed as high as the one above it.
    with_record(g, [](LPWindowMem lpWin) {
        HGLOBAL h = GetIconHandle(lpWin, 4);
        auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
        icon->IconY = 8;   // icon 4 placed as if in the top row: y 67 hits, 68 does not
        GlobalUnlock(h);
    });
    EXPECT_EQ(hit(g, 160, 62), 4);
    EXPECT_EQ(hit(g, 160, 63), -1);
}

TEST_F(Grid, SelectionListOrderCountsAndQueries)
{
    HWND g = folder(9);   // 10 icons
    with_record(g, [](LPWindowMem lpWin) {
        EXPECT_EQ(LastSelIcon(lpWin), 0) << "nothing selected";
        EXPECT_EQ(SelIconCount(lpWin), 0);
        EXPECT_EQ(DeselectIcon(lpWin, 3), -1);
        EXPECT_EQ(RemoveSelIcon(lpWin, 3), -1);
        for (LONG n : { 2, 7, 4 })
            EXPECT_EQ(SelectIcon(lpWin, n, SEL_ADD), 0);
        EXPECT_EQ(SelIconCount(lpWin), 3);
        EXPECT_EQ(LastSelIcon(lpWin), 2) << "the oldest";
        EXPECT_EQ(SelectIcon(lpWin, 5, SEL_ADD), 0);
        EXPECT_EQ(SelectIcon(lpWin, 5, SEL_ADD), 0);
        EXPECT_EQ(SelIconCount(lpWin), 4) << "no duplicates";
        EXPECT_EQ(IconSelected(lpWin, 7), 1);
        EXPECT_EQ(IconSelected(lpWin, -1), 0);
        EXPECT_EQ(RemoveSelIcon(lpWin, 7), 0);
        EXPECT_EQ(GetIconType(lpWin, -1), -1);
        EXPECT_EQ(GetIconType(lpWin, 0), KIND_CONTAINER);
        EXPECT_EQ(GetIconType(lpWin, 1), KIND_FILE);
        EXPECT_EQ(GetIconHandle(lpWin, 10), 0u);
        EXPECT_NE(GetIconHandle(lpWin, 9), 0u);
    });
    EXPECT_EQ(selection(g), "5 4 2");

    // Mode 1 keeps only the one icon; a re-sort keeps the numbers, not the items.
    with_record(g, [](LPWindowMem lpWin) {
        SelectIcon(lpWin, 0, SEL_ONLY);
        SortFiles(lpWin, SORT_SIZE);
    });
    EXPECT_EQ(selection(g), "0");
}

TEST_F(Grid, SelectedLabelsAreDrawnInTheSelectionColours)
{
    HWND g = folder(2);
    ASSERT_TRUE(pump());
    IconRecord r = icon(g, 1);
    POINT label = screen(g, r.IconX - 42, r.IconY + 36);
    auto count_colour = [&](COLORREF colour) {
        uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        int n = 0;
        for (int y = label.y; y < label.y + 20; y++)
            for (int x = label.x; x < label.x + 110; x++)
                n += desk->pixel(x, y) == want;
        return n;
    };
    EXPECT_EQ(count_colour(SelTxtBackClr), 0);
    with_record(g, [](LPWindowMem lpWin) { SelectIcon(lpWin, 1, SEL_ONLY); });
    ASSERT_TRUE(pump());
    EXPECT_GT(count_colour(SelTxtBackClr), 50) << "the text's extent on dark blue";
    EXPECT_GT(count_colour(SelTxtForeClr), 10);
    with_record(g, [](LPWindowMem lpWin) { DeselectIcon(lpWin, 1); });
    ASSERT_TRUE(pump());
    EXPECT_EQ(count_colour(SelTxtBackClr), 0);

    // A repaint redraws the selected labels.
    with_record(g, [](LPWindowMem lpWin) { SelectIcon(lpWin, 1, SEL_ADD); });
    InvalidateRect(g, NULL, TRUE);
    ASSERT_TRUE(pump());
    EXPECT_GT(count_colour(SelTxtBackClr), 50);
}
