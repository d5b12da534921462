/*
 * Converts colours between RGB and hue, luminosity and saturation in whole numbers, adding half
 * the divisor where a quotient is to be rounded. to_hls takes the hue from each channel's distance
 * to the largest one. to_rgb derives a low and a high level from luminosity and saturation, and
 * hue_part blends them for each channel.
 */
#include "commdlg/colour_space.h"

#include <algorithm>

namespace tolvar::commdlg {

namespace {

constexpr int rgb_max = 255;
constexpr int undefined_hue = hls_max * 2 / 3;   // the hue of greys

// Round the hue circle the result climbs from n1 to n2 in the first sixth, stays there to the
// half, falls back by two thirds and then rests at n1.
int hue_part(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += hls_max;
    if (hue > hls_max)
        hue -= hls_max;
    if (hue < hls_max / 6)
        return n1 + ((n2 - n1) * hue + hls_max / 12) / (hls_max / 6);
    if (hue < hls_max / 2)
        return n2;
    if (hue < hls_max * 2 / 3)
        return n1 + ((n2 - n1) * (hls_max * 2 / 3 - hue) + hls_max / 12) / (hls_max / 6);
    return n1;
}

} // namespace

hls to_hls(COLORREF colour)
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int top = std::max({r, g, b}), bottom = std::min({r, g, b});
    hls out;
    out.lum = ((top + bottom) * hls_max + rgb_max) / (2 * rgb_max);
    if (top == bottom) {
        out.sat = 0;
        out.hue = undefined_hue;
        return out;
    }
    int span = top - bottom, sum = top + bottom;
    if (out.lum <= hls_max / 2)
        out.sat = (span * hls_max + sum / 2) / sum;
    else
        out.sat = (span * hls_max + (2 * rgb_max - sum) / 2) / (2 * rgb_max - sum);
    // For RGB(255, 128, 0) the span is 255, rd = 0, gd = 20 and bd = 40; red is the largest, so
    // the hue is 40 - 20 = 20.
    int rd = ((top - r) * (hls_max / 6) + span / 2) / span;
    int gd = ((top - g) * (hls_max / 6) + span / 2) / span;
    int bd = ((top - b) * (hls_max / 6) + span / 2) / span;
    if (r == top)
        out.hue = bd - gd;
    else if (g == top)
        out.hue = hls_max / 3 + rd - bd;
    else
        out.hue = hls_max * 2 / 3 + gd - rd;
    if (out.hue < 0)
        out.hue += hls_max;
    if (out.hue >= hls_max)
        out.hue -= hls_max;
    return out;
}

COLORREF to_rgb(const hls& in)
{
    int hue = std::clamp(in.hue, 0, hls_max), lum = std::clamp(in.lum, 0, hls_max), sat = std::clamp(in.sat, 0, hls_max);
    if (sat == 0) {
        int v = (lum * rgb_max + hls_max / 2) / hls_max;
        return RGB(v, v, v);
    }
    int m2 = lum <= hls_max / 2 ? (lum * (hls_max + sat) + hls_max / 2) / hls_max
                                : lum + sat - ((lum * sat) + hls_max / 2) / hls_max;
    int m1 = 2 * lum - m2;
    auto channel = [&](int h) {
        return std::clamp((hue_part(m1, m2, h) * rgb_max + hls_max / 2) / hls_max, 0, rgb_max);
    };
    return RGB(channel(hue + hls_max / 3), channel(hue), channel(hue - hls_max / 3));
}

} // namespace tolvar::commdlg
