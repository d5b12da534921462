// The input path: every mouse and keyboard event, from a backend, a script or a test, enters
// here and becomes messages when the queue gives it out, as on Windows 3.1 (the window under
// the pointer is found then, double clicks are recognised then, the key state changes then).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace tolvar::user {

enum class mouse_button { left, right, middle };

void inject_mouse_move(int x, int y);
void inject_button(mouse_button button, bool down, int x, int y);
// A key pressed or released. `text_follows`: the backend delivers the key's printable character
// itself, through inject_text, so TranslateMessage makes no WM_CHAR for it (control
// characters, and WM_SYSCHAR with Alt, it still makes).
void inject_key(UINT vkey, bool down, bool text_follows = false);
// Text as the keyboard layout gave it (dead keys and compose included), in UTF-8: each
// character becomes WM_CHAR to the focus in code page 1252; a character that code page lacks
// is refused with a beep, never turned into another one.
void inject_text(std::string_view utf8);
// The wheel turned at a screen point: delta is signed, WHEEL_DELTA a notch away from the user.
void inject_wheel(int x, int y, int delta);
void inject_char(unsigned char ch);   // a character no key gives (WM_CHAR to the focus)
bool input_pending();
unsigned beep_count();                // how often MessageBeep has sounded in the run
POINT pointer_position();             // where the pointer is now, desktop pixels

// Files dropped from another program at a screen point: the window under the point that
// accepts files (WS_EX_ACCEPTFILES, itself or an ancestor) gets them through the drop
// handler. Gives false when no window takes them.
using drop_handler = void (*)(HWND target, POINT screen, const std::vector<std::string>& host_paths);
void set_drop_handler(drop_handler handler);
bool deliver_drop(POINT screen, const std::vector<std::string>& host_paths);
HWND drop_target_at(POINT screen);

} // namespace tolvar::user
