// The attribute dialogs: the texts of one item (its whole size, also past 2 GiB) and the 64-bit
// total of several, three-state boxes over mixed selections, the parent entry passed over,
// directories (their directory bit never written, their read-only DOS's own and not the host's
// mode), failures, and the reference screens of both dialogs.
#include "dialog_fixture.h"

#include <sys/stat.h>

#include "dos/attributes.h"
#include "testing/screenshot.h"

using namespace fileops_test;

namespace {

class Attributes : public DialogTest {
protected:
    void TearDown() override
    {
        tolvar::dos::simulate_no_extended_attributes(false);
        DialogTest::TearDown();
    }
    struct seen {
        std::string texts[4];
        UINT boxes[4] = {};
    };
    // Opens the attribute dialog of the selection, notes its texts and boxes, sets the boxes
    // given (-1: leave as it is) and presses OK (or Cancel).
    seen run(HWND w, std::vector<int> set = {}, int button = IDOK)
    {
        seen s;
        answers->dialog("Attributes", [&](HWND dlg) {
            const int texts[4] = { IDC_FILETEXT, IDC_SIZETEXT, IDC_DATETEXT, IDC_TIMETEXT };
            for (int i = 0; i < 4; i++) {
                char buffer[128] = "";
                if (GetDlgItem(dlg, texts[i]))
                    GetDlgItemText(dlg, texts[i], buffer, sizeof buffer);
                s.texts[i] = buffer;
                s.boxes[i] = IsDlgButtonChecked(dlg, IDC_READONLY + i);
            }
            for (size_t i = 0; i < set.size(); i++)
                if (set[i] >= 0)
                    CheckDlgButton(dlg, IDC_READONLY + static_cast<int>(i), static_cast<UINT>(set[i]));
            press_button(dlg, button);
        });
        command(w, CMD_ATTRIBUTES);
        return s;
    }
    void set_attributes(const char* path, unsigned attrib) { ASSERT_EQ(_dos_setfileattr(path, attrib), 0u) << path; }
};

constexpr UINT clear = 0, checked = 1, mixed = 2;

} // namespace

TEST_F(Attributes, OneItemShowsItsTextsAndBits)
{
    file("at/one.txt", 1234);
    HWND at = folder("at");
    set_attributes("c:\\at\\one.txt", FA_RDONLY | FA_ARCH);
    select(at, { "one.txt" });
    seen s = run(at, {}, IDCANCEL);
    EXPECT_EQ(s.texts[0], "Name: one.txt");
    EXPECT_EQ(s.texts[1], "Size: 1234 bytes");
    EXPECT_EQ(s.texts[2].rfind("Date: ", 0), 0u);
    EXPECT_NE(s.texts[2].find('/'), std::string::npos);
    EXPECT_EQ(s.texts[3].rfind("Time: ", 0), 0u);
    EXPECT_TRUE(s.texts[3].find(" AM") != std::string::npos || s.texts[3].find(" PM") != std::string::npos);
    // Read only, hidden, archive, system.
    EXPECT_EQ(s.boxes[0], checked);
    EXPECT_EQ(s.boxes[1], clear);
    EXPECT_EQ(s.boxes[2], checked);
    EXPECT_EQ(s.boxes[3], clear);
    EXPECT_EQ(attributes("c:\\at\\one.txt"), unsigned(FA_RDONLY | FA_ARCH)) << "Cancel changes nothing";

    // Hidden and system set, read only cleared, archive as it was.
    select(at, { "one.txt" });
    run(at, { 0, 1, -1, 1 });
    EXPECT_EQ(attributes("c:\\at\\one.txt"), unsigned(FA_HIDDEN | FA_SYSTEM | FA_ARCH));
}

