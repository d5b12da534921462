// Global memory blocks: GlobalAlloc and its family with the Windows 3.1 semantics the program
// relies on, on host memory.
//
// A handle is a record index (low 22 bits) and the record's generation (high 10 bits, never 0,
// so no handle is 0 and none is below 65536, where selectors live), kept by the common handle
// bookkeeping: a freed record waits in a first-in first-out list behind at least reuse_delay
// others before it is used again, and its generation moves on, so a stale handle finds a
// record that no longer answers to it.
//
// Each block costs its own malloc allocation plus one 16-byte record and its 4-byte generation;
// records live in pages of a fixed size, so the table never holds more than one page of slack.
//
// With TOLVAR_CHECKED_MEMORY (the sanitizer build) a movable block moves to new memory each
// time its lock count falls to 0, and the old memory is poisoned, so AddressSanitizer reports a
// pointer that was kept across GlobalUnlock.
#include <malloc.h>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include <windows.h>

#include "common/handle_table.h"
#include "kernel/failure_injection.h"

#if defined(TOLVAR_CHECKED_MEMORY)
#include <sanitizer/asan_interface.h>
#endif

namespace tolvar::kernel {
namespace {

constexpr unsigned index_bits = 22;
constexpr uint32_t page_records = 4096;
constexpr uint32_t reuse_delay = 4096;
// The largest block Windows 3.1 gives: 16 MB less 64 KB.
constexpr DWORD max_block_size = 0xFF0000;

enum : uint8_t {
    in_use      = 0x01,
    moveable    = 0x02,
    discardable = 0x04,
    shared      = 0x08,
    not_banked  = 0x10,
    discarded   = 0x20,
};

struct block_record {
    void* memory;            // NULL while discarded
    uint32_t size : 24;      // bytes asked for
    uint32_t flags : 8;
    uint16_t lock_count;
};
static_assert(sizeof(block_record) == 16);

// Record n + 1 belongs to slot n of the handle bookkeeping (record 0 is never handed out), so
// that a handle's low bits are its record's index.
struct block_table {
    std::vector<std::unique_ptr<block_record[]>> pages;
    common::handle_space handles{ common::handle_encoding{ index_bits, 32 - index_bits, 0, reuse_delay } };
};

// Never destroyed: blocks the program still holds at exit stay reachable, as Windows frees
// them with the task.
block_table& table()
{
    static block_table* the_table = new block_table;
    return *the_table;
}

block_record& record_at(uint32_t index)
{
    return table().pages[index / page_records][index % page_records];
}

HGLOBAL handle_of(uint32_t index)
{
    return table().handles.handle_of(index - 1);
}

// The record a handle names, or NULL for 0, a stale handle or any other number.
block_record* lookup(HGLOBAL handle)
{
    size_t slot = table().handles.index_of(handle);
    if (slot == common::handle_space::none)
        return nullptr;
    block_record& record = record_at(static_cast<uint32_t>(slot + 1));
    return (record.flags & in_use) ? &record : nullptr;
}

// The index of a record for a new block (a long-freed one, or a fresh one while the table may
// grow), or 0 when every record is in use.
uint32_t take_record()
{
    block_table& t = table();
    size_t slot = t.handles.take();
    if (slot == common::handle_space::none)
        return 0;
    auto index = static_cast<uint32_t>(slot + 1);
    while (t.pages.size() <= index / page_records)
        t.pages.push_back(std::make_unique<block_record[]>(page_records));
    return index;
}

void release_record(uint32_t index)
{
    block_record& record = record_at(index);
    record.memory = nullptr;
    record.flags = 0;
    record.lock_count = 0;
    record.size = 0;
    table().handles.release(index - 1);
}

#if defined(TOLVAR_CHECKED_MEMORY)
// Poisoned memory of moved blocks, freed oldest first once it passes the bound.
struct retired_memory {
    std::deque<std::pair<void*, size_t>> blocks;
    size_t bytes = 0;
};
constexpr size_t retired_bound = 64u << 20;

retired_memory& retired()
{
    static retired_memory* the_list = new retired_memory;
    return *the_list;
}

void retire(void* memory, size_t size)
{
    retired_memory& list = retired();
    ASAN_POISON_MEMORY_REGION(memory, size);
    list.blocks.emplace_back(memory, size);
    list.bytes += size;
    while (list.bytes > retired_bound) {
        auto [oldest, oldest_size] = list.blocks.front();
        list.blocks.pop_front();
        list.bytes -= oldest_size;
        ASAN_UNPOISON_MEMORY_REGION(oldest, oldest_size);
        std::free(oldest);
    }
}

// Moves an unlocked movable block to new memory; on failure it simply stays.
void move_block(block_record& record)
{
    void* fresh = std::malloc(record.size);
    if (!fresh)
        return;
    std::memcpy(fresh, record.memory, record.size);
    retire(record.memory, record.size);
    record.memory = fresh;
}
#endif

} // namespace
} // namespace tolvar::kernel

