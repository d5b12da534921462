// Global memory blocks: the Windows 3.1 results of GlobalAlloc and its family, stale handles,
// the cost of a block, failure on demand and, in the checked build, moving blocks.
#include <malloc.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "kernel/failure_injection.h"

namespace {

using tolvar::kernel::fail_nth_call;
using tolvar::kernel::failure_point;

TEST(GlobalAlloc, FlagsAndSizes)
{
    // Each row pairs a request with what GlobalFlags must report, which is not an echo of the
    // flags passed in: GMEM_DISCARDABLE comes back for a movable block (row 3) but not for a fixed
    // one (row 4).
    struct row {
        UINT flags;
        DWORD size;
        bool made;
        UINT reported_flags;
    };
    // Size 0 depends on the kind of block: a movable request yields a handle without memory,
    // marked discarded (row 6), while a fixed one fails (row 7). Rows 8 and 9 bracket the size
    // limit: 0xFF0000 bytes (16,711,680) are granted and one byte more is refused.
    const row rows[] = {
        /* 0 */ {GMEM_FIXED, 16, true, 0},
        /* 1 */ {GMEM_MOVEABLE, 16, true, 0},
        /* 2 */ {GHND, 450, true, 0},
        /* 3 */ {GMEM_MOVEABLE | GMEM_DISCARDABLE, 8, true, GMEM_DISCARDABLE},
        /* 4 */ {GMEM_FIXED | GMEM_DISCARDABLE, 8, true, 0},
        /* 5 */ {GMEM_MOVEABLE | GMEM_SHARE, 8, true, GMEM_SHARE},
        /* 6 */ {GMEM_MOVEABLE, 0, true, GMEM_DISCARDED},
        /* 7 */ {GMEM_FIXED, 0, false, 0},
        /* 8 */ {GMEM_MOVEABLE, 0xFF0000, true, 0},
        /* 9 */ {GMEM_MOVEABLE, 0xFF0001, false, 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        HGLOBAL h = GlobalAlloc(rows[i].flags, rows[i].size);
        EXPECT_EQ(h != 0, rows[i].made);
        if (!h)
            continue;
        // Selectors fit in 16 bits, so a block handle of 0x10000 or more cannot be mistaken for a
        // task or module handle.
        EXPECT_GE(h, 0x10000u) << "block handles never look like selectors";
        EXPECT_EQ(GlobalFlags(h), rows[i].reported_flags);
        EXPECT_EQ(GlobalSize(h), rows[i].flags & GMEM_MOVEABLE && rows[i].size == 0 ? 0u : rows[i].size);
        EXPECT_EQ(GlobalFree(h), 0u);
    }
}

TEST(GlobalAlloc, ZeroInitAndGrowZeroInit)
{
    HGLOBAL h = GlobalAlloc(GHND, 450);
    ASSERT_NE(h, 0u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // A pattern other than zero lets the later checks tell kept bytes from newly cleared ones.
    std::memset(bytes, 0xAB, 450);
    GlobalUnlock(h);
    // GMEM_ZEROINIT on a reallocation clears just the added part: bytes 0 to 449 keep 0xAB and
    // bytes 450 to 4999 become 0. The handle must stay the same although the memory behind it may
    // move.
    ASSERT_EQ(GlobalReAlloc(h, 5000, GMEM_ZEROINIT), h);
    // The address has to be fetched again, since growing the block may have moved it and the
    // earlier pointer may no longer be valid.
    bytes = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[449], 0xAB);
    EXPECT_EQ(bytes[450], 0);
    EXPECT_EQ(bytes[4999], 0);
    EXPECT_EQ(GlobalSize(h), 5000u);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalLock, LockCountOfMovableAndFixedBlocks)
{
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 32);
    ASSERT_NE(GlobalLock(movable), nullptr);
    ASSERT_NE(GlobalLock(movable), nullptr);
    ASSERT_NE(GlobalLock(movable), nullptr);
    EXPECT_EQ(GlobalFlags(movable) & GMEM_LOCKCOUNT, 3u);
    // GlobalFree returns 0 on success and the handle itself on failure. The refused call must
    // leave the lock count at 3, which the unlocks below depend on.
    EXPECT_EQ(GlobalFree(movable), movable) << "a locked block is not freed";
    // GlobalUnlock tells whether locks remain: from a count of 3 the calls leave 2, 1 and 0, so
    // the third is the first to return FALSE.
    EXPECT_NE(GlobalUnlock(movable), FALSE);
    EXPECT_NE(GlobalUnlock(movable), FALSE);
    EXPECT_EQ(GlobalUnlock(movable), FALSE) << "0 once the count is 0";
    EXPECT_EQ(GlobalUnlock(movable), FALSE) << "the count does not go below 0";
    EXPECT_EQ(GlobalFlags(movable), 0u);
    EXPECT_EQ(GlobalFree(movable), 0u);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 32);
    void* first = GlobalLock(fixed);
    EXPECT_NE(first, nullptr);
    // A fixed block has one address for as long as it is not reallocated, so repeated locks return
    // the same pointer, and no unlock is needed before it can be freed.
    EXPECT_EQ(GlobalLock(fixed), first);
    EXPECT_EQ(GlobalFlags(fixed), 0u) << "fixed blocks keep a lock count of 0";
    EXPECT_EQ(GlobalUnlock(fixed), FALSE);
    EXPECT_EQ(GlobalFree(fixed), 0u);
}

