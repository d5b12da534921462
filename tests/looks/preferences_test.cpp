// The preferences dialog, opened from a folder window's caption menu: the recycle fields greyed
// with the Trashcan off, the default delay, the delays the recycler can use, Cancel after live
// changes, every option written as YES or NO, Show Hidden Files toggled, the status bar switched
// off, the pattern list, the Trashcan closed, and the reference screens of the dialog with its
// preview and of the colour chooser opened from it.
#include "tests/windows/folder_fixture.h"

#include <commdlg.h>

#include "deskfiles/deskfiles.h"
#include "looks/preferences/preferences.h"
#include "resources/ids.h"
#include "testing/screenshot.h"

using namespace folder_test;
using tolvar::testing::press_button;

namespace {

class Preferences : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        HiddenToggled = 0;
    }
    std::string profile_text() override { return "[options]\nStatusBar=no\nTrashcan=no\n"; }

    void settle() { ASSERT_TRUE(desk->advance(1000)) << desk->failure(); }
    HWND folder(const std::string& name = "")
    {
        HWND c = open_c();
        HWND w = name.empty() ? c : open(c, name);
        MoveWindow(w, 10, 10, 300, 200, TRUE);
        EXPECT_TRUE(pump());
        return w;
    }
    // "Preferences..." of the caption's pop-up menu, chosen with the mouse; `act` works the
    // dialog each time it waits, `times` times.
    void preferences(HWND w, std::function<void(HWND)> act, int times = 1)
    {
        settle();
        answers->dialog("Tolvar Preferences", std::move(act), times);
        answers->menu("Preferences...");
        RECT outer;
        GetWindowRect(w, &outer);
        desk->click(outer.left + 60, outer.top + 10, mouse_button::right);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    std::string option(const char* key)
    {
        char value[128];
        GetPrivateProfileString("options", key, "(none)", value, sizeof value, PROFILE);
        return value;
    }
    static bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }
    static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
    static std::string text_of(HWND dlg, int id)
    {
        char t[128];
        GetDlgItemText(dlg, id, t, sizeof t);
        return t;
    }
};

} // namespace

TEST_F(Preferences, RecycleFieldsGreyedWithoutTheTrashcanAndTheDefaultDelay)
{
    HWND w = folder();
    preferences(w, [&](HWND dlg) {
        EXPECT_FALSE(checked(dlg, IDC_SHOWTRASH));
        EXPECT_FALSE(checked(dlg, IDC_RECYCLE));
        for (int id : { IDC_RECYCLE, IDC_RECYCLEDAYS, IDC_DAYSTEXT })
            EXPECT_FALSE(enabled(dlg, id)) << id;
        EXPECT_EQ(text_of(dlg, IDC_RECYCLEDAYS), "7") << "no RecycleDelay key";
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_AUTOSAVE));
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_EQ(r.left, (640 - (r.right - r.left)) / 2) << "centred on the desktop";
        EXPECT_EQ(r.top, (480 - (r.bottom - r.top)) / 2);
        press_button(dlg, IDC_SHOWTRASH);
        for (int id : { IDC_RECYCLE, IDC_RECYCLEDAYS, IDC_DAYSTEXT })
            EXPECT_TRUE(enabled(dlg, id)) << id;
        press_button(dlg, IDC_RECYCLE);
        EXPECT_TRUE(checked(dlg, IDC_RECYCLE));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_RECYCLEDAYS)) << "Recycle Every goes to the field";
        press_button(dlg, IDC_SHOWTRASH);
        EXPECT_FALSE(checked(dlg, IDC_RECYCLE)) << "unchecking the Trashcan clears Recycle Every";
        EXPECT_FALSE(enabled(dlg, IDC_RECYCLE));
        press_button(dlg, IDCANCEL);
    });
    EXPECT_EQ(option("AutoSave"), "(none)") << "Cancel writes nothing";

    // A key present with an empty value shows an empty field.
    write_profile("[options]\nStatusBar=no\nTrashcan=no\nRecycleDelay=\n");
    preferences(w, [&](HWND dlg) {
        EXPECT_EQ(text_of(dlg, IDC_RECYCLEDAYS), "");
        press_button(dlg, IDCANCEL);
    });
}

