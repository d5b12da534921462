/* The preferences dialog: the program-wide options, the four label colours and the window
 * pattern. Colours and the pattern change live (in the dialog's preview and in the globals that
 * every window paints with) and Cancel puts them back; everything else changes, and everything
 * is written to the profile, only with OK. */
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <commdlg.h>
#include <dos.h>

#include "deskfiles/deskfiles.h"
#include "looks/looks.h"
#include "looks/preferences/preferences.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "trash/trash.h"
#include "windows/folders.h"


#define CMD_CLOSETRASH 16      /* the Trashcan's own close command */
#define DELAY_TEXTLEN  128     /* the recycle delay as typed, with its NUL */
#define DELAY_MAX      32767   /* the most days the recycler can count */

WORD HiddenToggled;

static const char *PatternNames[PATTERN_COUNT + 1] = {
    "None", "Horizontal", "Diagonal", "Scales", "Diamonds", "Beads", "Tiles", "Bricks", "Weave",
    "Crosshair", "Triangles", "Circles", "Hearts", "Zig Zag", "Pyramids", "Inset", "Wood Grain",
    "Checkers", "Pattern 1", "Pattern 2", "Bars",
};

/* What Cancel puts back, and the colour being edited. */
static COLORREF SavedText, SavedBack, SavedSelText, SavedSelBack, SavedPattern;
static short    SavedPatternNum;
static WORD     SavedDPattern;
static WORD     SelectedColor = IDC_TEXTCOLOR;
static COLORREF SwatchColor;

/* The global that a colour radio button edits. */
static COLORREF *ColorOf(WORD Id)
{
    switch (Id) {
    case IDC_BACKCOLOR:    return &TextBackClr;
    case IDC_SELTEXTCOLOR: return &SelTxtForeClr;
    case IDC_SELBACKCOLOR: return &SelTxtBackClr;
    case IDC_PATTERNCOLOR: return &PatternClr;
    default:               return &TextForeClr;
    }
}

static void ShowPatternControls(HWND hDlg, BOOL Show)
{
    ShowWindow(GetDlgItem(hDlg, IDC_PATTERNLIST), Show ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(hDlg, IDC_PREVIEW), Show ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(hDlg, IDC_PATTERNTEXT), Show ? SW_SHOW : SW_HIDE);
}

/* Recycle Every and its delay field can be used only while the Trashcan is shown. */
static void EnableRecycle(HWND hDlg, BOOL Enable)
{
    if (!Enable)
        CheckDlgButton(hDlg, IDC_RECYCLE, 0);
    EnableWindow(GetDlgItem(hDlg, IDC_RECYCLE), Enable);
    EnableWindow(GetDlgItem(hDlg, IDC_RECYCLEDAYS), Enable);
    EnableWindow(GetDlgItem(hDlg, IDC_DAYSTEXT), Enable);
}

/* The swatch of the colour being edited and the preview of the window background. */
static void PaintPreviews(HWND hDlg)
{
    HWND hSwatch = GetDlgItem(hDlg, IDC_SWATCH);
    HWND hPreview = GetDlgItem(hDlg, IDC_PREVIEW);
    RECT Client;

    /* The two frames paint themselves first, so that their erase does not wipe what is
     * drawn in them here. */
    if (hSwatch)
        UpdateWindow(hSwatch);
    if (hPreview)
        UpdateWindow(hPreview);
    if (hSwatch) {
        HDC hDC = GetDC(hSwatch);
        HBRUSH hBrush = CreateSolidBrush(SwatchColor);

        GetClientRect(hSwatch, &Client);
        FillRect(hDC, &Client, hBrush);
        DeleteObject(hBrush);
        ReleaseDC(hSwatch, hDC);
    }
    if (hPreview && IsWindowVisible(hPreview))
        SetWindowPattern(PATTERN_PAINT, hPreview, DefPatternNum);
}

/* Repaint: the dialog paints its swatch and preview again; only their places need it. */
static void Repaint(HWND hDlg)
{
    static const int Ids[] = { IDC_SWATCH, IDC_PREVIEW };
    unsigned i;

    for (i = 0; i < sizeof(Ids) / sizeof(Ids[0]); i++) {
        HWND hControl = GetDlgItem(hDlg, Ids[i]);
        RECT Place;
        POINT TopLeft, BottomRight;

        if (!hControl)
            continue;
        GetWindowRect(hControl, &Place);
        TopLeft.x = Place.left;
        TopLeft.y = Place.top;
        BottomRight.x = Place.right;
        BottomRight.y = Place.bottom;
        ScreenToClient(hDlg, &TopLeft);
        ScreenToClient(hDlg, &BottomRight);
        SetRect(&Place, TopLeft.x, TopLeft.y, BottomRight.x, BottomRight.y);
        InvalidateRect(hDlg, &Place, TRUE);
    }
}

