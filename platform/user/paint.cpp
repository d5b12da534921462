// Painting: visible regions, update regions, device contexts for windows, WM_PAINT.
//
// Windows paint on demand, as in Windows 3.1: uncovering or changing a window adds to its
// update region; the frame and the background are drawn at once (WM_NCPAINT, WM_ERASEBKGND),
// the rest when the queue has nothing else to give (WM_PAINT). Every DC of a window is
// clipped to the part of it that is not covered.
#include <algorithm>
#include <map>

#include "gdi/dc.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

struct window_dc {
    HWND hwnd;
    RECT area;   // what it can reach, for marking the framebuffer changed
};
std::map<HDC, window_dc> open_dcs;

bool clips_children(const window* w) { return (w->style & WS_CLIPCHILDREN) || w == desktop(); }

HDC make_dc(window* w, POINT origin, const gdi::region& clip)
{
    HDC dc = gdi::create_surface_dc(&framebuffer(), origin, clip);
    if (dc)
        open_dcs[dc] = window_dc{w ? w->handle : 0, clip.bounds()};
    return dc;
}

void close_dc(HDC dc)
{
    auto it = open_dcs.find(dc);
    if (it == open_dcs.end())
        return;
    if (!rect_empty(it->second.area))
        mark_dirty(it->second.area);
    open_dcs.erase(it);
    gdi::delete_surface_dc(dc);
}

window* paint_candidate(window* w, HWND filter)
{
    if (!(w->style & WS_VISIBLE))
        return nullptr;
    bool matches = !filter || w->handle == filter || IsChild(filter, w->handle);
    if (matches && (!w->update.empty() || w->internal_paint))
        return w;
    for (HWND h : w->children)
        if (window* c = find(h))
            if (window* p = paint_candidate(c, filter))
                return p;
    return nullptr;
}

} // namespace

gdi::region visible_region(window* w, bool client_only, bool clip_children)
{
    gdi::region result;
    if (!w || !is_visible(w))
        return result;
    RECT r = client_only ? w->client : w->rect;
    if (rect_empty(r))
        return result;
    result = gdi::region(r);
    for (window* c = w; c != desktop();) {
        window* p = parent_of(c);
        if (!p)
            break;
        // A minimised window shows its icon only: nothing of its children.
        if (p != desktop() && (p->style & WS_MINIMIZE))
            return gdi::region();
        result.intersect(p->client);
        if (result.empty())
            return result;
        // Every window above counts, so a window low in a long list of siblings looks at
        // each of them: only those over what is left cost a cut.
        RECT left = result.bounds();
        for (HWND h : p->children) {
            if (h == c->handle)
                break;
            window* s = find(h);
            if (!s || !(s->style & WS_VISIBLE) || rect_empty(intersect_rect(s->rect, left)))
                continue;
            result.subtract(s->rect);
            if (result.empty())
                return result;
            left = result.bounds();
        }
        c = p;
    }
    // Children show only inside the client area: the frame under a child that reaches past
    // it (a status bar's outer lines) stays the frame's to draw.
    if (clip_children && !(w->style & WS_MINIMIZE))
        for (HWND h : w->children)
            if (window* c = find(h); c && (c->style & WS_VISIBLE))
                result.subtract(intersect_rect(c->rect, w->client));
    return result;
}

void invalidate(window* w, const gdi::region& screen_area, UINT flags)
{
    if (!w)
        return;
    gdi::region client_part = screen_area;
    client_part.intersect(w->client);
    if (flags & RDW_VALIDATE) {
        w->update.subtract(client_part);
        if (w->update.empty())
            w->erase_pending = false;
        if (flags & RDW_NOFRAME)
            w->frame_pending = false;
    } else if (flags & RDW_INVALIDATE) {
        w->update.unite(client_part);
        if ((flags & RDW_ERASE) && !client_part.empty())
            w->erase_pending = true;
        if (flags & RDW_FRAME) {
            gdi::region frame_part = screen_area;
            frame_part.intersect(w->rect);
            frame_part.subtract(w->client);
            if (!frame_part.empty())
                w->frame_pending = true;
        }
    }
    if (flags & RDW_INTERNALPAINT)
        w->internal_paint = true;
    if (flags & RDW_NOINTERNALPAINT)
        w->internal_paint = false;
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (!children)
        return;
    for (HWND h : w->children) {
        window* c = find(h);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        gdi::region part = screen_area;
        part.intersect(c->rect);
        if (!part.empty())
            invalidate(c, part, flags | RDW_ALLCHILDREN);
    }
}

