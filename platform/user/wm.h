// The window manager's own records: classes, windows, the handle table, and the calls the
// parts of USER make on each other. Rectangles are kept in screen coordinates for every
// window, so clipping and hit-testing need no conversions; moving a window moves its
// descendants by the same offset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "gdi/region.h"
#include "gdi/surface.h"

namespace tolvar::user {

struct window_class {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROCFN proc = nullptr;
    int wnd_extra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menu_name;
    std::vector<uint8_t> extra;
    bool system = false;   // registered by the stand-in, shared by every instance
    int windows = 0;       // live windows of the class (UnregisterClass refuses while > 0)
};

struct scroll_bar {
    int min = 0;
    int max = 100;
    int pos = 0;
};

struct window {
    HWND handle = 0;
    window_class* cls = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD ex_style = 0;
    HINSTANCE instance = 0;
    HWND parent = 0;     // the desktop for top-level windows; 0 only for the desktop itself
    HWND owner = 0;
    UINT id = 0;         // a child's identifier
    WNDPROCFN proc = nullptr;
    std::vector<uint8_t> extra;
    std::shared_ptr<void> control_state;   // a control's own record, freed with the window
    std::vector<HWND> children;   // Z-order, topmost first

    RECT rect{};     // the window, screen coordinates
    RECT client{};   // the client area, screen coordinates

    // Painting: the update region (screen coordinates, within the window), whether an
    // erase is pending, whether the frame must be drawn again.
    gdi::region update;
    bool erase_pending = false;
    bool frame_pending = false;
    bool internal_paint = false;
    bool painting = false;        // between BeginPaint and EndPaint

    scroll_bar vscroll, hscroll;

    RECT normal_rect{};       // where a minimised or maximised window goes back to
    POINT icon_pos{};         // the minimised window's place, once it has one
    bool has_icon_pos = false;
    bool restore_to_maximized = false;

