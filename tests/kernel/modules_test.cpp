// KERNEL as the program sees it: version, module, data block and file-change slot (both the
// Windows 3.1 and the 3.0 way of finding it), tasks, selectors, atoms, error mode, directories
// and program time.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "kernel/file_change.h"
#include "kernel/kernel.h"
#include "kernel/program_time.h"

namespace {

// ---- A reader of the kernel's data block, walking it step by step as the program does ----

WORD word_at(const void* address)
{
    // Reading byte by byte works at odd addresses and on any host byte order: the bytes 0x4E 0x45
    // give 0x454E.
    const auto* bytes = static_cast<const unsigned char*>(address);
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

// Returns the start of the data block by the route that suits the reported version, or null when
// the walk finds no module database. The version is read on each call, so the result follows
// use_windows30_layout.
unsigned char* find_data_block()
{
    WORD version = LOWORD(GetVersion());
    HMODULE kernel = GetModuleHandle("KERNEL");
    // The version word holds the major number in its low byte and the minor in its high byte: 3.10
    // is 0x0A03 and takes this branch, 3.0 is 0x0003 and takes the walk below.
    if (version > 0x0A02)
        return reinterpret_cast<unsigned char*>(GetProcAddress(kernel, "THHOOK"));
    auto* database = static_cast<unsigned char*>(MAKELP(kernel, 0));
    // 0x454E is "NE" in memory, the signature that opens a new-executable header. Without it the
    // offsets read below would mean nothing.
    if (!database || word_at(database) != 0x454E)
        return nullptr;
    // Header offset 0x22 gives the position of the segment table and 0x0E the number of the data
    // segment, counted from 1. Entries are 10 bytes long with the selector at offset 8, so segment
    // 2 of a table at 0x40 has its selector at 0x40 + 10 + 8 = 0x52.
    WORD segment_table = word_at(database + 0x22);
    WORD data_segment = word_at(database + 0x0E);
    WORD selector = word_at(database + segment_table + (data_segment - 1) * 10 + 8);
    return static_cast<unsigned char*>(MAKELP(selector, 0x10));
}

unsigned char* find_slot()
{
    unsigned char* block = find_data_block();
    if (!block)
        return nullptr;
    // The slot's place within the block depends on the version as well: offset 254 for 3.1 and 389
    // for 3.0.
    return block + (LOWORD(GetVersion()) > 0x0A02 ? 254 : 389);
}

void write_slot(unsigned char* slot, FILECHANGEPROC procedure, HTASK task)
{
    // The slot is a procedure pointer followed directly by a 4-byte task, without padding. It may
    // lie at an unaligned address, such as offset 389, so both parts are copied bytewise.
    std::memcpy(slot, &procedure, sizeof procedure);
    uint32_t task32 = task;
    std::memcpy(slot + sizeof procedure, &task32, 4);
}

bool is_a_task(HTASK task)
{
    // The limit must be checked before the read: GetSelectorLimit gives 0 for something that is no
    // selector, and MAKELP would then give a null pointer to read from.
    if (task == 0 || GetSelectorLimit(task) < 252)
        return false;
    // A task database carries the letters "TD" at offset 250; read low byte first they make
    // 0x4454.
    return word_at(MAKELP(task, 250)) == 0x4454;
}

struct reported_change {
    WORD action;
    std::string path;
};
// Filled by record_change, which as a plain callback has no other way to hand its results to the
// test. SetUp empties it so that tests do not see each other's reports.
std::vector<reported_change> reported;

HGLOBAL CALLBACK record_change(WORD action, LPCSTR path)
{
    reported.push_back({action, path});
    return 1;
}

// The parameter picks the layout: true for Windows 3.0, false for 3.1.
class FileChangeSlot : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        tolvar::kernel::use_windows30_layout(GetParam());
        reported.clear();
    }
    void TearDown() override
    {
        // The slot is emptied before the layout is switched back, because find_slot looks where
        // the current version puts it. In the other order a 3.0 test would leave its callback
        // installed.
        if (unsigned char* slot = find_slot())
            write_slot(slot, nullptr, 0);
        tolvar::kernel::use_windows30_layout(false);
    }
};

TEST_P(FileChangeSlot, TheLiveSlotIsCalledWithActionAndPath)
{
    const char* layout = GetParam() ? "3.0 layout" : "3.1 layout";
    WORD version = LOWORD(GetVersion());
    EXPECT_EQ(version, GetParam() ? 0x0003 : 0x0A03) << layout;

    unsigned char* slot = find_slot();
    ASSERT_NE(slot, nullptr) << layout;
    FILECHANGEPROC before;
    std::memcpy(&before, slot, sizeof before);
    EXPECT_EQ(before, nullptr) << layout << ": the slot starts empty";
    tolvar::kernel::report_file_change(0x4100, "c:\\x");
    EXPECT_TRUE(reported.empty()) << layout << ": an empty slot is never called";

    // The slot names the task that owns the procedure, so the callback is registered under the
    // current, living task.
    write_slot(slot, record_change, GetCurrentTask());
    tolvar::kernel::report_file_change(tolvar::kernel::change_create_file, "c:\\windows\\new.ini");
    tolvar::kernel::report_file_change(tolvar::kernel::change_rename, "c:\\dos\\old.txt");
    ASSERT_EQ(reported.size(), 2u) << layout;
    // The action is a DOS function number in the high byte: 0x3C creates a file and 0x56 renames
    // one.
    EXPECT_EQ(reported[0].action, 0x3C00);
    EXPECT_EQ(reported[0].path, "c:\\windows\\new.ini");
    EXPECT_EQ(reported[1].action, 0x5600);
    EXPECT_EQ(reported[1].path, "c:\\dos\\old.txt");
}

