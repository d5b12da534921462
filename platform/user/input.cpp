// Input: the raw events of the input path, their conversion into messages (hit-testing,
// WM_MOUSEACTIVATE, WM_SETCURSOR, double clicks, the key state), cursors and drops.
#include <algorithm>
#include <cstdlib>
#include <deque>

#include "dos/code_page.h"
#include "host/trace.h"
#include "kernel/program_time.h"
#include "user/input.h"
#include "user/host_programs.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

enum class raw_kind { move, button_down, button_up, key_down, key_up, character, wheel };

struct raw_event {
    raw_kind kind;
    int x = 0, y = 0;
    mouse_button button = mouse_button::left;
    UINT vk = 0;
    int delta = 0;   // wheel: signed distance, WHEEL_DELTA a notch
    bool text_follows = false;   // key: its character comes as text
    DWORD time = 0;
};

// Bit 25 of a key message's lParam, unused by Windows: the key's printable character comes
// as text of its own (see inject_key).
constexpr uint32_t key_text_follows_bit = 1u << 25;
unsigned beeps = 0;

std::deque<raw_event> events;
BYTE sync_keys[256];    // as of the last message taken
BYTE async_keys[256];   // as the events came in
POINT sync_pos{0, 0};
POINT async_pos{0, 0};
HCURSOR cursor = 0;
int cursor_shown = 0;
UINT double_click_ms = 500;
drop_handler on_drop = nullptr;

struct last_click {
    HWND hwnd = 0;
    mouse_button button = mouse_button::left;
    DWORD time = 0;
    POINT pos{};
    bool valid = false;
} last;

raw_event raw_press;        // the last press a tracking loop took
bool raw_press_valid = false;

UINT vk_of(mouse_button b)
{
    switch (b) {
    case mouse_button::left:  return VK_LBUTTON;
    case mouse_button::right: return VK_RBUTTON;
    default:                  return VK_MBUTTON;
    }
}

void set_key(BYTE* keys, UINT vk, bool down)
{
    vk &= 0xFF;
    if (down) {
        if (!(keys[vk] & 0x80))
            keys[vk] ^= 0x01;   // the toggle bit flips on each press
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= ~0x80;
    }
}

void set_key_with_sides(BYTE* keys, const raw_event& e)
{
    bool down = e.kind == raw_kind::key_down || e.kind == raw_kind::button_down;
    if (e.kind == raw_kind::button_down || e.kind == raw_kind::button_up)
        set_key(keys, vk_of(e.button), down);
    else if (e.kind == raw_kind::key_down || e.kind == raw_kind::key_up)
        set_key(keys, e.vk, down);
}

UINT mk_of(const BYTE* keys)
{
    UINT mk = 0;
    if (keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)   mk |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
    return mk;
}

UINT button_message(mouse_button b, bool down, bool dbl)
{
    UINT base = b == mouse_button::left ? WM_LBUTTONDOWN : b == mouse_button::right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    if (dbl)
        return base + 2;
    return down ? base : base + 1;
}

void push(raw_event e)
{
    e.time = kernel::program_time_ms();
    if (e.kind == raw_kind::move || e.kind == raw_kind::button_down || e.kind == raw_kind::button_up
        || e.kind == raw_kind::wheel)
        async_pos = POINT{e.x, e.y};
    set_key_with_sides(async_keys, e);
    events.push_back(e);
}

int clamp_coord(int v, int limit) { return v < 0 ? 0 : (v >= limit ? limit - 1 : v); }

// A wheel turn goes to the window under the pointer (or the one that has captured the
// mouse), without hit-testing or activation; a disabled top-level window takes none.
bool convert_wheel(const raw_event& e, MSG& out, bool take, bool& eaten)
{
    POINT screen{e.x, e.y};
    HWND target = capture_window();
    if (!target) {
        window* w = window_at(screen);
        if (!w || w == desktop())
            return false;
        window* top = top_level_of(w);
        if (top && (top->style & WS_DISABLED)) {
            eaten = true;
            return false;
        }
        target = w->handle;
    }
    out.hwnd = target;
    out.message = WM_MOUSEWHEEL;
    out.wParam = MAKELONG(mk_of(take ? sync_keys : async_keys), static_cast<WORD>(static_cast<int16_t>(e.delta)));
    out.lParam = MAKELPARAM(screen.x, screen.y);
    return true;
}

