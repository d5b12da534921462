// The desktop: the framebuffer, the desktop window with its colour and pattern from win.ini,
// the system colours and metrics, and the places and titles of minimised windows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "dos/long_read.h"
#include "user/wm.h"
#include "user/controls/controls.h"

namespace tolvar::user {

namespace {

// Backing store that fb.pixels points into, row after row with a stride equal to the width.
// Refilling it can move the data, so create_desktop rebuilds fb straight after the assign.
std::vector<uint32_t> pixels;
gdi::surface fb;
// Meaningful only while have_dirty is true; take_dirty clears the flag and leaves the old
// rectangle here.
RECT dirty{0, 0, 0, 0};
bool have_dirty = false;

// The Windows 3.1 default colour scheme, with the win.ini [colors] key of each entry.
struct colour_entry {
    const char* key;
    COLORREF value;
};
// The position of an entry is its COLOR_ index, because colours[] is filled in this order and read
// as colours[COLOR_BACKGROUND] and the like. Background, for instance, has to stay at index 1.
const colour_entry default_colours[] = {
    {"Scrollbar", RGB(192, 192, 192)},     {"Background", RGB(192, 192, 192)},
    {"ActiveTitle", RGB(0, 0, 128)},       {"InactiveTitle", RGB(255, 255, 255)},
    {"Menu", RGB(255, 255, 255)},          {"Window", RGB(255, 255, 255)},
    {"WindowFrame", RGB(0, 0, 0)},         {"MenuText", RGB(0, 0, 0)},
    {"WindowText", RGB(0, 0, 0)},          {"TitleText", RGB(255, 255, 255)},
    {"ActiveBorder", RGB(192, 192, 192)},  {"InactiveBorder", RGB(192, 192, 192)},
    {"AppWorkspace", RGB(255, 255, 255)},  {"Hilight", RGB(0, 0, 128)},
    {"HilightText", RGB(255, 255, 255)},   {"ButtonFace", RGB(192, 192, 192)},
    {"ButtonShadow", RGB(128, 128, 128)},  {"GrayText", RGB(128, 128, 128)},
    {"ButtonText", RGB(0, 0, 0)},          {"InactiveTitleText", RGB(0, 0, 0)},
    {"ButtonHilight", RGB(255, 255, 255)},
};
constexpr int colour_count = sizeof(default_colours) / sizeof(default_colours[0]);
COLORREF colours[colour_count];
// Filled on demand by sys_color_brush. 0 means no brush exists yet, and a brush has to be dropped
// whenever its colour changes.
HBRUSH colour_brushes[colour_count];
HBRUSH desktop_brush = 0;

// Leaves out untouched on failure, so callers must check the result before using it. "0 0 128" is
// accepted, while "0 0 256" and "0 0" are refused.
bool parse_rgb(const char* text, COLORREF& out)
{
    int r, g, b;
    if (std::sscanf(text, "%d %d %d", &r, &g, &b) != 3)
        return false;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    out = RGB(r, g, b);
    return true;
}

// "[Desktop] Pattern": eight row bytes, the leftmost pixel in bit 7; "(None)" or anything
// else that is not eight numbers means no pattern.
bool parse_pattern(const char* text, BYTE rows[8])
{
    std::istringstream in(text);
    for (int i = 0; i < 8; ++i) {
        int v;
        if (!(in >> v) || v < 0 || v > 255)
            return false;
        rows[i] = static_cast<BYTE>(v);
    }
    return true;
}

// Reads colours[], so the colours have to be loaded before this runs. The caller owns the brush
// that comes back; a bad pattern or a failed bitmap or pattern brush ends in a solid background
// brush.
HBRUSH make_desktop_brush()
{
    char text[128];
    GetProfileString("Desktop", "Pattern", "(None)", text, sizeof text);
    BYTE rows[8];
    COLORREF background = colours[COLOR_BACKGROUND];
    if (!parse_pattern(text, rows))
        return CreateSolidBrush(background);
    // Set bits in the window-text colour over the background colour, fixed in the brush so
    // that windows which borrow the desktop's brush look the same.
    uint32_t tile[64];
    uint32_t on = gdi_pixel(colours[COLOR_WINDOWTEXT]);
    uint32_t off = gdi_pixel(background);
    // A row value of 129 (0x81) sets the pixels at x = 0 and x = 7 and leaves the six between them
    // in the background colour.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile[y * 8 + x] = (rows[y] & (0x80 >> x)) ? on : off;
    HBITMAP bm = CreateBitmap(8, 8, 1, 32, tile);
    HBRUSH brush = bm ? CreatePatternBrush(bm) : 0;
    if (bm)
        DeleteObject(bm);
    return brush ? brush : CreateSolidBrush(background);
}

// Looks each handle up again with find and skips those without a window. Hidden minimised windows
// are left out, so they get no painted title and block no icon slot.
std::vector<window*> minimised_top_levels()
{
    std::vector<window*> out;
    for (HWND h : top_level_windows())
        if (window* w = find(h); w && (w->style & WS_MINIMIZE) && (w->style & WS_VISIBLE))
            out.push_back(w);
    return out;
}

// An icon's title takes at most the icon spacing's width (less a margin on each side);
// a longer one breaks between words onto more lines, each centred under the icon.
constexpr int title_margin = 2;

// With the spacing of 75 this gives 71 pixels.
int wrap_width() { return GetSystemMetrics(SM_CXICONSPACING) - 2 * title_margin; }

// Measures the title as one line in whatever font dc holds, so callers select ANSI_VAR_FONT first;
// another font would give a different answer from the one used for layout.
bool title_wraps(HDC dc, const window* w)
{
    DWORD extent = GetTextExtent(dc, w->title.c_str(), static_cast<int>(w->title.size()));
    return LOWORD(extent) > wrap_width();
}

// The rectangle the wrapped lines are laid out in, centred under the icon.
RECT wrap_rect(const window* w, int top)
{
    // For an icon from x = 21 to 53 the centre is 37, and the lines run from 2 to 73. The
    // rectangle has no height: DT_CALCRECT extends it when measuring, and painting relies on
    // DT_NOCLIP.
    int centre = (w->rect.left + w->rect.right) / 2;
    int left = centre - wrap_width() / 2;
    return RECT{left, top, left + wrap_width(), top};
}

// Selects the same font that icon_title_rect measures with, so that the wrapping decision and the
// box agree with the text drawn here.
void paint_icon_titles(HDC dc)
{
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    for (window* w : minimised_top_levels()) {
        RECT r = icon_title_rect(w);
        bool active = w->handle == active_window();
        if (active) {
            HBRUSH b = sys_color_brush(COLOR_ACTIVECAPTION);
            FillRect(dc, &r, b);
            SetTextColor(dc, colours[COLOR_CAPTIONTEXT]);
        } else {
            SetTextColor(dc, colours[COLOR_WINDOWTEXT]);
        }
        SetBkMode(dc, TRANSPARENT);
        if (title_wraps(dc, w)) {
            // The one-pixel offset splits the two extra pixels of height that icon_title_rect
            // adds, one above the text and one below.
            RECT text = wrap_rect(w, r.top + 1);
            DrawText(dc, w->title.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
            continue;
        }
        RECT text = r;
        DrawText(dc, w->title.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SelectObject(dc, old_font);
}

} // namespace

// Swaps red and blue, since a COLORREF keeps red in its low byte and the framebuffer pixel keeps
// blue there: RGB(0, 0, 128) is 0x800000 and becomes 0x000080. The top byte is cleared.
uint32_t gdi_pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

LRESULT CALLBACK desktop_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r = desktop()->rect;
        // The class brush comes first, so a background set on the class by other code wins over
        // desktop_brush.
        FillRect(static_cast<HDC>(wParam), &r, desktop()->cls->background ? desktop()->cls->background : desktop_brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            paint_icon_titles(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        // Answered here so that DefWindowProc draws no frame or caption for the desktop; for
        // WM_NCACTIVATE a non-zero result also lets the activation change go ahead.
        return 1;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The order matters: the system classes are registered before find_class looks for the desktop's
// own, and the window exists before load_desktop_look puts a brush on its class.
void create_desktop(int width, int height)
{
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    fb = gdi::surface{pixels.data(), width, height, width};
    register_system_classes();
    controls::register_classes();   // the control classes exist from the start, as in Windows
    for (int i = 0; i < colour_count; ++i) {
        colours[i] = default_colours[i].value;
        colour_brushes[i] = 0;
    }
    if (!desktop())
        create_desktop_window(width, height, find_class("#32769", 0));
    dos::set_long_read_hook(paint_during_read);
    window* d = desktop();
    d->rect = d->client = RECT{0, 0, width, height};   // a desktop started again at another size
    load_desktop_look();
    // Two separate records: invalidate asks the window to erase and repaint, while mark_dirty
    // makes the next take_dirty report the whole framebuffer.
    invalidate(d, gdi::region(d->rect), RDW_INVALIDATE | RDW_ERASE);
    mark_dirty(d->rect);
}

bool desktop_exists() { return desktop() != nullptr && fb.pixels != nullptr; }

gdi::surface& framebuffer() { return fb; }

// Keeps one bounding box, not a list: marking (0,0,10,10) and then (100,100,110,110) yields
// (0,0,110,110). Clipping first keeps the box inside the framebuffer, and an empty result changes
// nothing.
void mark_dirty(const RECT& r)
{
    RECT c = intersect_rect(r, RECT{0, 0, fb.width, fb.height});
    if (rect_empty(c))
        return;
    if (!have_dirty) {
        dirty = c;
        have_dirty = true;
        return;
    }
    dirty.left = std::min(dirty.left, c.left);
    dirty.top = std::min(dirty.top, c.top);
    dirty.right = std::max(dirty.right, c.right);
    dirty.bottom = std::max(dirty.bottom, c.bottom);
}

// Hands over the box and starts afresh, so each change is reported once. When it returns false,
// bounds is not written.
bool take_dirty(RECT& bounds)
{
    if (!have_dirty)
        return false;
    bounds = dirty;
    have_dirty = false;
    return true;
}

// Sets every colour again, so values given through set_sys_color are lost. Colours come before the
// desktop brush, which is built from them; a key without three numbers from 0 to 255 gets its
// default.
void load_desktop_look()
{
    for (int i = 0; i < colour_count; ++i) {
        char text[64];
        GetProfileString("colors", default_colours[i].key, "", text, sizeof text);
        COLORREF c;
        colours[i] = parse_rgb(text, c) ? c : default_colours[i].value;
        if (colour_brushes[i]) {
            DeleteObject(colour_brushes[i]);
            colour_brushes[i] = 0;
        }
    }
    window* d = desktop();
    HBRUSH old = desktop_brush;
    desktop_brush = make_desktop_brush();
    if (d) {
        // Only an unset background or our own previous brush is replaced; a brush put there by
        // other code stays.
        if (!d->cls->background || d->cls->background == old)
            d->cls->background = desktop_brush;
    }
    // Deleted last, once the class no longer refers to it.
    if (old && old != desktop_brush)
        DeleteObject(old);
}

COLORREF sys_color(int index)
{
    return (index >= 0 && index < colour_count) ? colours[index] : 0;
}

// Dropping the cached brush makes the next sys_color_brush call build one in the new colour. A
// handle obtained earlier for this index is dead afterwards.
void set_sys_color(int index, COLORREF colour)
{
    if (index < 0 || index >= colour_count)
        return;
    colours[index] = colour;
    if (colour_brushes[index]) {
        DeleteObject(colour_brushes[index]);
        colour_brushes[index] = 0;
    }
}

// The brush stays owned by this cache, so callers must not delete it, and should ask again after a
// colour change instead of keeping it.
HBRUSH sys_color_brush(int index)
{
    if (index < 0 || index >= colour_count)
        return 0;
    if (!colour_brushes[index])
        colour_brushes[index] = CreateSolidBrush(colours[index]);
    return colour_brushes[index];
}

// Tries slots from the bottom left, rightwards and then upwards, and takes the first free one. On
// a 640 by 480 screen a row holds 8: slot 0 is at (21, 414) and slot 8 at (21, 342).
void arrange_icon(window* w)
{
    int spacing = GetSystemMetrics(SM_CXICONSPACING);
    int row_height = GetSystemMetrics(SM_CYICONSPACING);
    int icon = GetSystemMetrics(SM_CXICON);
    // At least one per row, since a framebuffer narrower than the spacing would otherwise make the
    // slot arithmetic divide by zero.
    int per_row = std::max(1, fb.width / spacing);
    std::vector<window*> others = minimised_top_levels();
    for (int slot = 0;; ++slot) {
        int x = (slot % per_row) * spacing + (spacing - icon) / 2;
        int y = fb.height - (slot / per_row + 1) * row_height + 6;
        bool taken = false;
        for (window* o : others)
            if (o != w && o->has_icon_pos && std::abs(o->icon_pos.x - x) < spacing / 2 &&
                std::abs(o->icon_pos.y - y) < row_height / 2)
                taken = true;
        // The limit ends the search on a full screen: slot 1001 is used even if it is taken.
        if (!taken || slot > 1000) {
            w->icon_pos = POINT{x, y};
            w->has_icon_pos = true;
            return;
        }
    }
}

// Gives the title's box in screen coordinates, two pixels below the icon, or an empty rectangle
// when w is null, not minimised or not top-level, or no DC can be had.
RECT icon_title_rect(const window* w)
{
    if (!w || !(w->style & WS_MINIMIZE) || !is_top_level(w))
        return RECT{0, 0, 0, 0};
    HDC dc = GetDC(0);
    if (!dc)
        return RECT{0, 0, 0, 0};
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    DWORD extent = GetTextExtent(dc, w->title.c_str(), static_cast<int>(w->title.size()));
    int tw = LOWORD(extent) + 2 * title_margin, th = HIWORD(extent) + 2;
    if (title_wraps(dc, w)) {
        RECT lines = wrap_rect(w, 0);
        // DT_CALCRECT draws nothing; it fits the rectangle to the broken lines, whose size then
        // replaces the single-line one.
        DrawText(dc, w->title.c_str(), -1, &lines, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        tw = lines.right - lines.left + 2 * title_margin;
        th = lines.bottom - lines.top + 2;
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    int centre = (w->rect.left + w->rect.right) / 2;
    // Adding tw to the left edge keeps the full width when tw is odd: centre 37 and tw 45 give 15
    // to 60.
    RECT r{centre - tw / 2, w->rect.bottom + 2, centre - tw / 2 + tw, w->rect.bottom + 2 + th};
    return r;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* GetSysColor: the colour of a display element (the Windows 3.1 default scheme, or win.ini
 * [colors] where it names one). */
COLORREF WINAPI GetSysColor(int nIndex) { return sys_color(nIndex); }

/* SetSysColors: changes display elements' colours and repaints every window. */
void WINAPI SetSysColors(int cDspElements, const int* lpnDspElements, const COLORREF* lpdwRgbValues)
{
    if (!lpnDspElements || !lpdwRgbValues)
        return;
    // Indexes outside the table are ignored by set_sys_color, so one bad entry does not stop the
    // others.
    for (int i = 0; i < cDspElements; ++i)
        set_sys_color(lpnDspElements[i], lpdwRgbValues[i]);
    InvalidateRect(0, nullptr, TRUE);
}

/* GetSystemMetrics: sizes of the screen and of window parts, as Windows 3.1 gives them on
 * a VGA display. 0 for an unknown index. */
int WINAPI GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:      return fb.width;
    case SM_CYSCREEN:      return fb.height;
    case SM_CXVSCROLL:     return 17;
    case SM_CYHSCROLL:     return 17;
    case SM_CYCAPTION:     return 20;
    case SM_CXBORDER:      return 1;
    case SM_CYBORDER:      return 1;
    case SM_CXDLGFRAME:    return 4;
    case SM_CYDLGFRAME:    return 4;
    case SM_CYVTHUMB:      return 17;
    case SM_CXHTHUMB:      return 17;
    case SM_CXICON:        return 32;
    case SM_CYICON:        return 32;
    case SM_CXCURSOR:      return 32;
    case SM_CYCURSOR:      return 32;
    case SM_CYMENU:        return 18;
    case SM_CXFULLSCREEN:  return fb.width;
    case SM_CYFULLSCREEN:  return fb.height - 19;
    case SM_MOUSEPRESENT:  return 1;
    case SM_CYVSCROLL:     return 17;
    case SM_CXHSCROLL:     return 17;
    case SM_CXMIN:         return 100;
    case SM_CYMIN:         return 27;
    case SM_CXSIZE:        return 18;
    case SM_CYSIZE:        return 18;
    case SM_CXFRAME:       return 4;
    case SM_CYFRAME:       return 4;
    case SM_CXMINTRACK:    return 100;
    case SM_CYMINTRACK:    return 27;
    case SM_CXDOUBLECLK:   return 4;
    case SM_CYDOUBLECLK:   return 4;
    // arrange_icon divides by this and wrap_width derives the title width from it, so a change
    // moves the icon grid and the line breaks together.
    case SM_CXICONSPACING: return 75;
    case SM_CYICONSPACING: return 72;
    default:               return 0;
    }
}
