// The display's colours: the nearest-colour rule and the ordered dither of solid brushes as
// tables, raster operations on palette indexes, icons over a palette display, and what
// GetDeviceCaps says at each depth.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "canvas.h"

using gdi_test::canvas;
using gdi_test::display_depth;
using tolvar::gdi::colour_depth;

namespace {

// The 16 colours by the letters the picture sources use, in palette order.
const char letters[] = "KRGONPTSDrgybmcW";

char letter_of(uint32_t pixel)
{
    int i = tolvar::gdi::nearest_index(pixel);
    return tolvar::gdi::palette_entry(i) == pixel ? letters[i] : '?';
}

// A 4 by 4 block of a canvas as letters, rows joined by '/'.
std::string block(const canvas& c, int x0, int y0)
{
    std::string out;
    for (int y = 0; y < 4; ++y) {
        if (y)
            out += '/';
        for (int x = 0; x < 4; ++x)
            out += letter_of(c.at(x0 + x, y0 + y));
    }
    return out;
}

} // namespace

TEST(palette, nearest_colour_at_each_depth)
{
    struct {
        uint32_t pixel;
        uint32_t vga, svga;   // the nearest on a 16-colour and on a 256-colour display
    } rows[] = {
        /* 0 */ {0xC0C0C0, 0xC0C0C0, 0xC0C0C0},   // a static colour stays
        /* 1 */ {0xC8C8C8, 0xC0C0C0, 0xCCCCCC},   // the cube is nearer at 256
        /* 2 */ {0x3F3F3F, 0x000000, 0x333333},   // an inverted light grey is not dark grey
        /* 3 */ {0x606060, 0x808080, 0x666666},
        /* 4 */ {0xA0A0A0, 0xC0C0C0, 0xA0A0A4},   // a static colour of the high ten
        /* 5 */ {0xC80000, 0xFF0000, 0xCC0000},
        /* 6 */ {0xFF8040, 0x808000, 0xFF9933},   // orange: olive is nearer than red
        /* 7 */ {0x102030, 0x000000, 0x003333},
        /* 8 */ {0xA6CAF0, 0xC0C0C0, 0xA6CAF0},   // sky blue, static at 256
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        {
            display_depth vga(colour_depth::vga16);
            EXPECT_EQ(tolvar::gdi::device_pixel(rows[i].pixel), rows[i].vga) << "row " << i << " at 16";
        }
        display_depth svga(colour_depth::palette256);
        EXPECT_EQ(tolvar::gdi::device_pixel(rows[i].pixel), rows[i].svga) << "row " << i << " at 256";
    }
    display_depth true_colour(colour_depth::true_colour);
    EXPECT_EQ(tolvar::gdi::device_pixel(0x123456), 0x123456u);
}

