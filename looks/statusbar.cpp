/* The status bar of the active folder window: free space and the folder's totals with nothing
 * selected, size, date and time of one selected item, the total of several. There is at most
 * one; it moves to whichever folder window asks for it.
 *
 * Every total is 64 bits wide (each size is at most 2 GiB - 1, so two of them overflow 32 bits)
 * and every text is written with its bounds. The bar's handle is cleared by its own procedure
 * when its window is destroyed, whatever destroys it, so a stale handle is never used. */
#include <stdio.h>
#include <string.h>

#include <dos.h>
#include <dos_host_name.h>

#include "looks/looks.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

/* The largest size a DOS search gives: a larger file is asked for its whole size. */
#define DOS_SIZE_MAX 0x7FFFFFFFL

HWND      hStatusBar;
WNDPROCFN OldSBProc;
char      StatusBarText[STATUSBAR_TEXTLEN];

/* DateText: month/day/year; years before 2000 with two digits (94), later ones with four. */
void DateText(WORD Date, LPSTR lpText)
{
    int Day = Date & 0x1F, Month = (Date >> 5) & 0x0F, Year = ((Date >> 9) & 0x7F) + 80;

    snprintf(lpText, GFI_TEXTLEN, "%d/%d/%d", Month, Day, Year < 100 ? Year : 1900 + Year);
}

/* TimeText: hour:minutes:seconds and AM or PM. Hours 12 to 23 are PM (12 stays 12), hours 0 to
 * 11 AM as they are (0:30:00 AM). Seconds are even: DOS keeps two-second steps. */
void TimeText(WORD Time, LPSTR lpText)
{
    int Seconds = (Time & 0x1F) * 2, Minutes = (Time >> 5) & 0x3F, Hours = (Time >> 11) & 0x1F;

    snprintf(lpText, GFI_TEXTLEN, "%d:%02d:%02d %s", Hours > 12 ? Hours - 12 : Hours, Minutes,
             Seconds, Hours >= 12 ? "PM" : "AM");
}

int GetFileInfo(LPCSTR lpPath, LPSTR lpSizeText, LONG FAR *lpSize, LPSTR lpDateText,
                LPSTR lpTimeText)
{
    struct ffblk Found;

    if (strstr(lpPath, "..")) {
        if (lpSizeText)
            strcpy(lpSizeText, "0");
        if (lpSize)
            *lpSize = 0;
        if (lpDateText)
            strcpy(lpDateText, "--");
        if (lpTimeText)
            strcpy(lpTimeText, "--");
        return 0;
    }
    if (findfirst(lpPath, &Found, READFLAGS) != 0)
        return -1;
    if (lpSize)
        *lpSize = Found.ff_fsize;
    if (lpSizeText) {
        unsigned long long Bytes = (unsigned long long)(Found.ff_fsize < 0 ? 0 : Found.ff_fsize);
        /* The DOS size stops at 2 GiB - 1; the text shows what the file really holds. */
        if (Found.ff_fsize == DOS_SIZE_MAX && dos_file_size(lpPath, &Bytes) != 0)
            Bytes = (unsigned long long)Found.ff_fsize;
        snprintf(lpSizeText, GFI_TEXTLEN, "%llu", Bytes);
    }
    if (lpDateText)
        DateText(Found.ff_fdate, lpDateText);
    if (lpTimeText)
        TimeText(Found.ff_ftime, lpTimeText);
    return 0;
}

int GetFileBytes(LPCSTR lpPath, unsigned long long FAR *lpBytes)
{
    LONG Size = 0;

    if (GetFileInfo(lpPath, NULL, &Size, NULL, NULL) != 0)
        return -1;
    *lpBytes = Size > 0 ? (unsigned long long)Size : 0;
    if (Size == DOS_SIZE_MAX && dos_file_size(lpPath, lpBytes) != 0)
        *lpBytes = (unsigned long long)Size;
    return 0;
}

/* The full path of icon record lpIcon: its Path and Name, or Path alone for a drive. */
static void FullPath(LPIconRecord lpIcon, LPSTR lpPath, size_t Size)
{
    if (strcmp(lpIcon->Path, lpIcon->Name) == 0)
        snprintf(lpPath, Size, "%s", lpIcon->Path);
    else
        snprintf(lpPath, Size, "%s%s", lpIcon->Path, lpIcon->Name);
}

