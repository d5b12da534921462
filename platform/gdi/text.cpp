// Text: bitmap-font glyphs drawn in the DC's text colour, over the background colour when
// the background mode is OPAQUE; DrawText's lines, alignment, word breaks and & prefixes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/raster.h"

using namespace tolvar::gdi;

namespace {

struct text_line {
    std::string chars;
    int underline = -1;   // index of the character a & prefix underlines
    int width = 0;
};

int width_of(const fnt::font* f, const std::string& s)
{
    if (!f)
        return 0;
    int w = 0;
    for (char c : s)
        w += f->width_of(static_cast<unsigned char>(c));
    return w;
}

// Draws one run of characters with its cell's top-left corner at (x, y), surface
// coordinates, within `clip`.
void draw_run(dc_object& dc, const region& clip, int x, int y, const std::string& s, int underline)
{
    const fnt::font* f = current_font(dc);
    if (!f || s.empty())
        return;
    int h = f->pixel_height;
    int width = width_of(f, s);
    if (dc.state.bk_mode == OPAQUE)
        pattern_fill(dc, clip, RECT{x, y, x + width, y + h}, solid_brush(dc, dc.state.bk_colour), 0xF0);
    uint32_t ink = dc_pixel(dc, dc.state.text_colour);
    RECT run{x, y, x + width, y + h};
    int cx = x;
    for (size_t k = 0; k < s.size(); ++k) {
        const fnt::font::glyph& g = f->glyph_for(static_cast<unsigned char>(s[k]));
        RECT cell{cx, y, cx + g.width, y + h};
        for (const RECT& c : clip.rects()) {
            RECT r = clip_rect(clip_rect(cell, c), run);
            if (rect_is_empty(r))
                continue;
            for (int py = r.top; py < r.bottom; ++py) {
                uint32_t* row = dc.target.pixels + static_cast<ptrdiff_t>(py) * dc.target.stride;
                for (int px = r.left; px < r.right; ++px)
                    if (f->pixel(g, px - cx, py - y))
                        row[px] = ink;
            }
        }
        if (static_cast<int>(k) == underline) {
            // The prefix underline sits one row below the baseline, as on Windows menus
            // and buttons.
            int uy = y + std::min(f->ascent + 1, h - 1);
            resolved_brush b = solid_brush(dc, dc.state.text_colour);
            pattern_fill(dc, clip, RECT{cx, uy, cx + g.width, uy + 1}, b, 0xF0);
        }
        cx += g.width;
    }
}

// Splits DrawText's text into lines (at CR LF or LF unless single-line, and at word breaks
// when asked), taking & prefixes out.
std::vector<text_line> layout(const fnt::font* f, const char* text, int count, UINT format, int max_width)
{
    // First the characters with prefixes resolved; `marks` flags the underlined ones.
    std::string chars;
    std::vector<bool> marks;
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 >= count)
                break;
            ++i;
            c = text[i];
            chars.push_back(c);
            marks.push_back(c != '&');
            continue;
        }
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            // Tabs stop every eight average character widths; a space per step is close
            // enough for the bitmap fonts, whose space is about that wide.
            int spaces = 8 - static_cast<int>(chars.size() % 8);
            chars.append(static_cast<size_t>(spaces), ' ');
            marks.insert(marks.end(), static_cast<size_t>(spaces), false);
            continue;
        }
        chars.push_back(c);
        marks.push_back(false);
    }

    std::vector<text_line> lines;
    auto push = [&](size_t from, size_t to) {
        text_line line;
        line.chars = chars.substr(from, to - from);
        for (size_t k = from; k < to; ++k)
            if (marks[k] && line.underline < 0)
                line.underline = static_cast<int>(k - from);
        line.width = width_of(f, line.chars);
        lines.push_back(std::move(line));
    };

    bool single = format & DT_SINGLELINE;
    bool wrap = (format & DT_WORDBREAK) && !single;
    size_t start = 0;
    size_t n = chars.size();
    while (start <= n) {
        size_t end = start;
        if (!single)
            while (end < n && chars[end] != '\n' && chars[end] != '\r')
                ++end;
        else
            end = n;
        // One paragraph [start, end): when wrapping, each line takes words while they fit;
        // a word wider than the whole line stands on a line of its own. Blanks at a break
        // are dropped.
        if (wrap && end > start) {
            size_t pos = start;
            while (pos < end) {
                size_t fit_end = pos;
                int w = 0;
                size_t i = pos;
                while (i < end) {
                    size_t k = i;
                    int ww = w;
                    while (k < end && chars[k] == ' ')
                        ww += f ? f->width_of(' ') : 0, ++k;
                    while (k < end && chars[k] != ' ')
                        ww += f ? f->width_of(static_cast<unsigned char>(chars[k])) : 0, ++k;
                    if (ww > max_width && fit_end > pos)
                        break;
                    fit_end = k;
                    w = ww;
                    i = k;
                    if (ww > max_width)
                        break;
                }
                push(pos, fit_end);
                pos = fit_end;
                while (pos < end && chars[pos] == ' ')
                    ++pos;
            }
        } else {
            push(start, end);
        }
        if (end >= n)
            break;
        // A CR LF pair is one line break.
        start = end + 1;
        if (chars[end] == '\r' && start < n && chars[start] == '\n')
            ++start;
        if (start >= n)
            break;
    }
    return lines;
}

} // namespace

