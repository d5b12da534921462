// The Task List: the windows of Tolvar and the host's other programs in one list, to switch to
// one, end one, or cascade, tile and arrange them all. Ctrl+Esc and "Switch To..." (SC_TASKLIST)
// open it.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "user/host_programs.h"

namespace tolvar::user {

// Runs the Task List (a modal dialog without an owner) and does what was chosen once it has
// closed. While it is open, another call only brings it forward.
void open_task_list();
// Asks for it from outside the window procedures (a request of another copy): SC_TASKLIST is
// posted to the active window, or to the topmost visible one.
void ask_for_task_list();

// One line of the list: a top-level window of Tolvar's, or a host program.
struct task_entry {
    HWND hwnd = 0;
    host_window_id host = 0;
    std::string title;
};
// What the list shows now: Tolvar's visible, unowned top-level windows with a caption, topmost
// first, then the host programs in the window manager's order.
std::vector<task_entry> task_entries();

// The commands of the dialog, also for tests.
void switch_to(const task_entry& entry);
void end_task(const task_entry& entry);
void cascade_windows();
void tile_windows();
void arrange_icons();

} // namespace tolvar::user
