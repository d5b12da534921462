// Place, size, Z-order and show state: SetWindowPos and what is built on it (ShowWindow,
// MoveWindow, minimising, maximising, restoring), and the trace of top-level windows.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "host/trace.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

// Every change of place goes through set_window_pos: it asks the window by message, works out the
// target, reorders the siblings, moves the rectangles, marks damage, hands on activation, erases
// and reports. minimize, maximize and restore only set the style bits and remembered places first,
// then reach it with a rectangle or flags; ShowWindow picks among them. The order of siblings
// lives in the parent's children list, topmost first, and the helpers here edit or read that list.
// A message can destroy the window, so after a send the code looks the handle up again before it
// uses the record.
bool reorder(window* parent, window* w, HWND after)
{
    // A reference, so the edits below change the parent's list itself; the copy taken next serves
    // only to tell whether the order really changed.
    std::vector<HWND>& kids = parent->children;
    std::vector<HWND> before = kids;
    auto it = std::find(kids.begin(), kids.end(), w->handle);
    if (it == kids.end())
        return false;
    // An anchor that is neither a special value nor another sibling is refused before anything is
    // erased, so a failed call leaves the list as it was.
    if (after != HWND_TOP && after != HWND_BOTTOM && after != HWND_TOPMOST && after != HWND_NOTOPMOST &&
        (after == w->handle || std::find(kids.begin(), kids.end(), after) == kids.end()))
        return false;
    kids.erase(it);
    if (after == HWND_BOTTOM) {
        kids.push_back(w->handle);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        kids.insert(kids.begin(), w->handle);
    } else {
        // The search comes after the erase because erasing shifts positions. The check above
        // guarantees a hit, so at + 1 is valid. With A, B, C and C placed after A, the list
        // becomes A, C, B.
        auto at = std::find(kids.begin(), kids.end(), after);
        kids.insert(at + 1, w->handle);
    }
    return kids != before;
}

// Windows owned by a window stay above it.
bool lift_owned(window* parent, window* owner)
{
    // Only windows owned directly by this one are gathered, in their present order, which they
    // keep among themselves.
    std::vector<HWND>& kids = parent->children;
    std::vector<HWND> owned;
    for (HWND h : kids)
        if (window* o = find(h); o && o->owner == owner->handle)
            owned.push_back(h);
    if (owned.empty())
        return false;
    std::vector<HWND> before = kids;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
               kids.end());
    // The owner is looked up again once the owned windows are out, and they go in just before it.
    // With O, X, D and D owned by O, the result is D, O, X.
    auto at = std::find(kids.begin(), kids.end(), owner->handle);
    kids.insert(at, owned.begin(), owned.end());
    return kids != before;
}

