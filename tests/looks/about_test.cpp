// The About box: the layout chosen by the System font's height, the picture's fit in both
// layouts, the picture drawn again after every erase, only OK or Enter closing it, and the
// reference screens of both layouts, opened through the folder window's pop-up menu.
#include "tests/windows/folder_fixture.h"

#include <map>

#include "resources/ids.h"
#include "testing/fonts.h"
#include "testing/screenshot.h"

using namespace folder_test;

namespace {

constexpr int picture_x = 14, picture_y = 18, picture_w = 505, picture_h = 356;

class About : public FolderTest {
protected:
    // Without the status bar, whose free space changes from run to run.
    std::string profile_text() override { return "[options]\nStatusBar=no\n"; }
    void settle() { ASSERT_TRUE(desk->advance(1000)) << desk->failure(); }
    HWND folder()
    {
        HWND c = open_c();
        MoveWindow(c, 10, 10, 300, 200, TRUE);
        EXPECT_TRUE(pump());
        return c;
    }
    // "About..." of the client area's pop-up menu, chosen with the mouse.
    void open_from_menu(HWND w)
    {
        settle();
        answers->menu("About...");
        POINT at = screen(w, 5, 5);
        desk->click(at.x, at.y, mouse_button::right);
    }
    // A child's rectangle in the dialog's client coordinates.
    static RECT child_rect(HWND dlg, int id)
    {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        POINT tl{ r.left, r.top }, br{ r.right, r.bottom };
        ScreenToClient(dlg, &tl);
        ScreenToClient(dlg, &br);
        r = RECT{ tl.x, tl.y, br.x, br.y };
        return r;
    }
    // The picture's area on the screen, copied out of the framebuffer.
    std::vector<uint32_t> picture_pixels(HWND dlg)
    {
        POINT o = screen(dlg, picture_x, picture_y);
        std::vector<uint32_t> out;
        for (int y = 0; y < picture_h; y += 7)
            for (int x = 0; x < picture_w; x += 5)
                out.push_back(desk->pixel(o.x + x, o.y + y));
        return out;
    }
};

struct layout {
    RECT client, version, separator, ok;
};

} // namespace

TEST_F(About, TheLayoutFollowsTheSystemFontsHeight)
{
    HDC dc = GetDC(GetDesktopWindow());
    ChooseAboutDlg(dc);
    ReleaseDC(GetDesktopWindow(), dc);
    EXPECT_STREQ(AboutDlg, "AboutSF_Dlg") << "VGA's System font is 16 pixels high";
    {
        tolvar::testing::larger_system_font larger;
        ASSERT_EQ(larger.height(), 20);
        dc = GetDC(GetDesktopWindow());
        ChooseAboutDlg(dc);
        ReleaseDC(GetDesktopWindow(), dc);
        EXPECT_STREQ(AboutDlg, "About_Dlg") << "a System font of 20 pixels";
    }
}

TEST_F(About, ThePictureFitsTheSmallFontLayout)
{
    HWND w = folder();
    std::map<std::string, layout> seen;
    for (const char* name : { "AboutSF_Dlg", "About_Dlg" }) {
        strcpy(AboutDlg, name);
        answers->dialog(name, [&, name](HWND dlg) {
            layout l;
            GetClientRect(dlg, &l.client);
            l.version = child_rect(dlg, IDC_VERSION);
            l.separator = child_rect(dlg, IDC_SEPARATOR);
            l.ok = child_rect(dlg, IDOK);
            seen[name] = l;
            tolvar::testing::press_button(dlg, IDOK);
        });
        EXPECT_EQ(ShowAbout(w), 0);
    }
    ASSERT_EQ(seen.size(), 2u);
    // 302 by 259 dialog units at 7 by 13 pixels for four by eight units.
    const layout& sf = seen["AboutSF_Dlg"];
    EXPECT_EQ(sf.client.right, 529);
    EXPECT_EQ(sf.client.bottom, 421);
    EXPECT_GE(sf.client.right, picture_x + picture_w) << "the picture is not cut on the right";
    EXPECT_GE(sf.separator.top, picture_y + picture_h) << "the picture ends above the separator";
    EXPECT_LE(sf.version.bottom, picture_y) << "the version stands above the picture";
    EXPECT_GE(sf.ok.top, sf.separator.bottom);
    // The layout for tall System fonts, whose dialog units are larger on such a display: at
    // this display's units it is 415 by 351 and would cut the picture.
    const layout& large = seen["About_Dlg"];
    EXPECT_EQ(large.client.right, 415);
    EXPECT_EQ(large.client.bottom, 351);
    EXPECT_LT(large.client.right, picture_x + picture_w);
}

TEST_F(About, RedrawnAfterEveryEraseAndClosedOnlyByOk)
{
    HWND w = folder();
    strcpy(AboutDlg, "AboutSF_Dlg");
    HWND dlg = 0;
    std::vector<uint32_t> first;
    int phase = 0;
    answers->dialog("AboutSF_Dlg", [&](HWND box) {
        switch (phase++) {
        case 0: {
            dlg = box;
            RECT r, d;
            GetWindowRect(dlg, &r);
            GetWindowRect(GetDesktopWindow(), &d);
            EXPECT_EQ(r.left, (d.right - (r.right - r.left)) / 2) << "centred";
            EXPECT_EQ(r.top, (d.bottom - (r.bottom - r.top)) / 2);
            EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/about_small_font.png"));
            first = picture_pixels(dlg);
            // Covering and uncovering: the whole box erased and painted again.
            InvalidateRect(dlg, NULL, TRUE);
            break;
        }
        case 1:
            EXPECT_EQ(picture_pixels(dlg), first) << "the picture is drawn again after the erase";
            desk->key(VK_ESCAPE);
            break;
        default:
            EXPECT_TRUE(IsWindow(dlg)) << "Escape does not close the box";
            desk->key(VK_RETURN);
        }
    }, 3);
    open_from_menu(w);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(IsWindow(dlg)) << "Enter pressed OK";
    EXPECT_EQ(box_count(), 0u);
}

TEST_F(About, TheLayoutForATallSystemFont)
{
    tolvar::testing::larger_system_font larger;
    HDC dc = GetDC(GetDesktopWindow());
    ChooseAboutDlg(dc);
    ReleaseDC(GetDesktopWindow(), dc);
    ASSERT_STREQ(AboutDlg, "About_Dlg");
    HWND w = folder();
    bool shown = false;
    answers->dialog("About_Dlg", [&](HWND dlg) {
        shown = true;
        EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/about_large_font.png"));
        tolvar::testing::click_control(GetDlgItem(dlg, IDOK));
    });
    open_from_menu(w);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_TRUE(shown);
    strcpy(AboutDlg, "AboutSF_Dlg");
}