TEST_F(Preferences, TheDelayMustSuitTheRecyclerWhileRecycleEveryIsChecked)
{
    struct delay_case {
        bool recycle;
        const char* typed;
        bool accepted;
    };
    const delay_case cases[] = {
        { true, "", false },       { true, "40000", false }, { true, "-1", false },
        { true, "7 days", false }, { true, "32768", false }, { true, "0", true },
        { true, "32767", true },   { true, "014", true },    { false, "40000", true },
        { false, "", true },       { false, "abc", true },
    };
    HWND w = folder();
    for (const delay_case& c : cases) {
        SCOPED_TRACE(std::string(c.recycle ? "checked, " : "unchecked, ") + "\"" + c.typed + "\"");
        write_profile("[options]\nStatusBar=no\nTrashcan=no\nRecycleDelay=5\n");
        ReadOptions();
        size_t boxes = box_count();
        bool refused = false;
        preferences(w, [&](HWND dlg) {
            press_button(dlg, IDC_SHOWTRASH);
            if (c.recycle)
                press_button(dlg, IDC_RECYCLE);
            tolvar::testing::set_field(dlg, IDC_RECYCLEDAYS, c.typed);
            press_button(dlg, IDOK);
            refused = box_count() > boxes;
            if (refused) {
                EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_RECYCLEDAYS)) << "back to the field";
                press_button(dlg, IDOK);   // still refused: the dialog stays
                EXPECT_EQ(box_count(), boxes + 2);
                press_button(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(refused, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(box_count(), boxes);
            EXPECT_EQ(option("RecycleDelay"), c.typed) << "stored as typed";
            EXPECT_EQ(option("AutoRecycle"), c.recycle ? "YES" : "NO");
        } else {
            ASSERT_EQ(box_count(), boxes + 2);
            EXPECT_EQ(last_box().caption, "Error!");
            EXPECT_EQ(last_box().text, "Recycle Every needs a number of days from 0 to 32767.");
            EXPECT_EQ(option("RecycleDelay"), "5") << "nothing written";
            EXPECT_EQ(option("Trashcan"), "no");
        }
    }
}

TEST_F(Preferences, CancelPutsBackTheColoursAndThePattern)
{
    HWND w = folder();
    HBRUSH before = (HBRUSH)GetClassWord(w, GCW_HBRBACKGROUND);
    const COLORREF text = TextForeClr, back = TextBackClr, seltext = SelTxtForeClr,
                   selback = SelTxtBackClr, pattern = PatternClr;
    answers->dialog("Color", [&](HWND chooser) {
        // Pure red through the definer's fields (red, green, blue are 706, 707, 708), then OK.
        press_button(chooser, 719);
        tolvar::testing::set_field(chooser, 706, "255");
        tolvar::testing::set_field(chooser, 707, "0");
        tolvar::testing::set_field(chooser, 708, "0");
        press_button(chooser, IDOK);
    });
    preferences(w, [&](HWND dlg) {
        press_button(dlg, IDC_PATTERNCOLOR);
        press_button(dlg, IDC_CHANGECOLOR);
        EXPECT_EQ(PatternClr, RGB(255, 0, 0)) << "the colour changes at once";
        tolvar::testing::choose_item(dlg, IDC_PATTERNLIST, 7);
        EXPECT_EQ(DefPatternNum, 7) << "the pattern changes at once";
        press_button(dlg, IDC_FROMDESKTOP);
        EXPECT_EQ(UseDPattern, 1);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_PATTERNLIST)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_PREVIEW)));
        press_button(dlg, IDCANCEL);
    });
    EXPECT_EQ(TextForeClr, text);
    EXPECT_EQ(TextBackClr, back);
    EXPECT_EQ(SelTxtForeClr, seltext);
    EXPECT_EQ(SelTxtBackClr, selback);
    EXPECT_EQ(PatternClr, pattern);
    EXPECT_EQ(DefPatternNum, 0);
    EXPECT_EQ(UseDPattern, 0);
    EXPECT_EQ((HBRUSH)GetClassWord(w, GCW_HBRBACKGROUND), before) << "the background stays";
    EXPECT_EQ(option("Pattern"), "(none)");
    EXPECT_EQ(option("PatternColor"), "(none)");
}