// Solid brushes of colours the 16-colour display lacks are dithered with the ordered 4 by 4
// pattern, aligned to the DC's origin; pens and text take the nearest colour.
TEST(palette, dithered_brushes_and_nearest_pens)
{
    struct {
        COLORREF colour;
        const char* pattern;   // the 4 by 4 cell from the DC's origin
    } rows[] = {
        /* 0 */ {RGB(192, 192, 192), "SSSS/SSSS/SSSS/SSSS"},   // a colour of the 16: solid
        /* 1 */ {RGB(64, 64, 64), "KDKD/DKDK/KDKD/DKDK"},      // half way: a checkerboard
        /* 2 */ {RGB(160, 160, 160), "DSDS/SDSD/DSDS/SDSD"},
        /* 3 */ {RGB(224, 224, 224), "SWSW/WSWS/SWSW/WSWS"},
        /* 4 */ {RGB(128, 128, 255), "bSbW/WbWb/bWbW/WbWb"},
        /* 5 */ {RGB(255, 128, 128), "rSrW/WrWr/rWrW/WrWr"},
        /* 6 */ {RGB(0, 0, 192), "NbNb/bNbN/NbNb/bNbN"},
        /* 7 */ {RGB(255, 128, 64), "rSry/ymym/ryry/yOym"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The DC's origin at (3, 2): the pattern starts there, not at the surface's corner.
        canvas c(16, 16, 0x00FFFFFF, POINT{3, 2});
        HBRUSH b = CreateSolidBrush(rows[i].colour);
        RECT r{0, 0, 12, 12};
        FillRect(c.dc, &r, b);
        DeleteObject(b);
        EXPECT_EQ(block(c, 3, 2), rows[i].pattern) << "row " << i;
        EXPECT_EQ(block(c, 7, 6), rows[i].pattern) << "row " << i << ": the next cell repeats it";
    }

    canvas c(20, 20, 0x00FFFFFF);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveTo(c.dc, 0, 1);
    LineTo(c.dc, 10, 1);
    SelectObject(c.dc, old);
    DeleteObject(pen);
    EXPECT_EQ(c.at(5, 1), 0xFF0000u) << "a pen takes the nearest colour";
    EXPECT_EQ(SetPixel(c.dc, 2, 5, RGB(96, 96, 96)), RGB(128, 128, 128));
    EXPECT_EQ(c.at(2, 5), 0x808080u);
    EXPECT_EQ(GetNearestColor(c.dc, RGB(96, 96, 96)), RGB(128, 128, 128));
    SelectObject(c.dc, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(c.dc, RGB(0, 0, 100));
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 0, 6, "I", 1);
    bool navy = false, other = false;
    for (int y = 6; y < 19; ++y)
        for (int x = 0; x < 6; ++x) {
            navy = navy || c.at(x, y) == 0x000080u;
            other = other || (c.at(x, y) != 0x000080u && c.at(x, y) != 0xFFFFFFu);
        }
    EXPECT_TRUE(navy && !other) << "text takes the nearest colour, undithered";
}

// Raster operations combine palette indexes on a palette display: inverting light grey gives
// dark grey there, (63, 63, 63) only in true colour.
TEST(palette, raster_operations_on_indexes)
{
    struct {
        colour_depth depth;
        const char* name;
        uint32_t inverted_grey;   // DSTINVERT over light grey
        uint32_t xor_red_white;   // PATINVERT of a red brush over white
    } rows[] = {
        {colour_depth::vga16, "16", 0x808080, 0x008080},        // 15 ^ 9 = 6, teal
        {colour_depth::palette256, "256", 0x808080, 0x008080},  // 255 ^ 249 = 6, teal again
        {colour_depth::true_colour, "true", 0x3F3F3F, 0x00FFFF},
    };
    for (const auto& r : rows) {
        display_depth depth(r.depth);
        canvas c(8, 8, 0x00C0C0C0);
        PatBlt(c.dc, 0, 0, 4, 4, DSTINVERT);
        EXPECT_EQ(c.at(1, 1), r.inverted_grey) << r.name;
        EXPECT_EQ(c.at(5, 5), 0xC0C0C0u) << r.name << ": outside";
        PatBlt(c.dc, 0, 0, 4, 4, DSTINVERT);
        EXPECT_EQ(c.at(1, 1), 0xC0C0C0u) << r.name << ": inverting twice restores";

        canvas w(4, 4, 0x00FFFFFF);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(w.dc, red);
        PatBlt(w.dc, 0, 0, 4, 4, PATINVERT);
        SelectObject(w.dc, old);
        DeleteObject(red);
        EXPECT_EQ(w.at(2, 2), r.xor_red_white) << r.name;

        // A copy from a true-colour bitmap lands as the display's colours.
        canvas src(2, 2, 0x00FF8040);
        canvas dst(2, 2, 0);
        BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(dst.at(0, 0), tolvar::gdi::device_pixel(0xFF8040)) << r.name;
    }
}

TEST(palette, device_caps_at_each_depth)
{
    struct {
        colour_depth depth;
        int bits, planes, colours;
    } rows[] = {
        {colour_depth::vga16, 1, 4, 16},
        {colour_depth::palette256, 8, 1, 20},
        {colour_depth::true_colour, 32, 1, -1},
    };
    for (const auto& r : rows) {
        display_depth depth(r.depth);
        canvas c(4, 4);
        EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), r.bits) << r.colours;
        EXPECT_EQ(GetDeviceCaps(c.dc, PLANES), r.planes) << r.colours;
        EXPECT_EQ(GetDeviceCaps(c.dc, NUMCOLORS), r.colours) << r.colours;
    }
}
