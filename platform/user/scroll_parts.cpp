// The scroll bars' shared pieces, in the Windows 3.1 look.
#include "user/scroll_parts.h"

#include "user/wm.h"

namespace tolvar::user {

void fill_system_colour(HDC dc, const RECT& r, int colour)
{
    if (!rect_empty(r))
        FillRect(dc, &r, sys_color_brush(colour));
}

void paint_raised_part(HDC dc, const RECT& r)
{
    fill_system_colour(dc, r, COLOR_BTNFACE);
    fill_system_colour(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNHIGHLIGHT);
    fill_system_colour(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fill_system_colour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNSHADOW);
    fill_system_colour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
}

void paint_sunken_part(HDC dc, const RECT& r)
{
    fill_system_colour(dc, r, COLOR_BTNFACE);
    fill_system_colour(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
    fill_system_colour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
}

void paint_scroll_arrow(HDC dc, const RECT& r, arrow_direction dir, int colour, int shift)
{
    int cx = (r.left + r.right) / 2 - 1 + shift, cy = (r.top + r.bottom) / 2 - 1 + shift;
    bool backwards = dir == arrow_direction::up || dir == arrow_direction::left;  // the head at the low end
    bool vertical = dir == arrow_direction::up || dir == arrow_direction::down;
    for (int i = 0; i < 7; ++i) {
        int step = backwards ? i : 6 - i;    // 0 at the tip
        int half = step < 4 ? step : 1;
        int at = -3 + i;
        if (vertical)
            fill_system_colour(dc, RECT{cx - half, cy + at, cx + half + 1, cy + at + 1}, colour);
        else
            fill_system_colour(dc, RECT{cx + at, cy - half, cx + at + 1, cy + half + 1}, colour);
    }
}

} // namespace tolvar::user