TEST(GlobalFree, InvalidAndStaleHandlesFailCleanly)
{
    // The block is freed before `live` is allocated, so a kernel that handed the same handle out
    // again at once would make the stale handle valid and fail the loop below.
    HGLOBAL freed = GlobalAlloc(GHND, 64);
    ASSERT_EQ(GlobalFree(freed), 0u);
    HGLOBAL live = GlobalAlloc(GHND, 64);
    // The list mixes null, small numbers, a live handle with its top bit flipped, all bits set and
    // a stale handle. The task and module handles are valid elsewhere in the kernel but name no
    // global block, so they must be refused too.
    const HGLOBAL handles[] = {0, 1, 0x1237, live ^ 0x80000000u, 0xFFFFFFFFu, freed,
                               GetCurrentTask(), GetModuleHandle("KERNEL")};
    for (HGLOBAL h : handles) {
        SCOPED_TRACE("handle " + std::to_string(h));
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GlobalUnlock(h), FALSE);
        // Failure returns the argument, so for handle 0 the result is 0 and looks the same as
        // success.
        EXPECT_EQ(GlobalFree(h), h);
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_EQ(GlobalFlags(h), UINT(GMEM_INVALID_HANDLE));
        EXPECT_EQ(GlobalReAlloc(h, 100, GMEM_MOVEABLE), 0u);
        EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), 0u);
    }
    EXPECT_EQ(GlobalSize(live), 64u) << "the failures touched no other block";
    GlobalFree(live);
}

TEST(GlobalFree, HandlesAreNotReusedSoon)
{
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalFree(freed);
    std::vector<HGLOBAL> made;
    for (int i = 0; i < 20000; ++i) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
        ASSERT_NE(h, freed) << "after " << i << " allocations";
        made.push_back(h);
        // After every second allocation the oldest remaining block goes: i = 1 frees made[0], i =
        // 3 frees made[1], and i = 19999 frees made[9999]. Freed slots are thus on offer
        // throughout, while the number of live blocks still grows.
        if (i % 2)
            GlobalFree(made[i / 2]);
    }
    // The set drops duplicates, so equal sizes prove that no handle value was given out twice, not
    // even one whose block had been freed in between.
    EXPECT_EQ(std::set<HGLOBAL>(made.begin(), made.end()).size(), made.size());
    EXPECT_EQ(GlobalFlags(freed), UINT(GMEM_INVALID_HANDLE));
    // The loop above has released the first 10000 handles, so the ones still live start at the
    // middle.
    for (size_t i = made.size() / 2; i < made.size(); ++i)
        GlobalFree(made[i]);
}

TEST(GlobalReAlloc, DiscardModifyAndMoving)
{
    // A movable block of size 0 starts out discarded: the handle is valid but has no memory, and a
    // reallocation supplies it under the same handle.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a discarded block cannot be locked";
    EXPECT_EQ(GlobalReAlloc(h, 40, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_EQ(GlobalSize(h), 40u);

    // With GMEM_MODIFY the size argument is not applied: the 0 leaves the block at 40 bytes and
    // just its attributes change, which is what makes it discardable for the steps below.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
    EXPECT_EQ(GlobalFlags(h), UINT(GMEM_DISCARDABLE));
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalDiscard(h), 0u) << "a locked block is not discarded";
    // Growing to 1 MiB (1 << 20) would need a move, and flags of 0 do not permit one while the
    // block is locked. The failed call must leave the block as it was, still 40 bytes.
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), 0u) << "a locked block does not move unless told";
    EXPECT_EQ(GlobalSize(h), 40u);
    GlobalUnlock(h);
    // Discarding gives up the memory but keeps the handle, which reports size 0 and still has to
    // be freed.
    EXPECT_EQ(GlobalDiscard(h), h);
    EXPECT_EQ(GlobalFlags(h), UINT(GMEM_DISCARDABLE | GMEM_DISCARDED));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), 0u);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 450);
    std::memset(GlobalLock(fixed), 'x', 450);
    EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), 0u) << "a fixed block does not move unless told";
    EXPECT_EQ(GlobalDiscard(fixed), 0u) << "a fixed block is not discarded";
    // Here GMEM_MOVEABLE is permission to move for this one call. The handle survives, but the
    // address must be taken again, and byte 449, the last of the old contents, shows that the
    // whole block was copied.
    EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE), fixed);
    EXPECT_EQ(static_cast<char*>(GlobalLock(fixed))[449], 'x');
    EXPECT_EQ(GlobalReAlloc(fixed, 10, 0), fixed) << "shrinking never needs a move";
    EXPECT_EQ(GlobalSize(fixed), 10u);
    EXPECT_EQ(GlobalFree(fixed), 0u);
}

