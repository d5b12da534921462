// ChooseColor: a basic colour chosen with OK, Cancel changing nothing, the definer's fields
// and custom colours, the colour space's numbers, a bad structure, and the dialog's look.
#include <commdlg.h>

#include <gtest/gtest.h>

#include "commdlg/colour_space.h"
#include "testing/answerers.h"
#include "testing/desktop.h"
#include "gdi/palette.h"
#include "testing/screenshot.h"

using tolvar::testing::test_desktop;

namespace {

class ChooseColors : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (COLORREF& c : custom)
            c = RGB(255, 255, 255);
        cc.lStructSize = sizeof cc;
        cc.rgbResult = RGB(0, 0, 255);
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT;
    }
    HWND chooser() { return FindWindow("#32770", "Color"); }
    // A point of the dialog's client area given in its dialog units.
    POINT at_units(int x, int y)
    {
        RECT r{x, y, 0, 0};
        MapDialogRect(chooser(), &r);
        POINT p{r.left, r.top};
        ClientToScreen(chooser(), &p);
        return p;
    }
    std::string field(int id)
    {
        char t[16];
        GetDlgItemText(chooser(), id, t, sizeof t);
        return t;
    }

    test_desktop desktop;
    COLORREF custom[16];
    CHOOSECOLOR cc{};
};

TEST_F(ChooseColors, BasicColourWithOkAndCancel)
{
    // Row 2, column 1 of the basic colours (dialog units: 8 columns of 17, rows of 12).
    desktop.when_waiting([&] {
        POINT p = at_units(4 + 17 / 2, 14 + 12 + 6);
        tolvar::testing::click_at(p.x, p.y);
    });
    desktop.when_waiting([&] { desktop.key(VK_RETURN); });
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));

    cc.rgbResult = RGB(1, 2, 3);
    desktop.when_waiting([&] {
        POINT p = at_units(4 + 17 / 2, 14 + 6);
        tolvar::testing::click_at(p.x, p.y);
        desktop.key(VK_ESCAPE);
    });
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3)) << "Cancel leaves the colour as it was";
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(ChooseColors, DefinerFieldsAndCustomColours)
{
    tolvar::testing::answerers answers;
    answers.dialog("Color", [&](HWND dlg) {
        EXPECT_EQ(field(706), "0");
        EXPECT_EQ(field(708), "255");
        EXPECT_EQ(field(703), "160") << "blue's hue";
        EXPECT_EQ(field(705), "120");
        tolvar::testing::set_field(dlg, 706, "255");
        tolvar::testing::set_field(dlg, 708, "0");
        EXPECT_EQ(field(703), "0") << "red's hue";
        EXPECT_EQ(field(704), "240");
        tolvar::testing::set_field(dlg, 705, "60");   // darker, through the luminosity field
        EXPECT_EQ(field(706), "128");
        tolvar::testing::press_button(dlg, 712);   // Add to Custom Colors
        tolvar::testing::press_button(dlg, IDOK);
    });
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(128, 0, 0));
    EXPECT_EQ(custom[0], RGB(128, 0, 0));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));
}

TEST_F(ChooseColors, DefineOpensTheDefinerUnlessPrevented)
{
    int widths[2] = {0, 0};
    for (DWORD extra : {0ul, static_cast<unsigned long>(CC_PREVENTFULLOPEN)}) {
        desktop.when_waiting([&] {
            RECT before;
            GetWindowRect(chooser(), &before);
            tolvar::testing::press_button(chooser(), 719);
            RECT after;
            GetWindowRect(chooser(), &after);
            widths[extra ? 1 : 0] = (after.right - after.left) - (before.right - before.left);
            desktop.key(VK_ESCAPE);
        });
        cc.Flags = CC_RGBINIT | extra;
        ChooseColor(&cc);
    }
    EXPECT_GT(widths[0], 100);
    EXPECT_EQ(widths[1], 0) << "a disabled button does nothing";
}

TEST_F(ChooseColors, BadStructure)
{
    cc.lStructSize = 4;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    EXPECT_FALSE(ChooseColor(nullptr));
}

TEST(ColourSpace, HueLuminositySaturation)
{
    using tolvar::commdlg::hls;
    struct row {
        COLORREF rgb;
        int hue, lum, sat;
    } rows[] = {
        {RGB(0, 0, 0), 160, 0, 0},         {RGB(255, 255, 255), 160, 240, 0}, {RGB(128, 128, 128), 160, 120, 0},
        {RGB(255, 0, 0), 0, 120, 240},     {RGB(0, 255, 0), 80, 120, 240},    {RGB(0, 0, 255), 160, 120, 240},
        {RGB(255, 255, 0), 40, 120, 240},  {RGB(128, 0, 0), 0, 60, 240},      {RGB(192, 192, 192), 160, 181, 0},
    };
    for (const row& r : rows) {
        hls v = tolvar::commdlg::to_hls(r.rgb);
        EXPECT_EQ(v.hue, r.hue) << std::hex << r.rgb;
        EXPECT_EQ(v.lum, r.lum) << std::hex << r.rgb;
        EXPECT_EQ(v.sat, r.sat) << std::hex << r.rgb;
        EXPECT_EQ(tolvar::commdlg::to_rgb(v), r.rgb) << std::hex << r.rgb;
    }
}

// The chooser on the 16-colour display (swatches, spectrum, luminosity bar and the Color half
// of Color|Solid dithered, the Solid half the nearest of the 16) and in true colour.
TEST_F(ChooseColors, Look)
{
    struct {
        tolvar::gdi::colour_depth depth;
        const char* reference;
    } rows[] = {
        {tolvar::gdi::colour_depth::vga16, "commdlg/reference/choose_color.png"},
        {tolvar::gdi::colour_depth::true_colour, "commdlg/reference/choose_color_true.png"},
    };
    for (const auto& r : rows) {
        tolvar::gdi::set_display_depth(r.depth);
        InvalidateRect(0, nullptr, TRUE);
        desktop.when_waiting([&] {
            EXPECT_TRUE(tolvar::testing::matches_reference(desktop.screen(), r.reference));
            HDC dc = GetDC(0);
            EXPECT_EQ(GetNearestColor(dc, RGB(255, 128, 64)),
                      r.depth == tolvar::gdi::colour_depth::vga16 ? RGB(128, 128, 0) : RGB(255, 128, 64));
            ReleaseDC(0, dc);
            desktop.key(VK_ESCAPE);
        });
        custom[3] = RGB(0, 128, 128);
        cc.rgbResult = RGB(255, 128, 64);
        cc.Flags = CC_RGBINIT | CC_FULLOPEN;
        ChooseColor(&cc);
    }
    tolvar::gdi::set_display_depth(tolvar::gdi::colour_depth::vga16);
}

} // namespace
