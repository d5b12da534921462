// Hue, saturation and luminosity as the colour chooser shows them: each from 0 to 240 (hue
// below 240), red, green and blue from 0 to 255, with the integer rounding of the published
// conversion, so that the numbers in the fields agree with the colours.
#pragma once

#include <windows.h>

namespace tolvar::commdlg {

constexpr int hls_max = 240;

struct hls {
    int hue = 0, lum = 0, sat = 0;
};

hls to_hls(COLORREF colour);
COLORREF to_rgb(const hls& value);

} // namespace tolvar::commdlg
