// WINMAIN: one copy only, the Windows directory current, the settings read, the drive window
// made and the message loop run until the drive window closes.
#include "tests/windows/folder_fixture.h"

#include <cctype>

#include "dos_runtime.h"

using namespace folder_test;

namespace {

class Start : public FolderTest {
protected:
    std::string profile_text() override { return "[options]\nShowHidden=Yes\nPattern=4\n"; }
};

} // namespace

TEST_F(Start, ASecondCopyEndsAtOnce)
{
    char empty[] = "";
    EXPECT_EQ(WINMAIN(program_instance, 1, empty, SW_SHOWNORMAL), 0);
    EXPECT_EQ(hFirstWin, 0u) << "no window, no record";
    EXPECT_EQ(box_count(), 0u) << "no message";
}

TEST_F(Start, RunsUntilTheDriveWindowCloses)
{
    setdisk(25);
    ShowHidden = 0;
    HWND seen = 0;
    desk->when_waiting([&] {
        seen = TLWnd;
        // The loop runs: the drive window has the focus and its record heads the list.
        EXPECT_EQ(GetFocus(), TLWnd);
        EXPECT_EQ(getdisk(), 2) << "the Windows directory's drive";
        char cwd[80];
        dos_getcwd(cwd, sizeof cwd);
        std::string dir = cwd;
        for (char& c : dir)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(dir, "c:\\windows");
        EXPECT_EQ(ShowHidden, 1);
        EXPECT_EQ(READFLAGS, 55);
        EXPECT_EQ(DefPatternNum, 4);
        EXPECT_NE(hAccTable, 0u);
        EXPECT_STREQ(AboutDlg, "AboutSF_Dlg") << "the System font is 16 pixels high";
        PostMessage(TLWnd, WM_CLOSE, 0, 0);
    });
    char empty[] = "";
    EXPECT_EQ(WINMAIN(program_instance, 0, empty, SW_SHOWNORMAL), 0);
    EXPECT_NE(seen, 0u);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(hFirstWin, 0u) << "Cleanup freed every record";
    TLWnd = 0;
    LoadImages(program_instance);
}