/* Nothing selected: free space of the window's drive and the folder's totals. */
static void FolderText(LPWindowMem lpWin)
{
    unsigned long long Bytes = 0;
    unsigned long Files = 0, Dirs = 0;
    HGLOBAL hIcon = lpWin->hFirstIcon;
    char Drive = lpWin->Path[0];
    struct dfree Free;
    int Length;

    while (hIcon) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;

        if (!lpIcon)
            break;
        if (lpIcon->Kind == KIND_CONTAINER) {
            Dirs++;
        } else {
            unsigned long long Whole = (unsigned long long)(lpIcon->Size > 0 ? lpIcon->Size : 0);
            char Path[260];

            Files++;
            if (lpIcon->Size == DOS_SIZE_MAX) {
                FullPath(lpIcon, Path, sizeof(Path));
                if (GetFileBytes(Path, &Whole) != 0)
                    Whole = DOS_SIZE_MAX;
            }
            Bytes += Whole;
        }
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hIcon);
        hIcon = hNext;
    }

    if (Drive >= 'a' && Drive <= 'z')
        Drive = (char)(Drive - 'a' + 'A');
    /* The shown folder's own file system: a drive's tree can hold mounts of other disks. */
    if (lpWin->Type == WIN_FOLDER && lpWin->Path[0] && lpWin->Path[1] == ':') {
        char Shown[132];
        strncpy(Shown, lpWin->Path, 127);
        Shown[127] = '\0';
        if (!Shown[2])
            strcat(Shown, "\\");
        dos_getdfree_path(Shown, &Free);
    } else {
        getdfree((unsigned char)(Drive >= 'A' && Drive <= 'Z' ? Drive - 'A' + 1 : 0), &Free);
    }
    if (Free.df_sclus == 0xFFFF)
        Length = snprintf(StatusBarText, sizeof(StatusBarText), "%c: drive not ready - ", Drive);
    else
        Length = snprintf(StatusBarText, sizeof(StatusBarText), "%c: %lluKB free - ", Drive,
                          (unsigned long long)Free.df_avail * Free.df_sclus * Free.df_bsec / 1024);
    if (Length > 0 && (size_t)Length < sizeof(StatusBarText))
        snprintf(StatusBarText + Length, sizeof(StatusBarText) - (size_t)Length,
                 "%llu bytes in %lu files and %lu dirs", Bytes, Files, Dirs);
}

/* The host name of the one selected item, after the text, when it is not the item's 8.3 name (its
 * alias for a name code page 1252 cannot show); cut at its end with "..." so that the whole text
 * fits the bar. */
static void AddHostName(LPCSTR lpPath, LPCSTR lpName, int Width)
{
    char   Host[256];
    char   Shown[STATUSBAR_TEXTLEN];
    size_t Keep;
    HDC    hDC;
    HFONT  hOldFont;

    int Known = dos_host_name(lpPath, Host, sizeof(Host));

    /* 1: a host name the code page cannot show, which stands as its alias. */
    if (Known < 0 || (Known == 0 && strcmp(Host, lpName) == 0))
        return;
    hDC = GetDC(hStatusBar);
    if (!hDC)
        return;
    hOldFont = (HFONT)SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    for (Keep = strlen(Host);; Keep--) {
        BOOL Cut = Keep < strlen(Host);
        int  Length = snprintf(Shown, sizeof(Shown), "%s  %.*s%s", StatusBarText, (int)Keep, Host,
                               Cut ? "..." : "");
        if (Length > 0 && (size_t)Length < sizeof(Shown)
            && (int)LOWORD(GetTextExtent(hDC, Shown, Length)) <= Width) {
            strcpy(StatusBarText, Shown);
            break;
        }
        if (Keep == 0)
            break;
    }
    StatusBarText[sizeof(StatusBarText) - 1] = 0;
    SelectObject(hDC, hOldFont);
    ReleaseDC(hStatusBar, hDC);
}

/* One item selected: its size, date and time; placeholders when it is gone from the disk. */
static void ItemText(LPWindowMem lpWin, int Width)
{
    char Size[GFI_TEXTLEN] = "0", Date[GFI_TEXTLEN] = "--", Time[GFI_TEXTLEN] = "--";
    char Path[260];
    char Name[13];
    LPSelEntry lpSel = (LPSelEntry)GlobalLock(lpWin->hFirstSel);
    HGLOBAL hIcon = 0;
    LPIconRecord lpIcon;

    if (lpSel) {
        hIcon = GetIconHandle(lpWin, lpSel->IconIndex);
        GlobalUnlock(lpWin->hFirstSel);
    }
    Path[0] = Name[0] = 0;
    if (hIcon && (lpIcon = (LPIconRecord)GlobalLock(hIcon)) != NULL) {
        FullPath(lpIcon, Path, sizeof(Path));
        memcpy(Name, lpIcon->Name, sizeof(Name));
        Name[sizeof(Name) - 1] = 0;
        GlobalUnlock(hIcon);
    }
    if (Path[0] && GetFileInfo(Path, Size, NULL, Date, Time) != 0) {
        strcpy(Size, "0");
        strcpy(Date, "--");
        strcpy(Time, "--");
    }
    snprintf(StatusBarText, sizeof(StatusBarText), "Size: %s  Date: %s  Time: %s", Size, Date, Time);
    if (Path[0] && !strstr(Path, ".."))
        AddHostName(Path, Name, Width);
}