TEST_F(Preferences, OkWritesEveryOptionAsYesOrNo)
{
    HWND w = folder();
    const int boxes[] = { IDC_AUTOSAVE, IDC_SHOWHIDDEN, IDC_QUICKCAPTIONS, IDC_STATUSBAR, IDC_CLOSEPARENT,
                          IDC_SHOWTRASH, IDC_RECYCLE, IDC_FROMDESKTOP };
    const char* keys[] = { "AutoSave", "ShowHidden", "QuickCaptions", "StatusBar", "CloseParent",
                           "Trashcan", "AutoRecycle", "DesktopPattern" };
    // First every box checked (from the profile's defaults: all off but the status bar, which
    // this profile switches off, and the Trashcan), then every box cleared again.
    for (bool on : { true, false }) {
        SCOPED_TRACE(on ? "all on" : "all off");
        preferences(w, [&](HWND dlg) {
            for (int id : boxes)
                if (checked(dlg, id) != on)
                    press_button(dlg, id);
            press_button(dlg, IDOK);
        });
        for (const char* key : keys)
            EXPECT_EQ(option(key), on ? "YES" : "NO") << key;
        EXPECT_EQ(option("SmallButtons"), "NO") << "left as it was";
        EXPECT_EQ(AutoSave, on);
        EXPECT_EQ(ShowHidden, on);
        EXPECT_EQ(READFLAGS, on ? 55 : 49);
        EXPECT_EQ(QuickLabelsOn, on);
        EXPECT_EQ(StatusBarOn, on);
        EXPECT_EQ(CloseParent, on);
        EXPECT_EQ(TrashOn, on);
        EXPECT_EQ(ARecycle, on);
        EXPECT_EQ(UseDPattern, on);
        EXPECT_EQ(TinyButtons, 0) << "Small Buttons unchanged";
        EXPECT_EQ(option("TextColor"), "0");
        EXPECT_EQ(option("WindowColor"), "12632256");
        EXPECT_EQ(option("SelTextColor"), "16777215");
        EXPECT_EQ(option("SelBackColor"), "8388608");
        EXPECT_EQ(option("PatternColor"), "8421504");
        EXPECT_EQ(option("RecycleDelay"), "7");
    }
    // The profile read back gives the same options.
    ReadOptions();
    EXPECT_EQ(StatusBarOn, 0);
    EXPECT_EQ(TrashOn, 0);
}

TEST_F(Preferences, ShowHiddenFilesToggledTwiceStillReadsTheFoldersAgain)
{
    file("h/a.txt");
    HWND h = folder("h");
    ASSERT_EQ(names(h), ".. a.txt");
    preferences(h, [&](HWND dlg) {
        press_button(dlg, IDC_SHOWHIDDEN);
        press_button(dlg, IDC_SHOWHIDDEN);
        press_button(dlg, IDOK);
    });
    EXPECT_EQ(ShowHidden, 0);
    EXPECT_EQ(HiddenToggled, 1);
    // Files made behind the program's back show only when the folder is read again.
    file("h/b.txt");
    with_record(h, [](LPWindowMem lpWin) { SelectIcon(lpWin, 1, SEL_ONLY); });
    preferences(h, [&](HWND dlg) { press_button(dlg, IDOK); });
    EXPECT_EQ(names(h), ".. a.txt b.txt") << "a later OK reads the folder again too";
    EXPECT_EQ(selection(h), "") << "the folder's update clears the selection";
}

TEST_F(Preferences, StatusBarSwitchedOffGoesAtOnce)
{
    write_profile("[options]\nTrashcan=no\n");
    ReadOptions();
    file("s/a.txt");
    HWND s = folder("s");
    settle();
    POINT at = on_icon(s, 1);
    desk->click(at.x, at.y);
    ASSERT_TRUE(pump());
    ASSERT_NE(hStatusBar, 0u);
    ASSERT_GT(SBMargin, 0);
    preferences(s, [&](HWND dlg) {
        EXPECT_TRUE(checked(dlg, IDC_STATUSBAR));
        press_button(dlg, IDC_STATUSBAR);
        press_button(dlg, IDC_SHOWHIDDEN);   // the folders are read again as well
        press_button(dlg, IDOK);
    });
    EXPECT_EQ(hStatusBar, 0u);
    EXPECT_EQ(SBMargin, 0) << "folder windows get their full height";
    EXPECT_EQ(option("StatusBar"), "NO");
}

TEST_F(Preferences, NoneAndBarsInThePatternList)
{
    HWND w = folder();
    HBRUSH before = (HBRUSH)GetClassWord(w, GCW_HBRBACKGROUND);
    preferences(w, [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_PATTERNLIST);
        EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 21);
        EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(text_of(dlg, IDC_PATTERNLIST), "None");
        tolvar::testing::choose_item(dlg, IDC_PATTERNLIST, 20);
        EXPECT_EQ(text_of(dlg, IDC_PATTERNLIST), "Bars");
        press_button(dlg, IDOK);
    });
    EXPECT_EQ(DefPatternNum, 20);
    EXPECT_EQ(option("Pattern"), "20");
    EXPECT_NE((HBRUSH)GetClassWord(w, GCW_HBRBACKGROUND), before) << "the folder windows take the pattern";
}

