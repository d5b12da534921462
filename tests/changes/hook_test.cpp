// The file-change hook on the kernel's data block, in both layouts: the slot taken and given
// back (or emptied when its previous owner has ended), tasks told from other selectors, and
// the change list the callback builds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <windows.h>

#include "kernel/file_change.h"
#include "kernel/kernel.h"

#include "changes/changes.h"

namespace {

// The tests compare only the address of this callback, to see whether the slot and
// lpfnCallbackPrev hold it.
HGLOBAL CALLBACK other_program(WORD, LPCSTR) { return 0; }

unsigned char* block() { return reinterpret_cast<unsigned char*>(GetProcAddress(GetModuleHandle("KERNEL"), "THHOOK")); }

// One hook slot as the tests see it; the defaults stand for an empty slot, so write_slot(offset,
// {}) clears one.
struct slot_contents {
    FILECHANGEPROC procedure = nullptr;
    HTASK task = 0;
};

// The task lies directly behind the procedure pointer. The fields are copied bytewise because a
// slot may start at an odd offset such as 389, where reading through a typed pointer would be
// misaligned.
slot_contents read_slot(size_t offset)
{
    slot_contents s;
    std::memcpy(&s.procedure, block() + offset, sizeof s.procedure);
    std::memcpy(&s.task, block() + offset + sizeof s.procedure, sizeof s.task);
    return s;
}

void write_slot(size_t offset, slot_contents s)
{
    std::memcpy(block() + offset, &s.procedure, sizeof s.procedure);
    std::memcpy(block() + offset + sizeof s.procedure, &s.task, sizeof s.task);
}

// The hook keeps its state in globals and in the kernel's block, which outlive a test, so both are
// reset around each one.
class Hook : public testing::Test {
protected:
    void SetUp() override
    {
        FreeChangeList();
        FileChangeCount = 0;
        lpfnCallbackPrev = 0;
        hTaskPrev = 0;
        lpTHH = 0;
    }
    void TearDown() override
    {
        FreeChangeList();
        // Both places are emptied, whichever layout the test used, so that the next test finds no
        // previous owner.
        write_slot(254, {});
        write_slot(389, {});
        tolvar::kernel::use_windows30_layout(false);
    }

