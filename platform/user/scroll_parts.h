// The pieces both kinds of scroll bar are drawn with (the window's own bars and SCROLLBAR
// controls), so that the two look alike to the pixel.
#pragma once

#include <windows.h>

namespace tolvar::user {

// Fills `r` with a system colour; an empty rectangle draws nothing.
void fill_system_colour(HDC dc, const RECT& r, int colour);
// An arrow box or the thumb's face at rest: the face, lit above and to the left, shadowed
// below and to the right.
void paint_raised_part(HDC dc, const RECT& r);
// A held arrow: a shadow line above and to the left and the face; its picture is drawn one
// pixel lower and to the right.
void paint_sunken_part(HDC dc, const RECT& r);

enum class arrow_direction { up, down, left, right };
// An arrow centred in r, moved `shift` pixels down and to the right: a head of four rows on a
// stem three wide and three long, in `colour`.
void paint_scroll_arrow(HDC dc, const RECT& r, arrow_direction dir, int colour, int shift);

} // namespace tolvar::user
