// The resource reader on a script compiled by tolvar_add_resources (rc/fixture.rc): finding,
// loading and sizing resources by name, number and type, strings, dialog bytes, accelerator
// tables and their matching rule, the images' decoding, and damaged compiled data.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "icon_fixtures.h"
#include "resources/accelerators.h"
#include "resources/dib.h"
#include "resources/icon_group.h"
#include "resources/registry.h"
#include "resources/res_format.h"

using namespace tolvar::resources;
using tolvar::fixtures::make_picture;
using tolvar::fixtures::picture;

namespace {

// Binds one compiled resource set to an instance handle for the whole suite, then compares what
// the reader returns with literals and with pictures rebuilt by make_picture. In the image tests
// group_images turns a group's directory into spans of image bytes, choose_icon or
// decode_icon_image makes an icon_image from them, and expect_icon_matches compares it pixel by
// pixel. The last test uses no instance: it parses the raw compiled bytes, cut short or with
// single fields overwritten.
constexpr HINSTANCE test_instance = 0x5A01;
// Must stay unbound. The only bind_instance call on it names a set that does not exist, and other
// checks expect lookups through it to find nothing.
constexpr HINSTANCE unbound_instance = 0x5A02;

class Resources : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one binding and do not bind
    // for themselves.
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(bind_instance(test_instance, "test_resources", &error)) << error;
    }
};

// Gives the images in the order of the group's entries. The spans are views, not copies. A group
// that is missing or does not parse gives an empty vector, which callers see as a wrong count or a
// failed choose_icon.
std::vector<std::span<const uint8_t>> group_images(const char* group_name, group_form form)
{
    std::vector<std::span<const uint8_t>> images;
    std::vector<group_entry> entries;
    const bool cursor = form == group_form::cursor_resource;
    if (!parse_group(resource_bytes(test_instance, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, group_name), form, entries))
        return images;
    // The group holds only ids; the pixels are separate resources found by number under the
    // single-image type.
    for (const group_entry& e : entries)
        images.push_back(resource_bytes(test_instance, cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCE(e.id)));
    return images;
}

// Takes a square picture of source_size pixels a side and expects the image to be that picture
// brought to 32x32. Differences are added up, so a bad decode gives one failure instead of up to
// 1024. The ASSERTs leave only this helper, not the calling test.
void expect_icon_matches(const icon_image& image, const picture& p, int source_size, const char* context)
{
    ASSERT_EQ(image.width, 32) << context;
    ASSERT_EQ(image.height, 32) << context;
    const int stride = mono_stride(32);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Nearest-pixel sampling, rounded down: from 48 pixels, x = 1 reads column 1, x = 2
            // reads column 3 and x = 31 reads column 46. At 32 pixels it changes nothing.
            const int sx = x * source_size / 32, sy = y * source_size / 32;
            // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 of the row, bit
            // 5. A 1 bit means transparent.
            const bool clear = (image.and_mask[stride * y + x / 8] >> (7 - x % 8)) & 1;
            // The whole || expression adds 0 or 1, so a pixel wrong in both mask and colour counts
            // once. Colours are compared under transparent pixels too.
            wrong += clear != p.transparent_at(sx, sy) || image.colour[32 * y + x] != p.colour_at(sx, sy);
        }
    EXPECT_EQ(wrong, 0) << context << ": pixels that differ from the picture";
}

} // namespace