void invalidate_screen(const RECT& area)
{
    window* d = desktop();
    if (!d)
        return;
    std::vector<window*> stack{d};
    while (!stack.empty()) {
        window* w = stack.back();
        stack.pop_back();
        gdi::region r = visible_region(w, false, true);
        r.intersect(area);
        if (!r.empty())
            invalidate(w, r, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_NOCHILDREN);
        for (HWND h : w->children)
            if (window* c = find(h); c && (c->style & WS_VISIBLE))
                stack.push_back(c);
    }
}

window* next_to_paint(HWND filter)
{
    window* d = desktop();
    if (!d)
        return nullptr;
    for (HWND h : d->children)
        if (window* c = find(h))
            if (window* p = paint_candidate(c, filter))
                return p;
    if ((!filter || filter == d->handle) && (!d->update.empty() || d->internal_paint))
        return d;
    return nullptr;
}

void send_nc_and_erase(window* w)
{
    HWND h = w->handle;
    if (!is_visible(w)) {
        w->frame_pending = false;
        return;
    }
    if (w->frame_pending) {
        w->frame_pending = false;
        send(h, WM_NCPAINT, 1, 0);
        if (!(w = find(h)))
            return;
    }
    if (w->erase_pending && !w->update.empty()) {
        w->erase_pending = false;
        gdi::region clip = visible_region(w, true, clips_children(w));
        clip.intersect(w->update);
        if (clip.empty())
            return;
        HDC dc = make_dc(w, POINT{w->client.left, w->client.top}, clip);
        if (!dc)
            return;
        LRESULT erased = send(h, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0);
        close_dc(dc);
        if (!erased && (w = find(h)))
            w->erase_pending = true;
    }
}

void update_tree(window* w, bool children)
{
    HWND h = w->handle;
    if (!is_visible(w))
        return;
    if (w->frame_pending) {
        w->frame_pending = false;
        send(h, WM_NCPAINT, 1, 0);
        if (!(w = find(h)))
            return;
    }
    if (!w->update.empty() || w->internal_paint) {
        send(h, WM_PAINT, 0, 0);
        if (!(w = find(h)))
            return;
    }
    if (!children)
        return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (window* c = find(k))
            update_tree(c, true);
}

void update_tree(window* w) { update_tree(w, true); }

void drop_paint_state(window* w)
{
    w->update.clear();
    w->erase_pending = w->frame_pending = w->internal_paint = false;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* BeginPaint: draws the frame when it is pending (WM_NCPAINT), makes a DC clipped to the
 * update region and the visible client area, sends WM_ERASEBKGND only when an erase is
 * pending, and validates the window. rcPaint is the update region's bounds in client
 * coordinates. Gives 0 for a stale handle. */
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps)
{
    window* w = find(hwnd);
    if (!w || !lpps)
        return 0;
    if (w->frame_pending) {
        w->frame_pending = false;
        send(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = find(hwnd)))
            return 0;
    }
    tolvar::gdi::region clip = visible_region(w, true, clips_children(w));
    clip.intersect(w->update);
    RECT bounds = w->update.bounds();
    bool erase = w->erase_pending;
    drop_paint_state(w);
    w->painting = true;
    *lpps = PAINTSTRUCT{};
    lpps->rcPaint = rect_empty(bounds) ? RECT{0, 0, 0, 0}
                                       : offset_rect(intersect_rect(bounds, w->client), -w->client.left,
                                                     -w->client.top);
    HDC dc = make_dc(w, POINT{w->client.left, w->client.top}, clip);
    lpps->hdc = dc;
    lpps->fErase = TRUE;
    if (erase && dc && !clip.empty()) {
        lpps->fErase = send(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
        // An erase that children do not clip wipes their frames where it reached them: they
        // draw them again (the children paint after their parent).
        if ((w = find(hwnd)) && !clips_children(w))
            for (HWND k : w->children)
                if (window* c = find(k); c && (c->style & WS_VISIBLE)) {
                    tolvar::gdi::region under = clip;
                    under.intersect(c->rect);
                    under.subtract(c->client);
                    if (!under.empty())
                        c->frame_pending = true;
                }
    } else {
        lpps->fErase = FALSE;
    }
    return dc;
}

/* EndPaint: releases the DC of BeginPaint. */
void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* lpps)
{
    if (window* w = find(hwnd))
        w->painting = false;
    if (lpps && lpps->hdc)
        close_dc(lpps->hdc);
}

/* GetDC: a DC of the client area, clipped to its visible part (children too for
 * WS_CLIPCHILDREN); for 0 or the desktop, the whole screen. Release it with ReleaseDC. */
HDC WINAPI GetDC(HWND hwnd)
{
    window* w = hwnd ? find(hwnd) : desktop();
    if (!w || !desktop_exists())
        return 0;
    if (w == desktop())
        return make_dc(w, POINT{0, 0}, tolvar::gdi::region(w->rect));
    return make_dc(w, POINT{w->client.left, w->client.top}, visible_region(w, true, clips_children(w)));
}