    bool created = false;     // WM_CREATE done
    bool nc_active = false;   // the frame shows the active colours
    bool destroying = false;
};

// ---- handle table (windows.cpp)
window* find(HWND hwnd);
window* desktop();
window* parent_of(const window* w);
bool is_top_level(const window* w);
window* top_level_of(window* w);
bool is_visible(const window* w);   // the window and all its ancestors visible
std::vector<HWND> top_level_windows();   // Z-order, topmost first
// Gives the window procedure's answer; a stale handle gives 0.
LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether the window's procedure is handling a message at this moment (on the stack).
bool procedure_running(HWND hwnd);
// While a program reads a large directory: host events are taken into the queue, and only
// painting is delivered (see long_read.cpp).
void paint_during_read();
void offset_tree(window* w, int dx, int dy);
void reset_windows();   // destroys everything but the desktop (test support)
void create_desktop_window(int width, int height, window_class* cls);
window* window_at(POINT screen);   // the deepest visible, enabled window under a point

// ---- classes (classes.cpp)
window_class* find_class(const char* name, HINSTANCE instance);
window_class* find_class_atom(ATOM atom);
void register_system_classes();
// A class every instance shares (the desktop's, and the controls' later).
window_class* add_system_class(const char* name, WNDPROCFN proc, UINT style, int wnd_extra);
void reset_classes();

// ---- the desktop (desktop.cpp)
void create_desktop(int width, int height);
gdi::surface& framebuffer();
bool desktop_exists();
void mark_dirty(const RECT& screen_rect);
bool take_dirty(RECT& bounds);   // the area changed since the last call
void load_desktop_look();        // colours and pattern from win.ini
COLORREF sys_color(int index);
uint32_t gdi_pixel(COLORREF c);
void set_sys_color(int index, COLORREF colour);
HBRUSH sys_color_brush(int index);
void arrange_icon(window* w);    // a place at the bottom of the desktop for a minimised window
RECT icon_title_rect(const window* w);

// ---- geometry and Z-order (winpos.cpp)
bool set_window_pos(window* w, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
void trace_top_level(window* w);
void trace_gone(window* w);
void unlink_from_parent(window* w);
void link_into_parent(window* w, HWND insert_after);

// ---- focus, activation, capture (focus.cpp)
bool activate(window* w, int state, bool bring_to_top);
void window_destroyed_focus(window* w);
HWND focus_window();
HWND active_window();
HWND capture_window();
void reset_focus();

// ---- non-client area (nonclient.cpp)
void default_nc_calc_size(const window* w, RECT& rect);
int default_hit_test(window* w, POINT screen);
void paint_frame(window* w);
// Shows a caption part (HTMINBUTTON, HTMAXBUTTON, HTSYSMENU) of a window pressed, or none
// (HTNOWHERE); the frames concerned are drawn again.
void set_caption_pressed(HWND hwnd, int part);
// A window DC clipped to the visible part of the window's non-client area, for drawing the
// frame or the scroll bars; 0 when none of it shows. The caller releases it.
HDC frame_dc(window* w);
void paint_icon(window* w, HDC dc);   // a minimised window's icon, in a DC of the window
RECT vscroll_rect(const window* w);   // screen coordinates; empty without the bar
RECT hscroll_rect(const window* w);
RECT caption_rect(const window* w);
bool has_caption(const window* w);
bool has_thick_frame(const window* w);
int frame_width(const window* w);
void recalc_client(window* w);   // sends WM_NCCALCSIZE

// ---- window scroll bars (scrollbar.cpp)
void paint_scroll_bars(window* w, HDC window_dc);
void track_scroll_bar(window* w, int bar, POINT screen);

// ---- painting (paint.cpp)
gdi::region visible_region(window* w, bool client_only, bool clip_children);
void invalidate(window* w, const gdi::region& screen_area, UINT rdw_flags);
void invalidate_screen(const RECT& screen_area);   // every window under it, with erasing
window* next_to_paint(HWND filter);
void send_nc_and_erase(window* w);   // the synchronous part of painting a window
void update_tree(window* w);
void drop_paint_state(window* w);

// ---- move and size loop (moveloop.cpp)
// hit: HTCAPTION to move, a border to size, 0 to size from the keyboard (a key picks the
// border). With button_held the mouse drives it from `start` until the release; without,
// the keyboard does until Enter, Escape or a click.
void run_move_size_loop(window* w, int hit, POINT start, bool button_held);

// ---- message queue and input (queue.cpp, input.cpp)
void post_input_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void post_front(const MSG& m);
void purge_posted(HWND hwnd);
bool anything_pending();
bool has_input();
void reset_queue();
// Converts raw input to a message: the first event, or with a window or message filter
// the first whose message passes it (the others stay queued).
bool next_raw_input(MSG& out, bool remove, HWND filter = 0, UINT min = 0, UINT max = 0);
// Whether a message passes a GetMessage filter (the window or one of its children; a range
// of 0 to 0 passes everything).
bool message_matches(const MSG& m, HWND filter, UINT min, UINT max);
bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk);   // for the modal tracking loops
// Whether the last press take_raw_mouse gave makes a double click with the last press that
// became a message, taken in target (the same button, near it and soon enough).
bool raw_press_doubles(HWND target);
POINT cursor_pos();
// Puts the pointer somewhere without a WM_MOUSEMOVE (the keyboard move and size loop).
void warp_pointer(POINT screen);
POINT last_input_pos();
HCURSOR current_cursor();
bool async_button_down(int vkey);
UINT key_state_word();   // MK_* of the keys and buttons as of the last input taken
void reset_input();

// ---- timers (timers.cpp)
bool take_due_timer(MSG& out, HWND filter, bool remove);
bool next_timer_due(uint32_t& due_ms);
void kill_window_timers(HWND hwnd);
// A timer that only ends the loop's wait at due_ms (program time), for modal loops that
// repeat while a button is held; id 0 makes a new one. Gives its id.
UINT set_wake_timer(UINT id, uint32_t due_ms);
void kill_wake_timer(UINT id);
void reset_timers();

// ---- waiting (wait.cpp; user/event_loop.h for the outside)
void wait_for_something();
void flush_display();

// ---- names (names.cpp)
std::string message_name(UINT msg);
std::string style_names(DWORD style);

inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool point_in(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline RECT offset_rect(RECT r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline RECT intersect_rect(const RECT& a, const RECT& b)
{
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    return r;
}

} // namespace tolvar::user
