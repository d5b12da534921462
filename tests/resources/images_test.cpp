// LoadIcon, LoadCursor and LoadBitmap on the compiled fixture script, and the system's own
// images: what GDI receives is read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <windows.h>

#include "gdi/icon.h"
#include "icon_fixtures.h"
#include "resources/registry.h"
#include "resources/system_images.h"

using tolvar::fixtures::make_picture;
using tolvar::fixtures::picture;

namespace {

constexpr HINSTANCE image_instance = 0x5B01;

class Images : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(tolvar::resources::bind_instance(image_instance, "test_resources", &error)) << error;
    }
};

int differences(const tolvar::gdi::icon_image& image, const picture& p)
{
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * image.width + x;
            wrong += (image.and_mask[i] != 0) != p.transparent_at(x, y) || image.xor_pixels[i] != p.colour_at(x, y);
        }
    return wrong;
}

} // namespace

TEST_F(Images, test_LoadIcon)
{
    HICON icon = LoadIcon(image_instance, "app_icon");
    ASSERT_GT(icon, 1u);
    tolvar::gdi::icon_image image;
    ASSERT_TRUE(tolvar::gdi::icon_image_of(icon, image));
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    EXPECT_EQ(differences(image, make_picture(32, 32, 8, 3)), 0) << "the 32 by 32 image with the most colours";
    EXPECT_TRUE(DestroyIcon(icon));

    EXPECT_EQ(LoadIcon(image_instance, "Png_Icon"), 0u) << "only a PNG image";
    EXPECT_EQ(LoadIcon(image_instance, "Missing"), 0u);
    EXPECT_EQ(LoadIcon(image_instance, "Move_Cursor"), 0u) << "a cursor is no icon";
    EXPECT_EQ(LoadIcon(0x5B02, "App_Icon"), 0u) << "an instance without resources";
    EXPECT_EQ(LoadIcon(image_instance, nullptr), 0u);
    HICON scaled = LoadIcon(image_instance, MAKEINTRESOURCE(7));
    ASSERT_TRUE(tolvar::gdi::icon_image_of(scaled, image));
    EXPECT_EQ(image.width, 32) << "48 by 48 scaled to the icon size";
    DestroyIcon(scaled);
}

TEST_F(Images, test_LoadCursor)
{
    HCURSOR cursor = LoadCursor(image_instance, "MOVE_CURSOR");
    ASSERT_NE(cursor, 0u);
    tolvar::gdi::icon_image image;
    ASSERT_TRUE(tolvar::gdi::cursor_image(cursor, image));
    EXPECT_EQ(image.hot_spot.x, 5);
    EXPECT_EQ(image.hot_spot.y, 7);
    EXPECT_EQ(differences(image, make_picture(32, 32, 1, 4)), 0);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(LoadCursor(image_instance, "App_Icon"), 0u);
}

TEST_F(Images, test_LoadBitmap)
{
    struct { LPCSTR name; int width, height, bits_pixel; } cases[] = {
        /* 0 */ { "Mono_BMP", 20, 9, 1 },
        /* 1 */ { "Inverted_BMP", 24, 9, 1 },
        /* 2 */ { "Colour_BMP", 20, 10, 32 },
        /* 3 */ { MAKEINTRESOURCE(300), 7, 5, 32 },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        HBITMAP bitmap = LoadBitmap(image_instance, cases[i].name);
        ASSERT_NE(bitmap, 0u) << "case " << i;
        BITMAP info;
        std::memset(&info, 0xAB, sizeof info);
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << "case " << i;
        EXPECT_EQ(info.bmWidth, cases[i].width) << "case " << i;
        EXPECT_EQ(info.bmHeight, cases[i].height) << "case " << i;
        EXPECT_EQ(info.bmBitsPixel, cases[i].bits_pixel) << "case " << i;
        DeleteObject(bitmap);
    }
    // The mono bitmap's bits are the picture's white pixels.
    HBITMAP mono = LoadBitmap(image_instance, "Inverted_BMP");
    std::vector<uint8_t> bits(4 * 9, 0);
    ASSERT_EQ(GetBitmapBits(mono, static_cast<LONG>(bits.size()), bits.data()), static_cast<LONG>(bits.size()));
    picture p = make_picture(24, 9, 1, 1);
    std::swap(p.palette[0], p.palette[1]);
    int wrong = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 24; ++x)
            wrong += (((bits[4 * y + x / 8] >> (7 - x % 8)) & 1) != 0) != (p.colour_at(x, y) == 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    DeleteObject(mono);
    EXPECT_EQ(LoadBitmap(image_instance, "Missing"), 0u);
    EXPECT_EQ(LoadBitmap(0, "Mono_BMP"), 0u);
}

TEST(SystemImages, EveryIdGivesASharedImage)
{
    for (const auto& art : tolvar::resources::all_system_icons()) {
        HICON icon = LoadIcon(0, MAKEINTRESOURCE(art.id));
        ASSERT_GT(icon, 1u) << art.id;
        EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(art.id)), icon) << art.id << ": shared";
        tolvar::gdi::icon_image image;
        ASSERT_TRUE(tolvar::gdi::icon_image_of(icon, image));
        int opaque = 0;
        for (uint8_t m : image.and_mask)
            opaque += m == 0;
        EXPECT_GT(opaque, 100) << art.id << ": something is drawn";
    }
    for (const auto& art : tolvar::resources::all_system_cursors()) {
        HCURSOR cursor = LoadCursor(0, MAKEINTRESOURCE(art.id));
        ASSERT_NE(cursor, 0u) << art.id;
        tolvar::gdi::icon_image image;
        ASSERT_TRUE(tolvar::gdi::cursor_image(cursor, image)) << art.id;
        EXPECT_EQ(image.hot_spot.x, art.hot_x) << art.id;
        EXPECT_EQ(image.hot_spot.y, art.hot_y) << art.id;
        for (int y = 0; art.rows[y]; ++y) {
            EXPECT_LE(std::strlen(art.rows[y]), 32u) << art.id;
            EXPECT_EQ(std::strspn(art.rows[y], ".XO~"), std::strlen(art.rows[y])) << art.id << " row " << y;
        }
    }
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursor(0, IDC_WAIT), LoadCursor(0, IDC_WAIT));
    EXPECT_NE(LoadCursor(0, IDC_WAIT), arrow);
    ASSERT_TRUE(DestroyCursor(arrow));
    HCURSOR again = LoadCursor(0, IDC_ARROW);
    tolvar::gdi::icon_image image;
    EXPECT_TRUE(tolvar::gdi::cursor_image(again, image)) << "a destroyed system cursor is made again";
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0u);
    EXPECT_EQ(LoadIcon(0, "App_Icon"), 0u);
}
