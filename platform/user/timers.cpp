// Timers: due times in program time, one WM_TIMER pending per timer at most, as in Windows
// (a timer that falls behind does not pile up messages).
#include <vector>

#include "kernel/failure_injection.h"
#include "kernel/program_time.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

struct timer {
    HWND hwnd;
    UINT id;
    UINT period_ms;
    TIMERPROC proc;
    uint32_t due_ms;
    bool wake_only = false;   // a modal loop's: it ends a wait, and nothing is delivered
};
std::vector<timer> timers;
UINT next_system_id = 1;

bool reached(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

} // namespace

bool take_due_timer(MSG& out, HWND filter, bool remove)
{
    uint32_t now = kernel::program_time_ms();
    timer* best = nullptr;
    for (timer& t : timers) {
        if (t.wake_only || !reached(t.due_ms, now))
            continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
            continue;
        if (!best || static_cast<int32_t>(t.due_ms - best->due_ms) < 0)
            best = &t;
    }
    if (!best)
        return false;
    out = MSG{};
    out.hwnd = best->hwnd;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = reinterpret_cast<LPARAM>(best->proc);
    out.time = now;
    if (remove)
        best->due_ms = now + best->period_ms;
    return true;
}

bool next_timer_due(uint32_t& due_ms)
{
    bool any = false;
    for (const timer& t : timers)
        if (!any || static_cast<int32_t>(t.due_ms - due_ms) < 0) {
            due_ms = t.due_ms;
            any = true;
        }
    return any;
}

UINT set_wake_timer(UINT id, uint32_t due_ms)
{
    for (timer& t : timers)
        if (t.wake_only && t.id == id) {
            t.due_ms = due_ms;
            return id;
        }
    id = next_system_id++;
    timers.push_back(timer{0, id, 0, nullptr, due_ms, true});
    return id;
}

void kill_wake_timer(UINT id)
{
    std::erase_if(timers, [&](const timer& t) { return t.wake_only && t.id == id; });
}

void kill_window_timers(HWND hwnd)
{
    std::erase_if(timers, [&](const timer& t) { return t.hwnd == hwnd; });
}

void reset_timers()
{
    timers.clear();
    next_system_id = 1;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* SetTimer: WM_TIMER every uTimeout milliseconds of program time, to the window (or to the
 * procedure given). Setting a timer a window already has restarts it. Gives the timer's
 * number (a new one when hwnd is 0), or 0 when the timer cannot be made. */
UINT WINAPI SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc)
{
    if (hwnd && !find(hwnd))
        return 0;
    if (tolvar::kernel::injected_failure(tolvar::kernel::failure_point::set_timer))
        return 0;
    UINT period = uTimeout ? uTimeout : 1;
    uint32_t due = tolvar::kernel::program_time_ms() + period;
    if (hwnd) {
        for (auto& t : timers)
            if (t.hwnd == hwnd && t.id == idTimer) {
                t.period_ms = period;
                t.proc = tmprc;
                t.due_ms = due;
                return idTimer ? idTimer : 1;
            }
        timers.push_back(timer{hwnd, idTimer, period, tmprc, due});
        return idTimer ? idTimer : 1;
    }
    UINT id = next_system_id++;
    timers.push_back(timer{0, id, period, tmprc, due});
    return id;
}

/* KillTimer: stops a timer; FALSE when there is no such timer. */
BOOL WINAPI KillTimer(HWND hwnd, UINT idTimer)
{
    auto before = timers.size();
    std::erase_if(timers, [&](const timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    return timers.size() != before;
}