/* TextOut: draws `count` characters with the top-left corner of the first cell at (x, y),
 * in the text colour, over the background colour when the background mode is OPAQUE.
 * FALSE for a bad DC or a negative count. */
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    draw_run(*dc, effective_clip(*dc), x + dc->origin.x, y + dc->origin.y, std::string(text, static_cast<size_t>(count)), -1);
    return TRUE;
}

/* DrawText: draws text in a rectangle. DT_LEFT, DT_CENTER or DT_RIGHT place each line;
 * DT_VCENTER and DT_BOTTOM place the line vertically with DT_SINGLELINE only (without it
 * the text starts at the top); DT_WORDBREAK breaks lines between words that would pass the
 * right edge; lines also break at CR LF and LF unless DT_SINGLELINE; & underlines the next
 * character and && gives one & unless DT_NOPREFIX. Drawing is clipped to the rectangle
 * unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's right and bottom to
 * fit the text. A count of -1 means up to the NUL. Returns the height of the text (from the
 * rectangle's top to the text's bottom), 0 for a bad DC or rectangle. */
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || !rect || (!text && count != 0))
        return 0;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    const fnt::font* f = current_font(*dc);
    int line_height = f ? f->pixel_height + ((format & DT_EXTERNALLEADING) ? f->external_leading : 0) : 0;
    std::vector<text_line> lines = layout(f, text, count, format, rect->right - rect->left);
    int total = line_height * static_cast<int>(lines.size());

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const text_line& l : lines)
            widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - line_height) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - line_height;
    }
    region clip = effective_clip(*dc);
    if (!(format & DT_NOCLIP))
        clip.intersect(to_surface(*dc, *rect));
    for (const text_line& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - l.width;
        draw_run(*dc, clip, x + dc->origin.x, y + dc->origin.y, l.chars, l.underline);
        y += line_height;
    }
    return y - rect->top;
}

/* GetTextExtent: the width (low word) and height (high word) of `count` characters in the
 * DC's font. 0 for a bad DC. */
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || count < 0 || (count > 0 && !text))
        return 0;
    const fnt::font* f = current_font(*dc);
    if (!f)
        return 0;
    int w = width_of(f, std::string(text, static_cast<size_t>(count)));
    return static_cast<DWORD>(MAKELONG(w, f->pixel_height));
}

/* GetTextMetrics: the metrics of the DC's font. FALSE for a bad DC or a null pointer. */
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || !tm)
        return FALSE;
    const fnt::font* f = current_font(*dc);
    if (!f)
        return FALSE;
    *tm = TEXTMETRIC{};
    tm->tmHeight = f->pixel_height;
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->pixel_height - f->ascent;
    tm->tmInternalLeading = f->internal_leading;
    tm->tmExternalLeading = f->external_leading;
    tm->tmAveCharWidth = f->average_width;
    tm->tmMaxCharWidth = f->max_width;
    tm->tmWeight = f->weight;
    tm->tmItalic = f->italic;
    tm->tmUnderlined = f->underline;
    tm->tmStruckOut = f->strike_out;
    tm->tmFirstChar = static_cast<BYTE>(f->first_char);
    tm->tmLastChar = static_cast<BYTE>(f->last_char);
    tm->tmDefaultChar = static_cast<BYTE>(f->default_char);
    tm->tmBreakChar = static_cast<BYTE>(f->break_char);
    tm->tmPitchAndFamily = static_cast<BYTE>(f->pitch_and_family);
    tm->tmCharSet = static_cast<BYTE>(f->charset);
    tm->tmDigitizedAspectX = f->horiz_res;
    tm->tmDigitizedAspectY = f->vert_res;
    return TRUE;
}

/* GetTextFace: copies the DC's face name (at most count - 1 characters and a NUL). Returns
 * the characters copied, 0 for a bad DC. */
int GetTextFace(HDC hdc, int count, LPSTR face)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || count <= 0 || !face)
        return 0;
    const fnt::font* f = current_font(*dc);
    std::string name = f ? f->face : std::string();
    size_t n = std::min(name.size(), static_cast<size_t>(count - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return static_cast<int>(n);
}
