// What the controls share: their classes, their state behind the window's extra bytes, the
// colours the parent gives them (WM_CTLCOLOR), notifications, and the drawing pieces of the
// Windows 3.1 look.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include <windows.h>

#include "user/wm.h"

namespace tolvar::user::controls {

// Registers BUTTON, EDIT, STATIC, SCROLLBAR, COMBOBOX and COMBOLBOX, a combo box's drop-down
// list (shared by every instance). There is no stand-alone LISTBOX class: a dialog item of
// that class is left out of its dialog, as one of any unknown class is.
void register_classes();

LRESULT CALLBACK button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK scrollbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK listbox_proc(HWND, UINT, WPARAM, LPARAM);   // COMBOLBOX

// A control keeps its state in a heap record whose address lies in its extra bytes. The
// window's record owns it, so it goes with the window also when the window is dropped without
// WM_NCDESTROY; drop_state frees it sooner.
template <class T>
T* state_of(HWND hwnd)
{
    window* w = find(hwnd);
    if (!w || w->extra.size() < sizeof(T*))
        return nullptr;
    T* p = nullptr;
    std::memcpy(&p, w->extra.data(), sizeof p);
    return p;
}

// Takes `p` (made with new) for the control's state.
template <class T>
void set_state(HWND hwnd, T* p)
{
    std::unique_ptr<T> owned(p);
    if (window* w = find(hwnd); w && w->extra.size() >= sizeof p) {
        std::memcpy(w->extra.data(), &p, sizeof p);
        w->control_state = std::move(owned);
    }
}

template <class T>
void drop_state(HWND hwnd)
{
    if (window* w = find(hwnd)) {
        T* none = nullptr;
        if (w->extra.size() >= sizeof none)
            std::memcpy(w->extra.data(), &none, sizeof none);
        w->control_state.reset();
    }
}

DWORD style_of(HWND hwnd);
bool has_focus(HWND hwnd);

// Asks the parent for the colours to paint with (WM_CTLCOLOR with the control in lParam)
// and sets them in the DC; gives the brush to fill with.
HBRUSH parent_colours(HWND control, HDC dc);
// WM_COMMAND to the parent: the control's identifier and a notification code.
void notify(HWND control, WORD code);

// What the controls that show text do alike, for the messages a control's procedure does not
// handle itself: WM_GETFONT gives the control's font, WM_SETFONT sets it (repainting when
// lParam asks), anything else goes to DefWindowProc.
LRESULT default_control_proc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam);

// WM_ENABLE, WM_SETFOCUS and WM_KILLFOCUS as every control ends them, after whatever the
// control undoes itself: it repaints (its grey, its focus mark), a control that gains the
// focus tells its dialog (which moves the default push button to it or back), and the parent
// is sent `notification` (none when 0) for the focus coming or going. Gives 0.
LRESULT focus_or_enable_changed(HWND control, UINT msg, WORD notification = 0);

// The font set with WM_SETFONT (the System font until then), per control.
HFONT font_of(HWND control);
void set_font(HWND control, HFONT font);
void forget_font(HWND control);

std::string text_of(HWND control);

// Begins a control's WM_PAINT: the control's font selected into ps.hdc and the parent's colours
// set. Gives null, painting already ended, when the control has no state or lost it while its
// parent chose the colours (a WM_CTLCOLOR handler may destroy the control).
template <class T>
T* begin_control_paint(HWND h, PAINTSTRUCT& ps, HGDIOBJ& old_font, HBRUSH& background)
{
    HDC dc = BeginPaint(h, &ps);
    if (!dc || !state_of<T>(h)) {
        EndPaint(h, &ps);
        return nullptr;
    }
    old_font = SelectObject(dc, font_of(h));
    background = parent_colours(h, dc);
    T* state = IsWindow(h) ? state_of<T>(h) : nullptr;
    if (!state)
        EndPaint(h, &ps);
    return state;
}

void fill(HDC dc, const RECT& r, int colour);
void fill_colour(HDC dc, const RECT& r, COLORREF colour);
void frame(HDC dc, const RECT& r, int colour);
// The dotted focus rectangle, drawn by inverting every other pixel of its outline.
void focus_rect(HDC dc, const RECT& r);
// Text in grey, as disabled controls show it.
void gray_text(HDC dc, const char* text, RECT r, UINT format);

} // namespace tolvar::user::controls
