/* The selection: the icons picked for the next command or drag, as a list of icon numbers from
 * hFirstSel, newest first, without duplicates; hit tests; the labels drawn in the selection or
 * the normal colours. */
#include <stdlib.h>
#include <string.h>

#include "startup/tolvar.h"
#include "windows/folders.h"

static LONG Columns(LPWindowMem lpWin)
{
    LONG Count = lpWin->Width / CELL_WIDTH;
    return Count < 1 ? 1 : Count;
}

static LONG VisibleRows(LPWindowMem lpWin)
{
    LONG Height = lpWin->Height - (lpWin->Type == WIN_DISK ? 0 : SBMargin);
    return Height > 0 ? Height / CELL_HEIGHT : 0;
}

/* Draws the label of icon n in the selection colours (Selected) or the normal ones, when the
 * icon counts as visible. */
static int DrawLabel(LPWindowMem lpWin, LONG IconNum, BOOL Selected)
{
    LONG Top = Columns(lpWin) * (lpWin->ScrollPos - 1);
    LONG Bottom = Columns(lpWin) * (lpWin->ScrollPos - 1 + VisibleRows(lpWin));
    HGLOBAL hIcon;
    LPIconRecord lpIcon;
    RECT Label;
    HDC hDC;

    if (IconNum < Top || IconNum > Bottom)
        return 0;
    hIcon = GetIconHandle(lpWin, IconNum);
    if (!hIcon)
        return 0;
    lpIcon = (LPIconRecord)GlobalLock(hIcon);
    if (!lpIcon)
        return -1;
    Label.left = lpIcon->IconX - 42;
    Label.right = lpIcon->IconX + 68;
    Label.top = lpIcon->IconY + 36;
    Label.bottom = lpIcon->IconY + 56;
    hDC = GetDC(lpWin->hWnd);
    SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(hDC, Selected ? SelTxtForeClr : TextForeClr);
    SetBkColor(hDC, Selected ? SelTxtBackClr : TextBackClr);
    SetBkMode(hDC, OPAQUE);
    DrawText(hDC, lpIcon->Name, -1, &Label, DT_CENTER);
    ReleaseDC(lpWin->hWnd, hDC);
    GlobalUnlock(hIcon);
    return 0;
}

/* GetSelectedIcon: the icon whose image column lies under a client point (x and y packed as in
 * a mouse message), or -1. The point must lie strictly inside the 32 pixels of the image across
 * and between its top edge and the lower part of its label down. */
LONG GetSelectedIcon(LPWindowMem lpWin, LPARAM Point)
{
    int x = (short)LOWORD(Point), y = (short)HIWORD(Point);
    LONG IconNum;
    HGLOBAL hIcon;
    LPIconRecord lpIcon;
    BOOL Hit;

    if (x == 0 || y == 0)
        return -1;
    IconNum = (lpWin->ScrollPos - 1 + y / CELL_HEIGHT) * Columns(lpWin) + x / CELL_WIDTH;
    if (IconNum >= lpWin->IconCount || IconNum < 0)
        return -1;
    hIcon = GetIconHandle(lpWin, IconNum);
    lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
    if (!lpIcon)
        return -1;
    Hit = lpIcon->IconX < x && x < lpIcon->IconX + 32 && lpIcon->IconY < y && y < lpIcon->IconY + 55;
    GlobalUnlock(hIcon);
    return Hit ? IconNum : -1;
}

/* IconSelected: 1 when icon n is selected, else 0. */
int IconSelected(LPWindowMem lpWin, LONG IconNum)
{
    HGLOBAL hSel = lpWin->hFirstSel;

    if (IconNum < 0)
        return 0;
    while (hSel) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext;
        BOOL Match;

        if (!lpSel)
            return 0;
        Match = lpSel->IconIndex == IconNum;
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        if (Match)
            return 1;
        hSel = hNext;
    }
    return 0;
}

/* Puts a new entry for icon n at the head of the list; the caller knows it is not there. */
static int PushSelEntry(LPWindowMem lpWin, LONG IconNum)
{
    HGLOBAL hSel = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SelEntry));
    LPSelEntry lpSel = hSel ? (LPSelEntry)GlobalLock(hSel) : NULL;

    if (!lpSel) {
        if (hSel)
            GlobalFree(hSel);
        ShowMessage("Error allocating memory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    lpSel->IconIndex = IconNum;
    lpSel->hNextSel = lpWin->hFirstSel;
    GlobalUnlock(hSel);
    lpWin->hFirstSel = hSel;
    return 0;
}

/* AddSelIcon: adds icon n to the selection as its newest entry. Gives 0 (also when it was
 * already selected), -1 when no memory. */
int AddSelIcon(LPWindowMem lpWin, LONG IconNum)
{
    if (IconSelected(lpWin, IconNum))
        return 0;
    return PushSelEntry(lpWin, IconNum);
}

/* AddSelRange: selects the icons From to To (in that order, From > To allowed) in mode 2, as a
 * run of AddSelIcon calls would, looking at the old selection once instead of once an icon. */
int AddSelRange(LPWindowMem lpWin, LONG From, LONG To)
{
    LONG Step = From <= To ? 1 : -1, Low = From <= To ? From : To, High = From <= To ? To : From;
    LONG IconNum;
    unsigned char *Taken;
    HGLOBAL hSel;

    if (Low < 0)
        Low = 0;
    if (High < Low)
        return 0;
    Taken = (unsigned char *)calloc((size_t)(High - Low) / 8 + 1, 1);
    if (!Taken) {
        for (IconNum = From; IconNum != To + Step; IconNum += Step)
            if (SelectIcon(lpWin, IconNum, SEL_ADD) == -1)
                return -1;
        return 0;
    }
    for (hSel = lpWin->hFirstSel; hSel;) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext;

        if (!lpSel)
            break;
        if (lpSel->IconIndex >= Low && lpSel->IconIndex <= High)
            Taken[(lpSel->IconIndex - Low) / 8] |= (unsigned char)(1 << ((lpSel->IconIndex - Low) % 8));
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        hSel = hNext;
    }
    for (IconNum = From; IconNum != To + Step; IconNum += Step) {
        if (IconNum < 0 || (Taken[(IconNum - Low) / 8] & (1 << ((IconNum - Low) % 8))))
            continue;
        if (PushSelEntry(lpWin, IconNum) == -1) {
            free(Taken);
            return -1;
        }
        DrawLabel(lpWin, IconNum, TRUE);
    }
    free(Taken);
    return 0;
}

