// Window classes: registration, lookup by name or atom, class words.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "user/wm.h"

namespace tolvar::user {

LRESULT CALLBACK desktop_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

std::vector<std::unique_ptr<window_class>> classes;
ATOM next_atom = 0xC000;   // class atoms come from the same range as registered strings

bool same_name(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

} // namespace

window_class* find_class(const char* name, HINSTANCE instance)
{
    if (!name)
        return nullptr;
    // A class of the instance first, then a class every instance shares.
    for (auto& c : classes)
        if (!c->system && c->instance == instance && same_name(c->name, name))
            return c.get();
    for (auto& c : classes)
        if (c->system && same_name(c->name, name))
            return c.get();
    for (auto& c : classes)
        if (same_name(c->name, name))
            return c.get();
    return nullptr;
}

window_class* find_class_atom(ATOM atom)
{
    for (auto& c : classes)
        if (c->atom == atom)
            return c.get();
    return nullptr;
}

window_class* add_system_class(const char* name, WNDPROCFN proc, UINT style, int wnd_extra)
{
    if (window_class* c = find_class(name, 0); c && c->system)
        return c;
    auto c = std::make_unique<window_class>();
    c->name = name;
    c->atom = next_atom++;
    c->style = style;
    c->proc = proc;
    c->wnd_extra = wnd_extra;
    c->system = true;
    classes.push_back(std::move(c));
    return classes.back().get();
}

void register_system_classes() { add_system_class("#32769", desktop_proc, CS_DBLCLKS, 0); }

void reset_classes()
{
    std::vector<std::unique_ptr<window_class>> kept;
    for (auto& c : classes)
        if (c->system || c->windows > 0)
            kept.push_back(std::move(c));
    classes = std::move(kept);
}

} // namespace tolvar::user

using namespace tolvar::user;

/* RegisterClass: registers a class for an instance. Gives its atom, or 0 when the name is
 * missing, the instance already has a class of that name, or no procedure is given. */
ATOM WINAPI RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName))
        return 0;
    for (auto& c : classes)
        if (!c->system && c->instance == wc->hInstance && strcasecmp(c->name.c_str(), wc->lpszClassName) == 0)
            return 0;
    auto c = std::make_unique<window_class>();
    c->name = wc->lpszClassName;
    c->atom = next_atom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->wnd_extra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
    c->extra.assign(wc->cbClsExtra > 0 ? static_cast<size_t>(wc->cbClsExtra) : 0, 0);
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName))
        c->menu_name = wc->lpszMenuName;
    ATOM atom = c->atom;
    classes.push_back(std::move(c));
    return atom;
}

/* UnregisterClass: removes an instance's class; FALSE while windows of it exist. */
BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance)
{
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        window_class& c = **it;
        if (c.system || c.instance != hInstance || !lpszClassName ||
            strcasecmp(c.name.c_str(), lpszClassName) != 0)
            continue;
        if (c.windows > 0)
            return FALSE;
        classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

/* GetClassInfo: fills a WNDCLASS from a registered class; FALSE when there is none. */
BOOL WINAPI GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, LPWNDCLASS lpWndClass)
{
    window_class* c = find_class(lpszClassName, hInstance);
    if (!c || !lpWndClass)
        return FALSE;
    WNDCLASS wc{};
    wc.style = c->style;
    wc.lpfnWndProc = c->proc;
    wc.cbClsExtra = static_cast<int>(c->extra.size());
    wc.cbWndExtra = c->wnd_extra;
    wc.hInstance = c->instance;
    wc.hIcon = c->icon;
    wc.hCursor = c->cursor;
    wc.hbrBackground = c->background;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = lpszClassName;
    *lpWndClass = wc;
    return TRUE;
}

/* GetClassName: copies the class name of a window; gives its length (0 for a stale handle). */
int WINAPI GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName)
{
    window* w = find(hwnd);
    if (!w || !lpszClassName || cchClassName <= 0)
        return 0;
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(cchClassName - 1));
    std::memcpy(lpszClassName, w->cls->name.data(), n);
    lpszClassName[n] = '\0';
    return static_cast<int>(n);
}

/* GetClassWord: a class value of a window's class (GCW_HBRBACKGROUND, GCW_HCURSOR, GCW_HICON,
 * GCW_STYLE, ...) or 16 bits of its extra class bytes; pointer-sized. 0 for a stale handle. */
LRESULT WINAPI GetClassWord(HWND hwnd, int nIndex)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    window_class* c = w->cls;
    switch (nIndex) {
    case GCW_HBRBACKGROUND: return c->background;
    case GCW_HCURSOR:       return c->cursor;
    case GCW_HICON:         return c->icon;
    case GCW_HMODULE:       return c->instance;
    case GCW_CBWNDEXTRA:    return c->wnd_extra;
    case GCW_CBCLSEXTRA:    return static_cast<LRESULT>(c->extra.size());
    case GCW_STYLE:         return c->style;
    case GCW_ATOM:          return c->atom;
    case GCL_WNDPROC:       return reinterpret_cast<LRESULT>(c->proc);
    default: break;
    }
    if (nIndex < 0 || static_cast<size_t>(nIndex) + 2 > c->extra.size())
        return 0;
    uint16_t v;
    std::memcpy(&v, c->extra.data() + nIndex, 2);
    return v;
}

/* SetClassWord: sets a class value (GCW_HBRBACKGROUND changes the background every window
 * of the class erases with) and gives the old one. */
LRESULT WINAPI SetClassWord(HWND hwnd, int nIndex, LPARAM wNewWord)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    window_class* c = w->cls;
    LRESULT old = GetClassWord(hwnd, nIndex);
    switch (nIndex) {
    case GCW_HBRBACKGROUND: c->background = static_cast<HBRUSH>(wNewWord); return old;
    case GCW_HCURSOR:       c->cursor = static_cast<HCURSOR>(wNewWord); return old;
    case GCW_HICON:         c->icon = static_cast<HICON>(wNewWord); return old;
    case GCW_STYLE:         c->style = static_cast<UINT>(wNewWord); return old;
    case GCL_WNDPROC:
        if (wNewWord)
            c->proc = reinterpret_cast<WNDPROCFN>(wNewWord);
        return old;
    case GCW_HMODULE: case GCW_CBWNDEXTRA: case GCW_CBCLSEXTRA: case GCW_ATOM:
        return old;
    default: break;
    }
    if (nIndex < 0 || static_cast<size_t>(nIndex) + 2 > c->extra.size())
        return 0;
    uint16_t v = static_cast<uint16_t>(wNewWord);
    std::memcpy(c->extra.data() + nIndex, &v, 2);
    return old;
}

LRESULT WINAPI GetClassLong(HWND hwnd, int nIndex) { return GetClassWord(hwnd, nIndex); }
LRESULT WINAPI SetClassLong(HWND hwnd, int nIndex, LPARAM lNewLong) { return SetClassWord(hwnd, nIndex, lNewLong); }