/* GetWindowDC: a DC of the whole window, frame included, with its origin at the window's
 * top-left corner. */
HDC WINAPI GetWindowDC(HWND hwnd)
{
    window* w = hwnd ? find(hwnd) : desktop();
    if (!w || !desktop_exists())
        return 0;
    if (w == desktop())
        return make_dc(w, POINT{0, 0}, tolvar::gdi::region(w->rect));
    return make_dc(w, POINT{w->rect.left, w->rect.top}, visible_region(w, false, clips_children(w)));
}

/* ReleaseDC: releases a DC of GetDC or GetWindowDC; gives 1, or 0 for any other DC. */
int WINAPI ReleaseDC(HWND hwnd, HDC hdc)
{
    if (open_dcs.find(hdc) == open_dcs.end())
        return 0;
    close_dc(hdc);
    return 1;
}

namespace {
tolvar::gdi::region client_area_region(window* w, LPCRECT lprc)
{
    RECT r = lprc ? offset_rect(*lprc, w->client.left, w->client.top) : w->client;
    return tolvar::gdi::region(intersect_rect(r, w->client));
}
} // namespace

/* InvalidateRect: adds a rectangle of the client area (all of it for NULL) to the update
 * region, with an erase when fErase; for hwnd 0, every window. */
void WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase)
{
    UINT flags = RDW_INVALIDATE | (fErase ? RDW_ERASE : 0);
    if (!hwnd) {
        if (window* d = desktop())
            invalidate(d, tolvar::gdi::region(d->rect), flags | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    window* w = find(hwnd);
    if (w && is_visible(w))
        invalidate(w, client_area_region(w, lprc), flags);
}

/* ValidateRect: takes a rectangle of the client area (all of it for NULL) out of the update region. */
void WINAPI ValidateRect(HWND hwnd, LPCRECT lprc)
{
    window* w = find(hwnd);
    if (!w)
        return;
    if (!lprc) {
        drop_paint_state(w);
        return;
    }
    invalidate(w, client_area_region(w, lprc), RDW_VALIDATE | RDW_NOCHILDREN);
}

/* GetUpdateRect: the update region's bounds in client coordinates; TRUE when it is not empty.
 * With fErase, a pending erase is done first. */
BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase)
{
    window* w = find(hwnd);
    if (!w)
        return FALSE;
    if (fErase)
        send_nc_and_erase(w);
    if (!(w = find(hwnd)))
        return FALSE;
    RECT b = w->update.bounds();
    bool any = !w->update.empty();
    if (lprc)
        *lprc = any ? offset_rect(b, -w->client.left, -w->client.top) : RECT{0, 0, 0, 0};
    return any ? TRUE : FALSE;
}

/* UpdateWindow: sends WM_PAINT at once when the update region is not empty. */
void WINAPI UpdateWindow(HWND hwnd)
{
    window* w = find(hwnd);
    if (!w || !is_visible(w))
        return;
    if (w->frame_pending || (w->erase_pending && !w->update.empty()))
        send_nc_and_erase(w);
    if ((w = find(hwnd)) && (!w->update.empty() || w->internal_paint))
        send(hwnd, WM_PAINT, 0, 0);
}

/* RedrawWindow: invalidates or validates a client rectangle (all of the window with
 * RDW_FRAME when none is given), then erases (RDW_ERASENOW) or paints (RDW_UPDATENOW) at
 * once. Children are included with RDW_ALLCHILDREN, or when the window does not clip them. */
BOOL WINAPI RedrawWindow(HWND hwnd, LPCRECT lprcUpdate, HRGN, UINT fuRedraw)
{
    window* w = hwnd ? find(hwnd) : desktop();
    if (!w)
        return FALSE;
    tolvar::gdi::region area;
    if (lprcUpdate)
        area = tolvar::gdi::region(offset_rect(*lprcUpdate, w->client.left, w->client.top));
    else
        area = tolvar::gdi::region((fuRedraw & RDW_FRAME) ? w->rect : w->client);
    if (fuRedraw & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) {
        if (is_visible(w) || (fuRedraw & RDW_VALIDATE))
            invalidate(w, area, fuRedraw);
    }
    bool children = (fuRedraw & RDW_ALLCHILDREN) || (!(fuRedraw & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    HWND h = w->handle;
    if (fuRedraw & RDW_UPDATENOW) {
        update_tree(w, children);
    } else if (fuRedraw & RDW_ERASENOW) {
        send_nc_and_erase(w);
        if ((w = find(h)) && children) {
            std::vector<HWND> kids = w->children;
            for (HWND k : kids)
                if (window* c = find(k))
                    send_nc_and_erase(c);
        }
    }
    return TRUE;
}
