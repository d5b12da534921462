// The options dialog of a DeskFile and the icon chooser of folder windows, answered as a user
// would answer them, with the icon stepping rules, "Add to Desktop" and reference screens.
#include "desk_fixture.h"

#include <functional>

#include "icon_fixtures.h"
#include "kernel/failure_injection.h"
#include "testing/screenshot.h"

namespace deskfile_test {
namespace {

using tolvar::testing::press_button;
using tolvar::testing::set_field;
using tolvar::user::mouse_button;

class DeskFileOptions : public DeskTest {
protected:
    // Right-clicks a button and runs the steps, one each time the dialog waits.
    void options(HWND b, std::vector<std::function<void(HWND)>> steps)
    {
        size_t next = 0;
        answers->dialog("DeskFile Options", [&, steps](HWND dlg) {
            ASSERT_LT(next, steps.size()) << "the dialog is still open";
            steps[next++](dlg);
        }, static_cast<int>(steps.size()));
        RECT r = place(b);
        // Apart from the click before, so that two in a row make no double click.
        ASSERT_TRUE(desk->advance(1000)) << desk->failure();
        desk->click(r.left + 5, r.top + 5, mouse_button::right);
        ASSERT_TRUE(pump()) << desk->failure();
        EXPECT_EQ(next, steps.size());
        EXPECT_EQ(DFOptionsOpen, 0);
    }
    std::vector<std::string> error_texts()
    {
        std::vector<std::string> out;
        for (const auto& b : answers->boxes())
            if (b.caption == "Error")
                out.push_back(b.text);
        return out;
    }
    static std::function<void(HWND)> ok(std::function<void(HWND)> fill)
    {
        return [fill](HWND dlg) { fill(dlg); press_button(dlg, IDOK); };
    }
    static std::function<void(HWND)> cancel()
    {
        return [](HWND dlg) { press_button(dlg, IDCANCEL); };
    }
};

TEST_F(DeskFileOptions, ACaptionTakenByAnotherDeskFileIsRefusedOneOfItsOwnInAnotherCaseIsNot)
{
    HWND notepad = make("Notepad", "notepad.exe", "c:\\windows\\", "", 100, 100);
    make("Calc", "calc.exe", "c:\\windows\\", "", 200, 100);
    std::string calc = entry("Calc");
    options(notepad, {
        ok([](HWND dlg) { set_field(dlg, 106, "Calc"); }),
        ok([](HWND dlg) { set_field(dlg, 106, "NOTEPAD"); }),
    });
    ASSERT_EQ(error_texts().size(), 1u);
    EXPECT_EQ(error_texts()[0], "A DeskFile already exists with this name!  Please change the caption text "
                                "to indicate a unique DeskFile.");
    EXPECT_EQ(entry("Calc"), calc);
    EXPECT_EQ(keys(), "Calc|NOTEPAD") << "a change of case is stored under the new spelling";
    EXPECT_EQ(std::string(record(notepad).Path), "NOTEPAD");
}

TEST_F(DeskFileOptions, NothingThatWouldBreakTheSectionIsWritten)
{
    HWND b = make("Edit", "edit.exe", "c:\\docs\\", "/x", 100, 100);
    std::string before = entry("Edit");
    struct { const char* field106; const char* field101; const char* field102; } bad[] = {
        { "Edit", "", "c:\\docs\\edit.exe" },                         // empty command line
        { "", "c:\\docs\\edit.exe", "c:\\docs\\edit.exe" },           // empty caption
        { " Edit", "c:\\docs\\edit.exe", "c:\\docs\\edit.exe" },      // leading blank
        { "a=b", "c:\\docs\\edit.exe", "c:\\docs\\edit.exe" },
        { ";x", "c:\\docs\\edit.exe", "c:\\docs\\edit.exe" },
        { "[x", "c:\\docs\\edit.exe", "c:\\docs\\edit.exe" },
        { "Edit", "c:\\docs\\edit.exe a]b", "c:\\docs\\edit.exe" },
        { "Edit", "c:\\docs\\edit.exe", "c:\\my docs\\e.ico" },
        { "Edit", "c:\\docs\\averylongname.exe", "c:\\docs\\edit.exe" },
    };
    std::vector<std::function<void(HWND)>> steps;
    for (auto c : bad)
        steps.push_back(ok([c](HWND dlg) {
            set_field(dlg, 106, c.field106);
            set_field(dlg, 101, c.field101);
            set_field(dlg, 102, c.field102);
        }));
    steps.push_back(cancel());
    options(b, steps);
    std::vector<std::string> errors = error_texts();
    ASSERT_EQ(errors.size(), std::size(bad));
    EXPECT_EQ(errors[0], "Invalid command line!");
    EXPECT_EQ(entry("Edit"), before);
    EXPECT_EQ(keys(), "Edit");
    EXPECT_EQ(std::string(icon(b, 0).Args), "/x");
}

TEST_F(DeskFileOptions, OKStoresTheCommandLineAndTheBoxes)
{
    file("docs/edit.exe");
    HWND b = make("Edit", "edit.exe", "c:\\docs\\", "", 100, 100);
    options(b, { ok([](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, 104), 1u) << "moveable";
        set_field(dlg, 106, "Editor");
        set_field(dlg, 101, "C:\\Tools\\Ed.EXE /Opt=Value http://Host/Path");
        CheckDlgButton(dlg, 104, 0);
        CheckDlgButton(dlg, 103, 1);
    }) });
    EXPECT_EQ(keys(), "Editor");
    EXPECT_EQ(entry("Editor"), "Name=ed.exe Path=c:\\tools\\ Args=[/Opt=Value http://Host/Path] "
                               "Icon=c:\\docs\\edit.exe INum=0 Lock=ON Cap=ON X=100 Y=100");
    EXPECT_TRUE(IsWindow(record(b).hCapWnd));
    int x = place(b).left;
    RECT r = place(b);
    desk->drag(r.left + 5, r.top + 5, r.left + 65, r.top + 5, 6);
    ASSERT_TRUE(pump());
    EXPECT_EQ(place(b).left, x) << "locked";

