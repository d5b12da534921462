// Rectangle helpers of USER.
#include <algorithm>

#include <windows.h>

/* SetRect, SetRectEmpty, CopyRect: fill a rectangle. */
void WINAPI SetRect(LPRECT lprc, int nLeft, int nTop, int nRight, int nBottom)
{
    if (lprc)
        *lprc = RECT{nLeft, nTop, nRight, nBottom};
}

void WINAPI SetRectEmpty(LPRECT lprc)
{
    if (lprc)
        *lprc = RECT{0, 0, 0, 0};
}

void WINAPI CopyRect(LPRECT lprcDst, LPCRECT lprcSrc)
{
    if (lprcDst && lprcSrc)
        *lprcDst = *lprcSrc;
}

/* InflateRect, OffsetRect: grow a rectangle on every side, or move it. */
void WINAPI InflateRect(LPRECT lprc, int xAmt, int yAmt)
{
    if (!lprc)
        return;
    lprc->left -= xAmt;
    lprc->right += xAmt;
    lprc->top -= yAmt;
    lprc->bottom += yAmt;
}

void WINAPI OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
}

/* IsRectEmpty: TRUE when the rectangle has no width or no height. */
BOOL WINAPI IsRectEmpty(LPCRECT lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

/* IntersectRect: the common part of two rectangles; an empty result is (0, 0, 0, 0) and FALSE. */
BOOL WINAPI IntersectRect(LPRECT lprcDst, LPCRECT a, LPCRECT b)
{
    if (!lprcDst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

/* UnionRect: the smallest rectangle holding both (an empty one adds nothing); FALSE when the result is empty. */
BOOL WINAPI UnionRect(LPRECT lprcDst, LPCRECT a, LPCRECT b)
{
    if (!lprcDst || !a || !b)
        return FALSE;
    if (IsRectEmpty(a)) {
        *lprcDst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *lprcDst = *a;
    } else {
        *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(lprcDst);
}

/* EqualRect: TRUE when both rectangles have the same edges. */
BOOL WINAPI EqualRect(LPCRECT a, LPCRECT b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

/* PtInRect: TRUE when the point is inside (the right and bottom edges are outside). */
BOOL WINAPI PtInRect(LPCRECT lprc, POINT pt)
{
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}
