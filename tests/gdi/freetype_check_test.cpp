// An independent check of text drawing: FreeType's Windows FNT driver reads the installed
// .fon files itself and renders each string; GDI draws the same strings with the fonts our own
// reader made of the same files. Both must agree pixel for pixel, for every font in the file,
// so that a fault in our .fon reader cannot hide behind references it made itself.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "canvas.h"
#include "gdi/fon.h"
#include "gdi/objects.h"

using gdi_test::canvas;

namespace {

constexpr uint32_t ink = 0x000000;
constexpr uint32_t paper = 0xFFFFFF;

// The string drawn by FreeType with the cell's top at row 0 and its left at column 0, as
// rows of 0 (paper) and 1 (ink); its width the sum of the advances.
struct rendering {
    int width = 0;
    std::vector<std::vector<bool>> rows;
};

bool freetype_render(FT_Face face, int height, int ascent, const std::string& text, rendering& out,
                     std::string& error)
{
    out.rows.assign(static_cast<size_t>(height), {});
    int pen = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO)) {
            error = "FreeType cannot load character " + std::to_string(c);
            return false;
        }
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& b = g->bitmap;
        const int advance = static_cast<int>(g->advance.x >> 6);
        for (auto& row : out.rows)
            row.resize(static_cast<size_t>(pen + std::max(advance, static_cast<int>(b.width) + g->bitmap_left)), false);
        for (unsigned y = 0; y < b.rows; ++y) {
            int row = ascent - g->bitmap_top + static_cast<int>(y);
            if (row < 0 || row >= height)
                continue;
            const unsigned char* bits = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
            for (unsigned x = 0; x < b.width; ++x)
                if (bits[x / 8] & (0x80 >> (x % 8)))
                    out.rows[static_cast<size_t>(row)][static_cast<size_t>(pen + g->bitmap_left + static_cast<int>(x))] = true;
        }
        pen += advance;
    }
    out.width = pen;
    return true;
}

// Every character the font holds, in lines of 32.
std::vector<std::string> sample_lines(const tolvar::gdi::fnt::font& f)
{
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::max(f.first_char, 32); c <= f.last_char; ++c) {
        line.push_back(static_cast<char>(c));
        if (line.size() == 32) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

struct ft_library {
    FT_Library library = nullptr;
    ft_library() { FT_Init_FreeType(&library); }
    ~ft_library() { FT_Done_FreeType(library); }
};

} // namespace

TEST(FreeTypeCheck, GdiDrawsWhatTheFntDriverDraws)
{
    ft_library ft;
    ASSERT_TRUE(ft.library);
    gdi_test::display_depth true_colour(tolvar::gdi::colour_depth::true_colour);
    for (const char* file : {"sserife.fon", "vgasys.fon"}) {
        const std::string path = std::string(TOLVAR_TEST_FONT_DIR) + "/" + file;
        std::vector<tolvar::gdi::fnt::font> fonts;
        std::string error;
        ASSERT_TRUE(tolvar::gdi::fnt::read_fon_file(path, fonts, error)) << error;
        FT_Face first = nullptr;
        ASSERT_EQ(FT_New_Face(ft.library, path.c_str(), 0, &first), 0) << path;
        const long faces = first->num_faces;
        FT_Done_Face(first);
        ASSERT_EQ(faces, static_cast<long>(fonts.size())) << file << ": the number of fonts in the file";
        for (long index = 0; index < faces; ++index) {
            const tolvar::gdi::fnt::font& ours = fonts[static_cast<size_t>(index)];
            const std::string context = std::string(file) + " font " + std::to_string(index) + " (" +
                                        std::to_string(ours.points) + " points, " +
                                        std::to_string(ours.pixel_height) + " pixels)";
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Face(ft.library, path.c_str(), index, &face), 0) << context;
            std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> hold(face, FT_Done_Face);
            ASSERT_GE(face->num_fixed_sizes, 1) << context;
            ASSERT_EQ(FT_Select_Size(face, 0), 0) << context;
            // The driver's one character map (byte codes of the font's character set) is not
            // selected by default, as its encoding is none of the standard ones.
            ASSERT_GE(face->num_charmaps, 1) << context;
            ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0) << context;
            EXPECT_EQ(face->available_sizes[0].height, ours.pixel_height) << context;
            EXPECT_EQ(std::string(face->family_name), ours.face) << context;
            // The cell's top is the baseline less FreeType's ascender.
            const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
            EXPECT_EQ(ascent, ours.ascent) << context;

            tolvar::gdi::font_object object;
            object.face = std::make_shared<const tolvar::gdi::fnt::font>(ours);
            HFONT font = tolvar::gdi::fonts().add(std::move(object));
            ASSERT_NE(font, 0u);
            for (const std::string& line : sample_lines(ours)) {
                rendering theirs;
                ASSERT_TRUE(freetype_render(face, ours.pixel_height, ascent, line, theirs, error)) << context << ": " << error;
                canvas c(theirs.width + 8, ours.pixel_height + 4, paper);
                HGDIOBJ old = SelectObject(c.dc, font);
                SetTextColor(c.dc, RGB(0, 0, 0));
                SetBkMode(c.dc, TRANSPARENT);
                TextOut(c.dc, 2, 2, line.data(), static_cast<int>(line.size()));
                EXPECT_EQ(LOWORD(GetTextExtent(c.dc, line.data(), static_cast<int>(line.size()))), theirs.width)
                    << context << ": advances of \"" << line << "\"";
                SelectObject(c.dc, old);
                int differ = 0;
                for (int y = 0; y < c.surface.height; ++y)
                    for (int x = 0; x < c.surface.width; ++x) {
                        int fx = x - 2, fy = y - 2;
                        bool want = fy >= 0 && fy < ours.pixel_height && fx >= 0 &&
                                    fx < static_cast<int>(theirs.rows[static_cast<size_t>(fy)].size()) &&
                                    theirs.rows[static_cast<size_t>(fy)][static_cast<size_t>(fx)];
                        differ += (c.at(x, y) == ink) != want;
                    }
                EXPECT_EQ(differ, 0) << context << ": pixels of \"" << line << "\"";
            }
            DeleteObject(font);
        }
    }
}