    options(b, { ok([](HWND dlg) { CheckDlgButton(dlg, 103, 0); }) });
    EXPECT_NE(entry("Editor").find("Cap=OFF"), std::string::npos) << entry("Editor");
    EXPECT_EQ(record(b).hCapWnd, (HWND)0);
    options(b, { ok([](HWND dlg) { CheckDlgButton(dlg, 103, 1); }) });
    EXPECT_NE(entry("Editor").find("Cap=ON"), std::string::npos);
    EXPECT_TRUE(IsWindow(record(b).hCapWnd));
    EXPECT_TRUE(error_texts().empty());
}

TEST_F(DeskFileOptions, RemoveAndASecondRightClick)
{
    HWND b = make("Gone", "a.exe", "c:\\", "", 100, 100);
    options(b, { [&](HWND dlg) {
        SendMessage(b, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));   // ignored while open
        press_button(dlg, 105);
    } });
    EXPECT_EQ(answers->dialogs_seen().size(), 1u);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(entry("Gone"), "");
}

TEST(DeskFileIconStepping, ByTheScrollCodes)
{
    struct { short index, count; WORD code, thumb; short want; } cases[] = {
        { 4, 7, SB_PAGEDOWN, 0, 6 },
        { 6, 7, SB_LINEDOWN, 0, 6 },
        { 3, 7, SB_PAGEUP, 0, 0 },
        { 0, 7, SB_LINEUP, 0, 0 },
        { 2, 7, SB_LINEDOWN, 0, 3 },
        { 2, 7, SB_THUMBTRACK, 5, 5 },
        { 2, 7, SB_THUMBPOSITION, 4, 4 },
        { 2, 7, SB_ENDSCROLL, 0, 2 },
        { 0, 0, SB_LINEDOWN, 0, 0 },     // no icons: never below 0
        { 0, 0, SB_PAGEDOWN, 0, 0 },
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        auto c = cases[i];
        EXPECT_EQ(StepIconIndex(c.index, c.count, c.code, c.thumb), c.want) << "row " << i;
    }
}