TEST_F(Preferences, SwitchingTheTrashcanOffClosesIt)
{
    // A window of the Trashcan's class and title: the dialog posts it its close command.
    static int closes;
    closes = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hWnd, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND && wp == 16)
            closes++;
        return DefWindowProc(hWnd, m, wp, lp);
    };
    wc.hInstance = program_instance;
    wc.lpszClassName = "TLTrash";
    RegisterClass(&wc);
    HWND trash = CreateWindow("TLTrash", "Trash", WS_POPUP, 500, 400, 40, 40, 0, 0, program_instance, nullptr);
    ASSERT_NE(trash, 0u);
    write_profile("[options]\nStatusBar=no\n");
    ReadOptions();
    HWND w = folder();
    preferences(w, [&](HWND dlg) {
        EXPECT_TRUE(checked(dlg, IDC_SHOWTRASH));
        press_button(dlg, IDC_SHOWTRASH);
        press_button(dlg, IDOK);
    });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(TrashOn, 0);
    EXPECT_EQ(option("Trashcan"), "NO");
    DestroyWindow(trash);
}

TEST_F(Preferences, TheTrashcanAndTheDeskFileButtonsFollowAtOnce)
{
    file("notes.txt");
    write_profile("[options]\nStatusBar=no\nTrashcan=no\n[deskfiles]\n"
                  "notes.txt=Name=notes.txt Path=c:\\ Args=[] Icon=c:\\notes.txt INum=0 Lock=OFF Cap=OFF X=500 Y=400\n");
    ReadOptions();
    ASSERT_EQ(OpenDFPWindow(program_instance), 0);
    InitDeskFiles = 1;
    ShowDeskFiles(program_instance);
    InitDeskFiles = 0;
    auto button = [] { return FindWindow("DeskFile", "notes.txt"); };
    auto size_of = [](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return std::make_pair(r.right - r.left, r.bottom - r.top);
    };
    ASSERT_TRUE(button());
    EXPECT_EQ(size_of(button()), std::make_pair(40, 40));
    HWND w = folder();

    // Small Buttons and the Trashcan switched on: rebuilt small, and the can shown.
    preferences(w, [&](HWND dlg) {
        press_button(dlg, IDC_SMALLBUTTONS);
        press_button(dlg, IDC_SHOWTRASH);
        press_button(dlg, IDOK);
    });
    ASSERT_TRUE(button());
    EXPECT_EQ(size_of(button()), std::make_pair(26, 26));
    EXPECT_TRUE(FindWindow("TLTrash", "Trash")) << "the Trashcan is shown";
    // Both come up behind the folder window, which stays active.
    auto stacking = [](HWND hWnd) {
        int n = 0;
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), n++)
            if (h == hWnd)
                return n;
        return -1;
    };
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_GT(stacking(button()), stacking(w));
    EXPECT_GT(stacking(FindWindow("TLTrash", "Trash")), stacking(w));

    // OK with Small Buttons left as it is: the same button, not made again.
    HWND before = button();
    preferences(w, [&](HWND dlg) {
        press_button(dlg, IDC_SHOWTRASH);
        press_button(dlg, IDOK);
    });
    EXPECT_EQ(button(), before);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(FindWindow("TLTrash", "Trash")) << "the Trashcan is closed";
    DestroyDFParent();
}

TEST_F(Preferences, TheDialogWithItsPreviewAndTheColourChooser)
{
    HWND w = folder();
    answers->dialog("Color", [&](HWND) {
        EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/preferences_color.png"));
        desk->key(VK_ESCAPE);
    });
    int phase = 0;
    preferences(w, [&](HWND dlg) {
        switch (phase++) {
        case 0:
            EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/preferences_plain.png"));
            press_button(dlg, IDC_PATTERNCOLOR);
            tolvar::testing::choose_item(dlg, IDC_PATTERNLIST, 7);   // Bricks
            break;
        case 1:
            // Painted again with the swatch and the preview; then the chooser from it.
            EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/preferences_preview.png"));
            tolvar::testing::click_control(GetDlgItem(dlg, IDC_CHANGECOLOR));
            break;
        default:
            press_button(dlg, IDCANCEL);
        }
    }, 3);
    EXPECT_EQ(phase, 3);
    EXPECT_EQ(DefPatternNum, 0);
}