/* DelayUsable: whether the delay text is a whole number of days the recycler can count, 0 to
 * 32767, blanks around it allowed. */
static BOOL DelayUsable(LPCSTR lpText)
{
    long Days = 0;
    int  Digits = 0;

    while (*lpText == ' ')
        lpText++;
    for (; isdigit((unsigned char)*lpText); lpText++) {
        if (++Digits > 5)
            return FALSE;
        Days = Days * 10 + (*lpText - '0');
    }
    while (*lpText == ' ')
        lpText++;
    return Digits > 0 && *lpText == '\0' && Days <= DELAY_MAX;
}

static void WriteOption(LPCSTR lpKey, WORD On)
{
    WritePrivateProfileString("options", lpKey, On ? "YES" : "NO", PROFILE);
}

static void WriteColor(LPCSTR lpKey, COLORREF Color)
{
    char Text[16];

    ultoa(Color, Text, 10);
    WritePrivateProfileString("options", lpKey, Text, PROFILE);
}

/* The folder and drive windows shown now: their handles and kinds, collected first so that
 * nothing done to one window can change the list being walked. */
#define MAX_LISTED 4096
typedef struct tagListed {
    HWND hWnd;
    WORD Type;
} Listed;

static int ListWindows(Listed *lpOut, int Max)
{
    HGLOBAL hWin = hFirstWin;
    int Count = 0;

    while (hWin && Count < Max) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWin);
        HGLOBAL hNext;

        if (!lpWin)
            break;
        if (lpWin->Type == WIN_FOLDER || lpWin->Type == WIN_DISK) {
            lpOut[Count].hWnd = lpWin->hWnd;
            lpOut[Count].Type = lpWin->Type;
            Count++;
        }
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWin);
        hWin = hNext;
    }
    return Count;
}

/* After Cancel: the windows uncovered while the dialog was open painted their labels in the
 * colours being tried; they paint again in the colours put back. */
static void RepaintWindows(void)
{
    static Listed Windows[MAX_LISTED];
    int Count = ListWindows(Windows, MAX_LISTED), i;

    for (i = 0; i < Count; i++)
        if (IsWindow(Windows[i].hWnd))
            InvalidateRect(Windows[i].hWnd, NULL, TRUE);
}

static HINSTANCE DialogInstance(void)
{
    if (CurrentWindow.hWnd && IsWindow(CurrentWindow.hWnd))
        return (HINSTANCE)GetWindowWord(CurrentWindow.hWnd, GWW_HINSTANCE);
    return hInst;
}

/* Apply: takes every choice of the dialog, writes all of them to the profile and brings the
 * windows up to date. Gives FALSE, changing and writing nothing, when Recycle Every is checked
 * with a delay the recycler cannot use. */
