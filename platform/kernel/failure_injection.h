// Failure on demand, for tests: the Nth call of an entry point fails as if memory or a
// system resource had run out.
#pragma once

namespace tolvar::kernel {

enum class failure_point { global_alloc, global_lock, create_window, set_timer };

// Makes the nth call (1 = the next one) of the entry point fail; 0 switches it off.
void fail_nth_call(failure_point point, unsigned nth);
// Called by the entry point itself: true when this call is the one that must fail.
bool injected_failure(failure_point point);

} // namespace tolvar::kernel