// Turns the first raw event into a message. Side effects (activation, the cursor, the key
// state, the double-click memory) happen only when the event is taken.
bool convert(const raw_event& e, MSG& out, bool take, bool& eaten)
{
    eaten = false;
    out = MSG{};
    out.time = e.time;
    if (e.kind == raw_kind::key_down || e.kind == raw_kind::key_up || e.kind == raw_kind::character) {
        HWND target = focus_window();
        bool sys = false;
        BYTE* keys = take ? sync_keys : async_keys;
        if (take)
            set_key_with_sides(sync_keys, e);
        bool alt = (keys[VK_MENU] & 0x80) != 0;
        if (!target) {
            target = active_window();
            sys = true;
        }
        // Ctrl+Esc is the system's: the Task List of whatever window is active.
        if (e.kind == raw_kind::key_down && e.vk == VK_ESCAPE && (keys[VK_CONTROL] & 0x80) && !alt) {
            if (take)
                PostMessage(active_window() ? active_window() : target, WM_SYSCOMMAND, SC_TASKLIST, 0);
            eaten = true;
            return false;
        }
        if (e.kind == raw_kind::character) {
            out.hwnd = target;
            out.message = WM_CHAR;
            out.wParam = e.vk;
            out.lParam = 1;
            return target != 0;
        }
        if (e.vk == VK_MENU || e.vk == VK_F10 || alt)
            sys = true;
        bool down = e.kind == raw_kind::key_down;
        out.hwnd = target;
        out.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        out.wParam = e.vk;
        uint32_t lp = 1u | ((e.vk & 0xFFu) << 16);
        if (alt)
            lp |= 1u << 29;
        if (e.text_follows)
            lp |= key_text_follows_bit;
        if (!down)
            lp |= (1u << 30) | (1u << 31);
        out.lParam = static_cast<LPARAM>(lp);
        return target != 0;
    }

    POINT screen{e.x, e.y};
    if (take) {
        sync_pos = screen;
        set_key_with_sides(sync_keys, e);
    }
    if (e.kind == raw_kind::wheel)
        return convert_wheel(e, out, take, eaten);
    HWND target = capture_window();
    int hit = HTCLIENT;
    if (!target) {
        window* w = window_at(screen);
        if (!w)
            return false;
        target = w->handle;
        hit = static_cast<int>(send(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
        if (!find(target))
            return false;
        window* top = top_level_of(find(target));
        if (top && (top->style & WS_DISABLED)) {
            // A disabled window (the owner of a modal dialog) takes no mouse input.
            if (take)
                send(target, WM_SETCURSOR, target, MAKELPARAM(HTERROR, e.kind == raw_kind::move ? WM_MOUSEMOVE : WM_LBUTTONDOWN));
            eaten = true;
            return false;
        }
    }
    bool down = e.kind == raw_kind::button_down;
    bool dbl = false;
    if (down) {
        window* w = find(target);
        int dx = std::abs(screen.x - last.pos.x), dy = std::abs(screen.y - last.pos.y);
        bool near = dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        bool soon = e.time - last.time <= double_click_ms;
        bool repeat = last.valid && last.hwnd == target && last.button == e.button && near && soon;
        bool allowed = hit != HTCLIENT || (w && (w->cls->style & CS_DBLCLKS));
        dbl = repeat && allowed;
        if (take) {
            if (dbl)
                last.valid = false;
            else
                last = last_click{target, e.button, e.time, screen, true};
        }
    }
    UINT msg = e.kind == raw_kind::move ? WM_MOUSEMOVE : button_message(e.button, down, dbl);

    if (take) {
        if (down) {
            window* top = top_level_of(find(target));
            // A press on a window of Tolvar's brings it out from under other programs.
            if (top && top != desktop())
                make_room_for(top->rect);
            top = top_level_of(find(target));
            if (top && top != desktop() && top->handle != active_window() && !capture_window()) {
                LRESULT ma = send(target, WM_MOUSEACTIVATE, top->handle, MAKELPARAM(hit, msg));
                if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
                    if (find(top->handle))
                        activate(top, WA_CLICKACTIVE, true);
                }
                if (ma == MA_ACTIVATEANDEAT) {
                    eaten = true;
                    return false;
                }
            }
        }
        if (!capture_window() && find(target))
            send(target, WM_SETCURSOR, target, MAKELPARAM(hit, msg));
        if (!find(target)) {
            eaten = true;
            return false;
        }
    }
    window* w = find(target);
    out.hwnd = target;
    if (hit == HTCLIENT) {
        out.message = msg;
        out.wParam = mk_of(take ? sync_keys : async_keys);
        out.lParam = MAKELPARAM(static_cast<int16_t>(screen.x - w->client.left),
                                static_cast<int16_t>(screen.y - w->client.top));
    } else {
        out.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        out.wParam = static_cast<WPARAM>(hit);
        out.lParam = MAKELPARAM(screen.x, screen.y);
    }
    return true;
}

} // namespace

