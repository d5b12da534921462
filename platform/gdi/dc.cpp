// Device contexts: the window manager's surface DCs, memory DCs, saved states, attributes.
#include "gdi/dc.h"
#include "gdi/palette.h"

#include "gdi/objects.h"

namespace tolvar::gdi {

namespace {

// The size GetDeviceCaps reports for the screen: the surface of the latest surface DC.
SIZE& screen_size()
{
    static SIZE size{640, 480};
    return size;
}

void default_state(dc_state& s)
{
    s = dc_state{};
    s.brush = stock_object(WHITE_BRUSH);
    s.pen = stock_object(BLACK_PEN);
    s.font = stock_object(SYSTEM_FONT);
    retain_state(s);
}

} // namespace

HDC create_surface_dc(surface* target, POINT origin, const region& clip)
{
    if (!target)
        return 0;
    dc_object dc;
    dc.target = *target;
    dc.origin = origin;
    dc.clip = clip;
    default_state(dc.state);
    screen_size() = SIZE{target->width, target->height};
    HDC h = dcs().add(std::move(dc));
    if (!h) {
        dc_state s;
        s.brush = stock_object(WHITE_BRUSH);
        s.pen = stock_object(BLACK_PEN);
        s.font = stock_object(SYSTEM_FONT);
        release_state(s);
    }
    return h;
}

void set_dc_origin(HDC hdc, POINT origin)
{
    if (dc_object* dc = find_dc(hdc); dc && !dc->memory)
        dc->origin = origin;
}

void set_dc_clip(HDC hdc, const region& clip)
{
    if (dc_object* dc = find_dc(hdc); dc && !dc->memory)
        dc->clip = clip;
}

void delete_surface_dc(HDC hdc)
{
    if (dc_object* dc = find_dc(hdc); dc && !dc->memory)
        DeleteDC(hdc);
}

} // namespace tolvar::gdi

using namespace tolvar::gdi;

/* CreateCompatibleDC: a memory DC holding a 1 by 1 monochrome bitmap until a bitmap is
 * selected into it. The DC given (which may be 0, for the screen) is not needed otherwise.
 * Returns the DC, or 0 when no more can be made. */
HDC CreateCompatibleDC(HDC)
{
    dc_object dc;
    dc.memory = true;
    default_state(dc.state);
    HBITMAP mono = stock_mono_bitmap();
    bitmap_object* b = bitmaps().find(mono);
    dc.state.bitmap = mono;
    dc.target = b->as_surface();
    dc.mono = true;
    dc.clip = region(RECT{0, 0, 1, 1});
    HDC h = dcs().add(std::move(dc));
    if (!h)
        release_state(dc.state);
    return h;
}

/* DeleteDC: frees a DC; the objects selected into it are released (and may be deleted).
 * FALSE for a handle that is not a DC. */
BOOL DeleteDC(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    release_state(dc->state);
    for (dc_state& s : dc->saved)
        release_state(s);
    if (bitmap_object* b = bitmaps().find(dc->state.bitmap); b && b->selected_in == hdc)
        b->selected_in = 0;
    return dcs().remove(hdc);
}

/* SaveDC: pushes the DC's selected objects, colours, modes, position and clipping. Returns
 * the saved state's number (from 1), 0 on a bad DC. */
int SaveDC(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    retain_state(dc->state);
    return static_cast<int>(dc->saved.size());
}

/* RestoreDC: goes back to a saved state, the given one (from 1) or, for a negative number,
 * that many back from the latest; later saved states are dropped. FALSE when there is no
 * such state. A bitmap saved but since selected into another DC stays out. */
BOOL RestoreDC(HDC hdc, int saved)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    int index = saved < 0 ? count + saved : saved - 1;
    if (saved == 0 || index < 0 || index >= count)
        return FALSE;
    while (static_cast<int>(dc->saved.size()) > index + 1) {
        release_state(dc->saved.back());
        dc->saved.pop_back();
    }
    dc_state s = dc->saved.back();
    dc->saved.pop_back();
    HBITMAP current = dc->state.bitmap;
    release_state(dc->state);
    dc->state = s;   // the saved state's references move over
    dc->state.bitmap = current;
    if (dc->memory && s.bitmap != current && bitmaps().find(s.bitmap))
        SelectObject(hdc, s.bitmap);
    return TRUE;
}

/* GetDeviceCaps: the screen's size, 96 dots per inch, and the display's colours: a 16-colour
 * VGA display has 4 planes of 1 bit and 16 colours; a 256-colour one 1 plane of 8 bits and
 * NUMCOLORS 20 (the static colours of its palette); true colour 1 plane of 32 bits and
 * NUMCOLORS -1. A monochrome memory DC reports 1 bit, 1 plane, 2 colours. 0 for an unknown
 * index or DC. */
int GetDeviceCaps(HDC hdc, int index)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    switch (index) {
    case HORZRES: return screen_size().cx;
    case VERTRES: return screen_size().cy;
    case BITSPIXEL:
        if (dc->mono)
            return 1;
        return display_depth() == colour_depth::vga16 ? 1 : display_depth() == colour_depth::palette256 ? 8 : 32;
    case PLANES: return !dc->mono && display_depth() == colour_depth::vga16 ? 4 : 1;
    case NUMCOLORS:
        if (dc->mono)
            return 2;
        return display_depth() == colour_depth::vga16 ? 16 : display_depth() == colour_depth::palette256 ? 20 : -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

/* IntersectClipRect: narrows the DC's clipping to a rectangle (logical coordinates).
 * Returns NULLREGION, SIMPLEREGION or COMPLEXREGION for what is left, ERROR on a bad DC. */
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return ERROR;
    RECT r{left, top, right, bottom};
    if (!dc->state.has_user_clip) {
        dc->state.user_clip = region(r);
        dc->state.has_user_clip = true;
    } else {
        dc->state.user_clip.intersect(r);
    }
    region visible = effective_clip(*dc);
    if (visible.empty())
        return NULLREGION;
    return visible.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

/* SetTextColor / SetBkColor: set a colour; return the previous one (CLR_INVALID,
 * 0xFFFFFFFF, on a bad DC). GetTextColor / GetBkColor give the current one (0 on a bad DC). */
COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    COLORREF old = dc->state.text_colour;
    dc->state.text_colour = colour & 0x00FFFFFF;
    return old;
}

COLORREF GetTextColor(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    return dc ? dc->state.text_colour : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    COLORREF old = dc->state.bk_colour;
    dc->state.bk_colour = colour & 0x00FFFFFF;
    return old;
}

COLORREF GetBkColor(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    return dc ? dc->state.bk_colour : 0;
}

/* SetBkMode: OPAQUE or TRANSPARENT; returns the previous mode, 0 on a bad DC or mode. */
int SetBkMode(HDC hdc, int mode)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    int old = dc->state.bk_mode;
    dc->state.bk_mode = mode;
    return old;
}

int GetBkMode(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    return dc ? dc->state.bk_mode : 0;
}

/* SetBrushOrg: where pattern brushes start, in device coordinates of the DC (its origin is
 * (0, 0)); returns the previous origin packed (x low, y high), 0 on a bad DC. */
DWORD SetBrushOrg(HDC hdc, int x, int y)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    POINT old = dc->state.brush_origin;
    dc->state.brush_origin = POINT{x & 7, y & 7};
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

DWORD GetBrushOrg(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    return static_cast<DWORD>(MAKELONG(dc->state.brush_origin.x, dc->state.brush_origin.y));
}