TEST_F(DeskFileOptions, TheScrollBarStepsThroughTheIconsOfTheIconFile)
{
    std::vector<std::vector<tolvar::fixtures::picture>> groups;
    for (unsigned i = 0; i < 7; i++)
        groups.push_back({ tolvar::fixtures::make_picture(32, 32, 4, i + 1) });
    ASSERT_TRUE(tolvar::fixtures::write_file((tree.drive_c() / "seven.dll").string(),
                                             tolvar::fixtures::ne_icon_library(groups)));
    fs::copy_file(fs::path(TOLVAR_PICTURE_DIR) / "hd.ico", tree.drive_c() / "hd.ico");
    file("edit.exe");
    HWND b = make("Edit", "edit.exe", "c:\\", "", 100, 100, "c:\\seven.dll");
    with_record(b, [&](LPWindowMem lpWin) {
        auto* icon = static_cast<LPIconRecord>(GlobalLock(lpWin->hFirstIcon));
        icon->IconNum = 4;
        GlobalUnlock(lpWin->hFirstIcon);
    });
    auto scroll = [](HWND dlg, WORD code) {
        SendMessage(dlg, WM_HSCROLL, MAKELONG(code, 0), (LPARAM)GetDlgItem(dlg, 107));
        return (int)GetScrollPos(GetDlgItem(dlg, 107), SB_CTL);
    };
    HICON shown = 0;
    options(b, { ok([&](HWND dlg) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 107)));
        EXPECT_EQ(scroll(dlg, SB_PAGEDOWN), 6);
        EXPECT_EQ(scroll(dlg, SB_LINEDOWN), 6);
        EXPECT_EQ(scroll(dlg, SB_LINEUP), 5);
        EXPECT_EQ(scroll(dlg, SB_PAGEUP), 0);
        EXPECT_EQ(scroll(dlg, SB_LINEDOWN), 1);
        shown = (HICON)SendDlgItemMessage(dlg, 112, STM_GETICON, 0, 0);
        set_field(dlg, 102, "c:\\hd.ico");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 107))) << "one icon: no scroll bar";
        set_field(dlg, 102, "c:\\seven.dll");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 107)));
        EXPECT_EQ(scroll(dlg, SB_LINEDOWN), 1) << "the index went back to 0 with the one-icon file";
    }) });
    EXPECT_NE(entry("Edit").find("Icon=c:\\seven.dll INum=1 "), std::string::npos) << entry("Edit");
    EXPECT_NE(shown, (HICON)0);
    EXPECT_TRUE(error_texts().empty());
}

TEST(DeskFileCommandLines, SplitIntoDirectoryNameAndArguments)
{
    struct { const char* line; const char* dir; const char* name; const char* args; int result; } cases[] = {
        { "c:\\windows\\notepad.exe readme.txt", "c:\\windows\\", "notepad.exe", "readme.txt", 0 },
        { "c:\\win.com", "c:\\", "win.com", "", 0 },
        { "notepad.exe /p x", "", "notepad.exe", "/p x", 0 },
        { " rest of it", "", "", "rest of it", 0 },
        { "", "", "", "", -1 },
    };
    for (auto c : cases) {
        char dir[128] = "x", name[128] = "x", args[512] = "x";
        EXPECT_EQ(GetCmdLineInfo(c.line, dir, name, args), c.result) << c.line;
        EXPECT_STREQ(dir, c.dir) << c.line;
        EXPECT_STREQ(name, c.name) << c.line;
        EXPECT_STREQ(args, c.args) << c.line;
    }
}

class DeskFileChooser : public DeskFileOptions {
protected:
    HWND folder_with(const std::string& name)
    {
        HWND docs = open(open_c(), "docs");
        with_record(docs, [&](LPWindowMem lpWin) {
            RemAllSelIcons(lpWin);
            AddSelIcon(lpWin, index_of(docs, name));
        });
        return docs;
    }
    void choose(HWND docs, std::function<void(HWND)> act)
    {
        answers->dialog("Select Icon", act);
        SendMessage(docs, WM_COMMAND, CMD_CHANGEICON, 0);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    std::string value(const std::string& section, const char* key)
    {
        char out[200];
        GetPrivateProfileString(section.c_str(), key, "<none>", out, sizeof(out), PROFILE);
        return out;
    }
};

TEST_F(DeskFileChooser, OKStoresTheChoiceAndAutoTakesItBack)
{
    file("docs/a.txt");
    fs::copy_file(fs::path(TOLVAR_PICTURE_DIR) / "hd.ico", tree.drive_c() / "docs" / "hd.ico");
    HWND docs = folder_with("a.txt");
    HICON before = icon(docs, index_of(docs, "a.txt")).hIcon;
    choose(docs, [](HWND dlg) {
        char text[128];
        GetDlgItemText(dlg, 101, text, sizeof(text));
        EXPECT_STREQ(text, "c:\\docs\\a.txt") << "the file itself to begin with";
        set_field(dlg, 101, "c:\\docs\\hd.ico");
        press_button(dlg, IDOK);
    });
    EXPECT_EQ(value("c:\\docs\\a.txt", "IconName"), "c:\\docs\\hd.ico");
    EXPECT_EQ(value("c:\\docs\\a.txt", "IconNum"), "0");
    HICON chosen = icon(docs, index_of(docs, "a.txt")).hIcon;
    EXPECT_NE(chosen, before);

    // Auto with no other keys takes the section away.
    choose(docs, [](HWND dlg) { press_button(dlg, 102); });
    EXPECT_EQ(value("c:\\docs\\a.txt", "IconName"), "<none>");
    char sections[4096];
    GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof(sections), PROFILE);
    for (const char* s = sections; *s; s += strlen(s) + 1)
        EXPECT_STRNE(s, "c:\\docs\\a.txt");
    EXPECT_EQ(icon(docs, index_of(docs, "a.txt")).hIcon, TXT_Img);
}