TEST_F(Attributes, SeveralItemsTheirTotalAndThreeStateBoxes)
{
    file("m/ro.txt", 10);
    file("m/rw.txt", 20);
    fs::path big = file("m/big.bin", 0);
    fs::resize_file(big, 3ull << 30);
    HWND m = folder("m");
    set_attributes("c:\\m\\ro.txt", FA_RDONLY | FA_ARCH);
    set_attributes("c:\\m\\rw.txt", FA_ARCH);
    set_attributes("c:\\m\\big.bin", 0);

    select(m, { "ro.txt", "rw.txt", "big.bin" });
    seen s = run(m, {}, IDOK);   // OK without touching anything
    EXPECT_EQ(s.texts[0], "Total bytes selected: 3221225502") << "3 GiB + 10 + 20, past 31 bits";
    EXPECT_EQ(s.boxes[0], mixed);
    EXPECT_EQ(s.boxes[1], clear);
    EXPECT_EQ(s.boxes[2], mixed);
    EXPECT_EQ(s.boxes[3], clear);
    EXPECT_EQ(attributes("c:\\m\\ro.txt"), unsigned(FA_RDONLY | FA_ARCH)) << "undetermined leaves the bit";
    EXPECT_EQ(attributes("c:\\m\\rw.txt"), unsigned(FA_ARCH));
    EXPECT_EQ(attributes("c:\\m\\big.bin"), 0u);

    // Checking read only sets it on all; clearing archive clears it on all.
    select(m, { "ro.txt", "rw.txt", "big.bin" });
    run(m, { 1, -1, 0, -1 });
    EXPECT_EQ(attributes("c:\\m\\ro.txt"), unsigned(FA_RDONLY));
    EXPECT_EQ(attributes("c:\\m\\rw.txt"), unsigned(FA_RDONLY));
    EXPECT_EQ(attributes("c:\\m\\big.bin"), unsigned(FA_RDONLY));

    // Two sparse files of 3 GiB: the total needs 32 bits unsigned, more than a signed sum has.
    fs::path big2 = file("m/big2.bin", 0);
    fs::resize_file(big2, 3ull << 30);
    SendMessage(m, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    select(m, { "big.bin", "big2.bin" });
    s = run(m, {}, IDCANCEL);
    EXPECT_EQ(s.texts[0], "Total bytes selected: 6442450944") << "the whole sizes, past 32 bits";

    // One file over 2 GiB shows its whole size, not the 2 GiB - 1 of its DOS size.
    select(m, { "big.bin" });
    s = run(m, {}, IDCANCEL);
    EXPECT_EQ(s.texts[1], "Size: 3221225472 bytes");
}

TEST_F(Attributes, TheParentEntryIsPassedOver)
{
    file("v/a.txt", 1);
    dir("v/sub");
    HWND v = folder("v");   // .. sub a.txt
    select(v, { "..", "sub", "a.txt" });
    seen s = run(v, { -1, 1, -1, -1 });
    EXPECT_EQ(s.texts[0], "Total bytes selected: 1");
    EXPECT_EQ(attributes("c:\\v") & FA_HIDDEN, 0u) << "the folder being viewed stays visible";
    EXPECT_EQ(attributes("c:\\v\\a.txt") & FA_HIDDEN, unsigned(FA_HIDDEN));
    // Hidden on a directory works; its directory bit is not written (it would be refused).
    EXPECT_EQ(attributes("c:\\v\\sub"), unsigned(FA_DIREC | FA_HIDDEN));

    // ".." alone: the placeholders, no bits, nothing written.
    select(v, { ".." });
    s = run(v, { 1, 1, 1, 1 });
    EXPECT_EQ(s.texts[0], "Name: ..");
    EXPECT_EQ(s.texts[1], "Size: 0 bytes");
    EXPECT_EQ(s.texts[2], "Date: --");
    EXPECT_EQ(s.texts[3], "Time: --");
    EXPECT_EQ(attributes("c:\\v"), unsigned(FA_DIREC));
}

TEST_F(Attributes, ADirectorysReadOnlyIsDossNotTheHosts)
{
    dir("d/folder");
    HWND d = folder("d");
    fs::path host = tree.drive_c() / "d" / "folder";
    select(d, { "folder" });
    run(d, { 1, -1, -1, -1 });
    EXPECT_EQ(attributes("c:\\d\\folder"), unsigned(FA_DIREC | FA_RDONLY));
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "the host's programs may still write into it";

    // A directory whose host mode forbids writing is not read-only to DOS.
    fs::path locked = dir("d/locked");
    chmod(locked.c_str(), 0555);
    EXPECT_EQ(attributes("c:\\d\\locked"), unsigned(FA_DIREC));
    chmod(locked.c_str(), 0755);

    // Cleared again.
    select(d, { "folder" });
    run(d, { 0, -1, -1, -1 });
    EXPECT_EQ(attributes("c:\\d\\folder"), unsigned(FA_DIREC));

    // Without extended attributes it cannot be kept: access denied, said, and the mode stays.
    tolvar::dos::simulate_no_extended_attributes(true);
    select(d, { "folder" });
    size_t before = box_count();
    run(d, { 1, -1, -1, -1 });
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Error: Error setting attributes!" });
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    // A file's read-only is still its write permission there.
    file("d/f.txt");
    EXPECT_EQ(_dos_setfileattr("c:\\d\\f.txt", FA_RDONLY), 0u);
    EXPECT_EQ(attributes("c:\\d\\f.txt") & FA_RDONLY, unsigned(FA_RDONLY));
}

TEST_F(Attributes, ReferenceScreens)
{
    file("s/a.txt", 1234);
    file("s/b.txt", 56);
    HWND s = folder("s");
    // Without the status bar behind the dialogs: its free space changes from run to run.
    StatusBarOn = 0;
    with_record(s, [](LPWindowMem lpWin) { ShowStatusBar(lpWin, 0); });
    ASSERT_TRUE(pump());
    set_attributes("c:\\s\\a.txt", FA_RDONLY | FA_ARCH);
    set_attributes("c:\\s\\b.txt", FA_ARCH);
    // A fixed time, so that the one item's texts are the same on every run.
    struct tm when {};
    when.tm_year = 126;
    when.tm_mon = 0;
    when.tm_mday = 5;
    when.tm_hour = 16;
    when.tm_min = 5;
    when.tm_sec = 12;
    when.tm_isdst = -1;
    auto stamp = std::chrono::system_clock::from_time_t(mktime(&when));
    fs::last_write_time(tree.drive_c() / "s" / "a.txt",
                        fs::file_time_type::clock::now() + (stamp - std::chrono::system_clock::now()));

    select(s, { "a.txt" });
    answers->dialog("Attributes", [&](HWND dlg) {
        EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "fileops/reference/attributes_one.png"));
        press_button(dlg, IDCANCEL);
    });
    command(s, CMD_ATTRIBUTES);

    select(s, { "a.txt", "b.txt" });
    answers->dialog("Attributes", [&](HWND dlg) {
        EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "fileops/reference/attributes_several.png"));
        press_button(dlg, IDCANCEL);
    });
    command(s, CMD_ATTRIBUTES);
}
