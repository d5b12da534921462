// Windows: the handle table, creation and destruction, and the plain queries.
#include <algorithm>
#include <cstring>
#include <deque>
#include <strings.h>

#include "common/handle_table.h"
#include "kernel/failure_injection.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

// A handle is a table index plus one (low 16 bits) and a generation (next 12 bits): the top
// nibble stays 0, so window handles never look like GDI handles, HWND_BOTTOM (1) or
// HWND_TOPMOST. A freed index waits behind 256 others before it is handed out again.
common::handle_table<std::unique_ptr<window>> slots(common::handle_encoding{ 16, 12, 0, 256 });
HWND desktop_hwnd = 0;

HWND allocate(std::unique_ptr<window> w)
{
    window* made = w.get();
    HWND h = slots.add(std::move(w));
    if (h)
        made->handle = h;
    return h;
}

void release(HWND h)
{
    slots.remove(h);
}

int to_short(int v) { return static_cast<int16_t>(v); }

void notify_parent(window* w, UINT event)
{
    // The notice climbs while the window is a child that asks for it.
    for (window* child = w; child && (child->style & WS_CHILD) &&
                            !(child->ex_style & WS_EX_NOPARENTNOTIFY);) {
        window* parent = parent_of(child);
        if (!parent || parent == desktop())
            break;
        send(parent->handle, WM_PARENTNOTIFY, MAKELONG(event, w->id), static_cast<LPARAM>(w->handle));
        child = parent;
    }
}

void destroy_children_messages(window* w)
{
    send(w->handle, WM_DESTROY, 0, 0);
    if (!find(w->handle))
        return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (window* c = find(k))
            destroy_children_messages(c);
}

void free_tree(window* w)
{
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (window* c = find(k))
            free_tree(c);
    HWND h = w->handle;
    send(h, WM_NCDESTROY, 0, 0);
    window* still = find(h);
    if (!still)
        return;
    kill_window_timers(h);
    purge_posted(h);
    window_destroyed_focus(still);
    unlink_from_parent(still);
    if (still->cls)
        still->cls->windows--;
    release(h);
}

} // namespace

window* find(HWND hwnd)
{
    std::unique_ptr<window>* w = slots.find(hwnd);
    return w ? w->get() : nullptr;
}

window* desktop() { return find(desktop_hwnd); }

window* parent_of(const window* w) { return w ? find(w->parent) : nullptr; }

bool is_top_level(const window* w) { return w && w->parent && w->parent == desktop_hwnd; }

window* top_level_of(window* w)
{
    while (w && !is_top_level(w) && w->handle != desktop_hwnd)
        w = parent_of(w);
    return w;
}

bool is_visible(const window* w)
{
    for (; w; w = parent_of(w)) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (w->handle == desktop_hwnd)
            return true;
    }
    return false;
}

std::vector<HWND> top_level_windows()
{
    window* d = desktop();
    return d ? d->children : std::vector<HWND>{};
}

namespace {

std::vector<HWND> running_procedures;   // innermost last

struct running_procedure {
    explicit running_procedure(HWND h) { running_procedures.push_back(h); }
    ~running_procedure() { running_procedures.pop_back(); }
};

} // namespace

bool procedure_running(HWND hwnd)
{
    return std::find(running_procedures.begin(), running_procedures.end(), hwnd) != running_procedures.end();
}

LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    window* w = find(hwnd);
    if (!w || !w->proc)
        return 0;
    running_procedure running(hwnd);
    return w->proc(hwnd, msg, wParam, lParam);
}

void offset_tree(window* w, int dx, int dy)
{
    w->rect = offset_rect(w->rect, dx, dy);
    w->client = offset_rect(w->client, dx, dy);
    w->update.offset(dx, dy);
    for (HWND k : w->children)
        if (window* c = find(k))
            offset_tree(c, dx, dy);
}

void create_desktop_window(int width, int height, window_class* cls)
{
    auto w = std::make_unique<window>();
    w->cls = cls;
    w->proc = cls->proc;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = RECT{0, 0, width, height};
    w->client = w->rect;
    w->created = true;
    cls->windows++;
    desktop_hwnd = allocate(std::move(w));
}

void reset_windows()
{
    window* d = desktop();
    if (!d)
        return;
    std::vector<HWND> tops = d->children;
    for (HWND h : tops)
        DestroyWindow(h);
    // Windows that refused to go (a procedure that fails its own destruction) are dropped.
    std::vector<HWND> left;
    slots.for_each([&](uint32_t h, std::unique_ptr<window>&) {
        if (h != desktop_hwnd)
            left.push_back(h);
    });
    for (HWND h : left) {
        kill_window_timers(h);
        if (window* w = find(h); w && w->cls)
            w->cls->windows--;
        release(h);
    }
    d->children.clear();
    d->update.clear();
}

} // namespace tolvar::user