    // The list from the oldest record: each record's path, and whether the back links agree.
    std::vector<std::string> list(bool* links_agree)
    {
        std::vector<std::string> paths;
        HGLOBAL previous = 0;
        *links_agree = true;
        for (HGLOBAL h = hFirstPath; h;) {
            auto* record = static_cast<LPChangedPath>(GlobalLock(h));
            paths.push_back(record->Path);
            *links_agree = *links_agree && record->hPrevChange == previous;
            previous = h;
            // The next handle is read while the record is still locked, since the pointer may not
            // be used after GlobalUnlock. After the loop, previous holds the newest record, or 0
            // for an empty list, and hPrevPath must equal it.
            HGLOBAL next = record->hNextChange;
            GlobalUnlock(h);
            h = next;
        }
        *links_agree = *links_agree && previous == hPrevPath;
        return paths;
    }
};

TEST_F(Hook, TheSlotIsTakenAndGivenBackInBothLayouts)
{
    struct { const char* layout; bool windows30; size_t used, unused; } cases[] = {
        { "3.1", false, 254, 389 },
        { "3.0", true, 389, 254 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        tolvar::kernel::use_windows30_layout(c.windows30);
        // The previous owner must be a live task, or PutBackPrev would empty the slot instead of
        // restoring it.
        HTASK other = tolvar::kernel::start_task();
        write_slot(c.used, { other_program, other });
        // In the second pass this clears offset 254, where the first pass left other_program
        // restored.
        write_slot(c.unused, {});
        EXPECT_EQ(GetTHH(), block()) << "both ways of finding the block meet";

        EXPECT_EQ(InstallFileCdr(FILECDRPROC), 0);
        slot_contents taken = read_slot(c.used);
        EXPECT_EQ(taken.procedure, &FILECDRPROC);
        EXPECT_EQ(taken.task, GetCurrentTask());
        EXPECT_EQ(read_slot(c.unused).procedure, nullptr) << "the other layout's place is left alone";
        EXPECT_EQ(lpfnCallbackPrev, &other_program);
        EXPECT_EQ(hTaskPrev, other);

        PutBackPrev();
        slot_contents back = read_slot(c.used);
        EXPECT_EQ(back.procedure, &other_program);
        EXPECT_EQ(back.task, other);
        tolvar::kernel::end_task(other);
    }
}

TEST_F(Hook, ThePreviousOwnerGoneTheSlotIsLeftEmpty)
{
    HTASK other = tolvar::kernel::start_task();
    write_slot(254, { other_program, other });
    InstallFileCdr(FILECDRPROC);
    // The owner ends after its slot was saved and before it is given back, so PutBackPrev has to
    // check the task at that moment.
    tolvar::kernel::end_task(other);
    PutBackPrev();
    slot_contents back = read_slot(254);
    EXPECT_EQ(back.procedure, nullptr);
    EXPECT_EQ(back.task, 0u);
    EXPECT_EQ(lpfnCallbackPrev, nullptr);
    EXPECT_EQ(hTaskPrev, 0u);
}

TEST_F(Hook, OnlyLiveTaskDatabasesAreTasks)
{
    HTASK ended = tolvar::kernel::start_task();
    tolvar::kernel::end_task(ended);
    HTASK live = tolvar::kernel::start_task();
    // The case beyond 16 bits has the same low word as the live task, so a check that cut the
    // handle to 16 bits would wrongly accept it.
    struct { const char* what; HTASK handle; int expected; } cases[] = {
        { "no handle", 0, 0 },
        { "the program's task", GetCurrentTask(), 1 },
        { "another live task", live, 1 },
        { "an ended task", ended, 0 },
        { "the module database (no signature)", GetModuleHandle("KERNEL"), 0 },
        { "the live task beyond 16 bits", live | 0x10000, 0 },
        { "a selector never handed out", 0xFFF7, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsATask(c.handle), c.expected) << c.what;
    // Ended only after the loop, because two of the cases need this task's handle while it is
    // live.
    tolvar::kernel::end_task(live);
}

TEST_F(Hook, ChangesAreListedOldestFirstAndLongPathsOnlyCounted)
{
    InstallFileCdr(FILECDRPROC);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back("c:\\temp\\f" + std::to_string(i) + ".txt");
        EXPECT_NE(FILECDRPROC(0x3C00, expected.back().c_str()), 0u);
    }
    // 3 + 124 = 127 characters, which with the NUL make 128 bytes.
    std::string longest = "c:\\" + std::string(124, 'a');    // 127 characters: recorded
    std::string too_long = longest + "b";                    // 128: counted only
    EXPECT_NE(FILECDRPROC(0x4100, longest.c_str()), 0u);
    expected.push_back(longest);
    EXPECT_EQ(FILECDRPROC(0x4100, too_long.c_str()), 0u);
    bool links_agree = false;
    EXPECT_EQ(list(&links_agree), expected);
    EXPECT_TRUE(links_agree);
    // Ten short paths, the longest and the one too long make 12 counted, while the list holds 11.
    EXPECT_EQ(FileChangeCount, 12u);
    auto* first = static_cast<LPChangedPath>(GlobalLock(hFirstPath));
    // The oldest record carries 0x3C00 and the newest 0x4100, so this also shows that hFirstPath
    // is the old end.
    EXPECT_EQ(first->Action, 0x3C00);
    GlobalUnlock(hFirstPath);

    // What the kernel reports reaches the callback through the slot.
    tolvar::kernel::report_file_change(0x3900, "c:\\made");
    EXPECT_EQ(FileChangeCount, 13u);
    EXPECT_EQ(list(&links_agree).back(), "c:\\made");
    // The list still holds 12 records here, so the empty handles below come from PutBackPrev
    // itself.
    PutBackPrev();
    EXPECT_EQ(hFirstPath, 0u) << "what was left of the list is freed";
    EXPECT_EQ(hPrevPath, 0u);
}

} // namespace
