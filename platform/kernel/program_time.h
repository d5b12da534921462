// Program time, behind GetTickCount: real time, except under an input script, where only
// the script's `wait` and `sleep` advance it, so that timers and double clicks are repeatable.
#pragma once

#include <cstdint>

namespace tolvar::kernel {

uint32_t program_time_ms();
void use_scripted_time(bool scripted);   // from now on, time moves only by advance_program_time
void advance_program_time(uint32_t milliseconds);

} // namespace tolvar::kernel