using namespace tolvar::user;

/* CreateWindowEx: makes a window of a registered class. Overlapped windows get a caption
 * and clip their siblings. Sends WM_GETMINMAXINFO (sizable and overlapped windows),
 * WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE, WM_PARENTNOTIFY to the
 * parent of a child, and shows the window when WS_VISIBLE is given (maximised or minimised
 * as the style says). Gives the window, or 0 when the class is unknown, a child has no
 * valid parent, WM_NCCREATE gives 0 or WM_CREATE gives -1. */
HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                           DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hwndParent,
                           HMENU hmenu, HINSTANCE hinst, void* lpvParam)
{
    if (!desktop())
        return 0;
    if (tolvar::kernel::injected_failure(tolvar::kernel::failure_point::create_window))
        return 0;
    window_class* cls = IS_INTRESOURCE(lpszClassName)
        ? find_class_atom(static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpszClassName)))
        : find_class(lpszClassName, hinst);
    if (!cls)
        return 0;

    window* parent = desktop();
    HWND owner = 0;
    if (dwStyle & WS_CHILD) {
        parent = find(hwndParent);
        if (!parent)
            return 0;
    } else if (hwndParent) {
        window* o = top_level_of(find(hwndParent));
        if (!o || o == desktop())
            return 0;
        owner = o->handle;
    }

    auto fresh = std::make_unique<window>();
    window* w = fresh.get();
    w->cls = cls;
    w->proc = cls->proc;
    w->title = lpszWindowName ? lpszWindowName : "";
    w->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (!(dwStyle & (WS_CHILD | WS_POPUP)))
        w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->ex_style = dwExStyle;
    w->instance = hinst;
    w->parent = parent->handle;
    w->owner = owner;
    w->id = (dwStyle & WS_CHILD) ? static_cast<UINT>(hmenu) : 0;
    w->extra.assign(static_cast<size_t>(std::max(cls->wnd_extra, 0)), 0);

    // CW_USEDEFAULT places overlapped windows in a cascade, as Windows does on first use.
    if (x == CW_USEDEFAULT || x == static_cast<int16_t>(0x8000)) {
        if (dwStyle & WS_CHILD) {
            x = y = 0;
        } else {
            static int cascade = 0;
            x = y = 24 * (cascade++ % 8);
        }
    }
    if (nWidth == CW_USEDEFAULT || nWidth == static_cast<int16_t>(0x8000)) {
        RECT screen = desktop()->rect;
        nWidth = (dwStyle & WS_CHILD) ? 0 : (screen.right * 3 / 4);
        nHeight = (dwStyle & WS_CHILD) ? 0 : (screen.bottom * 3 / 4);
    }
    int px = parent->client.left, py = parent->client.top;
    w->rect = RECT{px + x, py + y, px + x + nWidth, py + y + nHeight};
    w->client = w->rect;
    w->normal_rect = w->rect;

    HWND h = allocate(std::move(fresh));
    if (!h)
        return 0;
    cls->windows++;
    link_into_parent(w, HWND_TOP);

    CREATESTRUCT cs{};
    cs.lpCreateParams = lpvParam;
    cs.hInstance = hinst;
    cs.hMenu = hmenu;
    cs.hwndParent = hwndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;

    if ((dwStyle & WS_THICKFRAME) || !(dwStyle & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO mmi{};
        RECT screen = desktop()->rect;
        int frame = frame_width(w);
        mmi.ptMaxSize = POINT{screen.right + 2 * frame, screen.bottom + 2 * frame};
        mmi.ptMaxPosition = POINT{-frame, -frame};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!(w = find(h)))
            return 0;
        int cx = std::min<int>(nWidth, mmi.ptMaxTrackSize.x);
        int cy = std::min<int>(nHeight, mmi.ptMaxTrackSize.y);
        cx = std::max<int>(cx, mmi.ptMinTrackSize.x);
        cy = std::max<int>(cy, mmi.ptMinTrackSize.y);
        w->rect.right = w->rect.left + cx;
        w->rect.bottom = w->rect.top + cy;
        w->normal_rect = w->rect;
        cs.cx = cx;
        cs.cy = cy;
    }

    if (!send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (find(h))
            free_tree(find(h));
        return 0;
    }
    if (!(w = find(h)))
        return 0;
    recalc_client(w);
    if (send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return 0;
    }
    if (!(w = find(h)))
        return 0;
    w->created = true;

    RECT pc = parent->client;
    send(h, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    if (!(w = find(h)))
        return 0;
    send(h, WM_MOVE, 0, MAKELPARAM(to_short(w->client.left - pc.left), to_short(w->client.top - pc.top)));
    if (!(w = find(h)))
        return 0;

    if (dwStyle & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // Take the state first, shown or not; ShowWindow below then shows it in that state.
        if (dwStyle & WS_MINIMIZE)
            ShowWindow(h, (dwStyle & WS_VISIBLE) ? SW_SHOWMINNOACTIVE : SW_HIDE), w = find(h);
        if (w && (dwStyle & WS_MAXIMIZE) && !(dwStyle & WS_MINIMIZE)) {
            if (dwStyle & WS_VISIBLE) {
                ShowWindow(h, SW_SHOWMAXIMIZED);
            } else {
                w->normal_rect = w->rect;
                w->style |= WS_MAXIMIZE;
                RECT screen = desktop()->rect;
                int frame = frame_width(w);
                set_window_pos(w, 0, -frame, -frame, screen.right + 2 * frame, screen.bottom + 2 * frame,
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
        }
        if (!(w = find(h)))
            return 0;
    }
    notify_parent(w, WM_CREATE);
    if (!(w = find(h)))
        return 0;
    if ((dwStyle & WS_VISIBLE) && !(w->style & WS_VISIBLE))
        ShowWindow(h, (dwStyle & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    return find(h) ? h : 0;
}

/* CreateWindow: CreateWindowEx without extended styles. */
HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                         int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                         void* lpvParam)
{
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                          hwndParent, hmenu, hinst, lpvParam);
}

/* DestroyWindow: tells the parent (WM_PARENTNOTIFY), hides the window (activating another
 * when it was active), destroys the windows it owns, then sends WM_DESTROY to it and its
 * children (parents first) and WM_NCDESTROY (children first), and frees them. Gives FALSE
 * for a stale handle or the desktop. */
BOOL WINAPI DestroyWindow(HWND hwnd)
{
    window* w = find(hwnd);
    if (!w || w == desktop() || w->destroying)
        return FALSE;
    w->destroying = true;
    notify_parent(w, WM_DESTROY);
    if (!(w = find(hwnd)))
        return TRUE;
    if (w->style & WS_VISIBLE) {
        UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        if (hwnd != active_window())
            flags |= SWP_NOACTIVATE;
        set_window_pos(w, 0, 0, 0, 0, 0, flags);
        if (!(w = find(hwnd)))
            return TRUE;
    }
    if (is_top_level(w)) {
        std::vector<HWND> owned;
        for (HWND t : top_level_windows())
            if (window* o = find(t); o && o->owner == hwnd)
                owned.push_back(t);
        for (HWND o : owned)
            DestroyWindow(o);
        if (!(w = find(hwnd)))
            return TRUE;
    }
    destroy_children_messages(w);
    if (!(w = find(hwnd)))
        return TRUE;
    free_tree(w);
    return TRUE;
}

/* IsWindow: TRUE for a live window. */
BOOL WINAPI IsWindow(HWND hwnd) { return find(hwnd) != nullptr; }

/* IsWindowVisible: TRUE when the window and every ancestor have WS_VISIBLE. */
BOOL WINAPI IsWindowVisible(HWND hwnd) { return is_visible(find(hwnd)); }

/* IsWindowEnabled: FALSE for a disabled or stale window. */
BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    window* w = find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

/* EnableWindow: sets or clears WS_DISABLED, sends WM_ENABLE when that changes, and takes
 * the focus away from a window being disabled. Gives TRUE when the window was disabled. */
BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable)
{
    window* w = find(hwnd);
    if (!w)
        return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    if (fEnable && was_disabled) {
        w->style &= ~WS_DISABLED;
        send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!fEnable && !was_disabled) {
        w->style |= WS_DISABLED;
        HWND focus = focus_window();
        if (focus == hwnd || IsChild(hwnd, focus))
            SetFocus(0);
        send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return was_disabled;
}

/* IsIconic, IsZoomed: the minimised and maximised states. */
BOOL WINAPI IsIconic(HWND hwnd)
{
    window* w = find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd)
{
    window* w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

/* IsChild: TRUE when hwnd is a descendant of hwndParent. */
BOOL WINAPI IsChild(HWND hwndParent, HWND hwnd)
{
    window* w = find(hwnd);
    if (!w || !find(hwndParent))
        return FALSE;
    for (w = parent_of(w); w && w != desktop(); w = parent_of(w))
        if (w->handle == hwndParent)
            return TRUE;
    return FALSE;
}

/* GetParent: the parent of a child window, the owner of a top-level window, or 0. */
HWND WINAPI GetParent(HWND hwnd)
{
    window* w = find(hwnd);
    if (!w || w == desktop())
        return 0;
    if (w->style & WS_CHILD)
        return w->parent;
    return w->owner;
}

/* GetDesktopWindow: the window that covers the screen under all others. */
HWND WINAPI GetDesktopWindow(void) { return desktop() ? desktop()->handle : 0; }

/* GetTopWindow: the topmost child of a window (of the desktop for 0). */
HWND WINAPI GetTopWindow(HWND hwnd)
{
    window* w = hwnd ? find(hwnd) : desktop();
    if (!w || w->children.empty())
        return 0;
    return w->children.front();
}

/* GetWindow: the first, last, next or previous sibling in Z-order, the owner, or the top child. */
HWND WINAPI GetWindow(HWND hwnd, UINT fuRel)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    if (fuRel == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (fuRel == GW_OWNER)
        return w->owner;
    window* p = parent_of(w);
    if (!p)
        return 0;
    const std::vector<HWND>& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (fuRel) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST:  return sib.back();
    case GW_HWNDNEXT:  return (it == sib.end() || it + 1 == sib.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:  return (it == sib.begin() || it == sib.end()) ? 0 : *(it - 1);
    default:           return 0;
    }
}

/* GetNextWindow: GetWindow with GW_HWNDNEXT or GW_HWNDPREV. */
HWND WINAPI GetNextWindow(HWND hwnd, UINT fuRel) { return GetWindow(hwnd, fuRel); }

/* FindWindow: the first top-level window, in Z-order, whose class name and title match
 * without regard to case; a null class or title matches any. */
HWND WINAPI FindWindow(LPCSTR lpszClass, LPCSTR lpszTitle)
{
    for (HWND h : top_level_windows()) {
        window* w = find(h);
        if (!w)
            continue;
        if (lpszClass) {
            if (IS_INTRESOURCE(lpszClass)) {
                if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpszClass)))
                    continue;
            } else if (strcasecmp(w->cls->name.c_str(), lpszClass) != 0) {
                continue;
            }
        }
        if (lpszTitle && strcasecmp(w->title.c_str(), lpszTitle) != 0)
            continue;
        return h;
    }
    return 0;
}