bool has_input() { return !events.empty(); }

bool next_raw_input(MSG& out, bool remove, HWND filter, UINT min, UINT max)
{
    if (filter || min || max) {
        // A filtered call passes over input for other windows and other messages, which
        // stays queued in its order; only the event taken has its side effects.
        for (size_t i = 0; i < events.size(); ++i) {
            raw_event e = events[i];
            bool eaten = false;
            MSG m;
            if (!convert(e, m, false, eaten) || !message_matches(m, filter, min, max))
                continue;
            if (!remove) {
                out = m;
                return true;
            }
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
            if (!convert(e, out, true, eaten))
                return false;   // activation ate it
            if (message_matches(out, filter, min, max))
                return true;
            // Taking it changed where it goes (a click that moved the focus): it waits for
            // an unfiltered call, first in line.
            post_front(out);
            return false;
        }
        return false;
    }
    while (!events.empty()) {
        raw_event e = events.front();
        bool eaten = false;
        if (remove)
            events.pop_front();
        bool ok = convert(e, out, remove, eaten);
        if (ok)
            return true;
        if (!remove)
            return false;
    }
    return false;
}

POINT cursor_pos() { return async_pos; }

void warp_pointer(POINT screen)
{
    gdi::surface& fb = framebuffer();
    async_pos = sync_pos = POINT{clamp_coord(screen.x, fb.width), clamp_coord(screen.y, fb.height)};
}
POINT last_input_pos() { return sync_pos; }

bool raw_press_doubles(HWND target)
{
    if (!raw_press_valid || !last.valid || last.hwnd != target || last.button != raw_press.button)
        return false;
    int dx = std::abs(raw_press.x - last.pos.x), dy = std::abs(raw_press.y - last.pos.y);
    return dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
           raw_press.time - last.time <= double_click_ms;
}
HCURSOR current_cursor() { return cursor_shown >= 0 ? cursor : 0; }
bool async_button_down(int vkey) { return (async_keys[vkey & 0xFF] & 0x80) != 0; }
UINT key_state_word() { return mk_of(sync_keys); }

bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk)
{
    // The move and size loops read the mouse themselves, as the events come.
    while (!events.empty()) {
        raw_event e = events.front();
        events.pop_front();
        set_key_with_sides(sync_keys, e);
        if (e.kind == raw_kind::key_down || e.kind == raw_kind::key_up) {
            message = e.kind == raw_kind::key_down ? WM_KEYDOWN : WM_KEYUP;
            mk = e.vk;
            return true;
        }
        if (e.kind == raw_kind::character || e.kind == raw_kind::wheel)
            continue;
        sync_pos = POINT{e.x, e.y};
        pos = sync_pos;
        if (e.kind == raw_kind::button_down) {
            raw_press = e;
            raw_press_valid = true;
        }
        if (e.kind == raw_kind::move)
            message = WM_MOUSEMOVE;
        else
            message = button_message(e.button, e.kind == raw_kind::button_down, false);
        mk = mk_of(sync_keys);
        return true;
    }
    return false;
}

void reset_input()
{
    events.clear();
    for (BYTE& k : sync_keys) k = 0;
    for (BYTE& k : async_keys) k = 0;
    sync_pos = async_pos = POINT{0, 0};
    cursor = 0;
    cursor_shown = 0;
    double_click_ms = 500;
    last = last_click{};
}

void inject_mouse_move(int x, int y)
{
    gdi::surface& fb = framebuffer();
    push(raw_event{raw_kind::move, clamp_coord(x, fb.width), clamp_coord(y, fb.height)});
}

void inject_button(mouse_button button, bool down, int x, int y)
{
    gdi::surface& fb = framebuffer();
    raw_event e{down ? raw_kind::button_down : raw_kind::button_up, clamp_coord(x, fb.width),
                clamp_coord(y, fb.height)};
    e.button = button;
    push(e);
}

