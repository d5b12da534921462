// Where modal loops meet the rest: the system menu (built with the menus), and answerers
// that tests register so that a dialog, a message box or a menu is answered through the
// ordinary interface instead of waiting for a user.
#pragma once

#include <functional>

#include <windows.h>

namespace tolvar::user {

// Opens a window's system menu for SC_MOUSEMENU and SC_KEYMENU (lParam: the position, or
// the character typed with Alt). Until one is set, those commands do nothing.
using system_menu_fn = void (*)(HWND hwnd, UINT command, LPARAM lParam);
void set_system_menu_handler(system_menu_fn handler);
system_menu_fn system_menu_handler();

struct modal_request {
    const char* kind = "";      // "dialog", "box", "menu"
    HWND window = 0;            // the dialog, message box or menu window, once it exists
    const char* caption = "";   // a dialog's caption or template name, a box's caption
    const char* text = "";      // a box's text
    UINT style = 0;             // a box's style
};

// A modal loop calls answer_modal once its window is up (and again whenever it would wait):
// true means an answerer took it and acted (pressed a button, chose an item); false means
// there is none, and the loop goes on as for a user. With answerers installed, a request
// that none takes is reported through the unanswered handler (tests fail at once there).
using modal_answerer = std::function<bool(const modal_request&)>;
void set_modal_answerer(modal_answerer answerer);
bool modal_answerers_installed();
bool answer_modal(const modal_request& request);
using unanswered_fn = std::function<void(const modal_request&)>;
void set_unanswered_handler(unanswered_fn handler);

} // namespace tolvar::user
