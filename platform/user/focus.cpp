// Activation, keyboard focus and mouse capture.
#include "user/wm.h"

namespace tolvar::user {

namespace {
HWND active = 0;
HWND focus = 0;
HWND capture = 0;
} // namespace

HWND focus_window() { return find(focus) ? focus : 0; }
HWND active_window() { return find(active) ? active : 0; }
HWND capture_window() { return find(capture) ? capture : 0; }

void reset_focus() { active = focus = capture = 0; }

// Makes a top-level window the active one (0: none). The old one hears WM_NCACTIVATE and
// WM_ACTIVATE with WA_INACTIVE first; the new one is brought to the top, then hears
// WM_NCACTIVATE and WM_ACTIVATE (whose default gives it the focus).
bool activate(window* w, int state, bool)
{
    HWND h = w ? w->handle : 0;
    if (w && !is_top_level(w))
        return false;
    HWND old = active_window();
    if (old == h)
        return true;
    if (old) {
        window* o = find(old);
        send(old, WM_NCACTIVATE, FALSE, 0);
        if ((o = find(old)))
            send(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, (o->style & WS_MINIMIZE) ? 1 : 0),
                 static_cast<LPARAM>(h));
    }
    if (h && !find(h))
        return false;
    active = h;
    if (!h) {
        if (focus_window())
            SetFocus(0);
        return true;
    }
    w = find(h);
    set_window_pos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!(w = find(h)) || active != h)
        return false;
    send(h, WM_NCACTIVATE, TRUE, 0);
    if (!(w = find(h)) || active != h)
        return false;
    send(h, WM_ACTIVATE, MAKELONG(state, (w->style & WS_MINIMIZE) ? 1 : 0), static_cast<LPARAM>(old));
    if (!(w = find(h)) || active != h)
        return false;
    // A procedure that does not pass WM_ACTIVATE on still takes the focus from the window
    // that lost activation.
    HWND f = focus_window();
    if (f && f != h && !IsChild(h, f))
        SetFocus((w->style & WS_MINIMIZE) ? 0 : h);
    return true;
}

void window_destroyed_focus(window* w)
{
    HWND h = w->handle;
    if (capture == h)
        capture = 0;
    if (focus == h)
        focus = 0;
    if (active == h)
        active = 0;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* SetFocus: gives the keyboard focus to a window (0: to none), activating its top-level
 * window first when that is not active. WM_KILLFOCUS goes to the old window, WM_SETFOCUS
 * to the new one. Gives the window that had the focus; 0 and no change for a stale or
 * disabled window. */
HWND WINAPI SetFocus(HWND hwnd)
{
    HWND old = focus_window();
    if (hwnd) {
        window* w = find(hwnd);
        if (!w || (w->style & WS_DISABLED) || w == desktop())
            return 0;
        window* top = top_level_of(w);
        if (top && top->handle != active_window()) {
            activate(top, WA_ACTIVE, true);
            old = focus_window();
        }
        if (!find(hwnd))
            return 0;
    }
    if (old == hwnd)
        return old;
    focus = 0;
    if (old)
        send(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
    if (hwnd && find(hwnd)) {
        focus = hwnd;
        send(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    }
    return old;
}

/* GetFocus: the window with the keyboard focus, or 0. */
HWND WINAPI GetFocus(void) { return focus_window(); }

/* SetActiveWindow: activates a top-level window; gives the window active before. */
HWND WINAPI SetActiveWindow(HWND hwnd)
{
    HWND old = active_window();
    window* w = find(hwnd);
    if (!w || !is_top_level(w) || (w->style & WS_DISABLED))
        return 0;
    activate(w, WA_ACTIVE, true);
    return old;
}

/* GetActiveWindow: the active top-level window, or 0. */
HWND WINAPI GetActiveWindow(void) { return active_window(); }

/* SetCapture: sends every mouse message to the window until ReleaseCapture; gives the
 * window that had the capture. */
HWND WINAPI SetCapture(HWND hwnd)
{
    HWND old = capture_window();
    if (find(hwnd))
        capture = hwnd;
    return old;
}

/* ReleaseCapture: mouse messages go to the window under the pointer again. */
void WINAPI ReleaseCapture(void) { capture = 0; }

/* GetCapture: the window with the mouse capture, or 0. */
HWND WINAPI GetCapture(void) { return capture_window(); }