namespace {
window* child_at(window* w, POINT pt, bool skip_disabled)
{
    for (HWND h : w->children) {
        window* c = find(h);
        if (!c || !(c->style & WS_VISIBLE) || !point_in(c->rect, pt))
            continue;
        if (skip_disabled && (c->style & WS_DISABLED) && (c->style & WS_CHILD))
            return w;
        if (!(c->style & WS_MINIMIZE) && point_in(c->client, pt))
            return child_at(c, pt, skip_disabled);
        return c;
    }
    return w;
}
} // namespace

namespace tolvar::user {
window* window_at(POINT pt) { return desktop() ? child_at(desktop(), pt, true) : nullptr; }
}

/* WindowFromPoint: the deepest visible window under a screen point (the desktop where none is). */
HWND WINAPI WindowFromPoint(POINT pt)
{
    window* w = window_at(pt);
    return w ? w->handle : 0;
}

/* ChildWindowFromPoint: the child of hwndParent under a point in its client coordinates,
 * hidden and disabled children included; hwndParent itself when no child is there, 0 when
 * the point is outside it. */
HWND WINAPI ChildWindowFromPoint(HWND hwndParent, POINT pt)
{
    window* p = find(hwndParent);
    if (!p)
        return 0;
    POINT s{pt.x + p->client.left, pt.y + p->client.top};
    if (!point_in(p->rect, s))
        return 0;
    for (HWND h : p->children)
        if (window* c = find(h); c && point_in(c->rect, s))
            return h;
    return hwndParent;
}

