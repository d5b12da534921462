// The dialog's controls by identifier: texts, numbers, messages and check states.
#include <cstdio>
#include <cstdlib>

#include "user/controls/controls.h"
#include "user/dialog.h"
#include "user/wm.h"

using namespace tolvar::user;

/* GetDlgItem: the child of the dialog with the identifier (compared as 16 bits, so -1 finds
 * the controls of id -1); 0 when there is none. */
HWND WINAPI GetDlgItem(HWND hwndDlg, int idControl)
{
    window* w = find(hwndDlg);
    if (!w)
        return 0;
    for (HWND h : dialog_controls(hwndDlg))
        if (window* c = find(h); c && (c->id & 0xFFFF) == (static_cast<UINT>(idControl) & 0xFFFF))
            return h;
    return 0;
}

/* SetDlgItemText: sets a control's text (WM_SETTEXT). */
void WINAPI SetDlgItemText(HWND hwndDlg, int idControl, LPCSTR lpsz)
{
    if (HWND c = GetDlgItem(hwndDlg, idControl))
        SetWindowText(c, lpsz);
}

/* GetDlgItemText: copies a control's text, at most cbMax - 1 characters and a NUL; gives the
 * number copied (0, and an empty string, when there is no such control). */
int WINAPI GetDlgItemText(HWND hwndDlg, int idControl, LPSTR lpsz, int cbMax)
{
    if (!lpsz || cbMax <= 0)
        return 0;
    lpsz[0] = '\0';
    HWND c = GetDlgItem(hwndDlg, idControl);
    return c ? GetWindowText(c, lpsz, cbMax) : 0;
}

/* SetDlgItemInt: sets a control's text to a number, signed or unsigned. */
void WINAPI SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned)
{
    char text[16];
    if (fSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(uValue));
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<WORD>(uValue)));
    SetDlgItemText(hwndDlg, idControl, text);
}

/* GetDlgItemInt: a control's text read as a 16-bit number (leading blanks allowed, a minus
 * sign when fSigned); *lpfTranslated tells whether the whole text was a number in range. */
UINT WINAPI GetDlgItemInt(HWND hwndDlg, int idControl, BOOL* lpfTranslated, BOOL fSigned)
{
    char text[64];
    if (lpfTranslated)
        *lpfTranslated = FALSE;
    if (!GetDlgItemText(hwndDlg, idControl, text, sizeof text))
        return 0;
    char* p = text;
    while (*p == ' ')
        ++p;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    while (end && *end == ' ')
        ++end;
    if (!end || end == p || *end || (!fSigned && (*p == '-' || v > 65535)) || (fSigned && (v < -32768 || v > 32767)))
        return 0;
    if (lpfTranslated)
        *lpfTranslated = TRUE;
    return static_cast<UINT>(fSigned ? static_cast<int>(v) : static_cast<int>(v)) & 0xFFFF;
}

/* SendDlgItemMessage: SendMessage to the control with the identifier; 0 when there is none. */
LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, int idControl, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(hwndDlg, idControl);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

/* CheckDlgButton: sets a button's state (0 clear, 1 checked, 2 undetermined). */
void WINAPI CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck)
{
    SendDlgItemMessage(hwndDlg, idButton, BM_SETCHECK, uCheck, 0);
}

/* IsDlgButtonChecked: a button's state (0, 1 or 2); 0 when there is no such button. */
UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, int idButton)
{
    return static_cast<UINT>(SendDlgItemMessage(hwndDlg, idButton, BM_GETCHECK, 0, 0));
}

/* CheckRadioButton: checks idCheckButton and clears every other button with an identifier
 * from idFirstButton to idLastButton. */
void WINAPI CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton, int idCheckButton)
{
    for (HWND h : dialog_controls(hwndDlg)) {
        int id = static_cast<int16_t>(GetDlgCtrlID(h) & 0xFFFF);
        if (id >= idFirstButton && id <= idLastButton)
            SendMessage(h, BM_SETCHECK, id == idCheckButton ? 1 : 0, 0);
    }
}
