/* Icon records: the per-window list of IconRecords, freeing it, and reaching icon number n.
 *
 * Icons are addressed by their 0-based place along the list from hFirstIcon. Painting, hit
 * tests and the selection ask for icons near the last one asked for, so the place of the last
 * icon reached is kept and the next walk starts from whichever of it, the head or that place is
 * nearest. Whatever links or unlinks records calls IconListChanged, which forgets that place;
 * sorting exchanges the records' data and keeps the links. */
#include "startup/tolvar.h"
#include "windows/folders.h"

static DWORD   ListStamp = 1;   /* raised by every change of any icon list */
static DWORD   WalkStamp;       /* the stamp of the last walk */
static HGLOBAL WalkFirst;       /* the list head of the last walk */
static LONG    WalkIndex;       /* the place reached by the last walk */
static HGLOBAL WalkIcon;        /* the record at that place */

/* IconListChanged: records were linked into or out of an icon list. */
void IconListChanged(void)
{
    ListStamp++;
}

/* UnlinkIcon: takes a record of the window's list out of it (its neighbours' links, the head
 * and the count); the record itself is left to the caller to free. */
void UnlinkIcon(LPWindowMem lpWin, HGLOBAL hIcon)
{
    LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
    HGLOBAL hPrev, hNext;

    if (!lpIcon)
        return;
    hPrev = lpIcon->hPrevIcon;
    hNext = lpIcon->hNextIcon;
    GlobalUnlock(hIcon);
    if (hPrev) {
        LPIconRecord lpPrev = (LPIconRecord)GlobalLock(hPrev);
        if (lpPrev) {
            lpPrev->hNextIcon = hNext;
            GlobalUnlock(hPrev);
        }
    } else {
        lpWin->hFirstIcon = hNext;
    }
    if (hNext) {
        LPIconRecord lpNext = (LPIconRecord)GlobalLock(hNext);
        if (lpNext) {
            lpNext->hPrevIcon = hPrev;
            GlobalUnlock(hNext);
        }
    }
    lpWin->IconCount--;
    IconListChanged();
}

/* Follows n links forwards (Forward) or backwards from hIcon; 0 when the list ends first. */
static HGLOBAL WalkIcons(HGLOBAL hIcon, LONG n, BOOL Forward)
{
    while (hIcon && n > 0) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;

        if (!lpIcon)
            return 0;
        hNext = Forward ? lpIcon->hNextIcon : lpIcon->hPrevIcon;
        GlobalUnlock(hIcon);
        hIcon = hNext;
        n--;
    }
    return hIcon;
}

/* GetIconHandle: the record of icon number n, or 0 when the window has no icons or n is past
 * the end of the list. */
HGLOBAL GetIconHandle(LPWindowMem lpWin, LONG IconNum)
{
    HGLOBAL hIcon;

    if (!lpWin->hFirstIcon || IconNum < 0)
        return 0;
    if (WalkStamp == ListStamp && WalkFirst == lpWin->hFirstIcon && WalkIcon) {
        if (IconNum >= WalkIndex)
            hIcon = WalkIcons(WalkIcon, IconNum - WalkIndex, TRUE);
        else if (WalkIndex - IconNum < IconNum)
            hIcon = WalkIcons(WalkIcon, WalkIndex - IconNum, FALSE);
        else
            hIcon = WalkIcons(lpWin->hFirstIcon, IconNum, TRUE);
    } else {
        hIcon = WalkIcons(lpWin->hFirstIcon, IconNum, TRUE);
    }
    if (hIcon) {
        WalkStamp = ListStamp;
        WalkFirst = lpWin->hFirstIcon;
        WalkIndex = IconNum;
        WalkIcon = hIcon;
    }
    return hIcon;
}

/* FreeIconMem: frees a window's icon records (with the images extracted for them) and its
 * selection. Gives 0, or -1 when a block cannot be locked; the list head then names the records
 * that are left, never freed ones. IconCount stays until the directory is read again. */
int FreeIconMem(LPWindowMem lpWin)
{
    HGLOBAL hIcon = lpWin->hFirstIcon, hSel;

    IconListChanged();
    while (hIcon) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;

        if (!lpIcon) {
            lpWin->hFirstIcon = hIcon;
            return -1;
        }
        hNext = lpIcon->hNextIcon;
        if (lpIcon->hIcon && !SharedImage(lpIcon->hIcon))
            DestroyIcon(lpIcon->hIcon);
        GlobalUnlock(hIcon);
        GlobalFree(hIcon);
        hIcon = hNext;
        lpWin->hFirstIcon = hIcon;
    }
    lpWin->hFirstIcon = 0;

    hSel = lpWin->hFirstSel;
    while (hSel) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext;

        if (!lpSel) {
            lpWin->hFirstSel = hSel;
            return -1;
        }
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        GlobalFree(hSel);
        hSel = hNext;
        lpWin->hFirstSel = hSel;
    }
    lpWin->hFirstSel = 0;
    return 0;
}
