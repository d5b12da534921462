// The Trashcan window: its place on the desktop and on the grid, the full and the empty can,
// its menu, the trash folder it opens, and the close that the preferences send.
#include "trash_fixture.h"

#include "testing/screenshot.h"

namespace trash_test {
namespace {

using Window = TrashTest;

TEST_F(Window, SitsInTheCornerAndMovesOnTheGridOnlyWhenDragged)
{
    HWND trash = trash_window();
    ASSERT_TRUE(trash);
    RECT r;
    GetWindowRect(trash, &r);
    EXPECT_EQ(r.left, 600);
    EXPECT_EQ(r.top, 440);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 40);

    // Moves that do not come from a drag are refused.
    MoveWindow(trash, 300, 300, 40, 40, TRUE);
    ASSERT_TRUE(pump());
    GetWindowRect(trash, &r);
    EXPECT_EQ(r.left, 600);

    // Dragged by 477, 183 towards (123, 257), it settles on the grid at (120, 250).
    desk->drag(605, 445, 605 - 477, 445 - 183);
    ASSERT_TRUE(pump()) << desk->failure();
    GetWindowRect(trash, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 250);
    EXPECT_EQ(record(trash).X, 120);
    EXPECT_EQ(record(trash).Y, 250);
    EXPECT_EQ(DFMoveFlag, 0);

