// COMBOLBOX: a combo box's dropped list, a pop-up that never takes the activation. It paints
// the combo box's items from the combo box's own state and scrolls them.
#include <algorithm>

#include "user/controls/combo.h"
#include "user/controls/controls.h"

namespace tolvar::user::controls {

namespace {

// Draws the rows of a combo box's list and moves them when its scroll bar is used. The window's
// own state only names the combo box; the items, the first row shown (top) and the highlighted row
// (hot) live in the combo box's state. Scrolling writes top back there and invalidates the window,
// and the next WM_PAINT draws from the new top.
void paint_list(HWND list)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    list_state* ls = state_of<list_state>(list);
    combo_state* s = ls ? state_of<combo_state>(ls->combo) : nullptr;
    if (!dc || !s) {
        EndPaint(list, &ps);
        return;
    }
    HWND combo = ls->combo;
    HGDIOBJ old = SelectObject(dc, font_of(combo));
    HBRUSH background = parent_colours(combo, dc);
    // Asking for the colours can run the program's code, which may destroy the combo box, so its
    // state is looked up again before use.
    if (!(s = state_of<combo_state>(combo))) {
        EndPaint(list, &ps);
        return;
    }
    RECT r;
    GetClientRect(list, &r);
    FillRect(dc, &r, background);
    int ih = item_height(combo);
    SetBkMode(dc, TRANSPARENT);
    // Kept for the ordinary rows: a hot row changes the DC's text colour, and the row after it
    // needs this one back.
    COLORREF ink = GetTextColor(dc);
    // Stops at the first row that would start below the client area, so the last one drawn may be
    // cut off. With rows 16 high and a client height of 40, rows start at 0, 16 and 32.
    for (int i = s->top, y = 0; i < static_cast<int>(s->items.size()) && y < r.bottom; ++i, y += ih) {
        RECT row{0, y, r.right, y + ih};
        bool hot = i == s->hot;
        if (hot)
            fill(dc, row, COLOR_HIGHLIGHT);
        SetTextColor(dc, hot ? sys_color(COLOR_HIGHLIGHTTEXT) : ink);
        RECT t{row.left + 2, row.top, row.right, row.bottom};
        DrawText(dc, s->items[static_cast<size_t>(i)].c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    EndPaint(list, &ps);
}

} // namespace

LRESULT CALLBACK listbox_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE:
        set_state(h, new list_state);
        return DefWindowProc(h, msg, wParam, lParam);
    case WM_NCDESTROY:
        drop_state<list_state>(h);
        return 0;
    case WM_PAINT:
        paint_list(h);
        return 0;
    case WM_ERASEBKGND:
        // Reported as erased because paint_list fills the whole client area itself.
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_VSCROLL: {
        list_state* ls = state_of<list_state>(h);
        combo_state* s = ls ? state_of<combo_state>(ls->combo) : nullptr;
        if (!s)
            return 0;
        int rows = visible_rows(ls->combo, *s);
        int top = s->top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:        --top; break;
        case SB_LINEDOWN:      ++top; break;
        case SB_PAGEUP:        top -= rows; break;
        case SB_PAGEDOWN:      top += rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(wParam); break;
        default: return 0;
        }
        int count = static_cast<int>(s->items.size());
        // The last page stays full: with 20 items and 8 rows, a page down from 10 asks for 18 and
        // gets 12. The inner max gives 0 when the items all fit.
        s->top = std::max(0, std::min(top, std::max(0, count - rows)));
        SetScrollPos(h, SB_VERT, s->top, TRUE);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace tolvar::user::controls
