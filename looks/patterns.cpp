/* Window backgrounds: a plain colour, one of the 20 patterns of "Patterns_BMP", or the desktop's
 * own background.
 *
 * The brush is installed as the background of the window's class, so every window of a class
 * shares it. A brush the program made is deleted when it is replaced; the desktop's brush
 * belongs to the desktop and never is. */
#include "looks/looks.h"
#include "startup/tolvar.h"

/* The brushes the program made and installed, one per class that has one; the desktop's brush
 * is never among them. */
#define OWNED_BRUSHES 8
static HBRUSH OwnedBrushes[OWNED_BRUSHES];

static BOOL OwnBrush(HBRUSH hBrush)
{
    int i;

    for (i = 0; i < OWNED_BRUSHES; i++)
        if (hBrush && OwnedBrushes[i] == hBrush)
            return TRUE;
    return FALSE;
}

static void ForgetBrush(HBRUSH hBrush)
{
    int i;

    for (i = 0; i < OWNED_BRUSHES; i++)
        if (OwnedBrushes[i] == hBrush)
            OwnedBrushes[i] = 0;
}

static void RememberBrush(HBRUSH hBrush)
{
    int i;

    for (i = 0; i < OWNED_BRUSHES; i++)
        if (!OwnedBrushes[i]) {
            OwnedBrushes[i] = hBrush;
            return;
        }
}

/* Installs a brush as the class background of a window; the brush it replaces is deleted when
 * the program made it. Owned tells whether the program made the new one. */
static void InstallBrush(HWND hWnd, HBRUSH hBrush, BOOL Owned)
{
    HBRUSH hOld = (HBRUSH)SetClassWord(hWnd, GCW_HBRBACKGROUND, (LPARAM)hBrush);

    if (hOld != hBrush && OwnBrush(hOld)) {
        ForgetBrush(hOld);
        DeleteObject(hOld);
    }
    if (Owned && !OwnBrush(hBrush))
        RememberBrush(hBrush);
    InvalidateRect(hWnd, NULL, TRUE);
}

/* SetWindowPattern: makes the background brush for pattern PatternNum (1 to 20; any other
 * number, or the desktop option, gives a plain background) and installs it as the class
 * background of hWnd (mode 2) or paints the client area with it once (mode 1). Gives 0. */
int SetWindowPattern(WORD Mode, HWND hWnd, short PatternNum)
{
    HDC hDC = GetDC(hWnd);
    RECT Client;

    GetClientRect(hWnd, &Client);
    if (PatternNum < 1 || PatternNum > PATTERN_COUNT || UseDPattern) {
        if (Mode == PATTERN_PAINT) {
            HBRUSH hBrush = CreateSolidBrush(UseDPattern ? RGB(255, 255, 255) : TextBackClr);
            FillRect(hDC, &Client, hBrush);
            DeleteObject(hBrush);
        } else if (UseDPattern) {
            InstallBrush(hWnd, (HBRUSH)GetClassWord(GetDesktopWindow(), GCW_HBRBACKGROUND), FALSE);
        } else {
            InstallBrush(hWnd, CreateSolidBrush(TextBackClr), TRUE);
        }
    } else {
        HINSTANCE hInstance = (HINSTANCE)GetWindowWord(hWnd, GWW_HINSTANCE);
        HBITMAP hPatterns = LoadBitmap(hInstance, "Patterns_BMP");
        HDC hStripDC = CreateCompatibleDC(hDC);
        HDC hTileDC = CreateCompatibleDC(hDC);
        HBITMAP hTile = CreateCompatibleBitmap(hDC, 8, 8);
        HBITMAP hOldStrip = (HBITMAP)SelectObject(hStripDC, hPatterns);
        HBITMAP hOldTile = (HBITMAP)SelectObject(hTileDC, hTile);
        HBRUSH hBrush;

        /* A 0 bit of the strip becomes the pattern colour, a 1 bit the window colour. */
        SetTextColor(hTileDC, PatternClr);
        SetBkColor(hTileDC, TextBackClr);
        BitBlt(hTileDC, 0, 0, 8, 8, hStripDC, 8 * (PatternNum - 1), 0, SRCCOPY);
        SelectObject(hTileDC, hOldTile);
        hBrush = CreatePatternBrush(hTile);
        if (Mode == PATTERN_INSTALL) {
            InstallBrush(hWnd, hBrush, TRUE);
        } else {
            FillRect(hDC, &Client, hBrush);
            DeleteObject(hBrush);
        }
        SelectObject(hStripDC, hOldStrip);
        DeleteDC(hStripDC);
        DeleteDC(hTileDC);
        DeleteObject(hTile);
        DeleteObject(hPatterns);
    }
    ReleaseDC(hWnd, hDC);
    return 0;
}
