// Selectors: 16-bit names for the segments that programs read through MAKELP (module databases,
// task databases, segments), each with a host base address and a limit.
#pragma once

#include <cstdint>

namespace tolvar::kernel {

// A selector for `size` bytes at `base` (size at least 1), or 0 when all are in use.
uint16_t allocate_selector(void* base, uint32_t size);
// The selector stops answering; it is not handed out again soon after.
void free_selector(uint16_t selector);

} // namespace tolvar::kernel
