// The controls and the dialog manager on a dialog with every kind of control: keys and the
// mouse on each control, the dialog manager's keys, three-state boxes, radio groups, the
// drop-down list, scroll-bar codes, the colours asked of the dialog, and the dialog's look.
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "host/backend.h"
#include "host/trace.h"
#include "resources/registry.h"
#include "start/backends.h"
#include "testing/answerers.h"
#include "testing/desktop.h"
#include "testing/screenshot.h"
#include "user/event_loop.h"
#include "user/input.h"

using tolvar::testing::test_desktop;

namespace {

constexpr HINSTANCE instance = 7;

struct note {
    UINT msg;
    int id;
    int code;
    HWND control;
};
std::vector<note> notes;
std::vector<HWND> coloured;
HWND dialog = 0;
LPARAM init_param = 0;
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> hook;

BOOL CALLBACK test_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hook) {
        if (BOOL r = hook(dlg, msg, wParam, lParam))
            return r;
    }
    switch (msg) {
    case WM_INITDIALOG:
        dialog = dlg;
        init_param = lParam;
        SendDlgItemMessage(dlg, 113, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("None"));
        SendDlgItemMessage(dlg, 113, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Horizontal"));
        SendDlgItemMessage(dlg, 113, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Diagonal"));
        for (const char* name : {"Scales", "Diamonds", "Beads", "Tiles", "Bricks", "Weave", "Crosshair"})
            SendDlgItemMessage(dlg, 113, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendDlgItemMessage(dlg, 113, CB_SETCURSEL, 1, 0);
        SetScrollRange(GetDlgItem(dlg, 107), SB_CTL, 0, 6, FALSE);
        SetScrollPos(GetDlgItem(dlg, 107), SB_CTL, 2, FALSE);
        SendDlgItemMessage(dlg, 112, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION), 0);
        CheckRadioButton(dlg, 200, 201, 200);
        return TRUE;
    case WM_COMMAND:
        notes.push_back(note{msg, LOWORD(wParam), HIWORD(wParam), static_cast<HWND>(lParam)});
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        notes.push_back(note{msg, 0, LOWORD(wParam), static_cast<HWND>(lParam)});
        if (LOWORD(wParam) == SB_THUMBPOSITION)
            SetScrollPos(static_cast<HWND>(lParam), SB_CTL, HIWORD(wParam), TRUE);
        return TRUE;
    case WM_CTLCOLOR:
        coloured.push_back(static_cast<HWND>(lParam));
        return FALSE;
    default:
        return FALSE;
    }
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tolvar::resources::bind_instance(instance, "test_controls"));
        notes.clear();
        coloured.clear();
        hook = nullptr;
        dialog = 0;
    }
    void TearDown() override { hook = nullptr; }

    HWND item(int id) { return GetDlgItem(dialog, id); }
    // Runs the dialog: each step runs when the dialog waits, after what the step before did.
    int run(std::vector<std::function<void()>> steps, LPARAM param = 0)
    {
        for (auto& s : steps)
            desktop.when_waiting(s);
        desktop.when_waiting([] { EndDialog(dialog, 99); });
        return DialogBoxParam(instance, "Every_Dlg", 0, test_proc, param);
    }
    void type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            tolvar::user::inject_char(static_cast<unsigned char>(*p));
    }
    std::string text(int id)
    {
        char buf[256];
        GetDlgItemText(dialog, id, buf, sizeof buf);
        return buf;
    }
    POINT centre(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::vector<int> codes(UINT msg, int id = -1)
    {
        std::vector<int> out;
        for (const note& n : notes)
            if (n.msg == msg && (id < 0 || n.id == id))
                out.push_back(n.code);
        return out;
    }

    test_desktop desktop;
};

