/* The keyboard in folder windows and the drive window: the arrows, Home, End and the page keys
 * move the selection over the icon grid, Enter and Backspace open, F5 reads the folder again,
 * and typed characters find an icon by the beginning of its name, its 8.3 name or its host name
 * (type-ahead); the wheel scrolls.
 *
 * A key moves the caret, the icon it acts from: the icon the last key moved to while that icon
 * is still selected in the same window, else the newest selected icon. */
#include <ctype.h>
#include <string.h>

#include <dos.h>
#include <dos_host_name.h>

#include "looks/looks.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

#define TYPE_AHEAD_MS 1000

static HWND  CaretWnd;          /* the window of the last key move */
static LONG  CaretIcon = -1;    /* the icon it moved to */
static char  Typed[64];         /* the type-ahead text so far, in lower case */
static HWND  TypedWnd;
static DWORD TypedTime;         /* the message time of its last character */

static LONG Columns(LPWindowMem lpWin)
{
    LONG Count = lpWin->Width / CELL_WIDTH;
    return Count < 1 ? 1 : Count;
}

/* The rows wholly visible, at least one. */
static LONG PageRows(LPWindowMem lpWin)
{
    LONG Height = lpWin->Height - (lpWin->Type == WIN_DISK ? 0 : SBMargin);
    LONG Rows = Height > 0 ? Height / CELL_HEIGHT : 0;
    return Rows < 1 ? 1 : Rows;
}

static LONG Caret(HWND hWnd, LPWindowMem lpWin)
{
    LPSelEntry lpSel;
    LONG Newest;

    if (CaretWnd == hWnd && CaretIcon >= 0 && CaretIcon < lpWin->IconCount
        && IconSelected(lpWin, CaretIcon))
        return CaretIcon;
    if (!lpWin->hFirstSel)
        return -1;
    lpSel = (LPSelEntry)GlobalLock(lpWin->hFirstSel);
    if (!lpSel)
        return -1;
    Newest = lpSel->IconIndex;
    GlobalUnlock(lpWin->hFirstSel);
    return Newest;
}

/* Scrolls by whole rows so that icon n's row is wholly visible; the icons are placed anew so
 * that the labels drawn before the next paint are drawn where they will be. */
static void KeepVisible(LPWindowMem lpWin, LONG IconNum)
{
    LONG Row = IconNum / Columns(lpWin) + 1, Rows = PageRows(lpWin), Pos = lpWin->ScrollPos;

    if (Row < Pos)
        Pos = Row;
    else if (Row >= Pos + Rows)
        Pos = Row - Rows + 1;
    if (Pos == lpWin->ScrollPos)
        return;
    lpWin->ScrollPos = Pos;
    UpdateScrollBar(lpWin);
    PlaceIcons(lpWin);
    InvalidateRect(lpWin->hWnd, NULL, TRUE);
}

/* Moves the caret to icon n: only it is selected, or with Extend the anchor (the oldest
 * selected icon) and every icon from it to n. */
static void MoveCaret(HWND hWnd, LPWindowMem lpWin, LONG IconNum, BOOL Extend)
{
    if (IconNum < 0 || IconNum >= lpWin->IconCount)
        return;
    KeepVisible(lpWin, IconNum);
    if (Extend && lpWin->Type == WIN_FOLDER && lpWin->hFirstSel) {
        LONG Anchor = LastSelIcon(lpWin);
        RemAllSelIcons(lpWin);
        SelectIcon(lpWin, Anchor, SEL_ADD);
        if (IconNum < Anchor)
            AddSelRange(lpWin, Anchor - 1, IconNum);
        else if (IconNum > Anchor)
            AddSelRange(lpWin, Anchor + 1, IconNum);
    } else {
        SelectIcon(lpWin, IconNum, SEL_ONLY);
    }
    CaretWnd = hWnd;
    CaretIcon = IconNum;
    ShowStatusBar(lpWin, 1);
    CurrentWindow = *lpWin;
    CurrentWindow.hWnd = hWnd;
}

/* Where a movement key takes the caret from icon n; -1 for a key that is no movement key. */
static LONG Target(LPWindowMem lpWin, UINT Key, LONG From)
{
    LONG Cols = Columns(lpWin), Last = lpWin->IconCount - 1, To = From;

    switch (Key) {
    case VK_LEFT:
        To = From > 0 ? From - 1 : 0;
        break;
    case VK_RIGHT:
        To = From < Last ? From + 1 : Last;
        break;
    case VK_UP:
        To = From >= Cols ? From - Cols : From;
        break;
    case VK_DOWN:
        if (From + Cols <= Last)
            To = From + Cols;
        else if (From / Cols < Last / Cols)
            To = Last;
        break;
    case VK_HOME:
        To = 0;
        break;
    case VK_END:
        To = Last;
        break;
    case VK_PRIOR:
        To = From - PageRows(lpWin) * Cols;
        if (To < 0)
            To = From % Cols;
        break;
    case VK_NEXT:
        To = From + PageRows(lpWin) * Cols;
        if (To > Last) {
            To = Last / Cols * Cols + From % Cols;
            if (To > Last)
                To = Last;
        }
        break;
    default:
        return -1;
    }
    return To;
}

/* The icon named "..", or -1. */
static LONG ParentEntry(LPWindowMem lpWin)
{
    HGLOBAL hIcon = lpWin->hFirstIcon;
    LONG IconNum = 0;

    while (hIcon) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;
        BOOL Parent;

        if (!lpIcon)
            return -1;
        Parent = strcmp(lpIcon->Name, "..") == 0;
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hIcon);
        if (Parent)
            return IconNum;
        hIcon = hNext;
        IconNum++;
    }
    return -1;
}

