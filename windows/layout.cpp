/* The icon grid: placing the icons of the visible rows, painting them with their labels,
 * scrolling by whole rows and keeping the scroll bar in step.
 *
 * Cells are 110 by 60 pixels; the first column's icon stands 42 pixels in, the top visible
 * row's 8 pixels down; a label is the 110 by 20 rectangle from 36 to 56 pixels below the icon's
 * top. Only the rows around the visible ones are touched, so a folder of any size paints in the
 * time its window's rows take. */
#include "startup/tolvar.h"
#include "windows/folders.h"

/* A label's rectangle: the cell's width, from LABEL_TOP to LABEL_BOTTOM below the icon's top. */
#define LABEL_TOP     36
#define LABEL_BOTTOM  56

int SBMargin;

static BOOL ThumbDrag;   /* set while the scroll box is dragged */

static LONG Columns(int Width)
{
    LONG Count = Width / CELL_WIDTH;
    return Count < 1 ? 1 : Count;
}

static LONG Rows(LPWindowMem lpWin, int Height)
{
    LONG Usable = Height - (lpWin->Type == WIN_DISK ? 0 : SBMargin);
    return Usable > 0 ? Usable / CELL_HEIGHT : 0;
}

static LONG TotalRows(LPWindowMem lpWin, LONG Columns)
{
    return (lpWin->IconCount + Columns - 1) / Columns;
}

/* PlaceIcons: stores the positions of the icons of the visible rows, of the row above them and
 * of the row below them. Gives 0. */
int PlaceIcons(LPWindowMem lpWin)
{
    LONG Cols = Columns(lpWin->Width), First, Last, IconNum, Column = 1;
    int x = ICON_LEFT, y = ICON_TOP;
    HGLOBAL hIcon;

    if (lpWin->IconCount == 0 || !lpWin->hFirstIcon)
        return 0;
    First = (lpWin->ScrollPos - 2) * Cols;
    if (First < 0)
        First = 0;
    Last = (lpWin->ScrollPos + Rows(lpWin, lpWin->Height)) * Cols;
    if (Last > lpWin->IconCount)
        Last = lpWin->IconCount;
    if (lpWin->ScrollPos > 1)
        y -= CELL_HEIGHT;

    hIcon = GetIconHandle(lpWin, First);
    for (IconNum = First; IconNum < Last && hIcon; IconNum++) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;

        if (!lpIcon)
            break;
        lpIcon->IconX = (short)x;
        lpIcon->IconY = (short)y;
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hIcon);
        hIcon = hNext;
        if (Column < Cols) {
            x += CELL_WIDTH;
            Column++;
        } else {
            x = ICON_LEFT;
            y += CELL_HEIGHT;
            Column = 1;
        }
    }
    return 0;
}

/* ShowIcons: paints the icons of the whole visible rows with their labels, in answer to the
 * paint message; the partial row at the bottom stays empty. Gives 0. */
int ShowIcons(LPWindowMem lpWin)
{
    PAINTSTRUCT Paint;
    HDC hDC = BeginPaint(lpWin->hWnd, &Paint);
    LONG Cols = Columns(lpWin->Width), First, Last, IconNum;
    HGLOBAL hIcon;

    if (lpWin->IconCount == 0 || !lpWin->hFirstIcon) {
        EndPaint(lpWin->hWnd, &Paint);
        return 0;
    }
    SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(hDC, OPAQUE);
    First = (lpWin->ScrollPos - 1) * Cols;
    Last = (lpWin->ScrollPos + Rows(lpWin, lpWin->Height) - 1) * Cols;
    if (Last > lpWin->IconCount)
        Last = lpWin->IconCount;

    hIcon = First < Last ? GetIconHandle(lpWin, First) : 0;
    for (IconNum = First; IconNum < Last && hIcon; IconNum++) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;
        RECT Label;

        if (!lpIcon)
            break;
        DrawIcon(hDC, lpIcon->IconX, lpIcon->IconY, lpIcon->hIcon);
        SetBkColor(hDC, TextBackClr);
        SetTextColor(hDC, TextForeClr);
        Label.left = lpIcon->IconX - ICON_LEFT;
        Label.right = Label.left + CELL_WIDTH;
        Label.top = lpIcon->IconY + LABEL_TOP;
        Label.bottom = lpIcon->IconY + LABEL_BOTTOM;
        DrawText(hDC, lpIcon->Name, -1, &Label, DT_CENTER);
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hIcon);
        hIcon = hNext;
    }
    EndPaint(lpWin->hWnd, &Paint);
    return 0;
}

/* Scroll: moves the view by whole rows for a vertical scroll code and thumb position. Gives 0. */
int Scroll(LPWindowMem lpWin, WORD Code, WORD ThumbPos)
{
    LONG Cols = Columns(lpWin->Width);
    LONG Total = TotalRows(lpWin, Cols);
    LONG Visible = Rows(lpWin, lpWin->Height);

    if (Visible > Total)
        Visible = Total;
    switch (Code) {
    case SB_LINEUP:
        lpWin->ScrollPos--;
        if (lpWin->ScrollPos < 1)
            lpWin->ScrollPos = 1;
        else
            InvalidateRect(lpWin->hWnd, NULL, TRUE);
        break;
    case SB_LINEDOWN:
        if (lpWin->ScrollPos + Visible <= Total) {
            lpWin->ScrollPos++;
            if (lpWin->ScrollPos > Total)
                lpWin->ScrollPos = Total;
            InvalidateRect(lpWin->hWnd, NULL, TRUE);
        }
        break;
    case SB_PAGEUP:
        lpWin->ScrollPos -= Visible;
        if (lpWin->ScrollPos < 1)
            lpWin->ScrollPos = 1;
        InvalidateRect(lpWin->hWnd, NULL, TRUE);
        break;
    case SB_PAGEDOWN:
        if (lpWin->ScrollPos + Visible <= Total) {
            lpWin->ScrollPos += Visible;
            if (lpWin->ScrollPos > Total - Visible + 1)
                lpWin->ScrollPos = Total - Visible + 1;
            InvalidateRect(lpWin->hWnd, NULL, TRUE);
        }
        break;
    case SB_THUMBTRACK:
        lpWin->ScrollPos = ThumbPos;
        SetScrollPos(lpWin->hWnd, SB_VERT, ThumbPos, TRUE);
        ThumbDrag = TRUE;
        RedrawWindow(lpWin->hWnd, NULL, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        break;
    case SB_ENDSCROLL:
        if (ThumbDrag) {
            ThumbDrag = FALSE;
            RedrawWindow(lpWin->hWnd, NULL, 0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        }
        break;
    default:
        break;
    }
    return 0;
}

/* UpdateScrollBar: fits ScrollPos to the rows there are and sets the scroll bar's range and
 * position; when every row fits, the range is 1 to 1 and the bar disappears. Gives 0. */
int UpdateScrollBar(LPWindowMem lpWin)
{
    RECT Client;
    LONG Cols, Total, Visible;

    GetClientRect(lpWin->hWnd, &Client);
    Cols = Columns(Client.right - Client.left);
    Total = TotalRows(lpWin, Cols);
    Visible = Rows(lpWin, Client.bottom - Client.top);
    if (Visible > Total)
        Visible = Total;
    if (lpWin->ScrollPos + Visible > Total + 1)
        lpWin->ScrollPos = Total - Visible + 1;
    SetScrollRange(lpWin->hWnd, SB_VERT, 1, (int)(Total - Visible + 1), FALSE);
    SetScrollPos(lpWin->hWnd, SB_VERT, (int)lpWin->ScrollPos, TRUE);
    return 0;
}
