// Files dropped from other programs: each drop is a table entry named by its HDROP (an index
// and a generation, so a finished drop's handle is recognised as stale), holding the dropped
// files as DOS paths and the point of the drop.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>

namespace tolvar::shell {

// Posts WM_DROPFILES to `target` for host files dropped at the screen point `screen`. A file
// outside every drive is left out; when none is left, nothing is posted and the result is
// false. The window manager calls it (through its drop handler, which DragAcceptFiles sets)
// for the window under the pointer that accepts files.
bool post_drop(HWND target, POINT screen, const std::vector<std::string>& host_paths);

// Makes post_drop the window manager's drop handler. DragAcceptFiles does it, since no window
// takes drops before one asks for them; start-up may do it too, for windows that are made with
// WS_EX_ACCEPTFILES already.
void install_drop_handler();

// A drop of DOS paths, dropped at `point` (client coordinates); 0 when the table is full.
HDROP make_drop(std::vector<std::string> dos_paths, POINT point);

// How many drops have not been finished yet.
size_t unfinished_drops();

} // namespace tolvar::shell
