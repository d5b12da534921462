#include "kernel/program_time.h"

#include <chrono>

#include <windows.h>

namespace tolvar::kernel {
namespace {

using clock = std::chrono::steady_clock;

const clock::time_point started = clock::now();
bool scripted = false;
uint32_t scripted_now_ms = 0;

uint32_t real_ms()
{
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - started);
    return static_cast<uint32_t>(elapsed.count());
}

} // namespace

uint32_t program_time_ms()
{
    return scripted ? scripted_now_ms : real_ms();
}

// Switching to scripted time freezes the clock where it stands, so time never runs backwards.
void use_scripted_time(bool on)
{
    if (on && !scripted)
        scripted_now_ms = real_ms();
    scripted = on;
}

void advance_program_time(uint32_t milliseconds)
{
    scripted_now_ms += milliseconds;
}

} // namespace tolvar::kernel

/* GetTickCount: milliseconds of program time since the start; wraps after 49.7 days. */
DWORD WINAPI GetTickCount(void)
{
    return tolvar::kernel::program_time_ms();
}

/* GetCurrentTime: the same clock as GetTickCount. */
DWORD WINAPI GetCurrentTime(void)
{
    return tolvar::kernel::program_time_ms();
}