void inject_wheel(int x, int y, int delta)
{
    gdi::surface& fb = framebuffer();
    raw_event e{raw_kind::wheel, clamp_coord(x, fb.width), clamp_coord(y, fb.height)};
    e.delta = std::max(-32768, std::min(32767, delta));
    push(e);
}

void inject_key(UINT vkey, bool down, bool text_follows)
{
    raw_event e{down ? raw_kind::key_down : raw_kind::key_up};
    e.vk = vkey & 0xFF;
    e.text_follows = text_follows;
    push(e);
}

void inject_text(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, utf8.size() - i);
        std::string one;
        if (dos::host_to_1252(utf8.substr(i, length), one) && one.size() == 1
            && static_cast<unsigned char>(one[0]) >= 0x20 && one[0] != 0x7F)
            inject_char(static_cast<unsigned char>(one[0]));
        else
            MessageBeep(MB_OK);
        i += length;
    }
}

void inject_char(unsigned char ch)
{
    raw_event e{raw_kind::character};
    e.vk = ch;
    push(e);
}

bool input_pending() { return !events.empty(); }
unsigned beep_count() { return beeps; }
POINT pointer_position() { return async_pos; }

void set_drop_handler(drop_handler handler) { on_drop = handler; }

HWND drop_target_at(POINT screen)
{
    window* under = window_at(screen);
    if (!under || under == desktop()) {
        // Over the bare desktop: a program that keeps a hidden window accepting files there
        // (the owner of its desktop buttons) takes what is dropped on the desktop itself.
        for (HWND handle : top_level_windows()) {
            window* w = find(handle);
            if (w && !(w->style & WS_VISIBLE) && (w->ex_style & WS_EX_ACCEPTFILES))
                return handle;
        }
        return 0;
    }
    for (window* w = under; w && w != desktop(); w = parent_of(w)) {
        if (w->ex_style & WS_EX_ACCEPTFILES)
            return w->handle;
        if (!(w->style & WS_CHILD))
            break;
    }
    return 0;
}

bool deliver_drop(POINT screen, const std::vector<std::string>& host_paths)
{
    HWND target = drop_target_at(screen);
    if (!target || !on_drop)
        return false;
    on_drop(target, screen, host_paths);
    return true;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* GetKeyState: the state of a key as of the last message taken: negative while down, the
 * low bit toggled by each press. */
int WINAPI GetKeyState(int vkey)
{
    BYTE k = sync_keys[vkey & 0xFF];
    return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

/* GetAsyncKeyState: the state of a key now, whatever is still in the queue. */
int WINAPI GetAsyncKeyState(int vkey)
{
    return (async_keys[vkey & 0xFF] & 0x80) ? static_cast<int16_t>(0x8000) : 0;
}

/* GetDoubleClickTime, SetDoubleClickTime: the most milliseconds between the presses of a
 * double click (500 unless set; 0 sets the default). */
UINT WINAPI GetDoubleClickTime(void) { return double_click_ms; }
void WINAPI SetDoubleClickTime(UINT uInterval) { double_click_ms = uInterval ? uInterval : 500; }

/* MessageBeep: the desktop has no sound of its own: the beep is counted and written to the
 * trace ("beep" and the sound's type). */
void WINAPI MessageBeep(UINT uType)
{
    ++beeps;
    if (tolvar::host::tracing())
        tolvar::host::trace("beep", {std::to_string(uType)});
}

/* SetCursor: shows a cursor (0 hides it) and gives the previous one. */
HCURSOR WINAPI SetCursor(HCURSOR hcur)
{
    HCURSOR old = cursor;
    cursor = hcur;
    return old;
}

/* GetCursor: the cursor last set. */
HCURSOR WINAPI GetCursor(void) { return cursor; }

/* GetCursorPos: where the pointer is, in screen coordinates. */
void WINAPI GetCursorPos(LPPOINT lppt)
{
    if (lppt)
        *lppt = async_pos;
}

/* SetCursorPos: moves the pointer (kept on the screen); a WM_MOUSEMOVE follows, as in Windows. */
void WINAPI SetCursorPos(int x, int y)
{
    if (!desktop_exists())
        return;
    inject_mouse_move(x, y);
}

/* ShowCursor: counts shows and hides; the cursor shows while the count is 0 or more. Gives the count. */
int WINAPI ShowCursor(BOOL fShow)
{
    cursor_shown += fShow ? 1 : -1;
    return cursor_shown;
}