TEST_F(Controls, DialogLifeAndTrace)
{
    EXPECT_EQ(DialogBox(instance, "No_Such_Dlg", 0, test_proc), -1);
    std::string path = ::testing::TempDir() + "dialog_trace.txt";
    ASSERT_TRUE(tolvar::host::open_trace(path));
    int result = run({[&] {
                          EXPECT_EQ(GetFocus(), item(101)) << "WM_INITDIALOG answered TRUE: the first tab stop";
                          EXPECT_TRUE(IsWindowVisible(dialog));
                          desktop.key(VK_RETURN);
                      }},
                     1234);
    tolvar::host::close_trace();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(init_param, 1234);
    EXPECT_FALSE(IsWindow(dialog));
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("dialog\tEvery Control\n"), std::string::npos) << all.str();

    // A caption-less popup in the manner of the About box: Escape sends IDCANCEL, which its
    // procedure may ignore; only OK ends it.
    std::vector<int> commands;
    hook = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
        if (msg == WM_INITDIALOG)
            return TRUE;
        if (msg == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == IDOK)
                EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    };
    desktop.when_waiting([&] { desktop.key(VK_ESCAPE); });
    desktop.when_waiting([&] { desktop.key(VK_RETURN); });
    EXPECT_EQ(DialogBox(instance, "Popup_Dlg", 0, test_proc), 0);
    EXPECT_EQ(commands, (std::vector<int>{IDCANCEL, IDOK}));

    // A procedure that sets the focus itself answers WM_INITDIALOG with 0, and the focus stays.
    hook = nullptr;
    int focused = 0;
    desktop.when_waiting([&] {
        focused = GetDlgCtrlID(GetFocus());
        EndDialog(dialog, 5);
    });
    BOOL (*proc)(HWND, UINT, WPARAM, LPARAM) = [](HWND dlg, UINT msg, WPARAM w, LPARAM l) -> BOOL {
        if (msg == WM_INITDIALOG) {
            test_proc(dlg, msg, w, l);
            SetFocus(GetDlgItem(dlg, 102));
            return FALSE;
        }
        return test_proc(dlg, msg, w, l);
    };
    EXPECT_EQ(DialogBox(instance, "Every_Dlg", 0, proc), 5);
    EXPECT_EQ(focused, 102);
}