static BOOL Apply(HWND hDlg)
{
    char Delay[DELAY_TEXTLEN], Number[16];
    WORD On;
    static Listed Windows[MAX_LISTED];
    int Count, i;

    GetDlgItemText(hDlg, IDC_RECYCLEDAYS, Delay, sizeof(Delay));
    if (IsDlgButtonChecked(hDlg, IDC_RECYCLE) && !DelayUsable(Delay)) {
        ShowMessage("Recycle Every needs a number of days from 0 to 32767.", "Error!",
                    MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(hDlg, IDC_RECYCLEDAYS));
        SendDlgItemMessage(hDlg, IDC_RECYCLEDAYS, EM_SETSEL, 0, MAKELPARAM(0, -1));
        return FALSE;
    }

    AutoSave = IsDlgButtonChecked(hDlg, IDC_AUTOSAVE) ? 1 : 0;
    WriteOption("AutoSave", AutoSave);

    ShowHidden = IsDlgButtonChecked(hDlg, IDC_SHOWHIDDEN) ? 1 : 0;
    SetReadFlags();
    WriteOption("ShowHidden", ShowHidden);

    QuickLabelsOn = IsDlgButtonChecked(hDlg, IDC_QUICKCAPTIONS) ? 1 : 0;
    WriteOption("QuickCaptions", QuickLabelsOn);

    On = IsDlgButtonChecked(hDlg, IDC_SMALLBUTTONS) ? 1 : 0;
    if (On != TinyButtons) {
        TinyButtons = On;
        UpdateQuickIcons(DialogInstance());
    }
    WriteOption("SmallButtons", TinyButtons);

    StatusBarOn = IsDlgButtonChecked(hDlg, IDC_STATUSBAR) ? 1 : 0;
    if (!StatusBarOn)
        SBMargin = 0;
    WriteOption("StatusBar", StatusBarOn);

    On = IsDlgButtonChecked(hDlg, IDC_SHOWTRASH) ? 1 : 0;
    if (On && !TrashOn) {
        TrashOn = 1;
        ShowTrash(DialogInstance());
    } else if (!On && TrashOn) {
        HWND hTrash = FindWindow("TLTrash", "Trash");

        TrashOn = 0;
        if (hTrash)
            PostMessage(hTrash, WM_COMMAND, CMD_CLOSETRASH, 0);
    }
    WriteOption("Trashcan", TrashOn);

    ARecycle = IsDlgButtonChecked(hDlg, IDC_RECYCLE) ? 1 : 0;
    WriteOption("AutoRecycle", ARecycle);

    CloseParent = IsDlgButtonChecked(hDlg, IDC_CLOSEPARENT) ? 1 : 0;
    WriteOption("CloseParent", CloseParent);

    WriteOption("DesktopPattern", UseDPattern);
    WritePrivateProfileString("options", "RecycleDelay", Delay, PROFILE);

    WriteColor("TextColor", TextForeClr);
    WriteColor("WindowColor", TextBackClr);
    WriteColor("SelTextColor", SelTxtForeClr);
    WriteColor("SelBackColor", SelTxtBackClr);
    WriteColor("PatternColor", PatternClr);
    itoa(DefPatternNum, Number, 10);
    WritePrivateProfileString("options", "Pattern", Number, PROFILE);

    Count = ListWindows(Windows, MAX_LISTED);
    for (i = 0; i < Count; i++) {
        HWND hWnd = Windows[i].hWnd;

        if (!IsWindow(hWnd))
            continue;
        SetWindowPattern(PATTERN_INSTALL, hWnd, DefPatternNum);
        if (HiddenToggled && Windows[i].Type == WIN_FOLDER)
            PostMessage(hWnd, WM_COMMAND, CMD_UPDATE, 0);
        else
            InvalidateRect(hWnd, NULL, TRUE);
        /* Also for the windows that read their directories again: their update shows no bar
         * while the option is off, but would not take away the one that is there. */
        if (!StatusBarOn)
            ShowStatusBar(hWnd, 0);
    }
    return TRUE;
}

static void InitDialog(HWND hDlg)
{
    RECT Dialog, Desktop;
    int Width, Height, i;
    char Delay[DELAY_TEXTLEN];

    GetWindowRect(hDlg, &Dialog);
    GetWindowRect(GetDesktopWindow(), &Desktop);
    Width = Dialog.right - Dialog.left;
    Height = Dialog.bottom - Dialog.top;
    MoveWindow(hDlg, Desktop.left + (Desktop.right - Desktop.left - Width) / 2,
               Desktop.top + (Desktop.bottom - Desktop.top - Height) / 2, Width, Height, FALSE);

    CheckDlgButton(hDlg, IDC_AUTOSAVE, AutoSave);
    CheckDlgButton(hDlg, IDC_SHOWHIDDEN, ShowHidden);
    CheckDlgButton(hDlg, IDC_QUICKCAPTIONS, QuickLabelsOn);
    CheckDlgButton(hDlg, IDC_SMALLBUTTONS, TinyButtons);
    CheckDlgButton(hDlg, IDC_FROMDESKTOP, UseDPattern);
    CheckDlgButton(hDlg, IDC_STATUSBAR, StatusBarOn);
    CheckDlgButton(hDlg, IDC_CLOSEPARENT, CloseParent);
    CheckDlgButton(hDlg, IDC_SHOWTRASH, TrashOn);
    CheckDlgButton(hDlg, IDC_RECYCLE, TrashOn ? ARecycle : 0);
    if (UseDPattern)
        ShowPatternControls(hDlg, FALSE);
    if (!TrashOn)
        EnableRecycle(hDlg, FALSE);

    GetPrivateProfileString("options", "RecycleDelay", "7", Delay, sizeof(Delay), PROFILE);
    SetDlgItemText(hDlg, IDC_RECYCLEDAYS, Delay);

    for (i = 0; i <= PATTERN_COUNT; i++)
        SendDlgItemMessage(hDlg, IDC_PATTERNLIST, CB_ADDSTRING, 0, (LPARAM)PatternNames[i]);
    SendDlgItemMessage(hDlg, IDC_PATTERNLIST, CB_SETCURSEL, (WPARAM)DefPatternNum, 0);

    SavedText = TextForeClr;
    SavedBack = TextBackClr;
    SavedSelText = SelTxtForeClr;
    SavedSelBack = SelTxtBackClr;
    SavedPattern = PatternClr;
    SavedPatternNum = DefPatternNum;
    SavedDPattern = UseDPattern;
    CheckRadioButton(hDlg, IDC_TEXTCOLOR, IDC_PATTERNCOLOR, IDC_TEXTCOLOR);
    SelectedColor = IDC_TEXTCOLOR;
    SwatchColor = TextForeClr;

    InvalidateRect(hDlg, NULL, TRUE);
    SetFocus(GetDlgItem(hDlg, IDC_AUTOSAVE));
}