TEST_F(DeskFileChooser, AutoKeepsASectionWithOtherKeysAndCancelChangesNothing)
{
    dir("docs/sub");
    fs::copy_file(fs::path(TOLVAR_PICTURE_DIR) / "hd.ico", tree.drive_c() / "docs" / "hd.ico");
    WritePrivateProfileString("c:\\docs\\sub", "Sort", "Size", PROFILE);
    WritePrivateProfileString("c:\\docs\\sub", "IconName", "c:\\docs\\hd.ico", PROFILE);
    WritePrivateProfileString("c:\\docs\\sub", "IconNum", "0", PROFILE);
    HWND docs = folder_with("sub");
    HICON before = icon(docs, index_of(docs, "sub")).hIcon;
    choose(docs, [](HWND dlg) { set_field(dlg, 101, "c:\\windows\\none.ico"); press_button(dlg, IDCANCEL); });
    EXPECT_EQ(icon(docs, index_of(docs, "sub")).hIcon, before);
    EXPECT_EQ(value("c:\\docs\\sub", "IconName"), "c:\\docs\\hd.ico");
    choose(docs, [](HWND dlg) { press_button(dlg, 102); });
    EXPECT_EQ(value("c:\\docs\\sub", "IconName"), "<none>");
    EXPECT_EQ(value("c:\\docs\\sub", "Sort"), "Size");
    EXPECT_EQ(icon(docs, index_of(docs, "sub")).hIcon, DIR_Img);
}

TEST_F(DeskFileOptions, AddToDesktopNumbersTakenKeysAndSnapsToTheCursor)
{
    file("docs/notepad.exe");
    file("docs/calc.exe");
    make("notepad.exe", "notepad.exe", "c:\\docs\\", "", 0, 0);
    make("calc.exe", "calc.exe", "c:\\docs\\", "", 40, 0);
    HWND docs = open(open_c(), "docs");
    SetCursorPos(59, 119);
    ASSERT_TRUE(pump());
    for (const char* name : { "notepad.exe", "calc.exe" }) {
        with_record(docs, [&](LPWindowMem lpWin) {
            RemAllSelIcons(lpWin);
            AddSelIcon(lpWin, index_of(docs, name));
        });
        SendMessage(docs, WM_COMMAND, CMD_ADDDESKTOP, 0);
        ASSERT_TRUE(pump());
    }
    EXPECT_EQ(keys(), "notepad.exe|calc.exe|notepad.exe1|calc.exe2");
    EXPECT_EQ(entry("calc.exe2"), "Name=calc.exe Path=c:\\docs\\ Args=[] Icon=c:\\docs\\calc.exe INum=0 "
                                  "Lock=OFF Cap=OFF X=40 Y=100");
    with_record(drive_window(), [&](LPWindowMem lpWin) { AddSelIcon(lpWin, 0); });
    SendMessage(drive_window(), WM_COMMAND, CMD_ADDDESKTOP, 0);
    ASSERT_TRUE(pump());
    EXPECT_EQ(entry("c:"), "Name=c: Path=c: Args=[] Icon=c:\\ INum=0 Lock=OFF Cap=OFF X=40 Y=100");
    EXPECT_EQ(record(button("c:")).Type, WIN_DFFOLDER);
}

