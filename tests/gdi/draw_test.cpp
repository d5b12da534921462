// Drawing into small framebuffers and bitmaps, read back pixel by pixel: raster operations,
// colour rules between monochrome and colour, pattern brushes, clipping, icons, handles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "canvas.h"
#include "gdi/icon.h"

using gdi_test::canvas;

namespace {

constexpr uint32_t white = 0x00FFFFFF;
constexpr uint32_t black = 0;

// A 32-bit bitmap in a memory DC, and a way to read its pixels.
struct memory_bitmap {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HBITMAP old = 0;
    int width, height;
    memory_bitmap(int w, int h, int bits, const void* data = nullptr) : width(w), height(h)
    {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(w, h, 1, bits, data);
        old = SelectObject(dc, bitmap);
    }
    ~memory_bitmap()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    COLORREF at(int x, int y) { return GetPixel(dc, x, y); }
};

} // namespace

TEST(BitBlt, raster_operations_on_colour)
{
    gdi_test::display_depth true_colour(tolvar::gdi::colour_depth::true_colour);
    // Source 0x00F0F0F0-ish patterns against a destination, every operation by its formula.
    const uint32_t s = 0x00C0A050, d = 0x00306090, p = 0x000F0F0F;
    struct {
        DWORD rop;
        const char* name;
        uint32_t expected;
    } cases[] = {
        {SRCCOPY, "SRCCOPY", s},
        {SRCAND, "SRCAND", s & d},
        {SRCPAINT, "SRCPAINT", s | d},
        {SRCINVERT, "SRCINVERT", s ^ d},
        {NOTSRCCOPY, "NOTSRCCOPY", ~s & white},
        {SRCERASE, "SRCERASE", s & ~d & white},
        {NOTSRCERASE, "NOTSRCERASE", ~(s | d) & white},
        {MERGECOPY, "MERGECOPY", p & s},
        {MERGEPAINT, "MERGEPAINT", (~s | d) & white},
        {PATCOPY, "PATCOPY", p},
        {PATINVERT, "PATINVERT", p ^ d},
        {PATPAINT, "PATPAINT", (p | ~s | d) & white},
        {DSTINVERT, "DSTINVERT", ~d & white},
        {BLACKNESS, "BLACKNESS", black},
        {WHITENESS, "WHITENESS", white},
    };
    memory_bitmap src(4, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(src.dc, x, y, 0x0050A0C0);   // COLORREF of pixel s
    for (const auto& c : cases) {
        canvas dst(6, 6, d);
        HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0x0F, 0x0F));
        HGDIOBJ old = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 4, 4, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dst.at(1, 1), c.expected) << c.name;
        EXPECT_EQ(dst.at(4, 4), c.expected) << c.name;
        EXPECT_EQ(dst.at(0, 0), d) << c.name << ": outside the rectangle";
        EXPECT_EQ(dst.at(5, 5), d) << c.name << ": outside the rectangle";
        SelectObject(dst.dc, old);
        EXPECT_TRUE(DeleteObject(brush));
    }
}

