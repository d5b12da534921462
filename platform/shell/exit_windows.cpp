// ExitWindows: the end of the session, or a restart.
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/restart.h"
#include "user/desktop_life.h"

namespace {

[[noreturn]] void start_again(unsigned)
{
    tolvar::shell::restart_self();
    std::fprintf(stderr, "tolvar: cannot start again: %s\n", std::strerror(errno));
    std::exit(1);
}

} // namespace

/* ExitWindows: asks every top-level window with WM_QUERYENDSESSION whether the session may
 * end; when one answers 0, gives FALSE and everything goes on. Otherwise each window gets
 * WM_ENDSESSION with TRUE, the trace records `exit <code>`, and the program ends with exit
 * code 0, or, for EW_RESTARTWINDOWS, starts again with the same arguments. Does not return
 * then. */
BOOL WINAPI ExitWindows(DWORD dwReturnCode, UINT reserved)
{
    using namespace tolvar::user;
    unsigned code = static_cast<unsigned>(dwReturnCode);
    if (code != EW_RESTARTWINDOWS)
        return end_session(code);
    // A handler someone installed (a test, say) decides how the session ends; otherwise the
    // end of this session is the start of the next.
    session_end_fn installed = set_session_end_handler(nullptr);
    if (installed) {
        set_session_end_handler(std::move(installed));
        return end_session(code);
    }
    set_session_end_handler(start_again);
    bool ended = end_session(code);
    set_session_end_handler(nullptr);
    return ended;
}
