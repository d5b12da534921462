// The host's other programs, as the window manager lists them: USER shows each minimised one
// as an icon on the desktop and lists them all in the Task List. What is known of them comes
// from the layer that talks to the host's window system, through these calls; what can be done
// to them goes back through the actions it installs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "gdi/icon.h"

namespace tolvar::user {

using host_window_id = unsigned long;

struct host_program {
    host_window_id id = 0;
    std::string title;        // code page 1252
    bool minimised = false;
    RECT rect{};              // its frame, desktop pixels (empty while unknown)
    gdi::icon_image icon;     // 32 by 32 pixels in the display's colours, or none (width 0)
};

struct host_program_actions {
    std::function<void(host_window_id)> activate;   // show it (restoring it) and give it the focus
    std::function<void(host_window_id)> close;      // ask it to close
    std::function<void(host_window_id)> minimise;
    std::function<void(host_window_id, const RECT&)> place;   // move and size its frame, desktop pixels
    std::function<RECT(host_window_id)> frame;      // its frame now, desktop pixels
    std::function<void()> take_focus;               // the keyboard focus back to Tolvar's window
    std::function<void()> session_ends;             // the session ends: ask them all to close, wait
    // Tolvar's window is the screen's desktop: minimised programs stand on it as icons, and it
    // makes room for itself. Otherwise (a window among others) the programs are only listed.
    bool desktop = false;
};

// Installed by the layer that owns the host connection; without it there are no host programs.
void set_host_program_actions(host_program_actions actions);
const host_program_actions& host_actions();

// A program appeared or changed (its title, state, place or icon): its icon window follows.
void host_program_changed(const host_program& program);
void host_program_gone(host_window_id id);
// Every program in the window manager's order.
const std::vector<host_program>& host_programs();
void reset_host_programs();   // test support and the desktop's end

// Whether a window is the icon of a minimised host program, and whose.
bool is_host_icon(HWND hwnd);

// Tolvar's window as the screen's desktop got or lost the keyboard focus to another program:
// its active window's caption shows it, as only one window is active on a desktop.
void desktop_focus_changed(bool focused);

// Tolvar needs this part of the desktop seen (a window of its own pressed, a dialog opened):
// the host programs over it are minimised and the focus comes to Tolvar. Gives the programs
// it minimised.
std::vector<host_window_id> make_room_for(const RECT& screen);

} // namespace tolvar::user