using namespace tolvar::kernel;

/* GlobalAlloc: a new block of cbAlloc bytes, fixed or movable (GMEM_MOVEABLE), zero-filled with
 * GMEM_ZEROINIT. A movable block of 0 bytes is made already discarded. Gives the handle, or NULL
 * when the size is 0 (fixed) or too large, or memory has run out. */
HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD cbAlloc)
{
    if (injected_failure(failure_point::global_alloc))
        return 0;
    bool is_moveable = fuAlloc & GMEM_MOVEABLE;
    if (cbAlloc > max_block_size || (cbAlloc == 0 && !is_moveable))
        return 0;
    void* memory = nullptr;
    if (cbAlloc != 0) {
        memory = (fuAlloc & GMEM_ZEROINIT) ? std::calloc(1, cbAlloc) : std::malloc(cbAlloc);
        if (!memory)
            return 0;
    }
    uint32_t index = take_record();
    if (index == 0) {
        std::free(memory);
        return 0;
    }
    block_record& record = record_at(index);
    record.memory = memory;
    record.size = cbAlloc;
    record.lock_count = 0;
    uint8_t flags = in_use;
    if (is_moveable) {
        flags |= moveable;
        if (fuAlloc & GMEM_DISCARDABLE)
            flags |= discardable;
    }
    if (fuAlloc & GMEM_SHARE)
        flags |= shared;
    if (fuAlloc & GMEM_NOT_BANKED)
        flags |= not_banked;
    if (!memory)
        flags |= discarded;
    record.flags = flags;
    return handle_of(index);
}

/* GlobalLock: the address of the block; raises the lock count of a movable block. Gives NULL
 * for an invalid handle or a discarded block. */
void FAR* WINAPI GlobalLock(HGLOBAL hglb)
{
    if (injected_failure(failure_point::global_lock))
        return nullptr;
    block_record* record = lookup(hglb);
    if (!record || (record->flags & discarded))
        return nullptr;
    if (record->flags & moveable) {
        if (record->lock_count == UINT16_MAX)
            return nullptr;
        ++record->lock_count;
    }
    return record->memory;
}

/* GlobalUnlock: lowers the lock count of a movable block. Gives non-zero while the block is
 * still locked, 0 once its count is 0 (always 0 for a fixed block), FALSE for an invalid one. */
BOOL WINAPI GlobalUnlock(HGLOBAL hglb)
{
    block_record* record = lookup(hglb);
    if (!record || !(record->flags & moveable) || record->lock_count == 0)
        return FALSE;
    if (--record->lock_count != 0)
        return TRUE;
#if defined(TOLVAR_CHECKED_MEMORY)
    if (!(record->flags & discarded))
        move_block(*record);
#endif
    return FALSE;
}

/* GlobalFree: frees an unlocked block and invalidates its handle. Gives NULL on success, the
 * handle itself when it is invalid or the block is locked. */
HGLOBAL WINAPI GlobalFree(HGLOBAL hglb)
{
    block_record* record = lookup(hglb);
    if (!record || record->lock_count != 0)
        return hglb;
    std::free(record->memory);
    release_record(static_cast<uint32_t>(table().handles.index_of(hglb) + 1));
    return 0;
}

