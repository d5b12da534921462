// Waiting for something to happen: one poll() over the backend's and the registered
// descriptors, with the next timer as its timeout, so an idle desktop uses no processor.
#include <vector>

#include "dos/name_cache.h"
#include "host/backend.h"
#include "kernel/profile_file.h"
#include "kernel/program_time.h"
#include "user/event_loop.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

struct watched {
    int token;
    int fd;
    std::function<void()> on_readable;
};
std::vector<watched> descriptors;
int next_token = 1;
idle_handler idle;
busy_handler busy;
bool in_busy = false;
host::backend* display = nullptr;
HCURSOR shown_cursor = 0;
bool cursor_known = false;

} // namespace

int watch_descriptor(int fd, std::function<void()> on_readable)
{
    int token = next_token++;
    descriptors.push_back(watched{token, fd, std::move(on_readable)});
    return token;
}

void unwatch_descriptor(int token)
{
    std::erase_if(descriptors, [&](const watched& w) { return w.token == token; });
}

idle_handler set_idle_handler(idle_handler handler)
{
    idle_handler old = std::move(idle);
    idle = std::move(handler);
    return old;
}

busy_handler set_busy_handler(busy_handler handler)
{
    busy_handler old = std::move(busy);
    busy = std::move(handler);
    return old;
}

void poll_without_waiting()
{
    // The backend only: the descriptors' callbacks (changes on disk, ended programs) keep to
    // the waits, where the program expects them.
    flush_display();
    if (display)
        display->wait(nullptr, 0, 0);
    if (busy && !in_busy) {
        in_busy = true;
        busy();
        in_busy = false;
    }
}

void set_backend(host::backend* backend)
{
    display = backend;
    cursor_known = false;
}

host::backend* current_backend() { return display; }

void flush_display()
{
    if (!display || !desktop_exists())
        return;
    RECT changed;
    if (take_dirty(changed)) {
        const gdi::surface& fb = framebuffer();
        display->present({ fb.pixels, fb.width, fb.height, fb.stride }, changed);
    }
    HCURSOR c = current_cursor();
    if (!cursor_known || c != shown_cursor) {
        display->set_cursor(c);
        shown_cursor = c;
        cursor_known = true;
    }
}

void wait_for_events()
{
    flush_display();
    // Nothing runs while the program waits: no directory it has made stays open meanwhile.
    dos::release_directory_handles();
    kernel::profile::release_states();
    if (idle && idle())
        return;
    int timeout = -1;
    uint32_t due;
    if (next_timer_due(due)) {
        int32_t left = static_cast<int32_t>(due - kernel::program_time_ms());
        timeout = left < 0 ? 0 : left;
    }
    wait_outside(timeout);
}

void wait_outside(int timeout)
{
    flush_display();
    std::vector<pollfd> fds;
    std::vector<int> tokens;
    for (const watched& w : descriptors) {
        fds.push_back(pollfd{w.fd, POLLIN, 0});
        tokens.push_back(w.token);
    }
    if (display) {
        display->wait(fds.data(), fds.size(), timeout);
    } else {
        poll(fds.data(), fds.size(), timeout);
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        for (const watched& w : descriptors)
            if (w.token == tokens[i]) {
                auto callback = w.on_readable;   // the callback may unwatch itself
                callback();
                break;
            }
    }
}

void wait_for_something() { wait_for_events(); }

} // namespace tolvar::user