// Names and string types match without regard to case, and "#7" means the same as the number 7.
// The type is part of the key: APP_ICON exists as a group but not as an RT_ICON.
TEST_F(Resources, test_FindResource)
{
    struct { LPCSTR name; LPCSTR type; bool found; } cases[] = {
        /* 0 */ { "App_Icon", RT_GROUP_ICON, true },
        /* 1 */ { "app_icon", RT_GROUP_ICON, true },
        /* 2 */ { "APP_ICON", RT_ICON, false },
        /* 3 */ { MAKEINTRESOURCE(7), RT_GROUP_ICON, true },
        /* 4 */ { "#7", RT_GROUP_ICON, true },
        /* 5 */ { "#300", RT_BITMAP, true },
        /* 6 */ { "Blob_Data", "blob", true },
        /* 7 */ { "Blob_Data", "BLOB", true },
        /* 8 */ { MAKEINTRESOURCE(42), RT_RCDATA, true },
        /* 9 */ { "Missing", RT_BITMAP, false },
        /* 10 */ { "#8", RT_GROUP_ICON, false },
        /* 11 */ { "Copy_Dlg", RT_DIALOG, true },
        /* 12 */ { "Move_Cursor", RT_GROUP_CURSOR, true },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        HRSRC found = FindResource(test_instance, cases[i].name, cases[i].type);
        EXPECT_EQ(found != 0, cases[i].found) << "case " << i;
        if (found) {
            EXPECT_EQ(FindResource(test_instance, cases[i].name, cases[i].type), found) << "case " << i << ": same handle";
        }
    }
    EXPECT_EQ(FindResource(unbound_instance, "App_Icon", RT_GROUP_ICON), 0u);
    EXPECT_EQ(FindResource(test_instance, nullptr, RT_GROUP_ICON), 0u);
    std::string error;
    EXPECT_FALSE(bind_instance(unbound_instance, "no_such_set", &error));
    EXPECT_NE(error.find("no_such_set"), std::string::npos) << error;
}

// Follows the load count of one resource: two loads share a handle, the first free leaves one load
// and gives TRUE, the second releases the data and gives FALSE, as does freeing a stale handle.
TEST_F(Resources, test_LoadResource_LockResource_FreeResource)
{
    HRSRC blob = FindResource(test_instance, "Blob_Data", "BLOB");
    ASSERT_NE(blob, 0u);
    const uint8_t expected[] = { 'b', 'l', 'o', 'b', 0x02, 0x01 };
    // Has to hold before the memcmp below, which reads this many bytes from the loaded block.
    ASSERT_EQ(SizeofResource(test_instance, blob), sizeof expected);
    HGLOBAL loaded = LoadResource(test_instance, blob);
    ASSERT_NE(loaded, 0u);
    auto* bytes = static_cast<uint8_t*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    bytes[0] = 'B';   // a loaded resource is a writable copy

    EXPECT_EQ(LoadResource(test_instance, blob), loaded) << "a second load shares the first";
    EXPECT_TRUE(FreeResource(loaded)) << "one load remains";
    EXPECT_NE(LockResource(loaded), nullptr);
    EXPECT_FALSE(FreeResource(loaded)) << "the last load frees it";
    EXPECT_EQ(LockResource(loaded), nullptr) << "stale handle";
    EXPECT_FALSE(FreeResource(loaded));

    HGLOBAL again = LoadResource(test_instance, blob);
    ASSERT_NE(again, 0u);
    // A fresh handle keeps the stale one from reaching the new data.
    EXPECT_NE(again, loaded) << "a new load gets a new handle";
    EXPECT_EQ(static_cast<uint8_t*>(LockResource(again))[0], 'b') << "the copy's change is gone";
    FreeResource(again);

    EXPECT_EQ(LoadResource(test_instance, 0), 0u);
    EXPECT_EQ(LoadResource(test_instance, loaded), 0u) << "a data handle is no resource handle";
    EXPECT_EQ(SizeofResource(test_instance, 0x12345678), 0u);
    EXPECT_EQ(SizeofResource(test_instance, FindResource(test_instance, MAKEINTRESOURCE(42), RT_RCDATA)), 6u);
}