    // Saved, the place comes back with the next Trashcan; unsaved, the corner does.
    SendMessage(trash, WM_COMMAND, CMD_SAVEWINDOW, 0);
    SendMessage(trash, WM_COMMAND, CMD_TRASHCLOSE, 0);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(IsWindow(trash));
    EXPECT_FALSE(FindWindow("TLTrash", "Trash"));
    trash = trash_window();
    GetWindowRect(trash, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 250);
    SendMessage(trash, WM_COMMAND, CMD_UNSAVEWIN, 0);
    SendMessage(trash, WM_COMMAND, CMD_TRASHCLOSE, 0);
    ASSERT_TRUE(pump());
    char text[16];
    EXPECT_EQ(GetPrivateProfileString("Trash", "X", "", text, sizeof(text), PROFILE), 0u);
    trash = trash_window();
    GetWindowRect(trash, &r);
    EXPECT_EQ(r.left, 600);
    EXPECT_EQ(r.top, 440);
}

TEST_F(Window, ClickingItLeavesItBehindOtherWindows)
{
    HWND trash = trash_window();
    HWND c = open_c();
    // The folder window covers the Trashcan's left half; its visible part is clicked.
    MoveWindow(c, 400, 300, 220, 200, TRUE);
    ASSERT_TRUE(pump());
    ASSERT_EQ(WindowFromPoint(POINT{ 630, 470 }), trash);
    desk->click(630, 470);
    ASSERT_TRUE(pump()) << desk->failure();
    // The folder window still covers the Trashcan's top-left corner.
    HWND top = WindowFromPoint(POINT{ 605, 445 });
    while (GetParent(top))
        top = GetParent(top);
    EXPECT_EQ(top, c);
    // A click that moved nothing leaves the Trashcan fixed in its place.
    EXPECT_EQ(DFMoveFlag, 0);
    MoveWindow(trash, 300, 300, 40, 40, TRUE);
    ASSERT_TRUE(pump());
    RECT r;
    GetWindowRect(trash, &r);
    EXPECT_EQ(r.left, 600);
}

TEST_F(Window, TheCanIsFullWhenTheTrashHoldsAnythingAndTheMenuSaysSo)
{
    HWND trash = trash_window();
    EXPECT_FALSE(full_can(trash));
    EXPECT_EQ(TrashCount, 0);
    EXPECT_TRUE(tolvar::testing::matches_reference(
        tolvar::gdi::surface{ const_cast<uint32_t*>(&desk->screen().pixels[440 * desk->screen().stride + 600]), 40, 40,
                              desk->screen().stride },
        "trash/reference/empty_can.png"));
    choose_from_menu(trash, "");
    ASSERT_EQ(trace_lines("menu").size(), 1u);
    EXPECT_EQ(trace_lines("menu").back(),
              "menu\t~Recycle Trash|-|Save Window|Unsave Window|-|Preferences...|-|Help...|About...");

    // A hidden file alone makes it full, at the next paint.
    trash_file("secret.txt");
    ASSERT_EQ(_dos_setfileattr("c:\\windows\\trash\\secret.txt", FA_HIDDEN), 0u);
    PostMessage(trash, WM_PAINT, 0, 0);
    ASSERT_TRUE(pump());
    EXPECT_EQ(TrashCount, 1);
    EXPECT_TRUE(full_can(trash));
    EXPECT_TRUE(tolvar::testing::matches_reference(
        tolvar::gdi::surface{ const_cast<uint32_t*>(&desk->screen().pixels[440 * desk->screen().stride + 600]), 40, 40,
                              desk->screen().stride },
        "trash/reference/full_can.png"));
    choose_from_menu(trash, "");
    ASSERT_EQ(trace_lines("menu").size(), 2u);
    EXPECT_EQ(trace_lines("menu").back().rfind("menu\tRecycle Trash|", 0), 0u) << trace_lines("menu").back();
}

TEST_F(Window, ADoubleClickOpensTheTrashFolder)
{
    trash_file("old.txt");
    trash_window();
    desk->double_click(610, 450);
    ASSERT_TRUE(pump()) << desk->failure();
    HWND folder = FindTLWindow("c:\\windows\\trash");
    ASSERT_TRUE(folder) << "no folder window of the trash";
    EXPECT_EQ(names(folder), ".. old.txt");
}

TEST_F(Window, NothingIsChosenWhenTheMenuIsClosed)
{
    HWND trash = trash_window();
    choose_from_menu(trash, "");
    EXPECT_TRUE(trace_lines("exec").empty());
    EXPECT_EQ(box_count(), 0u);
}

TEST_F(Window, HelpStartsWinHelpAboutAndPreferencesOpenTheirDialogs)
{
    HWND trash = trash_window();
    choose_from_menu(trash, "Help...");
    auto execs = trace_lines("exec");
    ASSERT_FALSE(execs.empty());
    EXPECT_EQ(execs.back(), "exec\twinhelp.exe\ttolvar.hlp\tc:\\\\windows\t5");
    size_t before = box_count();
    answers->dialog(AboutDlg, [](HWND dlg) { tolvar::testing::press_button(dlg, IDOK); });
    answers->dialog("TolvarOptions_Dlg", [](HWND dlg) { tolvar::testing::press_button(dlg, IDCANCEL); });
    choose_from_menu(trash, "About...");
    choose_from_menu(trash, "Preferences...");
    ASSERT_TRUE(pump());
    EXPECT_EQ(box_count(), before);
    EXPECT_EQ(answers->dialogs_seen().size(), 2u);
    EXPECT_STREQ(CurrentWindow.Path, "Trash") << "the preferences work on the Trashcan's record";
}

TEST_F(Window, TheTrashDirectoryIsMadeWhenMissingAndOutlivesTheWindow)
{
    ASSERT_FALSE(fs::exists(trash_host()));
    HWND trash = trash_window();
    EXPECT_TRUE(fs::is_directory(trash_host()));
    SendMessage(trash, WM_COMMAND, CMD_TRASHCLOSE, 0);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(IsWindow(trash));
    EXPECT_TRUE(fs::is_directory(trash_host()));
}

TEST_F(Window, AFileWhereTheTrashDirectoryWouldBeStopsIt)
{
    std::ofstream(trash_host()) << "not a directory";
    answers->box("Create Trashcan", "Error creating 'Trash' directory!", IDOK);
    drive_window();
    EXPECT_EQ(ShowTrash(program_instance), -1);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(FindWindow("TLTrash", "Trash"));
    EXPECT_EQ(last_box().text, "Error creating 'Trash' directory!");
}

} // namespace
} // namespace trash_test