TEST(BitBlt, monochrome_and_colour)
{
    gdi_test::display_depth true_colour(tolvar::gdi::colour_depth::true_colour);
    // A 16 by 2 monochrome bitmap: row 0 alternates 1 0 1 0 ..., row 1 is all 0.
    const uint8_t bits[] = {0xAA, 0xAA, 0x00, 0x00};
    memory_bitmap mono(16, 2, 1, bits);
    EXPECT_EQ(GetDeviceCaps(mono.dc, BITSPIXEL), 1);

    // Monochrome to colour: 0 bits in the text colour, 1 bits in the background colour.
    canvas dst(16, 2);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 16, 2, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), 0x000000FFu) << "1 bit: background colour";
    EXPECT_EQ(dst.at(1, 0), 0x00FF0000u) << "0 bit: text colour";
    EXPECT_EQ(dst.at(7, 1), 0x00FF0000u);

    // Colour to monochrome: the source's background colour becomes 1, the rest 0.
    memory_bitmap colour(4, 1, 32);
    SetPixel(colour.dc, 0, 0, RGB(10, 20, 30));
    SetPixel(colour.dc, 1, 0, RGB(255, 255, 255));
    SetPixel(colour.dc, 2, 0, RGB(10, 20, 31));
    SetPixel(colour.dc, 3, 0, RGB(0, 0, 0));
    SetBkColor(colour.dc, RGB(10, 20, 30));
    memory_bitmap target(4, 1, 1);
    ASSERT_TRUE(BitBlt(target.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(target.at(1, 0), RGB(0, 0, 0)) << "white is not the background colour";
    EXPECT_EQ(target.at(2, 0), RGB(0, 0, 0));
    EXPECT_EQ(target.at(3, 0), RGB(0, 0, 0));
    uint8_t back[2] = {0x55, 0x55};
    EXPECT_EQ(GetBitmapBits(target.bitmap, sizeof back, back), 2);
    EXPECT_EQ(back[0], 0x80);

    // Monochrome to monochrome copies the bits; colours drawn into a monochrome DC become
    // black or white by brightness.
    memory_bitmap copy(16, 2, 1);
    ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 16, 2, mono.dc, 0, 0, NOTSRCCOPY));
    EXPECT_EQ(copy.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(copy.at(1, 0), RGB(255, 255, 255));
    RECT r{0, 1, 16, 2};
    FillRect(copy.dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    EXPECT_EQ(copy.at(3, 1), RGB(255, 255, 255));
    FillRect(copy.dc, &r, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
    EXPECT_EQ(copy.at(3, 1), RGB(0, 0, 0));
}

TEST(StretchBlt, nearest_pixel)
{
    gdi_test::display_depth true_colour(tolvar::gdi::colour_depth::true_colour);
    // A 4 by 1 source stretched to 8 doubles every pixel; shrunk to 2 takes pixels 1 and 3
    // (the centres of the destination pixels fall on their left edges); a negative width
    // mirrors.
    memory_bitmap src(4, 1, 32);
    const COLORREF colours[] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)};
    for (int x = 0; x < 4; ++x)
        SetPixel(src.dc, x, 0, colours[x]);
    canvas wide(8, 1);
    ASSERT_TRUE(StretchBlt(wide.dc, 0, 0, 8, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(wide.at(x, 0), uint32_t((x / 2 + 1) << 16)) << "x " << x;
    canvas narrow(2, 1);
    ASSERT_TRUE(StretchBlt(narrow.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(narrow.at(0, 0), 0x00020000u);
    EXPECT_EQ(narrow.at(1, 0), 0x00040000u);
    canvas mirror(4, 1);
    ASSERT_TRUE(StretchBlt(mirror.dc, 4, 0, -4, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(mirror.at(0, 0), 0x00040000u);
    EXPECT_EQ(mirror.at(3, 0), 0x00010000u);

    // The tiny button: 32 by 32 to 22 by 22 keeps the corners.
    memory_bitmap icon(32, 32, 32);
    SetPixel(icon.dc, 0, 0, RGB(9, 9, 9));
    SetPixel(icon.dc, 31, 31, RGB(7, 7, 7));
    canvas tiny(26, 26);
    ASSERT_TRUE(StretchBlt(tiny.dc, 2, 2, 22, 22, icon.dc, 0, 0, 32, 32, SRCCOPY));
    EXPECT_EQ(tiny.at(2, 2), 0x00090909u);
    EXPECT_EQ(tiny.at(23, 23), 0x00070707u);
    EXPECT_EQ(tiny.at(24, 24), 0x00123456u);
}

TEST(BitBlt, overlapping_copy_within_one_surface)
{
    gdi_test::display_depth true_colour(tolvar::gdi::colour_depth::true_colour);
    canvas c(6, 1);
    for (int x = 0; x < 6; ++x)
        SetPixel(c.dc, x, 0, RGB(x, 0, 0));
    ASSERT_TRUE(BitBlt(c.dc, 1, 0, 5, 1, c.dc, 0, 0, SRCCOPY));
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(c.at(x, 0), uint32_t((x - 1) << 16)) << "x " << x;
}

TEST(CreatePatternBrush, monochrome_tile_follows_dc_origin)
{
    // Tile 1 of the window patterns: one line in the fourth row. A monochrome pattern draws
    // 0 bits in the text colour and 1 bits in the background colour.
    const uint8_t rows[8] = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t bits[16] = {};
    for (int i = 0; i < 8; ++i)
        bits[2 * i] = rows[i];
    HBITMAP tile = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(tile);
    ASSERT_NE(brush, 0u);
    EXPECT_TRUE(DeleteObject(tile)) << "the brush keeps its own copy";

    // A window DC whose client area starts at (3, 5) on the surface: rows 3, 11, ... of
    // the client area are drawn, whatever the surface position.
    canvas c(20, 20, 0, POINT{3, 5});
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 255, 0));
    RECT r{0, 0, 17, 15};
    ASSERT_EQ(FillRect(c.dc, &r, brush), 1);
    for (int y = 5; y < 20; ++y) {
        uint32_t expected = (y - 5) % 8 == 3 ? 0x00FF0000u : 0x0000FF00u;
        EXPECT_EQ(c.at(3, y), expected) << "row " << y;
        EXPECT_EQ(c.at(19, y), expected) << "row " << y;
    }
    EXPECT_EQ(c.at(2, 8), 0u) << "left of the client area";
    DeleteObject(brush);
}

TEST(CreatePatternBrush, colour_tile_from_window_pattern_rule)
{
    // The window pattern rule: a monochrome tile blitted into a colour bitmap with the
    // pattern colour as text and the window colour as background, then a pattern brush of
    // it. Tile 17 (checkers): top-left and bottom-right quarters solid pattern colour.
    const uint8_t rows[8] = {0x0A, 0x05, 0x0A, 0x05, 0x50, 0xA0, 0x50, 0xA0};
    uint8_t bits[16] = {};
    for (int i = 0; i < 8; ++i)
        bits[2 * i] = rows[i];
    canvas window(16, 16, 0, POINT{0, 0});
    HDC mono = CreateCompatibleDC(window.dc);
    HBITMAP tiles = CreateBitmap(8, 8, 1, 1, bits);
    HGDIOBJ old_mono = SelectObject(mono, tiles);
    HDC colour = CreateCompatibleDC(window.dc);
    HBITMAP tile = CreateCompatibleBitmap(window.dc, 8, 8);
    HGDIOBJ old_colour = SelectObject(colour, tile);
    const COLORREF pattern = RGB(0, 0, 128), back = RGB(255, 255, 255);
    SetTextColor(colour, pattern);
    SetBkColor(colour, back);
    ASSERT_TRUE(BitBlt(colour, 0, 0, 8, 8, mono, 0, 0, SRCCOPY));
    HBRUSH brush = CreatePatternBrush(tile);
    SelectObject(mono, old_mono);
    SelectObject(colour, old_colour);
    DeleteDC(mono);
    DeleteDC(colour);
    DeleteObject(tiles);
    DeleteObject(tile);

    // The window's own text colours do not matter for a colour pattern.
    SetTextColor(window.dc, RGB(255, 0, 0));
    RECT all{0, 0, 16, 16};
    FillRect(window.dc, &all, brush);
    std::string expected_tile =
        "PPPPBPBP\n"
        "PPPPPBPB\n"
        "PPPPBPBP\n"
        "PPPPPBPB\n"
        "PBPBPPPP\n"
        "BPBPPPPP\n"
        "PBPBPPPP\n"
        "BPBPPPPP\n";
    std::string picture = window.picture({{0x00000080, 'P'}, {0x00FFFFFF, 'B'}});
    std::string top_left;
    for (int y = 0; y < 8; ++y)
        top_left += picture.substr(static_cast<size_t>(y) * 17, 8) + "\n";
    EXPECT_EQ(top_left, expected_tile);
    EXPECT_EQ(window.at(8, 8), window.at(0, 0)) << "the tile repeats";
    EXPECT_EQ(window.at(12, 9), window.at(4, 1));
    DeleteObject(brush);
}

TEST(clipping, exact_region_edges)
{
    // Two clip rectangles with a gap; every operation must stay exactly inside them.
    std::vector<uint32_t> pixels(12 * 8, 0x00ABCDEF);
    tolvar::gdi::surface s{pixels.data(), 12, 8, 12};
    tolvar::gdi::region clip(RECT{1, 1, 5, 7});
    clip.unite(RECT{7, 0, 12, 3});
    HDC dc = tolvar::gdi::create_surface_dc(&s, POINT{-2, -2}, clip);
    memory_bitmap src(20, 20, 32);
    RECT big{-50, -50, 50, 50};
    FillRect(src.dc, &big, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HICON icon = [] {
        std::vector<uint8_t> and_bits(4 * 32, 0), xor_bits(4 * 32, 0);
        return CreateIcon(0, 32, 32, 1, 1, and_bits.data(), xor_bits.data());
    }();
    struct {
        const char* what;
        std::function<void()> draw;
    } ops[] = {
        {"FillRect", [&] { FillRect(dc, &big, (HBRUSH)GetStockObject(BLACK_BRUSH)); }},
        {"PatBlt", [&] { SelectObject(dc, GetStockObject(BLACK_BRUSH)); PatBlt(dc, -9, -9, 40, 40, PATCOPY); }},
        {"InvertRect", [&] { InvertRect(dc, &big); }},
        {"BitBlt", [&] { BitBlt(dc, -3, -3, 30, 30, src.dc, 0, 0, SRCCOPY); }},
        {"StretchBlt", [&] { StretchBlt(dc, -3, -3, 30, 30, src.dc, 0, 0, 5, 5, SRCCOPY); }},
        {"Rectangle", [&] { SelectObject(dc, GetStockObject(BLACK_BRUSH)); Rectangle(dc, -5, -5, 40, 40); }},
        {"LineTo", [&] { for (int y = -5; y < 20; ++y) { MoveTo(dc, -5, y); LineTo(dc, 40, y); } }},
        {"DrawIcon", [&] { DrawIcon(dc, -3, -3, icon); }},
        {"TextOut", [&] { SetBkColor(dc, 0); SetTextColor(dc, 0); TextOut(dc, -4, -4, "WWWWWWWWWWWW", 12); TextOut(dc, -4, 6, "WWWWWWWWWWWW", 12); }},
    };
    for (const auto& op : ops) {
        std::fill(pixels.begin(), pixels.end(), 0x00ABCDEF);
        op.draw();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                uint32_t p = pixels[static_cast<size_t>(y) * 12 + x];
                if (!clip.contains(x, y)) {
                    ASSERT_EQ(p, 0x00ABCDEFu) << op.what << " drew outside at " << x << "," << y;
                }
            }
        // The corners of the clip rectangles are reached (the text is solid W's over an
        // opaque background, which covers them too).
        EXPECT_NE(pixels[1 * 12 + 1], 0x00ABCDEFu) << op.what;
        EXPECT_NE(pixels[6 * 12 + 4], 0x00ABCDEFu) << op.what;
        EXPECT_NE(pixels[2 * 12 + 11], 0x00ABCDEFu) << op.what;
    }
    DestroyIcon(icon);
    tolvar::gdi::delete_surface_dc(dc);
}

TEST(IntersectClipRect, narrows_and_is_restored)
{
    canvas c(10, 10);
    int saved = SaveDC(c.dc);
    EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 5, 5), SIMPLEREGION);
    RECT all{0, 0, 10, 10};
    FillRect(c.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(c.at(2, 2), white);
    EXPECT_EQ(c.at(5, 5), 0x00123456u);
    EXPECT_EQ(IntersectClipRect(c.dc, 7, 7, 9, 9), NULLREGION);
    EXPECT_TRUE(RestoreDC(c.dc, saved));
    FillRect(c.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(c.at(9, 9), black);
    EXPECT_FALSE(RestoreDC(c.dc, saved)) << "already restored";
}

TEST(shapes, rectangle_frame_lines)
{
    canvas c(8, 6, 0);
    SelectObject(c.dc, GetStockObject(WHITE_PEN));
    SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    ASSERT_TRUE(Rectangle(c.dc, 1, 1, 7, 5));
    EXPECT_EQ(c.picture({{0, '.'}, {white, 'W'}, {0x00808080, 'g'}}),
              "........\n"
              ".WWWWWW.\n"
              ".WggggW.\n"
              ".WggggW.\n"
              ".WWWWWW.\n"
              "........\n");

    // A null pen fills one pixel less to the right and bottom, as Windows does.
    canvas n(6, 4, 0);
    SelectObject(n.dc, GetStockObject(NULL_PEN));
    SelectObject(n.dc, GetStockObject(WHITE_BRUSH));
    Rectangle(n.dc, 1, 1, 5, 4);
    EXPECT_EQ(n.picture({{0, '.'}, {white, 'W'}}), "......\n.WWW..\n.WWW..\n......\n");

    canvas f(5, 4, 0);
    RECT r{0, 0, 5, 4};
    ASSERT_EQ(FrameRect(f.dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH)), 1);
    EXPECT_EQ(f.picture({{0, '.'}, {white, 'W'}}), "WWWWW\nW...W\nW...W\nWWWWW\n");
    InvertRect(f.dc, &r);
    EXPECT_EQ(f.picture({{0, '.'}, {white, 'W'}}), ".....\n.WWW.\n.WWW.\n.....\n");

    // Lines leave out their last point; MoveTo gives the old position packed.
    canvas l(5, 5, 0);
    SelectObject(l.dc, GetStockObject(WHITE_PEN));
    MoveTo(l.dc, 0, 0);
    ASSERT_TRUE(LineTo(l.dc, 4, 4));
    EXPECT_EQ(MoveTo(l.dc, 0, 4), static_cast<DWORD>(MAKELONG(4, 4)));
    LineTo(l.dc, 0, 0);
    EXPECT_EQ(l.picture({{0, '.'}, {white, 'W'}}), "W....\nWW...\nW.W..\nW..W.\nW....\n");
}

TEST(DrawIcon, masks)
{
    gdi_test::display_depth true_colour(tolvar::gdi::colour_depth::true_colour);
    // Four kinds of pixel in the first row: AND 0 XOR 0 black, AND 0 XOR 1 white,
    // AND 1 XOR 0 transparent, AND 1 XOR 1 inverted.
    std::vector<uint8_t> and_bits(2 * 4, 0), xor_bits(2 * 4, 0);
    and_bits[0] = 0x30;   // pixels 2 and 3
    xor_bits[0] = 0x50;   // pixels 1 and 3
    HICON mono = CreateIcon(0, 4, 4, 1, 1, and_bits.data(), xor_bits.data());
    ASSERT_NE(mono, 0u);
    canvas c(5, 1, 0x00102030);
    ASSERT_TRUE(DrawIcon(c.dc, 0, 0, mono));
    EXPECT_EQ(c.at(0, 0), black);
    EXPECT_EQ(c.at(1, 0), white);
    EXPECT_EQ(c.at(2, 0), 0x00102030u);
    EXPECT_EQ(c.at(3, 0), 0x00EFDFCFu);
    EXPECT_EQ(c.at(4, 0), 0x00102030u);

    // A 32-bit image with a mask, and the image the backends read back.
    std::vector<uint32_t> colour(4 * 4, 0x00FF8000);
    HICON full = CreateIcon(0, 4, 4, 1, 32, and_bits.data(), colour.data());
    ASSERT_NE(full, 0u);
    canvas d(4, 1, 0);
    DrawIcon(d.dc, 0, 0, full);
    EXPECT_EQ(d.at(0, 0), 0x00FF8000u);
    EXPECT_EQ(d.at(2, 0), 0x00FF8000u) << "transparent pixel over black shows the XOR image";
    tolvar::gdi::icon_image image;
    ASSERT_TRUE(tolvar::gdi::icon_image_of(full, image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.and_mask[2], 1);
    EXPECT_EQ(image.and_mask[4], 0);
    EXPECT_FALSE(tolvar::gdi::cursor_image(full, image)) << "an icon is not a cursor";

    HCURSOR cursor = CreateCursor(0, 1, 2, 4, 4, and_bits.data(), xor_bits.data());
    ASSERT_TRUE(tolvar::gdi::cursor_image(cursor, image));
    EXPECT_EQ(image.hot_spot.x, 1);
    EXPECT_EQ(image.hot_spot.y, 2);
    EXPECT_EQ(image.xor_pixels[1], white);
    EXPECT_FALSE(DestroyIcon(cursor)) << "wrong kind";
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor)) << "stale";

    EXPECT_EQ(CreateIcon(0, 4, 4, 1, 8, and_bits.data(), xor_bits.data()), 0u) << "8 bits";
    EXPECT_EQ(CreateIcon(0, 0, 4, 1, 1, and_bits.data(), xor_bits.data()), 0u) << "width 0";
    EXPECT_EQ(CreateIcon(0, 4, 4, 1, 1, nullptr, xor_bits.data()), 0u) << "no mask";
    EXPECT_TRUE(DestroyIcon(mono));
    EXPECT_TRUE(DestroyIcon(full));
    EXPECT_FALSE(DrawIcon(c.dc, 0, 0, mono)) << "stale icon";
}

TEST(objects, stale_wrong_kind_and_selected_handles)
{
    canvas c(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    ASSERT_TRUE(brush && pen && bitmap);

    // Selected objects cannot be deleted; once deselected they can, once.
    HGDIOBJ old_brush = SelectObject(c.dc, brush);
    EXPECT_EQ(old_brush, GetStockObject(WHITE_BRUSH)) << "a new DC holds the white brush";
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(c.dc, old_brush), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "stale";
    EXPECT_EQ(SelectObject(c.dc, brush), 0u) << "stale";
    RECT r{0, 0, 4, 4};
    EXPECT_EQ(FillRect(c.dc, &r, brush), 0) << "stale brush";
    // Handles made after a deletion never bring the deleted one back to life.
    for (int i = 0; i < 600; ++i) {
        HBRUSH again = CreateSolidBrush(RGB(i, 0, 0));
        ASSERT_NE(again, brush) << i;
        DeleteObject(again);
    }

    // Stock objects are never deleted.
    for (int id : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                   WHITE_PEN, BLACK_PEN, NULL_PEN, ANSI_VAR_FONT, SYSTEM_FONT}) {
        HGDIOBJ stock = GetStockObject(id);
        ASSERT_NE(stock, 0u) << id;
        EXPECT_FALSE(DeleteObject(stock)) << id;
        EXPECT_EQ(GetStockObject(id), stock) << id;
    }
    EXPECT_EQ(GetStockObject(9), 0u);
    EXPECT_EQ(GetStockObject(-1), 0u);

    // A bitmap goes into one memory DC at a time, never into a window DC.
    HDC a = CreateCompatibleDC(c.dc), b = CreateCompatibleDC(c.dc);
    EXPECT_EQ(SelectObject(c.dc, bitmap), 0u);
    HGDIOBJ first = SelectObject(a, bitmap);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(SelectObject(b, bitmap), 0u);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(a)) << "deleting the DC frees its bitmap";
    EXPECT_NE(SelectObject(b, bitmap), 0u);
    SelectObject(b, first);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteDC(a)) << "stale DC";

    // Every memory DC can take its first bitmap back, so its other bitmaps can be deleted.
    HDC m1 = CreateCompatibleDC(0), m2 = CreateCompatibleDC(0);
    HBITMAP b1 = CreateBitmap(2, 2, 1, 1, nullptr), b2 = CreateBitmap(2, 2, 1, 1, nullptr);
    HGDIOBJ stock1 = SelectObject(m1, b1), stock2 = SelectObject(m2, b2);
    EXPECT_EQ(SelectObject(m1, stock1), b1);
    EXPECT_EQ(SelectObject(m2, stock2), b2);
    EXPECT_TRUE(DeleteObject(b1));
    EXPECT_TRUE(DeleteObject(b2));
    EXPECT_FALSE(DeleteObject(stock1)) << "the DCs' first bitmap is stock";
    DeleteDC(m1);
    DeleteDC(m2);

    // Wrong kinds: a pen where a brush belongs, a DC where an object belongs.
    EXPECT_EQ(FillRect(c.dc, &r, pen), 0);
    EXPECT_FALSE(DeleteObject(c.dc));
    EXPECT_EQ(SelectObject(c.dc, c.dc), 0u);
    EXPECT_EQ(SetBkMode(pen, OPAQUE), 0);
    EXPECT_EQ(SetTextColor(0, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, pen, 0, 0, SRCCOPY));
    EXPECT_FALSE(DeleteDC(pen));
    EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
    DeleteDC(b);
}