/* Several items selected: the sum of their sizes. */
static void SelectionText(LPWindowMem lpWin, LONG Count)
{
    unsigned long long Bytes = 0;
    HGLOBAL hSel = lpWin->hFirstSel;

    while (hSel) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hIcon, hNext;
        LPIconRecord lpIcon;
        char Path[260];
        unsigned long long Size = 0;

        if (!lpSel)
            break;
        hIcon = GetIconHandle(lpWin, lpSel->IconIndex);
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        if (hIcon && (lpIcon = (LPIconRecord)GlobalLock(hIcon)) != NULL) {
            FullPath(lpIcon, Path, sizeof(Path));
            GlobalUnlock(hIcon);
            if (GetFileBytes(Path, &Size) == 0)
                Bytes += Size;
        }
        hSel = hNext;
    }
    snprintf(StatusBarText, sizeof(StatusBarText), "%llu bytes in %ld files", Bytes, (long)Count);
}

static void DestroyStatusBar(void)
{
    HWND hOld = hStatusBar;

    /* Cleared first, so that the bar's own procedure leaves SBMargin alone. */
    hStatusBar = 0;
    if (hOld && IsWindow(hOld))
        DestroyWindow(hOld);
}

/* StatusBarHeight: a scroll bar thumb's height, or more where the text's font needs it: the text
 * keeps its whole cell (descenders included) inside the 3-pixel inset above and below. */
static int StatusBarHeight(void)
{
    HDC        hDC = GetDC(0);
    HFONT      hOldFont;
    TEXTMETRIC Metrics;
    int        Height = GetSystemMetrics(SM_CYVTHUMB);

    if (!hDC)
        return Height;
    hOldFont = (HFONT)SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    if (GetTextMetrics(hDC, &Metrics) && Metrics.tmHeight + 6 > Height)
        Height = Metrics.tmHeight + 6;
    SelectObject(hDC, hOldFont);
    ReleaseDC(0, hDC);
    return Height;
}

int ShowStatusBar(LPWindowMem lpWin, WORD Show)
{
    int  Height = StatusBarHeight();
    RECT Client;
    LONG Count;

    if (!lpWin || !IsWindow(lpWin->hWnd))
        return -1;
    if (!Show) {
        if (hStatusBar) {
            DestroyStatusBar();
            SBMargin = 0;
            InvalidateRect(lpWin->hWnd, NULL, TRUE);
        }
        return 0;
    }
    if (lpWin->Type != WIN_FOLDER || lpWin->IconCount < 1 || !lpWin->hFirstIcon || !StatusBarOn)
        return 0;
    /* A minimised window shows its icon only; its bar comes back when it is restored. */
    if (IsIconic(lpWin->hWnd))
        return 0;

    if (hStatusBar) {
        DestroyStatusBar();
    } else {
        SBMargin = Height;
        InvalidateRect(lpWin->hWnd, NULL, TRUE);
    }
    SBMargin = Height;

    GetClientRect(lpWin->hWnd, &Client);
    hStatusBar = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "BUTTON", "", WS_CHILD, -1,
                                Client.bottom - Height + 1, Client.right + 2, Height, lpWin->hWnd,
                                (HMENU)0, hInst, NULL);
    if (!hStatusBar) {
        SBMargin = 0;
        return 0;
    }
    OldSBProc = (WNDPROCFN)SetWindowLong(hStatusBar, GWL_WNDPROC, (LPARAM)SBPROC);

    Count = SelIconCount(lpWin);
    if (Count == 0)
        FolderText(lpWin);
    else if (Count == 1)
        ItemText(lpWin, Client.right + 2 - 3);
    else
        SelectionText(lpWin, Count);

    ShowWindow(hStatusBar, SW_SHOWNA);
    UpdateWindow(hStatusBar);
    return 0;
}

int ShowStatusBar(HWND hWnd, WORD Show)
{
    LPWindowMem lpWin = LockWindow(hWnd);
    int Result;

    if (!lpWin)
        return -1;
    Result = ShowStatusBar(lpWin, Show);
    UnlockWindow(hWnd);
    return Result;
}

/* SBPROC: the button's own procedure with the presses swallowed (the bar cannot be pushed) and
 * the text drawn over its face after each paint. */
LRESULT CALLBACK SBPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    LRESULT Result;

    if (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK)
        return 0;
    if (Message == WM_DESTROY && hWnd == hStatusBar) {
        /* Destroyed with its folder window, or by anyone else: nothing names it any more. */
        hStatusBar = 0;
        SBMargin = 0;
    }
    Result = CallWindowProc(OldSBProc, hWnd, Message, wParam, lParam);
    if (Message == WM_PAINT) {
        RECT  Area;
        HDC   hDC = GetDC(hWnd);
        HFONT hOldFont;

        if (hDC) {
            GetClientRect(hWnd, &Area);
            Area.left += 3;
            Area.top += 3;
            Area.bottom -= 3;
            hOldFont = (HFONT)SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
            SetBkMode(hDC, OPAQUE);
            SetBkColor(hDC, GetSysColor(COLOR_BTNFACE));
            SetTextColor(hDC, GetSysColor(COLOR_BTNTEXT));
            DrawText(hDC, StatusBarText, -1, &Area, DT_CENTER | DT_VCENTER);
            SelectObject(hDC, hOldFont);
            ReleaseDC(hWnd, hDC);
        }
    }
    return Result;
}
