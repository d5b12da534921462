// What a combo box and its drop-down list (COMBOLBOX) share: the combo box's state, which the
// list shows, and the list's own state, which names its combo box.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace tolvar::user::controls {

struct combo_state {
    std::vector<std::string> items;
    std::vector<LPARAM> data;
    int sel = -1;
    int hot = -1;           // the highlighted row of the dropped list
    int top = 0;            // the first row the list shows
    int list_height = 0;    // the dropped part's height, from the template
    HWND list = 0;
    bool sorted = false;
    bool sized = false;     // the field's height set from the first font
};

struct list_state {
    HWND combo = 0;
};

// The height of one row of the list in the combo box's font.
int item_height(HWND combo);
// The rows the dropped list shows: as many as its height holds, at most the items (at least 1).
int visible_rows(HWND combo, const combo_state& s);

} // namespace tolvar::user::controls