/* The colour chooser for the colour being edited, starting from the swatch's colour. */
static void ChangeColor(HWND hDlg)
{
    COLORREF Custom[16];
    CHOOSECOLOR Choose;
    int i;

    for (i = 0; i < 16; i++)
        Custom[i] = RGB(255, 255, 255);
    memset(&Choose, 0, sizeof(Choose));
    Choose.lStructSize = sizeof(Choose);
    Choose.hwndOwner = hDlg;
    Choose.rgbResult = SwatchColor;
    Choose.lpCustColors = Custom;
    Choose.Flags = CC_RGBINIT;
    if (!ChooseColor(&Choose))
        return;
    *ColorOf(SelectedColor) = Choose.rgbResult;
    SwatchColor = Choose.rgbResult;
    Repaint(hDlg);
}

/* TLOPSPROC: the dialog procedure of "TolvarOptions_Dlg". */
BOOL CALLBACK TLOPSPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    WORD Id, Code;

    switch (Message) {
    case WM_INITDIALOG:
        InitDialog(hDlg);
        return 0;
    case WM_PAINT: {
        /* The dialog's own painting first: its erase covers the controls' places too. */
        PAINTSTRUCT Paint;

        BeginPaint(hDlg, &Paint);
        EndPaint(hDlg, &Paint);
        PaintPreviews(hDlg);
        return 1;
    }
    case WM_COMMAND:
        break;
    default:
        return 0;
    }

    Id = GET_WM_COMMAND_ID(wParam, lParam);
    Code = GET_WM_COMMAND_CMD(wParam, lParam);
    if (Id >= IDC_TEXTCOLOR && Id <= IDC_PATTERNCOLOR) {
        SelectedColor = Id;
        SwatchColor = *ColorOf(Id);
        Repaint(hDlg);
        return 0;
    }
    if (Id == IDC_FROMDESKTOP) {
        UseDPattern = UseDPattern ? 0 : 1;
        ShowPatternControls(hDlg, !UseDPattern);
        Repaint(hDlg);
    }
    if (Id == IDC_SHOWTRASH)
        EnableRecycle(hDlg, IsDlgButtonChecked(hDlg, IDC_SHOWTRASH) != 0);
    if (Id == IDC_RECYCLE)
        SetFocus(GetDlgItem(hDlg, IDC_RECYCLEDAYS));
    if (Id == IDC_PATTERNLIST && Code == CBN_SELCHANGE) {
        LRESULT Chosen = SendDlgItemMessage(hDlg, IDC_PATTERNLIST, CB_GETCURSEL, 0, 0);

        if (Chosen >= 0)
            DefPatternNum = (short)Chosen;
        Repaint(hDlg);
        return 0;
    }

    switch (Id) {
    case IDC_SHOWHIDDEN:
        HiddenToggled = 1;
        return 0;
    case IDC_CHANGECOLOR:
        ChangeColor(hDlg);
        return 0;
    case IDOK:
        if (Apply(hDlg))
            EndDialog(hDlg, 0);
        return 1;
    case IDCANCEL: {
        BOOL Changed = TextForeClr != SavedText || TextBackClr != SavedBack
                       || SelTxtForeClr != SavedSelText || SelTxtBackClr != SavedSelBack
                       || PatternClr != SavedPattern || DefPatternNum != SavedPatternNum
                       || UseDPattern != SavedDPattern;
        TextForeClr = SavedText;
        TextBackClr = SavedBack;
        SelTxtForeClr = SavedSelText;
        SelTxtBackClr = SavedSelBack;
        PatternClr = SavedPattern;
        DefPatternNum = SavedPatternNum;
        UseDPattern = SavedDPattern;
        EndDialog(hDlg, 0);
        if (Changed)
            RepaintWindows();
        return 1;
    }
    }
    return 0;
}

/* ShowPreferences: the dialog, owned by hWnd, whose record becomes CurrentWindow first. */
int ShowPreferences(HWND hWnd)
{
    HINSTANCE hInstance;
    FARPROC lpProc;
    int Result;

    GetWindowInfo(hWnd, &CurrentWindow);
    hInstance = DialogInstance();
    lpProc = MakeProcInstance((FARPROC)TLOPSPROC, hInstance);
    Result = DialogBox(hInstance, "TolvarOptions_Dlg", hWnd, lpProc);
    FreeProcInstance(lpProc);
    if (Result == -1) {
        ShowMessage("Could not create dialog!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    return 0;
}