/* GetDlgCtrlID: a child window's identifier. */
int WINAPI GetDlgCtrlID(HWND hwnd)
{
    window* w = find(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

/* GetWindowText: copies the title (at most cbMax - 1 characters and a NUL) and gives its length. */
int WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax)
{
    if (!lpsz || cbMax <= 0)
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(cbMax),
                                        reinterpret_cast<LPARAM>(lpsz)));
}

/* GetWindowTextLength: the title's length. */
int WINAPI GetWindowTextLength(HWND hwnd)
{
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

/* SetWindowText: sets the title through WM_SETTEXT (the caption is drawn again). */
void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz)
{
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpsz ? lpsz : ""));
}

namespace {
bool extra_range(window* w, int offset, int size)
{
    return offset >= 0 && static_cast<size_t>(offset) + size <= w->extra.size();
}
} // namespace

/* GetWindowWord: 16 bits of the extra bytes at nOffset, or GWW_HINSTANCE, GWW_HWNDPARENT,
 * GWW_ID (pointer-sized values). 0 for a stale handle or an offset out of range. */
LRESULT WINAPI GetWindowWord(HWND hwnd, int nOffset)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    switch (nOffset) {
    case GWW_HINSTANCE:  return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID:         return w->id;
    default: break;
    }
    if (!extra_range(w, nOffset, 2))
        return 0;
    uint16_t v;
    std::memcpy(&v, w->extra.data() + nOffset, 2);
    return v;
}