/* RemoveSelIcon: takes icon n out of the selection. Gives 0, or -1 when it was not selected. */
int RemoveSelIcon(LPWindowMem lpWin, LONG IconNum)
{
    HGLOBAL hSel = lpWin->hFirstSel, hPrev = 0;

    while (hSel) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext;
        BOOL Match;

        if (!lpSel)
            return -1;
        Match = lpSel->IconIndex == IconNum;
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        if (Match) {
            if (hPrev) {
                LPSelEntry lpPrev = (LPSelEntry)GlobalLock(hPrev);
                if (!lpPrev)
                    return -1;
                lpPrev->hNextSel = hNext;
                GlobalUnlock(hPrev);
            } else {
                lpWin->hFirstSel = hNext;
            }
            GlobalFree(hSel);
            return 0;
        }
        hPrev = hSel;
        hSel = hNext;
    }
    return -1;
}

/* RemAllSelIcons: clears the selection, drawing the labels back in the normal colours. Gives
 * 0, or -1 when an entry cannot be locked. */
int RemAllSelIcons(LPWindowMem lpWin)
{
    if (lpWin->IconCount == 0 || !lpWin->hFirstIcon)
        return 0;
    while (lpWin->hFirstSel) {
        HGLOBAL hSel = lpWin->hFirstSel;
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        LONG IconNum;

        if (!lpSel)
            return -1;
        IconNum = lpSel->IconIndex;
        lpWin->hFirstSel = lpSel->hNextSel;
        GlobalUnlock(hSel);
        GlobalFree(hSel);
        if (IconNum < lpWin->IconCount)
            DrawLabel(lpWin, IconNum, FALSE);
    }
    return 0;
}

/* SelectIcon: mode 1 selects only icon n, mode 2 adds it, mode 3 (or n = -1) draws every
 * selected label again. Gives 0, or -1 when a block cannot be locked. */
int SelectIcon(LPWindowMem lpWin, LONG IconNum, WORD Mode)
{
    if (lpWin->IconCount == 0)
        return 0;
    if (Mode == SEL_REDRAW || IconNum == -1) {
        HGLOBAL hSel = lpWin->hFirstSel;
        while (hSel) {
            LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
            HGLOBAL hNext;
            LONG Selected;

            if (!lpSel)
                return -1;
            Selected = lpSel->IconIndex;
            hNext = lpSel->hNextSel;
            GlobalUnlock(hSel);
            if (DrawLabel(lpWin, Selected, TRUE) == -1)
                return -1;
            hSel = hNext;
        }
        return 0;
    }
    if (Mode == SEL_ONLY && RemAllSelIcons(lpWin) == -1)
        return -1;
    if (AddSelIcon(lpWin, IconNum) == -1)
        return -1;
    return DrawLabel(lpWin, IconNum, TRUE);
}

/* DeselectIcon: takes icon n out of the selection and draws its label normally. Gives 0, or
 * -1 when nothing is selected or n is negative. */
int DeselectIcon(LPWindowMem lpWin, LONG IconNum)
{
    if (!lpWin->hFirstSel || IconNum < 0)
        return -1;
    RemoveSelIcon(lpWin, IconNum);
    DrawLabel(lpWin, IconNum, FALSE);
    return 0;
}

/* SelIconCount: the number of selected icons, or -1 when an entry cannot be locked. */
LONG SelIconCount(LPWindowMem lpWin)
{
    HGLOBAL hSel = lpWin->hFirstSel;
    LONG Count = 0;

    while (hSel) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext;

        if (!lpSel)
            return -1;
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        hSel = hNext;
        Count++;
    }
    return Count;
}

/* LastSelIcon: the oldest selected icon; 0 when nothing is selected (a valid icon number too,
 * so callers look at the count first); -1 when an entry cannot be locked. */
LONG LastSelIcon(LPWindowMem lpWin)
{
    HGLOBAL hSel = lpWin->hFirstSel;
    LONG Oldest = 0;

    while (hSel) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext;

        if (!lpSel)
            return -1;
        Oldest = lpSel->IconIndex;
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        hSel = hNext;
    }
    return Oldest;
}

/* GetIconType: the Kind of icon n, or -1 for a negative number or a record that cannot be
 * locked. */
int GetIconType(LPWindowMem lpWin, LONG IconNum)
{
    HGLOBAL hIcon;
    LPIconRecord lpIcon;
    int Kind;

    if (IconNum < 0)
        return -1;
    hIcon = GetIconHandle(lpWin, IconNum);
    lpIcon = (LPIconRecord)GlobalLock(hIcon);
    if (!lpIcon) {
        ShowMessage("Error locking icon memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    Kind = lpIcon->Kind;
    GlobalUnlock(hIcon);
    return Kind;
}