TEST_P(FileChangeSlot, TheOtherLayoutsSlotIsNotCalled)
{
    unsigned char* block = find_data_block();
    ASSERT_NE(block, nullptr);
    // The offsets are swapped on purpose: under the 3.0 layout this writes at 254, under 3.1 at
    // 389, so the live slot stays empty.
    write_slot(block + (GetParam() ? 254 : 389), record_change, GetCurrentTask());
    tolvar::kernel::report_file_change(0x4100, "c:\\x");
    EXPECT_TRUE(reported.empty());
    // TearDown clears just the current layout's slot, so this one has to be emptied here.
    write_slot(block + (GetParam() ? 254 : 389), nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FileChangeSlot, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Windows30" : "Windows31"; });

TEST(Kernel, BothWaysToTheDataBlockMeet)
{
    tolvar::kernel::use_windows30_layout(true);
    unsigned char* walked = find_data_block();
    tolvar::kernel::use_windows30_layout(false);
    unsigned char* exported = find_data_block();
    // Checked first, because two null pointers would also compare equal.
    EXPECT_NE(exported, nullptr);
    EXPECT_EQ(walked, exported);
}

TEST(Kernel, VersionModuleAndProcedures)
{
    DWORD version = GetVersion();
    EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
    // The DOS half has the major number in the high byte, the reverse of the Windows half, where
    // 3.10 has 3 in the low byte.
    EXPECT_EQ(HIWORD(version), 0x0500) << "DOS 5.00";

    HMODULE kernel = GetModuleHandle("KERNEL");
    EXPECT_NE(kernel, 0u);
    EXPECT_LT(kernel, 0x10000u);
    EXPECT_EQ(GetModuleHandle("kernel"), kernel);
    EXPECT_EQ(GetModuleHandle("KERNEL.EXE"), kernel);
    EXPECT_EQ(GetModuleHandle("KERNELX"), 0u);
    EXPECT_EQ(GetModuleHandle(nullptr), 0u);
    EXPECT_NE(GetProcAddress(kernel, "THHOOK"), nullptr);
    EXPECT_EQ(GetProcAddress(kernel, "thhook"), GetProcAddress(kernel, "THHOOK"));
    EXPECT_EQ(GetProcAddress(kernel, "NOSUCHNAME"), nullptr);
    EXPECT_EQ(GetProcAddress(0, "THHOOK"), nullptr);
    EXPECT_EQ(GetProcAddress(kernel, nullptr), nullptr);

    FARPROC procedure = reinterpret_cast<FARPROC>(&GetVersion);
    // The procedure itself comes back, not the address of a separate thunk.
    EXPECT_EQ(MakeProcInstance(procedure, 1), procedure);
    FreeProcInstance(procedure);
}

TEST(Kernel, TasksAndSelectors)
{
    HTASK task = GetCurrentTask();
    EXPECT_NE(task, 0u);
    EXPECT_LT(task, 0x10000u);
    EXPECT_EQ(GetCurrentTask(), task);
    EXPECT_TRUE(is_a_task(task));

    HTASK other = tolvar::kernel::start_task();
    EXPECT_TRUE(is_a_task(other));
    EXPECT_NE(other, task);
    tolvar::kernel::end_task(other);
    EXPECT_FALSE(is_a_task(other)) << "an ended task is no task";
    EXPECT_EQ(GetSelectorLimit(other), 0u);

    HMODULE kernel = GetModuleHandle("KERNEL");
    EXPECT_FALSE(is_a_task(kernel)) << "a module database is no task";
    // None of these names a descriptor. 0x10007 does not fit in 16 bits and must be refused whole,
    // not looked up by its low word 7.
    const UINT not_selectors[] = {0, 1, 0x1230, 0xFFFF, 0x10007};
    for (UINT selector : not_selectors) {
        SCOPED_TRACE("selector " + std::to_string(selector));
        EXPECT_EQ(GetSelectorLimit(selector), 0u);
        EXPECT_EQ(MAKELP(selector, 0), nullptr);
        EXPECT_FALSE(is_a_task(selector));
    }
    DWORD limit = GetSelectorLimit(task);
    // The limit is the last valid offset, not the size, so an address exactly at the limit is
    // still accepted.
    EXPECT_NE(MAKELP(task, limit), nullptr);
    EXPECT_EQ(MAKELP(task, limit + 2), nullptr);
}

TEST(GlobalAddAtom, NamesWithoutRegardToCase)
{
    ATOM atom = GlobalAddAtom("FolderWindow");
    // Atoms for strings start at 0xC000; the values below belong to integer atoms.
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalAddAtom("FOLDERWINDOW"), atom) << "a second reference";
    EXPECT_EQ(GlobalFindAtom("folderwindow"), atom);
    char name[64];
    EXPECT_EQ(GlobalGetAtomName(atom, name, sizeof name), 12u);
    EXPECT_STREQ(name, "FolderWindow") << "the name as first added";
    // The buffer size includes the terminating NUL: 7 bytes hold "Folder" and its NUL, and the
    // result counts the 6 characters.
    EXPECT_EQ(GlobalGetAtomName(atom, name, 7), 6u);
    EXPECT_STREQ(name, "Folder");

    // GlobalDeleteAtom returns 0 on success and the atom itself on failure. Two additions were
    // made, so the name must survive the first delete and vanish with the second.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("FolderWindow"), atom) << "one reference left";
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("FolderWindow"), 0);
    EXPECT_EQ(GlobalDeleteAtom(atom), atom) << "no such atom";
    EXPECT_EQ(GlobalGetAtomName(atom, name, sizeof name), 0u);
    EXPECT_NE(GlobalAddAtom("FolderWindow"), atom) << "not reused at once";
    GlobalDeleteAtom(GlobalFindAtom("FolderWindow"));
}

