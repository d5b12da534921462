// The display backends behind one small interface: `sdl` shows the desktop in a host window
// and feeds its input into the input path; `headless` keeps the desktop in memory.
#pragma once

#include <memory>
#include <string>

#include <poll.h>

#include <windows.h>

#include "gdi/surface.h"

namespace tolvar::host {

struct options;

class backend {
public:
    virtual ~backend() = default;
    virtual const char* name() const = 0;
    // Shows the framebuffer; `changed` is the part drawn since the last call.
    virtual void present(const gdi::surface& framebuffer, const RECT& changed) = 0;
    // Waits until one of `fds` is readable (its revents set), the backend has put input into
    // the input path, or timeout_ms passes (-1: no limit). Never spins.
    virtual void wait(pollfd* fds, size_t count, int timeout_ms) = 0;
    // Shows a cursor made by CreateCursor or LoadCursor (0: none); a backend that cannot
    // show it keeps the one it has.
    virtual void set_cursor(HCURSOR cursor) = 0;
    virtual bool get_clipboard_text(std::string& text) { text = clipboard_; return true; }
    virtual void set_clipboard_text(const std::string& text) { clipboard_ = text; }

private:
    std::string clipboard_;
};

std::unique_ptr<backend> make_headless_backend();
// Null, with the reason in `error`, when SDL cannot start or there is no display. With
// `fullscreen` the window covers the display; with `auto_size` the desktop's size (width and
// height, set on success) comes from the display (fit_screen). A scale (`scale` above 0) too
// large for the display is brought down to the largest that fits, and `warning` says so.
std::unique_ptr<backend> make_sdl_backend(int& width, int& height, int scale, bool fullscreen, bool auto_size,
                                          std::string& error, std::string& warning);

} // namespace tolvar::host
