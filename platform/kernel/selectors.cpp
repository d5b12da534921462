// Selectors look like protected-mode ones (table index times 8, with the local-table and ring 3
// bits set), so they are never 0 and always below 65536. They are handed out round the table,
// so a freed selector is the last one to be used again.
#include "kernel/selectors.h"

#include <windows.h>

namespace tolvar::kernel {
namespace {

constexpr unsigned selector_count = 8192;

struct segment {
    unsigned char* base;
    uint32_t size;        // 0: not in use
};

segment segments[selector_count];
unsigned next_index = 1;

uint16_t selector_of(unsigned index)
{
    return static_cast<uint16_t>((index << 3) | 7);
}

const segment* lookup(UINT selector)
{
    if (selector > 0xFFFF || (selector & 7) != 7)
        return nullptr;
    unsigned index = selector >> 3;
    if (index == 0 || segments[index].size == 0)
        return nullptr;
    return &segments[index];
}

} // namespace

uint16_t allocate_selector(void* base, uint32_t size)
{
    for (unsigned tried = 1; tried < selector_count; ++tried) {
        unsigned index = next_index;
        next_index = next_index + 1 == selector_count ? 1 : next_index + 1;
        if (segments[index].size == 0) {
            segments[index] = {static_cast<unsigned char*>(base), size};
            return selector_of(index);
        }
    }
    return 0;
}

void free_selector(uint16_t selector)
{
    if (lookup(selector))
        segments[selector >> 3] = {nullptr, 0};
}

} // namespace tolvar::kernel

using namespace tolvar::kernel;

/* GetSelectorLimit: the last valid offset of the selector's segment; 0 for a selector that is
 * not in use. */
DWORD WINAPI GetSelectorLimit(UINT uSelector)
{
    const segment* found = lookup(uSelector);
    return found ? found->size - 1 : 0;
}

/* SelectorAddress (behind MAKELP): the host address of the offset within the selector's
 * segment; NULL for a selector that is not in use or an offset past the segment's end. */
LPVOID WINAPI SelectorAddress(UINT uSelector, UINT uOffset)
{
    const segment* found = lookup(uSelector);
    if (!found || uOffset > found->size)
        return nullptr;
    return found->base + uOffset;
}