TEST_F(DeskFileOptions, AddingStopsWhenAKeyCannotBeChecked)
{
    file("docs/a.txt");
    file("docs/b.txt");
    HWND docs = open(open_c(), "docs");
    with_record(docs, [&](LPWindowMem lpWin) {
        AddSelIcon(lpWin, index_of(docs, "b.txt"));
        AddSelIcon(lpWin, index_of(docs, "a.txt"));
        // The first existence check gets no working memory.
        tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_alloc, 1);
        EXPECT_EQ(AddDesktopFile(lpWin), -1);
        tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_alloc, 0);
    });
    ASSERT_TRUE(pump());
    EXPECT_EQ(keys(), "") << "nothing is added under a key that may be taken";
    EXPECT_EQ(DFAddCount, 0);
}

class DeskFileScreens : public DeskFileOptions {};

TEST_F(DeskFileScreens, ButtonsWithCaptionsAndBothDialogs)
{
    fs::copy_file(fs::path(TOLVAR_PICTURE_DIR) / "hd.ico", tree.drive_c() / "hd.ico");
    // The status bar shows the free space of the host's disk: left out of the pictures.
    StatusBarOn = 0;
    make("Drive C", "hd.ico", "c:\\", "", 100, 100, "", true);
    make("A longer caption", "hd.ico", "c:\\", "", 200, 100, "", true);
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "deskfiles/reference/buttons.png"));
    TinyButtons = 1;
    ASSERT_EQ(UpdateQuickIcons(program_instance), 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "deskfiles/reference/tiny.png"));
    TinyButtons = 0;
    ASSERT_EQ(UpdateQuickIcons(program_instance), 0);
    ASSERT_TRUE(pump()) << desk->failure();
    options(button("Drive C"), { [&](HWND dlg) {
        EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "deskfiles/reference/options.png"));
        press_button(dlg, IDCANCEL);
    } });
    file("docs/a.txt");
    HWND docs = open(open_c(), "docs");
    with_record(docs, [&](LPWindowMem lpWin) { AddSelIcon(lpWin, index_of(docs, "a.txt")); });
    answers->dialog("Select Icon", [&](HWND dlg) {
        EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "deskfiles/reference/chooser.png"));
        press_button(dlg, IDCANCEL);
    });
    SendMessage(docs, WM_COMMAND, CMD_CHANGEICON, 0);
    ASSERT_TRUE(pump()) << desk->failure();
}

} // namespace
} // namespace deskfile_test

namespace deskfile_test {
namespace {

// The options dialog over a folder window's status bar leaves nothing of itself behind when
// it closes: neither on the bar nor on the window's frame under the bar's ends.
TEST_F(DeskFileOptions, ClosingOverAStatusBarLeavesNothingBehind)
{
    for (int i = 0; i < 3; i++)
        file("d/f" + std::to_string(i) + ".txt");
    HWND d = open(open_c(), "d");
    MoveWindow(d, 100, 90, 440, 240, TRUE);
    ASSERT_TRUE(desk->advance(1000));
    POINT at = on_icon(d, index_of(d, "f0.txt"));
    desk->click(at.x, at.y);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(IsWindow(hStatusBar) && IsChild(d, hStatusBar));
    HWND b = make("Notepad", "notepad.exe", "c:\\windows\\", "", 20, 20);
    EXPECT_EQ(leftovers(), "");
    RECT bar = place(hStatusBar);
    std::vector<uint32_t> shown;
    auto bar_pixels = [&] {
        std::vector<uint32_t> out;
        for (int y = bar.top - 4; y < bar.bottom + 4; y++)
            for (int x = bar.left - 4; x < bar.right + 4; x++)
                out.push_back(desk->pixel(x, y));
        return out;
    };
    std::vector<uint32_t> before = bar_pixels();
    options(b, { [&](HWND dlg) {
                    RECT r = place(dlg);
                    EXPECT_TRUE(r.top < bar.top && r.bottom > bar.bottom) << "the dialog covers the bar";
                    tolvar::testing::click_control(GetDlgItem(dlg, 103));   // Display Caption, and back
                },
                 [&](HWND dlg) { tolvar::testing::click_control(GetDlgItem(dlg, 103)); },
                 [&](HWND dlg) { tolvar::testing::click_control(GetDlgItem(dlg, IDCANCEL)); } });
    ASSERT_TRUE(pump());
    EXPECT_TRUE(bar_pixels() == before) << "the bar and the frame around it as they were";
    EXPECT_EQ(leftovers(), "");
}

} // namespace
} // namespace deskfile_test