TEST(CreateBitmap, layouts_and_limits)
{
    // 1 bit per pixel: rows padded to 16 bits. 10 pixels wide: 2 bytes a row.
    const uint8_t bits[] = {0xFF, 0xC0, 0x00, 0x40};
    HBITMAP b = CreateBitmap(10, 2, 1, 1, bits);
    ASSERT_NE(b, 0u);
    BITMAP bm{};
    ASSERT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 9, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 9, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 8, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 0), 0xFFFFFFFFu) << "outside";
    // A bitmap compatible with a DC holding a monochrome bitmap is monochrome.
    HBITMAP compatible = CreateCompatibleBitmap(dc, 3, 3);
    GetObject(compatible, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(compatible);
    DeleteObject(b);

    const uint32_t words[] = {0x00112233, 0x00445566};
    HBITMAP c = CreateBitmap(2, 1, 1, 32, words);
    uint32_t back[2] = {};
    EXPECT_EQ(GetBitmapBits(c, sizeof back, back), 8);
    EXPECT_EQ(back[1], 0x00445566u);
    const uint32_t other[] = {0x00FFFFFF};
    EXPECT_EQ(SetBitmapBits(c, 4, other), 4);
    GetBitmapBits(c, sizeof back, back);
    EXPECT_EQ(back[0], 0x00FFFFFFu);
    EXPECT_EQ(back[1], 0x00445566u);
    DeleteObject(c);

    EXPECT_EQ(CreateBitmap(0, 1, 1, 1, nullptr), 0u);
    EXPECT_EQ(CreateBitmap(1, 1, 2, 1, nullptr), 0u) << "two planes";
    EXPECT_EQ(CreateBitmap(1, 1, 1, 8, nullptr), 0u) << "8 bits";
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), 0u) << "too large";
}