TEST(GlobalAddAtom, IntegerAtomsAndBadNames)
{
    struct row {
        LPCSTR name;
        ATOM expected;
    };
    const std::string too_long(256, 'a');
    // "#n" and MAKEINTATOM both give the number itself, up to 49151 (0xBFFF). From 0xC000 on the
    // range belongs to strings, so "#49152" fails, as do zero, empty, null and a name of 256
    // characters.
    const row rows[] = {
        /* 0 */ {"#123", 123},
        /* 1 */ {MAKEINTATOM(77), 77},
        /* 2 */ {"#49151", 0xBFFF},
        /* 3 */ {"#49152", 0},
        /* 4 */ {"#0", 0},
        /* 5 */ {"", 0},
        /* 6 */ {nullptr, 0},
        /* 7 */ {too_long.c_str(), 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(GlobalAddAtom(rows[i].name), rows[i].expected);
        EXPECT_EQ(GlobalFindAtom(rows[i].name), rows[i].expected);
    }
    char name[16];
    // An integer atom's name is made from its number, and deleting it succeeds although no
    // reference is counted.
    EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4u);
    EXPECT_STREQ(name, "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    // 255 characters is the longest name accepted, one less than `too_long`.
    EXPECT_EQ(GlobalAddAtom(std::string(255, 'b').c_str()) >= 0xC000, true);
}

TEST(Kernel, ErrorModeAndDirectories)
{
    UINT first = SetErrorMode(SEM_FAILCRITICALERRORS);
    // SetErrorMode returns the mode it replaces, so this call checks the first one and restores
    // the original mode as well.
    EXPECT_EQ(SetErrorMode(first), UINT(SEM_FAILCRITICALERRORS));

    tolvar::kernel::set_windows_directory("c:\\windows", "/tmp/none");
    char buffer[144];
    std::memset(buffer, '@', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "c:\\windows");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17u);
    EXPECT_STREQ(buffer, "c:\\windows\\system");
    std::memset(buffer, '@', sizeof buffer);
    // "c:\windows" has 10 characters and needs 11 bytes with its NUL. On failure the result is
    // that needed size, on success the length without the NUL, so a result not below the buffer
    // size means nothing was copied.
    EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11u) << "too small: the size needed";
    EXPECT_EQ(buffer[0], '@') << "and nothing copied";
    EXPECT_EQ(GetWindowsDirectory(buffer, 11), 10u);

    // A root directory already ends in a backslash, so none may be added: the result is
    // "c:\system" with 9 characters.
    tolvar::kernel::set_windows_directory("c:\\", "/tmp/none");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 9u);
    EXPECT_STREQ(buffer, "c:\\system");
    tolvar::kernel::set_windows_directory("c:\\windows", "");
}

TEST(GetTickCount, ScriptedTimeMovesOnlyWhenAdvanced)
{
    DWORD real = GetTickCount();
    tolvar::kernel::use_scripted_time(true);
    DWORD start = GetTickCount();
    // Switching to scripted time may not make the clock jump back; from here it stands still until
    // it is advanced.
    EXPECT_GE(start, real);
    EXPECT_EQ(GetTickCount(), start);
    tolvar::kernel::advance_program_time(250);
    EXPECT_EQ(GetTickCount(), start + 250);
    EXPECT_EQ(GetCurrentTime(), start + 250);
    tolvar::kernel::use_scripted_time(false);
    EXPECT_GE(GetTickCount(), real);
}

} // namespace
