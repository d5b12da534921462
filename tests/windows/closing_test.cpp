// Closing folder windows and the drive window every way a user can, through the real input
// path: Alt+F4, the system menu's Close, a double click on the system-menu box. Each closes
// its window (the drive window with every folder window still open) and shows no message.
#include "folder_fixture.h"

namespace folder_test {
namespace {

enum class way { alt_f4, menu_close, box_double_click };

struct closing_case {
    const char* what;
    bool drive;   // close the drive window (a folder window stays open behind it)
    way how;
};

const closing_case closing_cases[] = {
    { "folder window, Alt+F4", false, way::alt_f4 },
    { "folder window, system menu Close", false, way::menu_close },
    { "folder window, double click on the system-menu box", false, way::box_double_click },
    { "drive window with a folder open, Alt+F4", true, way::alt_f4 },
    { "drive window with a folder open, system menu Close", true, way::menu_close },
    { "drive window with a folder open, double click on the system-menu box", true, way::box_double_click },
};

class Closing : public FolderTest {
protected:
    // The middle of a window's system-menu box, on the screen.
    POINT system_box(HWND hWnd)
    {
        RECT r;
        GetWindowRect(hWnd, &r);
        POINT p{ r.left + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXSIZE) / 2,
                 r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSIZE) / 2 };
        EXPECT_EQ(SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTSYSMENU);
        return p;
    }

    void close(HWND hWnd, way how)
    {
        POINT box = system_box(hWnd);
        switch (how) {
        case way::alt_f4:
            // A click on the caption makes the window active first.
            desk->click(box.x + 60, box.y);
            ASSERT_TRUE(pump()) << desk->failure();
            ASSERT_EQ(GetActiveWindow(), hWnd);
            desk->key(VK_F4, false, false, true);
            break;
        case way::menu_close:
            answers->by_steps("menu");
            desk->click(box.x, box.y);
            desk->when_waiting([this] { desk->key('C'); });
            break;
        case way::box_double_click:
            desk->double_click(box.x, box.y);
            break;
        }
        ASSERT_TRUE(pump()) << desk->failure();
    }
};

TEST_F(Closing, EveryWayClosesWithoutAMessage)
{
    for (const closing_case& c : closing_cases) {
        SCOPED_TRACE(c.what);
        HWND drive = drive_window();
        HWND folder = open_c();
        ASSERT_TRUE(IsWindow(folder));
        size_t boxes = box_count();

        close(c.drive ? drive : folder, c.how);

        EXPECT_FALSE(IsWindow(c.drive ? drive : folder)) << "the window is still open";
        EXPECT_EQ(box_count(), boxes) << "a message box: " << last_box().caption << ": " << last_box().text;
        if (c.drive) {
            EXPECT_FALSE(IsWindow(folder)) << "the folder window outlived the drive window";
            EXPECT_EQ(hFirstWin, 0u) << "a record was left in the window list";
            TLWnd = 0;
            LoadImages(program_instance);   // Cleanup destroyed the shared images
        } else {
            EXPECT_TRUE(IsWindow(drive));
            EXPECT_EQ(FindTLWindow("c:"), (HWND)0);
        }
    }
    for (const std::string& line : trace_lines("window"))
        EXPECT_EQ(line.find("#32770"), std::string::npos) << line;
    EXPECT_TRUE(trace_lines("box").empty());
}

} // namespace
} // namespace folder_test