TEST_F(Controls, DialogManagerKeys)
{
    std::vector<int> focus;
    auto record = [&] { focus.push_back(GetDlgCtrlID(GetFocus())); };
    int result = run({
        [&] { desktop.key(VK_TAB); }, record,                                  // 102
        [&] { desktop.key(VK_TAB); desktop.key(VK_TAB); }, record,             // scroll bar, then 103
        [&] { desktop.key(VK_TAB, false, true); }, record,                     // back to the scroll bar
        [&] { desktop.key('L', false, false, true); }, record,                 // Alt+L: the label's field 102
        [&] { desktop.key('K', false, false, true); }, record,                 // Alt+K: radio 201, checked
        [&] {
            EXPECT_EQ(IsDlgButtonChecked(dialog, 201), 1u);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 200), 0u);
            desktop.key(VK_UP);                                                // arrows in the group
        },
        record,
        [&] {
            EXPECT_EQ(IsDlgButtonChecked(dialog, 200), 1u);
            desktop.key('R');                                                  // a plain letter on a button: &Remove
        },
        [&] {
            SetFocus(item(2));
            EXPECT_EQ(SendDlgItemMessage(dialog, 2, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON)
                << "the focused push button takes the default frame";
            EXPECT_EQ(SendDlgItemMessage(dialog, 1, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
            desktop.key(VK_RETURN);                                            // Enter on Cancel
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(focus, (std::vector<int>{102, 103, 107, 102, 201, 200}));
    EXPECT_EQ(codes(WM_COMMAND, 105), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(codes(WM_COMMAND, 201), std::vector<int>{BN_CLICKED});
}

TEST_F(Controls, TabOrderAndEnterForTheDefault)
{
    std::vector<int> order;
    auto record = [&] { order.push_back(GetDlgCtrlID(GetFocus())); };
    int result = run({
        record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key(VK_TAB); }, record,
        [&] { desktop.key('N', false, false, true); }, record,
        [&] { desktop.key(VK_RETURN); },
    });
    EXPECT_EQ(order, (std::vector<int>{101, 102, 107, 103, 104, 200, 113, 1, 2, 105, 101}));
    EXPECT_EQ(result, IDOK) << "Enter in a field presses the default button";
}

TEST_F(Controls, CheckBoxesAndThreeStates)
{
    std::vector<UINT> states;
    auto read = [&] { states.push_back(IsDlgButtonChecked(dialog, 103) * 10 + IsDlgButtonChecked(dialog, 104)); };
    run({
        read,
        [&] { tolvar::testing::click_control(item(103)); tolvar::testing::click_control(item(104)); }, read,
        [&] { tolvar::testing::click_control(item(104)); }, read,
        [&] { SetFocus(item(104)); desktop.key(VK_SPACE); }, read,
        [&] { tolvar::testing::click_control(item(103)); }, read,
        [&] {
            CheckDlgButton(dialog, 103, 2);   // a two-state box takes 2 as checked
            CheckDlgButton(dialog, 104, 2);
        },
        read,
        [&] {
            // A press that leaves the box before the release does nothing.
            POINT c = centre(item(103));
            desktop.press(tolvar::user::mouse_button::left, c.x, c.y);
            desktop.release(tolvar::user::mouse_button::left, c.x, c.y + 200);
        },
        read,
    });
    EXPECT_EQ(states, (std::vector<UINT>{0, 11, 12, 10, 0, 12, 12}));
    EXPECT_EQ(codes(WM_COMMAND, 104), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
}

TEST_F(Controls, EditKeysSelectionAndClipboard)
{
    run({
        [&] { type("readme.txt"); },
        [&] {
            EXPECT_EQ(text(101), "readme.txt");
            desktop.key(VK_HOME);
            desktop.key(VK_RIGHT, false, true);
            desktop.key(VK_RIGHT, false, true);
            desktop.key(VK_DELETE);                                  // "re" goes
            desktop.key(VK_END);
            desktop.key(VK_BACK);
        },
        [&] {
            EXPECT_EQ(text(101), "adme.tx");
            SendDlgItemMessage(dialog, 101, EM_SETSEL, 0, MAKELPARAM(0, 4));
            EXPECT_EQ(SendDlgItemMessage(dialog, 101, EM_GETSEL, 0, 0), MAKELRESULT(0, 4));
            desktop.key('X', true);                                  // cut "adme"
        },
        [&] {
            EXPECT_EQ(text(101), ".tx");
            desktop.key(VK_TAB);                                     // to 102, all selected
            desktop.key('V', true);                                  // paste, in upper case there
        },
        [&] {
            EXPECT_EQ(text(102), "ADME");
            type("c:\\win");
        },
        [&] {
            EXPECT_EQ(text(102), "ADMEC:\\WIN") << "typing converts to upper case";
            SetDlgItemText(dialog, 102, "mixed");
            EXPECT_EQ(text(102), "mixed") << "text set by the program stays as given";
            SendDlgItemMessage(dialog, 101, EM_LIMITTEXT, 5, 0);
            SetFocus(item(101));
            desktop.key(VK_END);
            type("abcdef");
        },
        [&] { EXPECT_EQ(text(101), ".txab") << "the limit"; },
    });
}

// The host clipboard holds UTF-8 and the fields code page 1252: both ways are converted at the
// backend, and a text that cannot convert is refused with a beep, the field and the clipboard
// as they were.
TEST_F(Controls, EditClipboardConvertsWithTheHost)
{
    std::unique_ptr<tolvar::host::backend> host = tolvar::start::make_headless_backend();
    tolvar::user::set_backend(host.get());
    struct unset {
        ~unset() { tolvar::user::set_backend(nullptr); }
    } unset_at_end;
    auto clipboard = [&] {
        std::string t;
        EXPECT_TRUE(host->get_clipboard_text(t));
        return t;
    };
    unsigned beeps = 0;
    run({
        [&] {
            host->set_clipboard_text("Café au lait\nsecond line");
            desktop.key('V', true);
        },
        [&] {
            EXPECT_EQ(text(101), "Caf\xE9 au lait") << "one line, in code page 1252";
            SendDlgItemMessage(dialog, 101, EM_SETSEL, 0, MAKELPARAM(0, 4));
            desktop.key('C', true);
        },
        [&] {
            EXPECT_EQ(clipboard(), "Café") << "copied out as UTF-8";
            host->set_clipboard_text("Tea ☕");
            beeps = tolvar::user::beep_count();
            desktop.key(VK_END);
            desktop.key(VK_INSERT, false, true);
        },
        [&] {
            EXPECT_EQ(text(101), "Caf\xE9 au lait") << "a character outside the code page refuses the paste";
            EXPECT_EQ(tolvar::user::beep_count(), beeps + 1);
            host->set_clipboard_text("Ma\xC3");   // cut short inside a character
            desktop.key('V', true);
        },
        [&] {
            EXPECT_EQ(text(101), "Caf\xE9 au lait") << "no UTF-8: refused too";
            EXPECT_EQ(tolvar::user::beep_count(), beeps + 2);
            SetDlgItemText(dialog, 101, "a\x81z");   // a byte the code page leaves undefined
            SendDlgItemMessage(dialog, 101, EM_SETSEL, 0, MAKELPARAM(0, 3));
            desktop.key('X', true);
        },
        [&] {
            EXPECT_EQ(text(101), "a\x81z") << "a cut that cannot reach the clipboard keeps the text";
            EXPECT_EQ(clipboard(), "Ma\xC3") << "the clipboard as it was";
            EXPECT_EQ(tolvar::user::beep_count(), beeps + 3);
            host->set_clipboard_text("Crème brûlée");
            SetFocus(item(102));
            desktop.key('V', true);
        },
        [&] { EXPECT_EQ(text(102), "CR\xC8ME BR\xDBL\xC9" "E") << "accented letters take upper case too"; },
    });
}

TEST_F(Controls, EditMouseSelectionAndScrolling)
{
    run({
        [&] {
            SetDlgItemText(dialog, 101, "alpha beta");
            RECT r;
            GetWindowRect(item(101), &r);
            desktop.drag(r.left + 3, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2);
        },
        [&] {
            EXPECT_EQ(SendDlgItemMessage(dialog, 101, EM_GETSEL, 0, 0), MAKELRESULT(0, 10));
            std::string longer(80, 'w');
            SetDlgItemText(dialog, 101, longer.c_str());
            desktop.key(VK_END);
            type("Z");
        },
        [&] {
            // The end stays in view: the last pixels of the field show text, not the margin.
            EXPECT_EQ(text(101).size(), 81u);
            desktop.key(VK_HOME);
            desktop.key(VK_END, false, true);
        },
        [&] {
            EXPECT_EQ(SendDlgItemMessage(dialog, 101, EM_GETSEL, 0, 0), MAKELRESULT(0, 81));
            desktop.key('C', true);
        },
        [&] {
            SetFocus(item(102));
            desktop.key(VK_INSERT, false, true);
        },
        [&] { EXPECT_EQ(text(102), std::string(80, 'W') + "Z"); },
    });
}

TEST_F(Controls, ScrollBarCodes)
{
    std::vector<int> positions;
    run({
        [&] {
            HWND bar = item(107);
            RECT r;
            GetWindowRect(bar, &r);
            int y = (r.top + r.bottom) / 2;
            tolvar::testing::click_at(r.left + 2, y);       // left arrow
            tolvar::testing::click_at(r.right - 3, y);      // right arrow
            tolvar::testing::click_at(r.right - 25, y);     // the trough right of the thumb
        },
        [&] {
            HWND bar = item(107);
            int lo = -1, hi = -1;
            GetScrollRange(bar, SB_CTL, &lo, &hi);
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, 6);
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
            notes.clear();
            RECT r;
            GetWindowRect(bar, &r);
            int y = (r.top + r.bottom) / 2;
            int thumb_x = r.left + 17 + (r.right - r.left - 51) * 2 / 6 + 8;   // the thumb at 2 of 6
            desktop.drag(thumb_x, y, r.right - 10, y, 4);
        },
        [&] {
            EXPECT_EQ(GetScrollPos(item(107), SB_CTL), 6);
            SetFocus(item(107));
            desktop.key(VK_LEFT);
        },
    });
    std::vector<int> c = codes(WM_HSCROLL);
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c.front(), SB_THUMBTRACK);
    EXPECT_EQ(c[c.size() - 4], SB_THUMBPOSITION);
    EXPECT_EQ(c[c.size() - 3], SB_ENDSCROLL);
    EXPECT_EQ(c[c.size() - 2], SB_LINELEFT);
    for (const note& n : notes) {
        if (n.msg == WM_HSCROLL) {
            EXPECT_TRUE(n.control) << "the control in lParam";
        }
    }
}

TEST_F(Controls, ScrollBarArrowsAndTrough)
{
    run({[&] {
        RECT r;
        GetWindowRect(item(107), &r);
        int y = (r.top + r.bottom) / 2;
        tolvar::testing::click_at(r.left + 2, y);
        tolvar::testing::click_at(r.right - 3, y);
        tolvar::testing::click_at(r.right - 20, y);
        tolvar::testing::click_at(r.left + 19, y);
    }});
    EXPECT_EQ(codes(WM_HSCROLL), (std::vector<int>{SB_LINELEFT, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL, SB_PAGERIGHT,
                                                   SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL}));
}

// The scroll-bar control looks like a window's bar: the thumb at either end shares its black
// line with the arrow's, and a held arrow shows pressed until the pointer leaves it.
TEST_F(Controls, ScrollBarThumbLinesAndPressedArrow)
{
    RECT r{};
    std::vector<uint32_t> up;
    auto arrow_pixels = [&] {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.left + (r.bottom - r.top); ++x)
                out.push_back(desktop.pixel(x, y));
        return out;
    };
    run({[&] {
             GetWindowRect(item(107), &r);
             int arrow = r.bottom - r.top;   // the arrow boxes are square
             int mid = (r.top + r.bottom) / 2;
             struct { int pos; int line, face; const char* what; } ends[] = {
                 {0, r.left + arrow - 1, r.left + arrow, "at the start"},
                 {6, r.right - arrow, r.right - arrow - 1, "at the end"},
             };
             for (const auto& e : ends) {
                 SetScrollPos(item(107), SB_CTL, e.pos, TRUE);
                 UpdateWindow(item(107));
                 EXPECT_EQ(desktop.pixel(e.line, mid), 0u) << e.what << ": the shared black line";
                 EXPECT_NE(desktop.pixel(e.face, mid), 0u) << e.what << ": the thumb's face next to it, no second line";
             }
             SetScrollPos(item(107), SB_CTL, 2, TRUE);
             UpdateWindow(item(107));
             up = arrow_pixels();
             desktop.press(tolvar::user::mouse_button::left, r.left + 4, mid);
         },
         [&] {
             EXPECT_NE(arrow_pixels(), up) << "held: shown pressed";
             RECT box{r.left, r.top, r.left + (r.bottom - r.top), r.bottom};
             tolvar::gdi::surface shot = desktop.screen();
             shot.pixels += static_cast<size_t>(box.top) * shot.stride + box.left;
             shot.width = box.right - box.left;
             shot.height = box.bottom - box.top;
             EXPECT_TRUE(tolvar::testing::matches_reference(shot, "controls/reference/pressed_arrow.png"));
             desktop.move(r.left + 40, r.bottom + 20);
         },
         [&] {
             EXPECT_EQ(arrow_pixels(), up) << "off the arrow: springs back";
             desktop.release(tolvar::user::mouse_button::left, r.left + 40, r.bottom + 20);
         },
         [&] { EXPECT_EQ(arrow_pixels(), up); }});
}

TEST_F(Controls, DropDownList)
{
    run({
        [&] {
            EXPECT_EQ(SendDlgItemMessage(dialog, 113, CB_GETCURSEL, 0, 0), 1);
            EXPECT_EQ(text(113), "Horizontal");
            tolvar::testing::click_control(item(113));
        },
        [&] {
            EXPECT_TRUE(SendDlgItemMessage(dialog, 113, CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(GetActiveWindow(), dialog) << "the list does not take the activation";
            RECT r;
            GetWindowRect(item(113), &r);
            // The third row of the list below the field.
            int row_h = 13;
            tolvar::testing::click_at(r.left + 20, r.bottom + 1 + row_h * 2 + row_h / 2);
        },
        [&] {
            EXPECT_FALSE(SendDlgItemMessage(dialog, 113, CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(SendDlgItemMessage(dialog, 113, CB_GETCURSEL, 0, 0), 2);
            desktop.key(VK_DOWN);                                 // the keyboard on the closed list
            desktop.key(VK_END);
        },
        [&] {
            EXPECT_EQ(SendDlgItemMessage(dialog, 113, CB_GETCURSEL, 0, 0), 9);
            desktop.key(VK_F4);
            desktop.key(VK_UP);
            desktop.key(VK_RETURN);                               // closes the list, not the dialog
        },
        [&] {
            EXPECT_FALSE(SendDlgItemMessage(dialog, 113, CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(SendDlgItemMessage(dialog, 113, CB_GETCURSEL, 0, 0), 8);
            desktop.key(VK_DOWN, false, false, true);            // Alt+Down drops it
        },
        [&] {
            EXPECT_TRUE(SendDlgItemMessage(dialog, 113, CB_GETDROPPEDSTATE, 0, 0));
            tolvar::testing::click_at(5, 5);                      // elsewhere: closed, nothing chosen
        },
        [&] {
            EXPECT_FALSE(SendDlgItemMessage(dialog, 113, CB_GETDROPPEDSTATE, 0, 0));
            char buf[32];
            EXPECT_EQ(SendDlgItemMessage(dialog, 113, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(buf)), 8);
            EXPECT_STREQ(buf, "Diamonds");
            EXPECT_EQ(SendDlgItemMessage(dialog, 113, CB_SETCURSEL, 99, 0), CB_ERR);
        },
    });
    EXPECT_EQ(codes(WM_COMMAND, 113), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE, CBN_SELCHANGE,
                                                        CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP,
                                                        CBN_DROPDOWN, CBN_CLOSEUP, CBN_KILLFOCUS}));
    for (const note& n : notes) {
        if (n.id == 113) {
            EXPECT_TRUE(n.control);
        }
    }
}

TEST_F(Controls, ColoursAskedByEachControlThatPaints)
{
    run({[&] {
        for (int id : {101, 102, 103, 104, 107, 112, 113, 200, 1, 2})
            EXPECT_NE(std::find(coloured.begin(), coloured.end(), item(id)), coloured.end()) << id;
        coloured.clear();
        type("x");
    },
         [&] { EXPECT_NE(std::find(coloured.begin(), coloured.end(), item(101)), coloured.end()) << "after a change"; }});
}

TEST_F(Controls, Look)
{
    run({[&] {
        SetDlgItemText(dialog, 101, "Notepad");
        SetDlgItemText(dialog, 102, "C:\\WINDOWS\\NOTEPAD.EXE");
        CheckDlgButton(dialog, 103, 1);
        CheckDlgButton(dialog, 104, 2);
        EnableWindow(item(105), FALSE);
    },
         [&] { EXPECT_TRUE(tolvar::testing::matches_reference(desktop.screen(), "controls/reference/every_control.png")); }});
}

// A template naming 8-point MS Sans Serif draws in its bold weight, and its base units come
// from that face: 7 by 13, so that four units across are 7 pixels and eight down 13.
TEST_F(Controls, BoldTemplateFontAndItsBaseUnits)
{
    run({[&] {
        RECT r{0, 0, 4, 8};
        MapDialogRect(dialog, &r);
        EXPECT_EQ(r.right, 7);
        EXPECT_EQ(r.bottom, 13);
        RECT client;
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, 228 * 7 / 4);
        EXPECT_EQ(client.bottom, (150 * 13 + 4) / 8);
        HFONT font = static_cast<HFONT>(SendMessage(item(101), WM_GETFONT, 0, 0));
        LOGFONT lf{};
        ASSERT_TRUE(GetObject(font, sizeof lf, &lf));
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    }});
}

} // namespace
