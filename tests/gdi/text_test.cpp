// TextOut and DrawText in MS Sans Serif 8: where the ink lands, what the background covers,
// line breaks, prefixes and clipping.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "canvas.h"

using gdi_test::canvas;

namespace {

constexpr uint32_t paper = 0x00123456;
constexpr uint32_t ink = 0x00000000;   // text colour: black
constexpr uint32_t back = 0x00FFFF00;  // background colour: RGB(0, 255, 255) as a COLORREF below

// The smallest rectangle holding every pixel of one value; empty when none has it.
RECT bounds_of(const canvas& c, uint32_t value)
{
    RECT r{c.surface.width, c.surface.height, 0, 0};
    for (int y = 0; y < c.surface.height; ++y)
        for (int x = 0; x < c.surface.width; ++x)
            if (c.at(x, y) == value) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

struct text_canvas : canvas {
    text_canvas(int w, int h) : canvas(w, h, paper)
    {
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 0));   // pixel 0x00FFFF00
    }
    int extent(const char* s) { return LOWORD(GetTextExtent(dc, s, static_cast<int>(strlen(s)))); }
};

} // namespace

TEST(DrawText, alignment)
{
    struct {
        UINT format;
        const char* name;
        int left, top;   // where the background box must start; -1: centred
    } cases[] = {
        {DT_LEFT, "DT_LEFT", 0, 0},
        {DT_CENTER, "DT_CENTER", -1, 0},
        {DT_RIGHT, "DT_RIGHT", -2, 0},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centred single line", -1, (40 - 13) / 2},
        {DT_CENTER | DT_VCENTER, "DT_VCENTER without DT_SINGLELINE stays at the top", -1, 0},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "bottom right", -2, 40 - 13},
    };
    for (const auto& k : cases) {
        text_canvas c(100, 40);
        int w = c.extent("Hello");
        RECT r{0, 0, 100, 40};
        int height = DrawText(c.dc, "Hello", -1, &r, k.format);
        int left = k.left == -1 ? (100 - w) / 2 : k.left == -2 ? 100 - w : k.left;
        RECT box = bounds_of(c, back);
        RECT text = bounds_of(c, ink);
        EXPECT_EQ(box.left, left) << k.name;
        EXPECT_EQ(box.right, left + w) << k.name << ": only the text's extent is filled";
        EXPECT_EQ(box.top, k.top) << k.name;
        EXPECT_EQ(box.bottom, k.top + 13) << k.name;
        EXPECT_GE(text.left, box.left) << k.name;
        EXPECT_LE(text.right, box.right) << k.name;
        EXPECT_EQ(height, k.top + 13) << k.name;
    }
}

