#include "kernel/failure_injection.h"

namespace tolvar::kernel {
namespace {

// Calls left before the failing one, per entry point; 0 means no failure is pending.
unsigned countdown[4];

unsigned& slot(failure_point point)
{
    return countdown[static_cast<unsigned>(point)];
}

} // namespace

void fail_nth_call(failure_point point, unsigned nth)
{
    slot(point) = nth;
}

bool injected_failure(failure_point point)
{
    unsigned& left = slot(point);
    if (left == 0)
        return false;
    return --left == 0;
}

} // namespace tolvar::kernel