void invalidate_own_part(window* w, const RECT& area)
{
    // What a window and its children show lies inside the window: one elsewhere has no part.
    if (rect_empty(intersect_rect(w->rect, area)) || !is_visible(w))
        return;
    // A window that does not clip its children paints under them too.
    gdi::region r = visible_region(w, false, (w->style & WS_CLIPCHILDREN) || w == desktop());
    r.intersect(area);
    if (!r.empty())
        invalidate(w, r, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    for (HWND h : w->children)
        if (window* c = find(h))
            invalidate_own_part(c, area);
}

// What lay under the window's old place is exposed for every window that is below it now
// or was below it before.
void damage_below(window* w, window* parent, const std::vector<HWND>& old_order, const RECT& area)
{
    std::vector<HWND> below;
    std::unordered_set<HWND> seen;
    auto collect = [&](const std::vector<HWND>& order) {
        auto it = std::find(order.begin(), order.end(), w->handle);
        if (it == order.end())
            return;
        for (++it; it != order.end(); ++it)
            if (seen.insert(*it).second)
                below.push_back(*it);
    };
    collect(old_order);
    collect(parent->children);
    for (HWND h : below)
        if (window* b = find(h))
            invalidate_own_part(b, area);
    if (is_visible(parent)) {
        // A parent that does not clip its children paints under them too (a group box shows
        // the parent's background): it takes the whole uncovered area.
        bool clip = (parent->style & WS_CLIPCHILDREN) || parent == desktop();
        gdi::region r = visible_region(parent, false, clip);
        r.intersect(area);
        if (!r.empty())
            invalidate(parent, r, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

void erase_now(window* w)
{
    HWND h = w->handle;
    // Every move erases the whole tree: a window with nothing pending costs no more look.
    if (w->frame_pending || w->erase_pending) {
        send_nc_and_erase(w);
        if (!(w = find(h)))
            return;
    }
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (window* c = find(k))
            erase_now(c);
}

// The owner comes first if it can be used, then the top-level windows from the top down. Null
// means no candidate: minimize then activates nothing, while hiding passes the null on to
// activate.
window* next_to_activate(window* leaving)
{
    if (window* o = find(leaving->owner); o && is_visible(o) && !(o->style & WS_DISABLED))
        return o;
    for (HWND h : top_level_windows()) {
        window* c = find(h);
        if (!c || c == leaving || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
            continue;
        // Windows owned by the one that is leaving are no successors to it.
        if (c->owner == leaving->handle)
            continue;
        // A window that never takes activation on its own (such as a never-shown owner)
        // is passed over: only windows with a caption or a frame are offered.
        if (!(c->style & (WS_CAPTION | WS_THICKFRAME)) && !(c->style & WS_MINIMIZE))
            continue;
        return c;
    }
    return nullptr;
}

std::string number(long v) { return std::to_string(v); }

} // namespace

// Takes the handle out of the parent's list only; the window's own parent field stays as it is.
void unlink_from_parent(window* w)
{
    window* p = parent_of(w);
    if (!p)
        return;
    auto& kids = p->children;
    kids.erase(std::remove(kids.begin(), kids.end(), w->handle), kids.end());
}

// Does not look for an existing entry, so a window already in the list must be unlinked first or
// it would be there twice. Any value but HWND_BOTTOM puts it on top.
void link_into_parent(window* w, HWND insert_after)
{
    window* p = parent_of(w);
    if (!p)
        return;
    if (insert_after == HWND_BOTTOM)
        p->children.push_back(w->handle);
    else
        p->children.insert(p->children.begin(), w->handle);
}

void trace_top_level(window* w)
{
    if (!host::tracing() || !is_top_level(w) || !is_visible(w))
        return;
    const RECT& r = w->rect;
    const RECT& c = w->client;
    // Rectangles are written as left, top, width and height: edges 10, 20, 110, 70 give 10, 20,
    // 100, 50.
    std::string f[10] = {number(r.left), number(r.top), number(r.right - r.left), number(r.bottom - r.top),
                         number(c.left), number(c.top), number(c.right - c.left), number(c.bottom - c.top)};
    host::trace("window", {w->cls->name, w->title, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
}

void trace_gone(window* w)
{
    // Visibility is not tested, because set_window_pos calls this when the window is already
    // hidden.
    if (host::tracing() && is_top_level(w))
        host::trace("gone", {w->cls->name, w->title});
}

// The position is relative to the parent's client area. False means that there is no parent or
// that the window was lost before the change was complete; a call that changes nothing still gives
// true.
bool set_window_pos(window* w, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    HWND h = w->handle;
    window* parent = parent_of(w);
    if (!parent)
        return false;
    if (w->style & WS_CHILD)
        flags |= SWP_NOACTIVATE;
    // Showing a visible window or hiding a hidden one is no change, so the bit goes before the
    // procedure sees it.
    if ((w->style & WS_VISIBLE) && (flags & SWP_SHOWWINDOW))
        flags &= ~SWP_SHOWWINDOW;
    if (!(w->style & WS_VISIBLE) && (flags & SWP_HIDEWINDOW))
        flags &= ~SWP_HIDEWINDOW;

    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = find(h)) || !(parent = parent_of(w)))
        return false;
    flags = wp.flags;
    // The procedure may have put the bit back, or the window may have become visible during the
    // message.
    if ((w->style & WS_VISIBLE) && (flags & SWP_SHOWWINDOW))
        flags &= ~SWP_SHOWWINDOW;

    // The old state is taken after the message, since the handler may itself have moved the
    // window.
    RECT old = w->rect;
    RECT old_client = w->client;
    RECT old_title = icon_title_rect(w);   // a minimised window's title, on the desktop
    RECT target = old;
    // Turns the parent-relative position into an offset on the screen. With the parent's client at
    // 100, x at 20 and the old left at 50, the offset is 70 and the new left 120; the size is
    // kept.
    if (!(flags & SWP_NOMOVE))
        target = offset_rect(old, parent->client.left + wp.x - old.left, parent->client.top + wp.y - old.top);
    // Measured from the left and top already moved, so a move and a resize combine. Negative sizes
    // become 0.
    if (!(flags & SWP_NOSIZE)) {
        target.right = target.left + std::max(0, wp.cx);
        target.bottom = target.top + std::max(0, wp.cy);
    }
    bool moved = target.left != old.left || target.top != old.top;
    bool sized = (target.right - target.left) != (old.right - old.left) ||
                 (target.bottom - target.top) != (old.bottom - old.top);

    // Must be copied before reorder, as damage_below compares it with the new list.
    std::vector<HWND> old_order = parent->children;
    bool zchanged = false;
    if (!(flags & SWP_NOZORDER))
        zchanged = reorder(parent, w, wp.hwndInsertAfter);
    // Raising an owner would cover its owned windows, so they follow it. The call stands left of
    // the || so that it still runs when zchanged is already true.
    if (is_top_level(w) && !(flags & SWP_NOOWNERZORDER) && !(flags & SWP_NOZORDER))
        zchanged = lift_owned(parent, w) || zchanged;

    // Sampled on both sides of the style change. A child with WS_VISIBLE under a hidden parent
    // counts as not visible in both.
    bool was_visible = is_visible(w);
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    bool now_visible = is_visible(w);

    if (moved)
        offset_tree(w, target.left - old.left, target.top - old.top);
    // SWP_FRAMECHANGED forces the client area to be worked out again even at the same size, as
    // when style bits have changed the frame. The move above has already set left and top, so only
    // right and bottom can differ here.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        w->rect = target;
        recalc_client(w);
        if (!(w = find(h)))
            return false;
    }
    // The style bits decide which remembered place is updated, so callers must set or clear them
    // before they come here. A maximised window updates neither and keeps the normal_rect it will
    // return to.
    if (w->style & WS_MINIMIZE) {
        w->icon_pos = POINT{w->rect.left, w->rect.top};
        w->has_icon_pos = true;
    } else if (!(w->style & WS_MAXIMIZE)) {
        w->normal_rect = w->rect;
    }

    bool shown_or_hidden = (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
    bool changed = moved || sized || zchanged || shown_or_hidden || (flags & SWP_FRAMECHANGED);
    if (changed && !(flags & SWP_NOREDRAW)) {
        if (was_visible) {
            // Runs after the move and the reordering, so visible regions already reflect the new
            // layout while the area is the old rectangle.
            damage_below(w, parent, old_order, old);
            if (!rect_empty(old_title))
                invalidate(desktop(), gdi::region(old_title), RDW_INVALIDATE | RDW_ERASE);
        }
        if (now_visible)
            invalidate(w, gdi::region(w->rect), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (is_top_level(w) && (w->style & WS_MINIMIZE || shown_or_hidden)) {
            // The icon's title lies on the desktop.
            RECT t = icon_title_rect(w);
            if (!rect_empty(t))
                invalidate(desktop(), gdi::region(t), RDW_INVALIDATE | RDW_ERASE);
        }
    }
    if (was_visible && !now_visible && w->style & WS_MINIMIZE)
        invalidate(desktop(), gdi::region(icon_title_rect(w)), RDW_INVALIDATE | RDW_ERASE);

    // The last argument is false because the Z-order has been settled above, possibly by request
    // left unchanged.
    if (!(flags & SWP_NOACTIVATE) && now_visible && is_top_level(w) && !(w->style & WS_DISABLED)) {
        activate(w, WA_ACTIVE, false);
        if (!(w = find(h)))
            return false;
    }
    // Goes by the active window and not by SWP_NOACTIVATE, so a hidden window does not keep the
    // activation.
    if ((flags & SWP_HIDEWINDOW) && h == active_window()) {
        window* next = next_to_activate(w);
        activate(next, WA_ACTIVE, false);
        if (!(w = find(h)))
            return false;
    }
    // Starts from the desktop because the change may have exposed parts of windows anywhere in the
    // tree.
    if (!(flags & SWP_NOREDRAW)) {
        erase_now(desktop());
        if (!(w = find(h)))
            return false;
    }

    if (changed) {
        // Converts back to the parent's client coordinates, the reverse of the offset above: a
        // left of 120 with the client at 100 is reported as 20.
        WINDOWPOS done{h, wp.hwndInsertAfter, w->rect.left - parent->client.left,
                       w->rect.top - parent->client.top, w->rect.right - w->rect.left,
                       w->rect.bottom - w->rect.top, flags};
        // The client area can change while the window rectangle does not. If a thinner frame takes
        // the client edges from 104 and 196 to 101 and 199, its left has moved and its width gone
        // from 92 to 98, so both SWP_NOMOVE and SWP_NOSIZE are cleared.
        bool client_moved = w->client.left != old_client.left || w->client.top != old_client.top;
        bool client_sized = (w->client.right - w->client.left) != (old_client.right - old_client.left) ||
                            (w->client.bottom - w->client.top) != (old_client.bottom - old_client.top);
        if (!moved && !client_moved)
            done.flags |= SWP_NOMOVE;
        else
            done.flags &= ~SWP_NOMOVE;
        if (!sized && !client_sized)
            done.flags |= SWP_NOSIZE;
        else
            done.flags &= ~SWP_NOSIZE;
        if (!zchanged)
            done.flags |= SWP_NOZORDER;
        send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
        // The change is complete by now, so losing the window here still counts as success, unlike
        // the earlier checks.
        if (!(w = find(h)))
            return true;
        // A change of Z-order alone is not traced.
        if (now_visible && (moved || sized || (flags & SWP_SHOWWINDOW) || (flags & SWP_FRAMECHANGED)))
            trace_top_level(w);
        else if (was_visible && !now_visible)
            trace_gone(w);
    }
    return true;
}

namespace {

RECT screen_rect() { return desktop()->rect; }

POINT parent_origin(window* w)
{
    window* p = parent_of(w);
    return p ? POINT{p->client.left, p->client.top} : POINT{0, 0};
}

// Takes screen coordinates and subtracts the parent's client origin, which set_window_pos adds
// again. HWND_TOP raises the window unless the flags hold SWP_NOZORDER.
bool place(window* w, const RECT& screen, UINT flags)
{
    POINT o = parent_origin(w);
    return set_window_pos(w, HWND_TOP, screen.left - o.x, screen.top - o.y, screen.right - screen.left,
                          screen.bottom - screen.top, flags);
}

// The proposal puts the frame just outside the screen: 640 by 480 with a frame of 4 gives a size
// of 648 by 488 at -4, -4, so the edges are -4, -4, 644, 484. The window may change it, and only
// the maximum size and position are read back.
RECT maximized_rect(window* w)
{
    RECT screen = screen_rect();
    int frame = frame_width(w);
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{screen.right + 2 * frame, screen.bottom + 2 * frame};
    mmi.ptMaxPosition = POINT{-frame, -frame};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    send(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

void minimize(window* w, UINT extra_flags, bool activate_it)
{
    HWND h = w->handle;
    // Noted first, because the placing below can change which window is active.
    bool was_active = active_window() == h;
    if (!(w->style & WS_MINIMIZE)) {
        // A maximised window keeps its normal_rect, since its present rectangle is not the one to
        // go back to; the flag sends restore through maximize instead.
        if (w->style & WS_MAXIMIZE) {
            w->restore_to_maximized = true;
            w->style &= ~WS_MAXIMIZE;
        } else {
            w->restore_to_maximized = false;
            w->normal_rect = w->rect;
        }
        // Set before place, so that set_window_pos stores the icon's rectangle in icon_pos and not
        // in normal_rect.
        w->style |= WS_MINIMIZE;
        // A place is sought only the first time; later the icon returns to where it last was.
        if (!w->has_icon_pos)
            arrange_icon(w);
        RECT icon{w->icon_pos.x, w->icon_pos.y, w->icon_pos.x + GetSystemMetrics(SM_CXICON),
                  w->icon_pos.y + GetSystemMetrics(SM_CYICON)};
        place(w, icon, extra_flags | SWP_FRAMECHANGED | SWP_NOZORDER | (activate_it ? 0 : SWP_NOACTIVATE));
    } else {
        // Already an icon: only visibility, activation and Z-order can change, and the 0 is
        // HWND_TOP.
        set_window_pos(w, 0, 0, 0, 0, 0, extra_flags | SWP_NOMOVE | SWP_NOSIZE | (activate_it ? 0 : SWP_NOACTIVATE));
    }
    if (!(w = find(h)))
        return;
    // An active window minimised without activation passes it to the next candidate. One that is
    // active as an icon stays so, but gives up a focus held by itself or a descendant.
    if (was_active && !activate_it) {
        if (window* next = next_to_activate(w))
            activate(next, WA_ACTIVE, false);
    } else if (h == active_window() && focus_window() && (focus_window() == h || IsChild(h, focus_window()))) {
        SetFocus(0);
    }
}

// A window leaves its icon: the desktop paints again where the icon's title lay (the window
// no longer has a title there once it is not minimised, so this comes first).
void leave_icon(window* w)
{
    RECT t = icon_title_rect(w);
    if (!rect_empty(t) && is_visible(w))
        invalidate(desktop(), gdi::region(t), RDW_INVALIDATE | RDW_ERASE);
    w->style &= ~WS_MINIMIZE;
}

void maximize(window* w, UINT extra_flags)
{
    // Normal_rect is saved only from the normal state; an icon's or an already maximised rectangle
    // would spoil the place to return to.
    if (w->style & WS_MINIMIZE)
        leave_icon(w);
    else if (!(w->style & WS_MAXIMIZE))
        w->normal_rect = w->rect;
    RECT r = maximized_rect(w);
    if (!find(w->handle))
        return;
    // Must precede place, or set_window_pos would record the maximised rectangle as normal_rect.
    w->style |= WS_MAXIMIZE;
    place(w, r, extra_flags | SWP_FRAMECHANGED);
}

// Gives false when the window refused to open from its icon (WM_QUERYOPEN).
bool restore(window* w, UINT extra_flags)
{
    HWND h = w->handle;
    if (w->style & WS_MINIMIZE) {
        if (!send(h, WM_QUERYOPEN, 0, 0))
            return false;
        if (!(w = find(h)))
            return false;
        // Maximize takes the window out of its icon itself, so leave_icon is not called on this
        // path.
        if (w->restore_to_maximized) {
            maximize(w, extra_flags);
            return true;
        }
        leave_icon(w);
        place(w, w->normal_rect, extra_flags | SWP_FRAMECHANGED);
        return true;
    }
    if (w->style & WS_MAXIMIZE) {
        w->style &= ~WS_MAXIMIZE;
        place(w, w->normal_rect, extra_flags | SWP_FRAMECHANGED);
        return true;
    }
    // Neither minimised nor maximised: the place stays, and the window goes to the top with
    // whatever showing and activation the flags ask for.
    set_window_pos(w, 0, 0, 0, 0, 0, extra_flags | SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

} // namespace

} // namespace tolvar::user

using namespace tolvar::user;

/* SetWindowPos: changes place, size, Z-order and visibility in one step. WM_WINDOWPOSCHANGING
 * goes first with a WINDOWPOS the procedure may change; the change made is the one it leaves
 * (SWP_NOMOVE, SWP_NOSIZE, SWP_NOZORDER, SWP_NOOWNERZORDER, SWP_NOACTIVATE, SWP_SHOWWINDOW,
 * SWP_HIDEWINDOW, SWP_NOREDRAW). A visible top-level window is activated unless
 * SWP_NOACTIVATE; the frame and background are drawn at once and WM_PAINT follows through
 * the queue; WM_WINDOWPOSCHANGED ends it when anything changed (its default sends WM_MOVE
 * and WM_SIZE). Gives FALSE for a stale handle. */
BOOL WINAPI SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags)
{
    window* w = find(hwnd);
    // The desktop has no parent to be placed in.
    if (!w || w == desktop())
        return FALSE;
    return set_window_pos(w, hwndInsertAfter, x, y, cx, cy, fuFlags) ? TRUE : FALSE;
}

/* MoveWindow: SetWindowPos without Z-order change or activation; FALSE for fRepaint leaves
 * everything unpainted. */
BOOL WINAPI MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL fRepaint)
{
    return SetWindowPos(hwnd, 0, nLeft, nTop, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (fRepaint ? 0 : SWP_NOREDRAW));
}

/* ShowWindow: hides, shows, minimises (the window becomes an icon at the bottom of the
 * desktop), maximises or restores a window; sends WM_SHOWWINDOW when its visibility changes.
 * SW_MINIMIZE activates the next top-level window; SW_SHOWNA and SW_SHOWNOACTIVATE do not
 * activate. Gives TRUE when the window was visible before. */
BOOL WINAPI ShowWindow(HWND hwnd, int nCmdShow)
{
    window* w = find(hwnd);
    if (!w || w == desktop())
        return FALSE;
    // The window's own bit, not is_visible: a child shown inside a hidden parent counts as visible
    // here and in the result.
    bool was_visible = (w->style & WS_VISIBLE) != 0;
    bool child = (w->style & WS_CHILD) != 0;
    bool show = nCmdShow != SW_HIDE;
    if (show != was_visible) {
        send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = find(hwnd)))
            return was_visible;
    }
    // Passed on even for a window already visible, as set_window_pos drops it then.
    UINT showing = show ? SWP_SHOWWINDOW : 0;
    switch (nCmdShow) {
    case SW_HIDE:
        if (was_visible) {
            UINT flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
            if (hwnd != active_window())
                flags |= SWP_NOACTIVATE;
            set_window_pos(w, 0, 0, 0, 0, 0, flags);
        }
        break;
    // Both pass false, so activation moves on only if this window held it.
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        minimize(w, showing, false);
        break;
    case SW_SHOWMINIMIZED:
        minimize(w, showing, true);
        break;
    case SW_SHOWMAXIMIZED:
        maximize(w, showing);
        break;
    case SW_SHOWNA:
        set_window_pos(w, HWND_TOP, 0, 0, 0, 0,
                       showing | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | (child ? SWP_NOZORDER : 0));
        break;
    case SW_SHOWNOACTIVATE:
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
            restore(w, showing | SWP_NOACTIVATE);
        else
            set_window_pos(w, HWND_TOP, 0, 0, 0, 0, showing | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // A window in its normal state has nothing to restore and falls through to a plain show,
        // which also serves unknown commands.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            restore(w, showing | (child ? SWP_NOACTIVATE : 0));
            break;
        }
        [[fallthrough]];
    case SW_SHOW:
    default:
        // A child is neither activated nor raised among its siblings.
        set_window_pos(w, HWND_TOP, 0, 0, 0, 0,
                       showing | SWP_NOSIZE | SWP_NOMOVE | (child ? SWP_NOACTIVATE | SWP_NOZORDER : 0));
        break;
    }
    return was_visible;
}

/* BringWindowToTop: puts the window at the top of its siblings and activates a top-level one. */
BOOL WINAPI BringWindowToTop(HWND hwnd)
{
    // For a child, set_window_pos adds SWP_NOACTIVATE, so only its order changes.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

/* CloseWindow: minimises the window (it is not destroyed). */
void WINAPI CloseWindow(HWND hwnd) { ShowWindow(hwnd, SW_MINIMIZE); }

/* OpenIcon: restores a minimised window and activates it. */
BOOL WINAPI OpenIcon(HWND hwnd) { return ShowWindow(hwnd, SW_SHOWNORMAL); }

/* AdjustWindowRect, AdjustWindowRectEx: the window rectangle that gives a client rectangle
 * for a style (no menus here). */
void WINAPI AdjustWindowRectEx(LPRECT lprc, DWORD dwStyle, BOOL fMenu, DWORD dwExStyle)
{
    if (!lprc)
        return;
    // A scratch record that only carries the styles. The frame's thickness is measured by letting
    // the default calculation shrink a 1000 by 1000 rectangle, and the insets are then added
    // outwards: with 4 at the sides and bottom and 23 at the top, 0, 0, 200, 100 becomes -4, -23,
    // 204, 104.
    window probe;
    // Without these bits the calculation leaves no room for scroll bars, so the result does not
    // include them.
    probe.style = dwStyle & ~(WS_VSCROLL | WS_HSCROLL);
    // A style that is neither child nor popup is an overlapped window, which is measured with a
    // caption even if the bits are absent.
    if (!(dwStyle & (WS_CHILD | WS_POPUP)))
        probe.style |= WS_CAPTION;
    probe.ex_style = dwExStyle;
    RECT outer{0, 0, 1000, 1000};
    RECT inner = outer;
    default_nc_calc_size(&probe, inner);
    lprc->left -= inner.left - outer.left;
    lprc->top -= inner.top - outer.top;
    lprc->right += outer.right - inner.right;
    lprc->bottom += outer.bottom - inner.bottom;
    // Allows for one menu row, whatever the width.
    if (fMenu)
        lprc->top -= GetSystemMetrics(SM_CYMENU);
}

void WINAPI AdjustWindowRect(LPRECT lprc, DWORD dwStyle, BOOL fMenu)
{
    AdjustWindowRectEx(lprc, dwStyle, fMenu, 0);
}
