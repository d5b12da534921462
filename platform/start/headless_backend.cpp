// The headless backend: the desktop lives in memory; input comes from scripts and tests,
// and `shot` reads the framebuffer directly.
#include "start/backends.h"

namespace tolvar::start {

namespace {

class headless_backend final : public host::backend {
public:
    const char* name() const override { return "headless"; }
    void present(const host::frame&, const RECT&) override {}
    void wait(pollfd* fds, size_t count, int timeout_ms) override { poll(fds, count, timeout_ms); }
    void set_cursor(HCURSOR) override {}
};

} // namespace

std::unique_ptr<host::backend> make_headless_backend() { return std::make_unique<headless_backend>(); }

} // namespace tolvar::start