TEST(GlobalHandle, FindsTheBlockOfAnAddress)
{
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 100);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(GlobalHandle(p), h);
    // Any address inside the block leads to its handle, up to the last byte at offset 99, while a
    // stack address or null gives 0.
    EXPECT_EQ(GlobalHandle(p + 99), h);
    int elsewhere = 0;
    EXPECT_EQ(GlobalHandle(&elsewhere), 0u);
    EXPECT_EQ(GlobalHandle(nullptr), 0u);
    GlobalFree(h);
}

TEST(FailureInjection, TheNthCallFails)
{
    // The failure strikes once: the second call from here fails and the third succeeds without any
    // reset.
    fail_nth_call(failure_point::global_alloc, 2);
    HGLOBAL first = GlobalAlloc(GHND, 8);
    HGLOBAL second = GlobalAlloc(GHND, 8);
    HGLOBAL third = GlobalAlloc(GHND, 8);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_NE(third, 0u);

    fail_nth_call(failure_point::global_lock, 1);
    EXPECT_EQ(GlobalLock(first), nullptr);
    EXPECT_EQ(GlobalFlags(first), 0u) << "a failed lock leaves the count alone";
    EXPECT_NE(GlobalLock(first), nullptr);
    GlobalUnlock(first);

    // A count of 0 cancels the failure armed just before. Four calls are made so that the loop
    // runs past the third, where a failure still armed would strike.
    fail_nth_call(failure_point::global_alloc, 3);
    fail_nth_call(failure_point::global_alloc, 0);
    for (int i = 0; i < 4; ++i) {
        HGLOBAL h = GlobalAlloc(GHND, 8);
        EXPECT_NE(h, 0u) << "switched off, call " << i;
        GlobalFree(h);
    }
    GlobalFree(first);
    GlobalFree(third);
}

#if !defined(TOLVAR_CHECKED_MEMORY) && !defined(__SANITIZE_ADDRESS__)
TEST(GlobalAlloc, ABlockCostsItsSizeAndAtMost32Bytes)
{
    constexpr int count = 100000;
    std::vector<HGLOBAL> blocks;
    // The vector takes its storage before the first measurement; otherwise its growth would be
    // counted as part of the blocks' cost.
    blocks.reserve(count);
    // `uordblks` is the number of bytes malloc has in use, so the difference includes its own
    // headers and rounding. With 100000 blocks the total may grow by at most 100000 * 482 =
    // 48,200,000 bytes.
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(GlobalAlloc(GHND, 450));
    size_t after = mallinfo2().uordblks;
    double per_block = double(after - before) / count;
    EXPECT_LE(per_block, 450 + 32) << per_block << " bytes per block";
    for (HGLOBAL h : blocks)
        GlobalFree(h);
}
#endif

#if defined(TOLVAR_CHECKED_MEMORY)
TEST(CheckedMemory, MovableBlocksMoveOnTheLastUnlock)
{
    HGLOBAL h = GlobalAlloc(GHND, 64);
    auto* first = static_cast<char*>(GlobalLock(h));
    std::strcpy(first, "kept");
    // This second lock raises the count to 2, so the first unlock below changes nothing and the
    // second one triggers the move.
    EXPECT_EQ(GlobalLock(h), first) << "no move while locked";
    GlobalUnlock(h);
    GlobalUnlock(h);
    auto* second = static_cast<char*>(GlobalLock(h));
    EXPECT_NE(second, first);
    EXPECT_STREQ(second, "kept");
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(CheckedMemoryDeathTest, APointerKeptAcrossAnUnlockIsReported)
{
    HGLOBAL h = GlobalAlloc(GHND, 64);
    // The pointer is volatile so that the compiler cannot drop the write below, whose result is
    // never read.
    auto* kept = static_cast<volatile char*>(GlobalLock(h));
    GlobalUnlock(h);
    // EXPECT_DEATH runs the write in a child process, so the parent carries on and frees the
    // block. The expected text is AddressSanitizer's report for memory marked as off limits, so
    // the test needs a build with it.
    EXPECT_DEATH(kept[0] = 'x', "AddressSanitizer: use-after-poison");
    GlobalFree(h);
}
#endif

} // namespace
