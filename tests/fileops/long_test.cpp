// Long operations: after half a second of program time a progress window with Cancel shows;
// Cancel stops between items and within a file, leaving no temporary file, an existing
// destination as it was and, for a move, every source whose copy is not complete.
#include "tests/fileops/fixture.h"

#include "kernel/program_time.h"

using namespace fileops_test;

namespace {

HWND progress_window() { return FindWindow("TLProgress", NULL); }

} // namespace

TEST_F(FileOpsTest, CancelStopsBetweenItemsAndWithinAFile)
{
    for (int i = 1; i <= 5; i++) {
        put("big/f" + std::to_string(i) + ".txt", "new");
        put("out/big/f" + std::to_string(i) + ".txt", "old");
    }
    put("files/small.txt", "new small");
    put("files/large.bin", std::string(48u << 20, 'L'));
    put("dest/small.txt", "old small");
    put("dest/large.bin", "old large");
    HWND root = open_c();

    // Between items: the first question lasts long enough for the progress window to show;
    // Cancel is pressed in it under the second question.
    bool shown = false;
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        tolvar::kernel::advance_program_time(600);
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        HWND progress = progress_window();
        shown = progress != 0;
        if (progress)
            tolvar::testing::click_control(GetDlgItem(progress, IDCANCEL));
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    select(root, { "big" });
    move_to("c:\\out");
    command(root, CMD_MOVE);
    EXPECT_TRUE(shown) << "no progress window after half a second";
    EXPECT_EQ(progress_window(), (HWND)0);
    // A move on one disk renames: each file is whole in exactly one place, and the item whose
    // question was open when Cancel came is not moved.
    int replaced = 0;
    for (int i = 1; i <= 5; i++) {
        std::string n = "f" + std::to_string(i) + ".txt";
        bool moved = text("out/big/" + n) == "new";
        EXPECT_NE(moved, exists("big/" + n)) << n;
        if (!moved) {
            EXPECT_EQ(text("big/" + n), "new");
            EXPECT_EQ(text("out/big/" + n), "old");
        }
        replaced += moved;
    }
    EXPECT_EQ(replaced, 1) << "the move stopped before the item at hand";
    EXPECT_EQ(leftovers(), 0);

    // Within a file: Cancel pressed before a large file's copy stops it part way; the existing
    // destination stays as it was, and so does the source.
    HWND files = open(root, "files");
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        tolvar::kernel::advance_program_time(600);
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    answers->dialog("Replace_Dlg", [&](HWND dlg) {
        HWND progress = progress_window();
        EXPECT_NE(progress, (HWND)0);
        if (progress)
            PostMessage(progress, WM_COMMAND, IDCANCEL, 0);
        tolvar::testing::press_button(dlg, IDD_REPLACE_YES);
    });
    select(files, { "small.txt", "large.bin" });
    move_to("c:\\dest");
    size_t boxes = box_count();
    command(files, CMD_MOVE);
    EXPECT_EQ(text("dest/small.txt"), "new small");
    EXPECT_FALSE(exists("files/small.txt"));
    EXPECT_EQ(text("dest/large.bin"), "old large");
    EXPECT_EQ(fs::file_size(tree.drive_c() / "files/large.bin"), 48u << 20);
    EXPECT_EQ(box_count(), boxes) << "a cancelled copy is no failure to report";
    EXPECT_EQ(leftovers(), 0);
}