/* SetWindowWord: the counterpart of GetWindowWord; gives the old value. */
LRESULT WINAPI SetWindowWord(HWND hwnd, int nOffset, LPARAM nVal)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    LRESULT old = GetWindowWord(hwnd, nOffset);
    switch (nOffset) {
    case GWW_HINSTANCE: w->instance = static_cast<HINSTANCE>(nVal); return old;
    case GWW_ID:        w->id = static_cast<UINT>(nVal); return old;
    case GWW_HWNDPARENT: return old;
    default: break;
    }
    if (!extra_range(w, nOffset, 2))
        return 0;
    uint16_t v = static_cast<uint16_t>(nVal);
    std::memcpy(w->extra.data() + nOffset, &v, 2);
    return old;
}

/* GetWindowLong: 32 bits of the extra bytes at nOffset (a full handle fits), or GWL_WNDPROC,
 * GWL_STYLE, GWL_EXSTYLE. 0 for a stale handle or an offset out of range. */
LRESULT WINAPI GetWindowLong(HWND hwnd, int nOffset)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    switch (nOffset) {
    case GWL_WNDPROC: return reinterpret_cast<LRESULT>(w->proc);
    case GWL_STYLE:   return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWW_HINSTANCE: case GWW_HWNDPARENT: case GWW_ID:
        return GetWindowWord(hwnd, nOffset);
    default: break;
    }
    if (!extra_range(w, nOffset, 4))
        return 0;
    int32_t v;
    std::memcpy(&v, w->extra.data() + nOffset, 4);
    return v;
}

/* SetWindowLong: the counterpart of GetWindowLong (GWL_WNDPROC subclasses the window);
 * gives the old value. */
LRESULT WINAPI SetWindowLong(HWND hwnd, int nOffset, LPARAM nVal)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    LRESULT old = GetWindowLong(hwnd, nOffset);
    switch (nOffset) {
    case GWL_WNDPROC:
        if (nVal)
            w->proc = reinterpret_cast<WNDPROCFN>(nVal);
        return old;
    case GWL_STYLE:   w->style = static_cast<DWORD>(nVal); return old;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(nVal); return old;
    case GWW_HINSTANCE: case GWW_HWNDPARENT: case GWW_ID:
        return SetWindowWord(hwnd, nOffset, nVal);
    default: break;
    }
    if (!extra_range(w, nOffset, 4))
        return 0;
    int32_t v = static_cast<int32_t>(nVal);
    std::memcpy(w->extra.data() + nOffset, &v, 4);
    return old;
}

/* CallWindowProc: calls a window procedure (as kept from GWL_WNDPROC when subclassing). */
LRESULT WINAPI CallWindowProc(WNDPROCFN lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    return lpPrevWndFunc(hwnd, msg, wParam, lParam);
}

LRESULT WINAPI CallWindowProc(FARPROC lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(reinterpret_cast<WNDPROCFN>(lpPrevWndFunc), hwnd, msg, wParam, lParam);
}

/* GetWindowRect: the window's rectangle in screen coordinates (empty for a stale handle). */
void WINAPI GetWindowRect(HWND hwnd, LPRECT lprc)
{
    if (!lprc)
        return;
    window* w = find(hwnd);
    *lprc = w ? w->rect : RECT{};
}

/* GetClientRect: the client area, (0, 0) to its width and height. */
void WINAPI GetClientRect(HWND hwnd, LPRECT lprc)
{
    if (!lprc)
        return;
    window* w = find(hwnd);
    *lprc = w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top} : RECT{};
}

/* ClientToScreen, ScreenToClient: convert between a window's client and screen coordinates. */
void WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt)
{
    window* w = find(hwnd);
    if (w && lppt) {
        lppt->x += w->client.left;
        lppt->y += w->client.top;
    }
}

void WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt)
{
    window* w = find(hwnd);
    if (w && lppt) {
        lppt->x -= w->client.left;
        lppt->y -= w->client.top;
    }
}
