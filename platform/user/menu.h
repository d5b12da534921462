// Menus: the records behind HMENU, the pop-up window that shows one, and the hooks the test
// support uses to choose an item the way a user would.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace tolvar::user {

struct menu_item {
    UINT flags = 0;   // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
    UINT id = 0;
    std::string text; // as given, & prefixes and a tab before the key name included
};

struct menu {
    std::vector<menu_item> items;
};

menu* find_menu(HMENU hmenu);

// The items as the trace shows them: "-" for a separator, a leading "~" for a greyed item,
// a leading "*" for a checked one, each escaped for the trace and joined by '|'.
std::string menu_trace_text(const menu& m);

// Shows the menu and runs its modal loop until an item is chosen or the menu is dismissed.
// Gives the chosen item's identifier, or -1 for none.
struct track_request {
    HMENU hmenu = 0;
    int x = 0, y = 0;        // screen point
    UINT flags = 0;          // TPM_*
    HWND owner = 0;
    bool system = false;     // the system menu: WM_SYSCOMMAND instead of WM_COMMAND
    // A minimised window's system menu opened by a click on its icon: a second press on the
    // icon within the double-click time closes the menu and gives SC_RESTORE.
    RECT restore_on_press{0, 0, 0, 0};   // screen; empty: none
    DWORD opened_ms = 0;
};
long track_menu(const track_request& request);

// For the test support: the pop-up window on the screen now (0 when none), the index of the
// item whose text (as given, or with its & prefixes taken out) is `text` (-1 when none), and
// an item's rectangle in screen coordinates.
HWND open_popup_window();
int popup_item_index(HWND popup, const char* text);
bool popup_item_rect(HWND popup, int index, RECT& screen);

} // namespace tolvar::user
