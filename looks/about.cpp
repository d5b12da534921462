/* The About box: the program's picture and version, centred on the desktop, in one of two
 * layouts chosen at start-up by the height of the System font. The picture is loaded, drawn
 * and freed on every paint; the box keeps nothing between openings. */
#include <string.h>

#include "looks/looks.h"
#include "startup/tolvar.h"

/* Where the picture goes in the box's client area, in pixels. */
#define SPLASH_X 14
#define SPLASH_Y 18

/* ChooseAboutDlg: the layout of the About box for the font selected in hDC: "AboutSF_Dlg"
 * (the larger one, as dialog units are smaller with a small font) when the font is at most 16
 * pixels high, else "About_Dlg". */
void ChooseAboutDlg(HDC hDC)
{
    TEXTMETRIC Metrics;

    memset(&Metrics, 0, sizeof(Metrics));
    GetTextMetrics(hDC, &Metrics);
    strcpy(AboutDlg, Metrics.tmHeight <= 16 ? "AboutSF_Dlg" : "About_Dlg");
}

static void DrawSplash(HWND hDlg)
{
    HINSTANCE hInstance = (HINSTANCE)GetWindowWord(hDlg, GWW_HINSTANCE);
    HBITMAP hSplash = LoadBitmap(hInstance, "Splash_BMP");
    HDC hDC, hMemDC;
    HBITMAP hOld;
    BITMAP Info;

    if (!hSplash)
        return;
    hDC = GetDC(hDlg);
    hMemDC = CreateCompatibleDC(hDC);
    GetObject(hSplash, sizeof(Info), &Info);
    hOld = (HBITMAP)SelectObject(hMemDC, hSplash);
    BitBlt(hDC, SPLASH_X, SPLASH_Y, Info.bmWidth, Info.bmHeight, hMemDC, 0, 0, SRCCOPY);
    SelectObject(hMemDC, hOld);
    DeleteDC(hMemDC);
    ReleaseDC(hDlg, hDC);
    DeleteObject(hSplash);
}

/* ABOUTPROC: the About box's dialog procedure. Only OK (or Enter) ends it; Escape's command 2
 * is ignored. */
BOOL CALLBACK ABOUTPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    RECT Dialog, Desktop;
    short Width, Height, Left, Top;

    (void)lParam;
    GetWindowRect(hDlg, &Dialog);
    GetWindowRect(GetDesktopWindow(), &Desktop);
    Width = (short)(Dialog.right - Dialog.left);
    Height = (short)(Dialog.bottom - Dialog.top);
    Left = (short)(Desktop.left + (short)(Desktop.right - Desktop.left - Width) / 2);
    Top = (short)(Desktop.top + (short)(Desktop.bottom - Desktop.top - Height) / 2);

    switch (Message) {
    case WM_INITDIALOG:
        MoveWindow(hDlg, Left, Top, Width, Height, TRUE);
        return 0;
    case WM_ERASEBKGND:
        /* The default erase wipes the picture; the posted paint draws it again after it. */
        PostMessage(hDlg, WM_PAINT, 0, 0);
        return 0;
    case WM_PAINT:
        DrawSplash(hDlg);
        return 0;
    case WM_COMMAND:
        if (GET_WM_COMMAND_ID(wParam, lParam) == IDOK) {
            EndDialog(hDlg, 0);
            return 1;
        }
        return 0;
    }
    return 0;
}

/* ShowAbout: the About box, owned by hOwner, in the layout chosen at start-up. Gives 0, or -1
 * when the dialog could not be made (after a message). */
int ShowAbout(HWND hOwner)
{
    HINSTANCE hInstance = hInst;
    FARPROC lpProc;
    int Result;

    if (hOwner && IsWindow(hOwner))
        hInstance = (HINSTANCE)GetWindowWord(hOwner, GWW_HINSTANCE);
    lpProc = MakeProcInstance((FARPROC)ABOUTPROC, hInstance);
    Result = DialogBox(hInstance, AboutDlg, hOwner, lpProc);
    FreeProcInstance(lpProc);
    if (Result == -1) {
        ShowMessage("Could not create dialog!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    return 0;
}
