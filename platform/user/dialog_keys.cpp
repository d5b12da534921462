// The dialog manager's keys, seen before the focused control gets them: Tab and Shift+Tab
// through the tab stops, the arrows within a group, Enter for the default button, Escape
// for IDCANCEL, and the underlined letters (with Alt, or alone where the focused control
// takes no characters).
#include <algorithm>
#include <cctype>

#include "user/controls/controls.h"
#include "user/dialog.h"
#include "user/mnemonic.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

bool usable(HWND h)
{
    DWORD st = controls::style_of(h);
    return (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

std::string class_name(HWND h)
{
    char cls[32] = {};
    GetClassName(h, cls, sizeof cls);
    for (char& c : cls)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return cls;
}

// Which control an underlined letter names: the first after the focus (going round) whose
// text underlines it. A label or a group box hands on to the next control that can take it.
HWND mnemonic_target(HWND dlg, int letter)
{
    std::vector<HWND> all = dialog_controls(dlg);
    if (all.empty())
        return 0;
    HWND focus = GetFocus();
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == focus || IsChild(all[i], focus))
            start = i + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        size_t i = (start + k) % all.size();
        HWND c = all[i];
        if (!usable(c))
            continue;
        std::string cls = class_name(c);
        DWORD st = controls::style_of(c);
        bool label = cls == "STATIC" && (st & 0x0F) <= SS_RIGHT && !(st & SS_NOPREFIX);
        bool group = cls == "BUTTON" && (st & 0x0F) == BS_GROUPBOX;
        if (!label && cls != "BUTTON")
            continue;
        if (mnemonic_of(controls::text_of(c)) != letter)
            continue;
        if (!label && !group)
            return c;
        for (size_t j = 1; j < all.size(); ++j) {
            HWND next = all[(i + j) % all.size()];
            std::string ncls = class_name(next);
            if (usable(next) && ncls != "STATIC" && !(ncls == "BUTTON" && (controls::style_of(next) & 0x0F) == BS_GROUPBOX))
                return next;
        }
    }
    return 0;
}

void focus_control(HWND c)
{
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(c, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(c);
}

bool act_on_mnemonic(HWND dlg, int letter)
{
    HWND c = mnemonic_target(dlg, letter);
    if (!c)
        return false;
    UINT code = static_cast<UINT>(SendMessage(c, WM_GETDLGCODE, 0, 0));
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        SendMessage(c, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON) {
        SetFocus(c);
        if (IsWindow(c))
            SendMessage(c, BM_CLICK, 0, 0);
    } else {
        focus_control(c);
    }
    return true;
}

// Enter: the focused push button, else the default button, else IDOK.
void press_default(HWND dlg)
{
    HWND focus = GetFocus();
    if (focus && IsChild(dlg, focus) &&
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessage(dlg, WM_COMMAND, MAKELONG(GetDlgCtrlID(focus), BN_CLICKED), static_cast<LPARAM>(focus));
        return;
    }
    LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dlg, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), static_cast<LPARAM>(button));
}

} // namespace

} // namespace tolvar::user

using namespace tolvar::user;

/* GetNextDlgTabItem: the next (or previous) visible, enabled control with WS_TABSTOP after
 * hwndCtrl in the dialog's order, going round; hwndCtrl itself when it is the only one. */
HWND WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious)
{
    std::vector<HWND> all = dialog_controls(hwndDlg);
    if (all.empty())
        return 0;
    if (fPrevious)
        std::reverse(all.begin(), all.end());
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == hwndCtrl || (hwndCtrl && IsChild(all[i], hwndCtrl)))
            start = i + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        HWND c = all[(start + k) % all.size()];
        if (usable(c) && (controls::style_of(c) & WS_TABSTOP))
            return c;
    }
    return hwndCtrl;
}

/* GetNextDlgGroupItem: the next (or previous) visible, enabled control of hwndCtrl's group
 * (a group starts at a control with WS_GROUP and runs to the next one), going round within it. */
HWND WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious)
{
    std::vector<HWND> all = dialog_controls(hwndDlg);
    size_t at = all.size();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == hwndCtrl || (hwndCtrl && IsChild(all[i], hwndCtrl)))
            at = i;
    if (at == all.size())
        return 0;
    size_t first = at;
    while (first > 0 && !(controls::style_of(all[first]) & WS_GROUP))
        --first;
    size_t last = at + 1;
    while (last < all.size() && !(controls::style_of(all[last]) & WS_GROUP))
        ++last;
    size_t n = last - first;
    for (size_t k = 1; k <= n; ++k) {
        size_t i = fPrevious ? first + (at - first + n - k) % n : first + (at - first + k) % n;
        if (usable(all[i]))
            return all[i];
    }
    return hwndCtrl;
}

/* IsDialogMessage: takes a message meant for the dialog or one of its controls and handles
 * the dialog manager's keys; any other message for the dialog is translated and dispatched.
 * Gives TRUE when the message was the dialog's, FALSE for another window's. */
BOOL WINAPI IsDialogMessage(HWND hwndDlg, LPMSG lpmsg)
{
    if (!lpmsg || !IsWindow(hwndDlg) || (lpmsg->hwnd != hwndDlg && !IsChild(hwndDlg, lpmsg->hwnd)))
        return FALSE;
    HWND target = lpmsg->hwnd;
    UINT code = 0;
    if (lpmsg->message == WM_KEYDOWN || lpmsg->message == WM_CHAR || lpmsg->message == WM_SYSCHAR)
        code = static_cast<UINT>(SendMessage(target, WM_GETDLGCODE, lpmsg->wParam, reinterpret_cast<LPARAM>(lpmsg)));
    bool wants_all = (code & DLGC_WANTMESSAGE) != 0;
    switch (lpmsg->message) {
    case WM_KEYDOWN:
        if (wants_all)
            break;
        switch (lpmsg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            if (HWND next = GetNextDlgTabItem(hwndDlg, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                focus_control(next);
            return TRUE;
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            bool back = lpmsg->wParam == VK_LEFT || lpmsg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(hwndDlg, GetFocus(), back);
            if (next && next != GetFocus()) {
                SetFocus(next);
                // A radio button reached by the arrows is chosen at once.
                if (IsWindow(next) && (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            press_default(hwndDlg);
            return TRUE;
        case VK_ESCAPE:
            SendMessage(hwndDlg, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                        static_cast<LPARAM>(GetDlgItem(hwndDlg, IDCANCEL)));
            return TRUE;
        default:
            break;
        }
        break;
    case WM_CHAR:
        if (wants_all || (code & DLGC_WANTCHARS))
            break;
        if (lpmsg->wParam == '\t' || lpmsg->wParam == '\r' || lpmsg->wParam == 27)
            return TRUE;
        if (act_on_mnemonic(hwndDlg, std::toupper(static_cast<int>(lpmsg->wParam & 0xFF))))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (act_on_mnemonic(hwndDlg, std::toupper(static_cast<int>(lpmsg->wParam & 0xFF))))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(lpmsg);
    DispatchMessage(lpmsg);
    return TRUE;
}
