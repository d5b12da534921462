// The .fon reader on the installed fonts and on damaged copies, and the stock fonts' metrics.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

#include "canvas.h"
#include "gdi/fon.h"
#include "gdi/font.h"

using namespace tolvar::gdi;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error, so callers check the size before they trust the contents.
std::vector<uint8_t> file_bytes(const std::string& name)
{
    std::ifstream in(std::string(TOLVAR_TEST_FONT_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(fon, reads_installed_fonts)
{
    // A -1 means the value is not compared; in points it accepts a font of any size.
    struct {
        const char* file;
        const char* face;
        int points, height, ascent, average;
    } cases[] = {
        {"sserife.fon", "MS Sans Serif", 8, 13, 11, 5},
        {"sserife.fon", "MS Sans Serif", 10, 16, -1, -1},
        {"sserife.fon", "MS Sans Serif", 12, 20, -1, -1},
        {"vgasys.fon", "System", -1, 16, -1, -1},
    };
    for (const auto& c : cases) {
        std::string context = std::string(c.file) + " " + std::to_string(c.points);
        std::vector<uint8_t> data = file_bytes(c.file);
        ASSERT_FALSE(data.empty()) << context;
        std::vector<fnt::font> fonts;
        std::string error;
        ASSERT_TRUE(fnt::read_fon(data.data(), data.size(), fonts, error)) << context << ": " << error;
        // Points into fonts, so it is good only while that vector is unchanged. The loop has no
        // break: when several fonts match, the last one is tested.
        const fnt::font* found = nullptr;
        for (const fnt::font& f : fonts)
            if (f.vert_res == 96 && (c.points < 0 || f.points == c.points))
                found = &f;
        ASSERT_NE(found, nullptr) << context;
        EXPECT_EQ(found->face, c.face) << context;
        EXPECT_EQ(found->pixel_height, c.height) << context;
        if (c.ascent >= 0) {
            EXPECT_EQ(found->ascent, c.ascent) << context;
        }
        if (c.average >= 0) {
            EXPECT_EQ(found->average_width, c.average) << context;
        }
        // Both ends are checked first so that 'W' and 'i' below lie inside the font's own range.
        // Their differing widths then show that widths are read per glyph.
        EXPECT_LE(found->first_char, 'A') << context;
        EXPECT_GE(found->last_char, 'z') << context;
        EXPECT_GT(found->width_of('W'), found->width_of('i')) << context;
    }
}

TEST(fon, rejects_damaged_files)
{
    std::vector<uint8_t> good = file_bytes("sserife.fon");
    ASSERT_GT(good.size(), 1000u);
    std::vector<fnt::font> fonts;
    std::string error;
    // Every truncation is refused or read whole, never read past the end (the sanitizer
    // build checks the latter).
    for (size_t n = 0; n < good.size(); n += 97) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        bool ok = fnt::read_fon(cut.data(), cut.size(), fonts, error);
        // The position of the NE header is stored at 0x3C to 0x3F, so a cut before 0x40 has lost
        // it and must be refused; with steps of 97 that is the empty input. Longer cuts may go
        // either way, and only have to return.
        if (n < 0x40) {
            EXPECT_FALSE(ok) << "cut at " << n;
        }
    }
    struct {
        const char* what;
        size_t offset;
        uint8_t value;
    } damage[] = {
        {"no MZ", 0, 'X'},
        {"NE header far away", 0x3F, 0x7F},
    };
    for (const auto& d : damage) {
        std::vector<uint8_t> bad = good;
        bad[d.offset] = d.value;
        // Cleared each time, so that a message left by an earlier case cannot satisfy the check
        // that this refusal explains itself.
        error.clear();
        EXPECT_FALSE(fnt::read_fon(bad.data(), bad.size(), fonts, error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
    // Damage inside the first font: glyph offsets and heights pointing past the end.
    std::vector<uint8_t> data = good;
    ASSERT_TRUE(fnt::read_fon(data.data(), data.size(), fonts, error));
    // The resource table is found as the reader must find it: the word at 0x3C leads to the NE
    // header, and the word at 0x24 in that header gives the table's position relative to the
    // header. The table opens with a shift count that scales the resource positions.
    size_t ne = data[0x3C] | (data[0x3D] << 8);
    size_t table = ne + (data[ne + 0x24] | (data[ne + 0x25] << 8));
    unsigned shift = data[table];
    // Find the first FONT resource.
    size_t at = table + 2, font_offset = 0;
    // A type of 0 ends the table. Each type block is 8 bytes followed by 12 bytes per resource, so
    // a block with 2 resources is 8 + 24 = 32 bytes long.
    while (data[at] | data[at + 1]) {
        unsigned type = data[at] | (data[at + 1] << 8);
        unsigned count = data[at + 2] | (data[at + 3] << 8);
        // The high bit marks a numeric type and 8 is the font type. The word at at + 8 is the
        // first resource's position in units of 1 << shift: a stored 0x30 with shift 4 means byte
        // 0x300.
        if (type == 0x8008) {
            font_offset = static_cast<size_t>(data[at + 8] | (data[at + 9] << 8)) << shift;
            break;
        }
        at += 8 + 12 * count;
    }
    ASSERT_NE(font_offset, 0u);
    // Values are little-endian: 00 01 is version 0x0100, and FF 7F is a width of 32767. The last
    // two cases hit one glyph entry at 148, its 16-bit width first and its 32-bit offset 2 bytes
    // later.
    struct {
        const char* what;
        size_t offset;   // within the font resource
        std::vector<uint8_t> bytes;
    } font_damage[] = {
        {"version 1", 0, {0x00, 0x01}},
        {"vector font", 66, {0x01, 0x00}},
        {"zero height", 88, {0x00, 0x00}},
        {"last before first", 96, {0x00}},
        {"default past last", 97, {0xFF}},
        {"glyph offset past end", 148 + 2, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"glyph too wide", 148, {0xFF, 0x7F}},
    };
    for (const auto& d : font_damage) {
        std::vector<uint8_t> bad = good;
        // Overwrites in place, so the file keeps its length and only the named field differs from
        // the good copy.
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(font_offset + d.offset));
        error.clear();
        EXPECT_FALSE(fnt::read_fon(bad.data(), bad.size(), fonts, error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

TEST(GetTextMetrics, stock_fonts)
{
    gdi_test::canvas c(8, 8);
    struct {
        int stock;
        int height, ascent, average;
        const char* face;
    } cases[] = {
        {ANSI_VAR_FONT, 13, 11, 5, "MS Sans Serif"},
        {SYSTEM_FONT, 16, -1, -1, "System"},
    };
    for (const auto& k : cases) {
        SelectObject(c.dc, GetStockObject(k.stock));
        TEXTMETRIC tm;
        // A non-zero fill makes a field that the call leaves unwritten show up as a wrong value
        // instead of a plausible 0.
        memset(&tm, 0xAB, sizeof tm);
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm)) << k.face;
        EXPECT_EQ(tm.tmHeight, k.height) << k.face;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << k.face;
        if (k.ascent >= 0) {
            EXPECT_EQ(tm.tmAscent, k.ascent) << k.face;
        }
        if (k.average >= 0) {
            EXPECT_EQ(tm.tmAveCharWidth, k.average) << k.face;
        }
        char face[40] = "sentinel";
        // The returned length leaves out the terminating zero: 13 for "MS Sans Serif".
        EXPECT_EQ(GetTextFace(c.dc, sizeof face, face), static_cast<int>(strlen(k.face)));
        EXPECT_STREQ(face, k.face);
        DWORD extent = GetTextExtent(c.dc, "Hello", 5);
        EXPECT_EQ(HIWORD(extent), k.height) << k.face;
        EXPECT_GT(LOWORD(extent), 5 * 2) << k.face;
        // An empty string has no width but still the full line height: for height 13 the packed
        // result is 0x000D0000.
        EXPECT_EQ(GetTextExtent(c.dc, "", 0), static_cast<DWORD>(MAKELONG(0, k.height))) << k.face;
    }
    // A fresh DC holds the System font, so the desktop's metrics are the System font's.
    gdi_test::canvas fresh(8, 8);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(fresh.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_FALSE(GetTextMetrics(0, &tm));
}

TEST(font_for, dialog_sizes)
{
    // 9 points must come out at the 13 pixels of the 8 point size, not the 16 of the 10 point
    // size.
    struct {
        int points, height;
    } cases[] = {{8, 13}, {10, 16}, {12, 20}, {9, 13}};
    for (const auto& k : cases) {
        // The lower-case name here and the mixed-case one below must give one handle, so the
        // lookup ignores case and does not create a font per call.
        HFONT f = font_for("ms sans serif", k.points);
        ASSERT_NE(f, 0u) << k.points;
        EXPECT_EQ(f, font_for("MS Sans Serif", k.points)) << "the same handle each time";
        ASSERT_NE(font_data(f), nullptr);
        EXPECT_EQ(font_data(f)->pixel_height, k.height) << k.points;
        EXPECT_FALSE(DeleteObject(f)) << "shared fonts stay";
    }
    EXPECT_EQ(font_for("No Such Face", 8), 0u);
    EXPECT_EQ(GetStockObject(ANSI_VAR_FONT), font_for("MS Sans Serif", 8));

    LOGFONT lf{};
    // A positive lfHeight is the cell height in pixels, not a point size, so 16 selects the height
    // that 10 points has above.
    lf.lfHeight = 16;
    strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT made = CreateFontIndirect(&lf);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(font_data(made)->pixel_height, 16);
    LOGFONT back{};
    EXPECT_EQ(GetObject(made, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_STREQ(back.lfFaceName, "MS Sans Serif");
    // Unlike the shared handles from font_for, a font from CreateFontIndirect belongs to its
    // caller and can be deleted, once.
    EXPECT_TRUE(DeleteObject(made));
    EXPECT_FALSE(DeleteObject(made)) << "stale handle";
}

// The bold weight made from a light raster face: each glyph drawn a second time one pixel to
// the right, each advance one wider; a face that is bold already stays as it is.
TEST(font_for, bold_from_a_light_face)
{
    HFONT light = font_for("MS Sans Serif", 8);
    HFONT bold = font_for("MS Sans Serif", 8, true);
    ASSERT_NE(bold, 0u);
    ASSERT_NE(bold, light);
    EXPECT_EQ(bold, font_for("MS Sans Serif", 8, true)) << "the same handle each time";
    const fnt::font& l = *font_data(light);
    const fnt::font& b = *font_data(bold);
    EXPECT_EQ(l.weight, 400) << "the file holds no bold face: the test relies on it";
    EXPECT_EQ(b.weight, 700);
    EXPECT_EQ(b.pixel_height, l.pixel_height);
    EXPECT_EQ(b.average_width, l.average_width + 1);
    // The counter is an int because an unsigned char could never pass a last_char of 255, and the
    // loop would not end.
    for (int c = l.first_char; c <= l.last_char; ++c) {
        const auto& lg = l.glyph_for(static_cast<unsigned char>(c));
        const auto& bg = b.glyph_for(static_cast<unsigned char>(c));
        ASSERT_EQ(bg.width, lg.width + 1) << "character " << c;
        for (int y = 0; y < l.pixel_height; ++y)
            for (int x = 0; x < bg.width; ++x) {
                // The two guards keep each lookup inside the light glyph. With a light width of 3,
                // column 3 of the bold glyph can only come from the shifted copy, and column 0
                // only from the unshifted one.
                bool want = (x < lg.width && l.pixel(lg, x, y)) || (x > 0 && l.pixel(lg, x - 1, y));
                ASSERT_EQ(b.pixel(bg, x, y), want) << "character " << c << " at " << x << "," << y;
            }
    }

    // Drawn and measured: "Il" is two advances wider, and its ink covers the light ink
    // shifted by one as well as the light ink itself.
    gdi_test::canvas lc(40, 16, 0xFFFFFF), bc(40, 16, 0xFFFFFF);
    SelectObject(lc.dc, light);
    SelectObject(bc.dc, bold);
    EXPECT_EQ(LOWORD(GetTextExtent(bc.dc, "Il", 2)), LOWORD(GetTextExtent(lc.dc, "Il", 2)) + 2);
    SetBkMode(lc.dc, TRANSPARENT);
    SetBkMode(bc.dc, TRANSPARENT);
    TextOut(lc.dc, 2, 1, "I", 1);
    TextOut(bc.dc, 2, 1, "I", 1);
    int light_ink = 0, bold_ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 1; x < 40; ++x) {
            // The canvas starts white and the text is drawn in the default black, so counting zero
            // pixels counts ink.
            light_ink += lc.at(x, y) == 0;
            bold_ink += bc.at(x, y) == 0;
            if (lc.at(x, y) == 0) {
                EXPECT_EQ(bc.at(x, y), 0u) << x << "," << y;
                EXPECT_EQ(bc.at(x + 1, y), 0u) << x + 1 << "," << y;
            }
        }
    // The doubling holds only for strokes one pixel wide: a run of n pixels grows to n + 1, so 1
    // becomes 2 but 2 would become 3.
    EXPECT_EQ(bold_ink, 2 * light_ink) << "a one-pixel-wide stem becomes two wide";

    // CreateFont with FW_BOLD gives the same face; the System font is bold already.
    LOGFONT lf{};
    lf.lfHeight = 13;
    lf.lfWeight = FW_BOLD;
    strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT made = CreateFontIndirect(&lf);
    ASSERT_NE(made, 0u);
    // Compares addresses: the created font must share the bold data behind font_for, not hold an
    // equal copy.
    EXPECT_EQ(font_data(made), &b);
    LOGFONT back{};
    GetObject(made, sizeof back, &back);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    DeleteObject(made);
    // lf still asks for FW_BOLD here. Thickening the System font again would make its average
    // width one larger than the stock font's.
    strcpy(lf.lfFaceName, "System");
    lf.lfHeight = 16;
    made = CreateFontIndirect(&lf);
    EXPECT_EQ(font_data(made)->average_width, font_data(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))->average_width);
    DeleteObject(made);
}
