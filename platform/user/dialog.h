// The dialog manager's own records: dialog templates as the compiled resources hold them,
// the state of each open dialog, and the calls the controls and message boxes make on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <windows.h>

namespace tolvar::user {

struct dialog_item_template {
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT id = 0;
    std::string cls;     // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" or a name
    std::string text;    // a numbered title (an icon's number) is kept as "#n"
};

struct dialog_template {
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string cls;     // empty: the dialog class
    std::string caption;
    int points = 0;      // with DS_SETFONT
    std::string face;
    std::vector<dialog_item_template> items;
    bool in_pixels = false;   // places and sizes already in pixels (message boxes)
};

// Reads a compiled DIALOG or DIALOGEX template. Damaged data (counts or strings that leave
// the bytes) gives false and a message.
bool parse_dialog_template(std::span<const uint8_t> bytes, dialog_template& out, std::string& error);

// The dialog's horizontal and vertical base units in pixels for a template's font.
SIZE dialog_base_units(HFONT font, bool custom_font);

// Creates the dialog and its controls, sends WM_INITDIALOG and shows it; then runs the
// modal loop with the owner disabled until EndDialog. `name` is the template name, for the
// trace and the answerers. Gives the EndDialog result, or -1 when the dialog cannot be made.
int run_modal_dialog(HINSTANCE instance, const dialog_template& tpl, HWND owner, DLGPROC proc,
                     LPARAM param, const std::string& name, const char* box_text = nullptr,
                     UINT box_style = 0);

bool is_dialog(HWND hwnd);
HFONT dialog_font(HWND dlg);
// A control took the focus: the default push button's frame follows it.
void dialog_control_focused(HWND control);
// Moves a top-level window that lies partly beyond the desktop wholly onto it (a dialog after
// its WM_INITDIALOG, the colour chooser after it widens); one larger than the desktop keeps
// its top-left corner on it.
void move_onto_desktop(HWND hwnd);
// The dialog's controls in their tab order (the order of the template).
std::vector<HWND> dialog_controls(HWND dlg);

} // namespace tolvar::user