// The size counts the terminator and the result does not: size 5 leaves room for "Hell" and gives
// 4. Strings are stored in blocks of 16, so id 2 is an empty place in the block that holds id 1,
// while 999 belongs to block 63; both give 0 and an empty string.
TEST_F(Resources, test_LoadString)
{
    struct { UINT id; int size; int result; const char* text; } cases[] = {
        /* 0 */ { 1, 64, 5, "Hello" },
        /* 1 */ { 17, 64, 12, "Second block" },
        /* 2 */ { 1, 6, 5, "Hello" },
        /* 3 */ { 1, 5, 4, "Hell" },
        /* 4 */ { 1, 1, 0, "" },
        /* 5 */ { 2, 64, 0, "" },
        /* 6 */ { 999, 64, 0, "" },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(test_instance, cases[i].id, buffer, cases[i].size), cases[i].result) << "case " << i;
        EXPECT_STREQ(buffer, cases[i].text) << "case " << i;
        // The largest size is 64 and the array has 80 bytes, so this index stays inside it and
        // still holds the filler unless LoadString wrote too far.
        EXPECT_EQ(buffer[cases[i].size], 'x') << "case " << i << ": wrote past the buffer";
    }
    char buffer[4] = "abc";
    // With size 0 there is no room even for the terminator, so the buffer stays as it was.
    EXPECT_EQ(LoadString(test_instance, 1, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(Resources, DialogTemplateBytes)
{
    std::span<const uint8_t> dialog = resource_bytes(test_instance, RT_DIALOG, "copy_dlg");
    // The fixed part of a dialog template is 18 bytes. The u16 helper checks no bounds, and its
    // last use reads bytes 16 and 17.
    ASSERT_GE(dialog.size(), 18u);
    auto u16 = [&](size_t at) { return dialog[at] | (dialog[at + 1] << 8); };
    const uint32_t style = u16(0) | (u16(2) << 16);
    EXPECT_EQ(style & 0x40, 0x40u) << "FONT sets DS_SETFONT";
    EXPECT_EQ(style & 0x80000080u, 0x80000080u);
    EXPECT_EQ(u16(8), 4) << "controls";
    EXPECT_EQ(u16(10), 10);
    EXPECT_EQ(u16(12), 10);
    EXPECT_EQ(u16(14), 198);
    EXPECT_EQ(u16(16), 57);
    EXPECT_TRUE(resource_bytes(test_instance, RT_DIALOG, "Rename_Dlg").empty());
    EXPECT_TRUE(resource_bytes(unbound_instance, RT_DIALOG, "Copy_Dlg").empty());
}

// A character entry ignores Ctrl and Shift but not Alt: character 16 gives 101 with or without
// Ctrl, while 'a' needs Alt. A key entry needs the exact set of states, so 0x70 gives 201 alone,
// 202 with Ctrl and Shift, and nothing with Ctrl only.
TEST_F(Resources, test_LoadAccelerators_and_matching)
{
    HACCEL keys = LoadAccelerators(test_instance, "tlkeys");
    ASSERT_NE(keys, 0u);
    EXPECT_EQ(LoadAccelerators(test_instance, "TLKeys"), keys);
    EXPECT_EQ(LoadAccelerators(test_instance, "Missing"), 0u);
    EXPECT_EQ(LoadAccelerators(test_instance, "App_Icon"), 0u) << "an icon is no accelerator table";
    const std::vector<accelerator>* table = accelerator_table(keys);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 6u);
    EXPECT_EQ(accelerator_table(keys + 1), nullptr);

    // The fields are in the order Shift, Ctrl, Alt.
    const key_states none{}, ctrl{ false, true, false }, ctrl_shift{ true, true, false }, alt{ false, false, true };
    // A command of -1 means no match. The last row shows that only the low word of the key counts:
    // 0x10010 is taken as 16.
    struct { UINT message; WPARAM key; key_states states; int command; } cases[] = {
        /* 0 */ { WM_CHAR, 16, ctrl, 101 },
        /* 1 */ { WM_CHAR, 4, none, 102 },
        /* 2 */ { WM_CHAR, 14, ctrl, -1 },          // windres stores "^N" as Ctrl + the N key...
        /* 2b */ { WM_KEYDOWN, 'N', ctrl, 106 },    // ...so the key matches, not the character
        /* 3 */ { WM_KEYDOWN, 16, none, -1 },        // a character entry never matches a key
        /* 4 */ { WM_CHAR, 'a', none, -1 },          // the entry asks for Alt
        /* 5 */ { WM_SYSCHAR, 'a', alt, 203 },
        /* 6 */ { WM_KEYDOWN, 0x70, none, 201 },
        /* 7 */ { WM_KEYDOWN, 0x70, ctrl, -1 },
        /* 8 */ { WM_KEYDOWN, 0x70, ctrl_shift, 202 },
        /* 9 */ { WM_SYSKEYDOWN, 0x70, alt, -1 },
        /* 10 */ { WM_KEYUP, 0x70, none, -1 },
        /* 11 */ { WM_CHAR, 0x70, none, -1 },        // 'p' typed is no F1
        /* 12 */ { WM_CHAR, 16 + 0x10000, none, 101 },
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(match_accelerator(*table, cases[i].message, cases[i].key, cases[i].states), cases[i].command)
            << "case " << i;
}

// Size counts before depth: the 32x32 image at 8 bits wins over the 48x48 one at 32 bits, and
// depth then decides between the two of 32x32. The make_picture arguments have to agree with those
// the icon files were made from.
TEST_F(Resources, IconGroupsGiveTheBest32By32Image)
{
    icon_image image;
    // colour.ico holds 32x32 at 4 bits, 16x16 at 8 bits, 32x32 at 8 bits and 48x48 at 32 bits.
    ASSERT_TRUE(choose_icon(group_images("App_Icon", group_form::icon_resource), image));
    EXPECT_EQ(image.source_bits, 8);
    expect_icon_matches(image, make_picture(32, 32, 8, 3), 32, "App_Icon");
    // large.ico holds only 48x48, which is scaled.
    ASSERT_TRUE(choose_icon(group_images("#7", group_form::icon_resource), image));
    expect_icon_matches(image, make_picture(48, 48, 4, 5), 48, "#7");
    // png.ico holds only a PNG image, which is passed over.
    auto png = group_images("Png_Icon", group_form::icon_resource);
    // Shows that the group does hold an image, so choose_icon fails because of its format and not
    // because the list is empty.
    ASSERT_EQ(png.size(), 1u);
    EXPECT_TRUE(is_png(png[0]));
    EXPECT_FALSE(choose_icon(png, image));
}

// A cursor resource starts with two little-endian words, the hot spot's x and y, and the image
// follows. The four bytes have to be skipped before decoding.
TEST_F(Resources, CursorImageAndHotSpot)
{
    auto images = group_images("Move_Cursor", group_form::cursor_resource);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_GT(images[0].size(), 4u);
    EXPECT_EQ(images[0][0] | (images[0][1] << 8), 5) << "hot spot x";
    EXPECT_EQ(images[0][2] | (images[0][3] << 8), 7) << "hot spot y";
    icon_image image;
    ASSERT_TRUE(decode_icon_image(images[0].subspan(4), image));
    const picture p = make_picture(32, 32, 1, 4);
    expect_icon_matches(image, p, 32, "Move_Cursor");
    // One bit a pixel, four bytes a row: the pixel at x = 9, y = 2 is bit 6 of byte 9.
    std::vector<uint8_t> plane = monochrome_plane(image);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            wrong += (((plane[4 * y + x / 8] >> (7 - x % 8)) & 1) != 0) != (p.colour_at(x, y) == 0xFFFFFF);
    EXPECT_EQ(wrong, 0) << "white pixels are the 1 bits";
}

// One-bit bitmaps stay packed in mono; the 4-bit and 24-bit ones come out as 32-bit pixels in
// colour.
TEST_F(Resources, BitmapsMonochromeAndColour)
{
    struct { LPCSTR name; int width, height, bits; bool swapped; int expect_bits; } cases[] = {
        /* 0 */ { "Mono_BMP", 20, 9, 1, false, 1 },
        /* 1 */ { "Inverted_BMP", 24, 9, 1, true, 1 },   // white first in the palette
        /* 2 */ { "Colour_BMP", 20, 10, 4, false, 32 },
        /* 3 */ { "#300", 7, 5, 24, false, 32 },
    };
    // Runs parallel to cases: a new case needs its seed at the same index.
    const unsigned seeds[] = { 2, 1, 3, 1 };
    for (size_t i = 0; i < std::size(cases); ++i) {
        bitmap_image bitmap;
        ASSERT_TRUE(decode_bitmap(resource_bytes(test_instance, RT_BITMAP, cases[i].name), bitmap)) << "case " << i;
        picture p = make_picture(cases[i].width, cases[i].height, cases[i].bits, seeds[i]);
        // The expected picture gets the same reversed palette as the file, so the decoder has to
        // go by the palette's colours and not take a 1 bit as white.
        if (cases[i].swapped)
            std::swap(p.palette[0], p.palette[1]);
        ASSERT_EQ(bitmap.width, p.width) << "case " << i;
        ASSERT_EQ(bitmap.height, p.height) << "case " << i;
        // Decides which buffer the loop reads, so a mismatch has to stop the test here.
        ASSERT_EQ(bitmap.bits_pixel, cases[i].expect_bits) << "case " << i;
        int wrong = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                uint32_t got = bitmap.bits_pixel == 1
                    ? (((bitmap.mono[mono_stride(p.width) * y + x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFu : 0u)
                    : bitmap.colour[static_cast<size_t>(p.width) * y + x];
                wrong += got != p.colour_at(x, y);
            }
        EXPECT_EQ(wrong, 0) << "case " << i << ": pixels that differ";
    }
}

// Every cut of the compiled data parses only where an entry ends; nothing else is taken.
TEST(ResourceData, DamagedDataIsRefused)
{
    std::span<const uint8_t> image = compiled_set_bytes("test_resources");
    // The first entry is an empty one of 32 bytes and the second starts at 32, so the offsets
    // patched below, up to 36, lie inside the data.
    ASSERT_GT(image.size(), 64u);
    std::vector<res_entry> entries;
    std::string error;
    ASSERT_TRUE(parse_res(image, entries, error)) << error;
    // An entry may end without its padding when nothing follows it.
    std::set<size_t> ends = { 32, image.size() };
    for (const res_entry& e : entries) {
        // The entries' data are views into image, so subtracting gives an offset. The offsets are
        // collected now because later parses reuse entries.
        const size_t end = static_cast<size_t>(e.data.data() + e.data.size() - image.data());
        // Takes each length from the end of the data to the next multiple of 4: an end at 74
        // allows cuts at 74, 75 and 76.
        for (size_t at = end; at <= std::min(image.size(), (end + 3) & ~size_t{3}); ++at)
            ends.insert(at);
    }
    // Starts at 0, so empty input has to be refused too.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        std::vector<uint8_t> copy(image.begin(), image.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_EQ(parse_res(copy, entries, error), ends.count(cut) == 1) << "cut at " << cut;
    }

    auto set32 = [](std::vector<uint8_t>& d, size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); };
    // An entry starts with its data size, then its header size at +4 and its type at +8. The huge
    // values also test the arithmetic: in 32 bits, 0xFFFFFFF0 + 32 wraps round to 16 and would
    // look like a small entry.
    struct { const char* what; size_t at; uint32_t value; } damage[] = {
        /* 0 */ { "first entry with data", 0, 4 },
        /* 1 */ { "first entry's header too short", 4, 16 },
        /* 2 */ { "second header size below the minimum", 36, 8 },
        /* 3 */ { "second header size past the end", 36, 0x7FFFFFF0 },
        /* 4 */ { "second data size past the end", 32, 0xFFFFFFF0 },
        /* 5 */ { "first type not empty", 8, 0x0005FFFF },
    };
    for (auto& d : damage) {
        std::vector<uint8_t> copy(image.begin(), image.end());
        set32(copy, d.at, d.value);
        EXPECT_FALSE(parse_res(copy, entries, error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }

    // A name whose terminator lies outside its header.
    std::vector<uint8_t> unterminated(image.begin(), image.begin() + 32);
    // No data, a 32-byte header and type number 10. The letters A to J take the remaining 20
    // bytes, so the header and the buffer both end before any terminator.
    const uint8_t entry[] = { 0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 10, 0, 'A', 0, 'B', 0, 'C', 0, 'D', 0,
                              'E', 0, 'F', 0, 'G', 0, 'H', 0, 'I', 0, 'J', 0 };
    unterminated.insert(unterminated.end(), std::begin(entry), std::end(entry));
    EXPECT_FALSE(parse_res(unterminated, entries, error));
}