/* IconKey: a key pressed in a folder window or the drive window. TRUE when the key was used. */
BOOL IconKey(HWND hWnd, LPWindowMem lpWin, UINT Key)
{
    BOOL Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0;
    LONG From, To;

    if (lpWin->Type != WIN_FOLDER && lpWin->Type != WIN_DISK)
        return FALSE;
    switch (Key) {
    case VK_F5:
        if (lpWin->Type != WIN_FOLDER)
            return FALSE;
        PostMessage(hWnd, WM_COMMAND, CMD_UPDATE, 0);
        return TRUE;
    case VK_RETURN:
        From = Caret(hWnd, lpWin);
        if (From >= 0)
            OpenIcon(hWnd, lpWin, From, Ctrl && !Shift);
        return TRUE;
    case VK_BACK:
        if (lpWin->Type != WIN_FOLDER)
            return FALSE;
        From = ParentEntry(lpWin);
        if (From >= 0)
            OpenIcon(hWnd, lpWin, From, Ctrl && !Shift);
        return TRUE;
    }
    if (lpWin->IconCount <= 0 || Target(lpWin, Key, 0) == -1)
        return FALSE;
    From = Caret(hWnd, lpWin);
    if (From < 0 || From >= lpWin->IconCount) {
        /* With nothing selected End goes to the last icon, as Home goes to the first; every
         * other key starts at the first. */
        MoveCaret(hWnd, lpWin, Key == VK_END ? lpWin->IconCount - 1 : 0, FALSE);
        return TRUE;
    }
    To = Target(lpWin, Key, From);
    MoveCaret(hWnd, lpWin, To, Shift);
    return TRUE;
}

/* Whether icon n's name, or the host name behind it where code page 1252 can show one, begins
 * with the typed text (both in lower case). */
static BOOL NameBegins(LPWindowMem lpWin, LONG IconNum, const char *Text, size_t Length)
{
    HGLOBAL hIcon = GetIconHandle(lpWin, IconNum);
    LPIconRecord lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
    char Path[150], Host[260];
    BOOL Begins;

    if (!lpIcon)
        return FALSE;
    Begins = strncmp(lpIcon->Name, Text, Length) == 0;
    if (!Begins && strcmp(lpIcon->Name, "..") != 0 && strlen(lpIcon->Path) + strlen(lpIcon->Name) < sizeof(Path)) {
        strcpy(Path, lpIcon->Path);
        strcat(Path, lpIcon->Name);
        if (dos_host_name(Path, Host, sizeof(Host)) == 0)
            Begins = strncmp(strlwr(Host), Text, Length) == 0;
    }
    GlobalUnlock(hIcon);
    return Begins;
}

/* IconChar: a character typed in a folder window or the drive window, at message time Time.
 * TRUE when the character was used. */
BOOL IconChar(HWND hWnd, LPWindowMem lpWin, unsigned Char, DWORD Time)
{
    size_t Length;
    LONG From, Start, Step, IconNum;

    BOOL Fresh;
    char One[2];

    /* Any character a name can hold, code page 1252 letters included; a blank only within a
     * text ("Scan 12"). */
    if ((lpWin->Type != WIN_FOLDER && lpWin->Type != WIN_DISK) || Char < 0x20 || Char == 0x7F || Char > 0xFF)
        return FALSE;
    Fresh = TypedWnd != hWnd || Time - TypedTime > TYPE_AHEAD_MS || !Typed[0];
    if (Char == ' ' && Fresh)
        return FALSE;
    if (Fresh)
        Typed[0] = '\0';
    TypedWnd = hWnd;
    TypedTime = Time;
    Length = strlen(Typed);
    if (Length + 1 < sizeof(Typed)) {
        One[0] = (char)Char;
        One[1] = '\0';
        Typed[Length++] = strlwr(One)[0];
        Typed[Length] = '\0';
    }
    if (lpWin->IconCount <= 0)
        return TRUE;
    /* One character goes on to the next match; a longer text may stay where it is. With
     * nothing selected the search starts at the first icon. */
    From = Caret(hWnd, lpWin);
    if (From < 0 || From >= lpWin->IconCount)
        Start = 0;
    else
        Start = Length == 1 ? From + 1 : From;
    for (Step = 0; Step < lpWin->IconCount; Step++) {
        IconNum = (Start + Step) % lpWin->IconCount;
        if (NameBegins(lpWin, IconNum, Typed, Length)) {
            if (IconNum != From || SelIconCount(lpWin) != 1)
                MoveCaret(hWnd, lpWin, IconNum, FALSE);
            return TRUE;
        }
    }
    return TRUE;
}

/* IconWheel: the wheel turned over a folder window or the drive window by Delta (WHEEL_DELTA a
 * notch away from the user): three rows a notch, as the scroll bar's arrows move. TRUE when
 * used. */
BOOL IconWheel(LPWindowMem lpWin, int Delta)
{
    int Lines = Delta / WHEEL_DELTA * 3;
    WORD Code = Lines > 0 ? SB_LINEUP : SB_LINEDOWN;

    if (lpWin->Type != WIN_FOLDER && lpWin->Type != WIN_DISK)
        return FALSE;
    if (Lines < 0)
        Lines = -Lines;
    while (Lines-- > 0)
        Scroll(lpWin, Code, 0);
    UpdateScrollBar(lpWin);
    return TRUE;
}