TEST(DrawText, word_breaks_and_lines)
{
    text_canvas c(200, 100);
    int word = c.extent("alpha");
    int two = c.extent("alpha beta");
    // Room for "alpha beta" but not "alpha beta gamma": two lines.
    RECT r{0, 0, two + 2, 100};
    RECT calc = r;
    EXPECT_EQ(DrawText(c.dc, "alpha beta gamma", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 26);
    EXPECT_EQ(calc.bottom, 26);
    EXPECT_EQ(calc.right, two);
    EXPECT_EQ(bounds_of(c, back).right, 0) << "DT_CALCRECT draws nothing";

    EXPECT_EQ(DrawText(c.dc, "alpha beta gamma", -1, &r, DT_WORDBREAK), 26);
    RECT box = bounds_of(c, back);
    EXPECT_EQ(box.bottom, 26);
    EXPECT_EQ(box.right, two);

    // A word wider than the rectangle stays whole on its own line (and is clipped).
    struct {
        const char* text;
        UINT format;
        int width, lines;
    } cases[] = {
        {"alpha beta gamma", DT_WORDBREAK, 1000, 1},
        {"alpha beta gamma", 0, 10, 1},
        {"alpha beta gamma", DT_WORDBREAK, word, 3},
        {"alphabetagamma x", DT_WORDBREAK, word, 2},
        {"one\ntwo\r\nthree", 0, 1000, 3},
        {"one\ntwo", DT_SINGLELINE, 1000, 1},
        {"one\n\nthree", 0, 1000, 3},
        {"", 0, 100, 1},
    };
    for (const auto& k : cases) {
        RECT rc{0, 0, k.width, 0};
        int h = DrawText(c.dc, k.text, -1, &rc, k.format | DT_CALCRECT);
        EXPECT_EQ(h, 13 * k.lines) << k.text << " width " << k.width;
    }
}

TEST(DrawText, prefixes)
{
    struct {
        const char* text;
        UINT format;
        const char* shown;   // the same width as this text without prefixes
        bool underline;
    } cases[] = {
        {"&File", 0, "File", true},
        {"&&File", 0, "&File", false},
        {"&File", DT_NOPREFIX, "&File", false},
        {"Fil&e", 0, "File", true},
        {"File&", 0, "File", false},
    };
    for (const auto& k : cases) {
        text_canvas c(60, 20);
        SetBkMode(c.dc, TRANSPARENT);
        RECT r{0, 0, 60, 20};
        RECT calc = r;
        DrawText(c.dc, k.text, -1, &calc, k.format | DT_CALCRECT);
        EXPECT_EQ(calc.right, c.extent(k.shown)) << k.text;
        DrawText(c.dc, k.text, -1, &r, k.format);
        // The underline: a run of ink in the row below the baseline (ascent 11).
        int run = 0, longest = 0;
        for (int x = 0; x < 60; ++x) {
            run = c.at(x, 12) == ink ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_EQ(longest >= 3, k.underline) << k.text << ": longest run " << longest;
        EXPECT_EQ(bounds_of(c, back).right, 0) << k.text << ": transparent mode fills nothing";
    }
    // The underline under &F spans F's width exactly.
    text_canvas c(60, 20);
    RECT r{0, 0, 60, 20};
    DrawText(c.dc, "&File", -1, &r, DT_LEFT);
    int f = c.extent("F");
    EXPECT_EQ(c.at(0, 12), ink);
    EXPECT_EQ(c.at(f - 1, 12), ink);
    EXPECT_NE(c.at(f, 12), ink);
}

TEST(DrawText, clipped_to_rectangle_unless_noclip)
{
    // A label wider than its rectangle is centred and cut at the rectangle's edges.
    const char* label = "averyveryverylongfilename.txt";
    for (UINT extra : {0u, static_cast<UINT>(DT_NOCLIP)}) {
        text_canvas c(140, 30);
        RECT r{20, 5, 120, 25};
        int w = c.extent(label);
        ASSERT_GT(w, 100);
        DrawText(c.dc, label, -1, &r, DT_CENTER | extra);
        RECT box = bounds_of(c, back);
        if (extra) {
            EXPECT_EQ(box.left, 20 + (100 - w) / 2) << "DT_NOCLIP";
            EXPECT_EQ(box.right, 20 + (100 - w) / 2 + w) << "DT_NOCLIP";
        } else {
            EXPECT_EQ(box.left, 20);
            EXPECT_EQ(box.right, 120);
            EXPECT_EQ(box.top, 5);
            EXPECT_EQ(box.bottom, 18);
        }
    }
    // A rectangle shorter than the line clips the bottom.
    text_canvas c(60, 30);
    RECT r{0, 0, 60, 7};
    DrawText(c.dc, "Hello", -1, &r, DT_LEFT);
    EXPECT_EQ(bounds_of(c, back).bottom, 7);
}

TEST(TextOut, cells_modes_and_missing_characters)
{
    text_canvas c(80, 20);
    ASSERT_TRUE(TextOut(c.dc, 3, 2, "Hi", 2));
    RECT box = bounds_of(c, back);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 3 + c.extent("Hi"));
    EXPECT_EQ(box.bottom, 15);
    EXPECT_FALSE(TextOut(c.dc, 0, 0, "x", -1));
    EXPECT_FALSE(TextOut(0, 0, 0, "x", 1));

    // A character the font lacks draws as the default character.
    text_canvas a(20, 20), b(20, 20);
    TEXTMETRIC tm{};
    GetTextMetrics(a.dc, &tm);
    ASSERT_GT(tm.tmFirstChar, 1);
    const char missing[] = {1};
    const char fallback[] = {static_cast<char>(tm.tmDefaultChar)};
    TextOut(a.dc, 0, 0, missing, 1);
    TextOut(b.dc, 0, 0, fallback, 1);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(GetTextExtent(a.dc, missing, 1), GetTextExtent(b.dc, fallback, 1));

    // Windows-1252: an e with an acute accent has ink above an e's.
    text_canvas e(20, 20), acute(20, 20);
    TextOut(e.dc, 0, 0, "e", 1);
    TextOut(acute.dc, 0, 0, "\xE9", 1);
    EXPECT_LT(bounds_of(acute, ink).top, bounds_of(e, ink).top);
}