TEST_F(Preferences, TheWidenedColourChooserStaysOnTheDesktop)
{
    HWND w = folder();
    RECT before{}, after{};
    answers->dialog("Color", [&](HWND dlg) {
        if (!before.right) {
            GetWindowRect(dlg, &before);
            tolvar::testing::click_control(GetDlgItem(dlg, 719));   // "Define Custom Colors..."
            return;
        }
        GetWindowRect(dlg, &after);
        desk->key(VK_ESCAPE);
    }, 2);
    preferences(w, [&](HWND dlg) {
        if (!after.right)
            tolvar::testing::click_control(GetDlgItem(dlg, IDC_CHANGECOLOR));
        else
            press_button(dlg, IDCANCEL);
    }, 2);
    ASSERT_GT(after.right - after.left, before.right - before.left + 100) << "the chooser widened";
    EXPECT_GE(after.left, 0);
    EXPECT_LE(after.right, 640);
    EXPECT_EQ(after.top, before.top);
}

// What the colour chooser, From Desktop and the pattern list leave on the screen is what a
// repaint of everything would draw: the recycle field's box after the chooser's OK, nothing of
// the hidden pattern controls, nothing of the closed list. Each step is checked at the next
// wait of the dialog, once all it asked for is painted.
TEST_F(Preferences, TheColourChooserFromDesktopAndThePatternListLeaveNothingBehind)
{
    HWND w = folder();
    answers->dialog("Color", [&](HWND dlg) { tolvar::testing::click_control(GetDlgItem(dlg, IDOK)); });
    std::vector<uint32_t> shown;
    std::vector<std::string> faults;
    // Notes the screen and asks for a repaint of everything; the next wait compares.
    auto note = [&] {
        const tolvar::gdi::surface& s = desk->screen();
        shown.assign(s.pixels, s.pixels + s.stride * s.height);
        RedrawWindow(0, NULL, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    };
    auto compare = [&](const char* what) {
        const tolvar::gdi::surface& s = desk->screen();
        int count = 0;
        RECT box{ s.width, s.height, -1, -1 };
        for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++)
                if (shown[static_cast<size_t>(y) * s.stride + x] != s.pixels[static_cast<size_t>(y) * s.stride + x]) {
                    count++;
                    box = RECT{ std::min<int>(box.left, x), std::min<int>(box.top, y),
                                std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1) };
                }
        if (count)
            faults.push_back(std::string(what) + ": " + std::to_string(count) + " pixels in " +
                             std::to_string(box.left) + "," + std::to_string(box.top) + " to " +
                             std::to_string(box.right) + "," + std::to_string(box.bottom));
    };
    int phase = 0;
    preferences(w, [&](HWND dlg) {
        switch (phase++) {
        case 0:
            tolvar::testing::click_control(GetDlgItem(dlg, IDC_CHANGECOLOR));   // and OK in the chooser
            break;
        case 1:
            note();
            break;
        case 2:
            compare("after the colour chooser's OK");
            tolvar::testing::click_control(GetDlgItem(dlg, IDC_FROMDESKTOP));
            break;
        case 3:
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_PATTERNLIST)));
            note();
            break;
        case 4:
            compare("after From Desktop hid the pattern controls");
            tolvar::testing::click_control(GetDlgItem(dlg, IDC_FROMDESKTOP));
            break;
        case 5: {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_PATTERNLIST)));
            RECT list;
            GetWindowRect(GetDlgItem(dlg, IDC_PATTERNLIST), &list);
            tolvar::testing::click_at(list.right - 5, (list.top + list.bottom) / 2);   // the list drops down
            break;
        }
        case 6: {
            RECT list;
            GetWindowRect(GetDlgItem(dlg, IDC_PATTERNLIST), &list);
            // The third item below the field: "Diagonal".
            tolvar::testing::click_at(list.left + 20, list.bottom + 2 * 13 + 6);
            break;
        }
        case 7:
            EXPECT_EQ(DefPatternNum, 2) << "Diagonal chosen";
            note();
            break;
        case 8:
            compare("after a pattern was chosen from the list");
            press_button(dlg, IDCANCEL);
            break;
        default:
            press_button(dlg, IDCANCEL);
        }
    }, 9);
    EXPECT_EQ(phase, 9);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}