/* GlobalReAlloc: with GMEM_MODIFY, changes only the block's flags (GMEM_MOVEABLE makes a fixed
 * block movable, GMEM_DISCARDABLE a movable one discardable). With a size of 0, discards an
 * unlocked movable block. Otherwise resizes the block (bringing a discarded one back); new bytes
 * are zero with GMEM_ZEROINIT. The block may move when it is movable and unlocked, or when
 * GMEM_MOVEABLE is given; otherwise it must fit where it is. Gives the handle, or NULL. */
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc)
{
    block_record* record = lookup(hglb);
    if (!record)
        return 0;
    if (fuAlloc & GMEM_MODIFY) {
        if (fuAlloc & GMEM_MOVEABLE)
            record->flags |= moveable;
        if ((fuAlloc & GMEM_DISCARDABLE) && (record->flags & moveable))
            record->flags |= discardable;
        else
            record->flags &= ~discardable;
        return hglb;
    }
    if (cbNewSize == 0) {
        if (!(record->flags & moveable) || record->lock_count != 0)
            return 0;
        std::free(record->memory);
        record->memory = nullptr;
        record->size = 0;
        record->flags |= discarded;
        return hglb;
    }
    if (cbNewSize > max_block_size)
        return 0;
    bool zero = fuAlloc & GMEM_ZEROINIT;
    if (record->flags & discarded) {
        void* memory = zero ? std::calloc(1, cbNewSize) : std::malloc(cbNewSize);
        if (!memory)
            return 0;
        record->memory = memory;
        record->size = cbNewSize;
        record->flags &= ~discarded;
        return hglb;
    }
    DWORD old_size = record->size;
    bool may_move = ((record->flags & moveable) && record->lock_count == 0) || (fuAlloc & GMEM_MOVEABLE);
    if (may_move) {
#if defined(TOLVAR_CHECKED_MEMORY)
        void* memory = std::malloc(cbNewSize);
        if (!memory)
            return 0;
        std::memcpy(memory, record->memory, old_size < cbNewSize ? old_size : cbNewSize);
        retire(record->memory, old_size);
#else
        void* memory = std::realloc(record->memory, cbNewSize);
        if (!memory)
            return 0;
#endif
        record->memory = memory;
    } else if (cbNewSize > malloc_usable_size(record->memory)) {
        return 0;
    }
    if (zero && cbNewSize > old_size)
        std::memset(static_cast<char*>(record->memory) + old_size, 0, cbNewSize - old_size);
    record->size = cbNewSize;
    return hglb;
}

/* GlobalSize: the block's size in bytes; 0 for a discarded block or an invalid handle. */
DWORD WINAPI GlobalSize(HGLOBAL hglb)
{
    block_record* record = lookup(hglb);
    return record ? record->size : 0;
}

/* GlobalFlags: GMEM_DISCARDABLE, GMEM_DISCARDED, GMEM_SHARE and GMEM_NOT_BANKED as they apply,
 * with the lock count in the low byte; GMEM_INVALID_HANDLE for an invalid handle. */
UINT WINAPI GlobalFlags(HGLOBAL hglb)
{
    block_record* record = lookup(hglb);
    if (!record)
        return GMEM_INVALID_HANDLE;
    UINT flags = record->lock_count > 0xFF ? 0xFF : record->lock_count;
    if (record->flags & discardable)
        flags |= GMEM_DISCARDABLE;
    if (record->flags & discarded)
        flags |= GMEM_DISCARDED;
    if (record->flags & shared)
        flags |= GMEM_SHARE;
    if (record->flags & not_banked)
        flags |= GMEM_NOT_BANKED;
    return flags;
}

/* GlobalHandle: the handle of the block that holds the address, NULL when none does. It walks
 * every block: meant for the rare caller, not for a loop. */
HGLOBAL WINAPI GlobalHandle(LPCVOID lpvMem)
{
    if (!lpvMem)
        return 0;
    auto address = reinterpret_cast<uintptr_t>(lpvMem);
    auto record_count = static_cast<uint32_t>(table().handles.slots() + 1);
    for (uint32_t index = 1; index < record_count; ++index) {
        const block_record& record = record_at(index);
        if (!(record.flags & in_use) || !record.memory)
            continue;
        auto start = reinterpret_cast<uintptr_t>(record.memory);
        if (address >= start && address < start + record.size)
            return handle_of(index);
    }
    return 0;
}
