// The display behind one small interface, as USER sees it. The backends themselves (one
// shows the desktop in a host window and feeds its input into the input path, one keeps the
// desktop in memory) are chosen and made by the start of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <poll.h>

#include <win/types.h>


namespace tolvar::host {

// The pixels a backend shows: 32-bit 0x00RRGGBB, `stride` pixels from one row to the next.
struct frame {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class backend {
public:
    virtual ~backend() = default;
    virtual const char* name() const = 0;
    // Shows the framebuffer; `changed` is the part drawn since the last call.
    virtual void present(const frame& framebuffer, const RECT& changed) = 0;
    // Waits until one of `fds` is readable (its revents set), the backend has put input into
    // the input path, or timeout_ms passes (-1: no limit). Never spins.
    virtual void wait(pollfd* fds, size_t count, int timeout_ms) = 0;
    // Shows a cursor made by CreateCursor or LoadCursor (0: none); a backend that cannot
    // show it keeps the one it has.
    virtual void set_cursor(HCURSOR cursor) = 0;
    // Brings the window that shows the desktop to the front (restored when minimised); a
    // backend without one does nothing.
    virtual void raise() {}
    virtual bool get_clipboard_text(std::string& text) { text = clipboard_; return true; }
    virtual void set_clipboard_text(const std::string& text) { clipboard_ = text; }

private:
    std::string clipboard_;
};

} // namespace tolvar::host
