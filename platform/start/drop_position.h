// Where the pointer was when files were dropped from another program. SDL's drop events
// carry no position and the global mouse state is not kept current under every X server,
// so the backend remembers the last position its own mouse events gave.
#pragma once

#include <windows.h>

namespace tolvar::start {

void note_pointer_for_drops(POINT desktop_point);
POINT pointer_at_drop();

} // namespace tolvar::start
