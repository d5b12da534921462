// The KERNEL module as programs can see it: its module database, its segments, its data block
// (exported as THHOOK) with the file-change slot, task databases, and the version it reports.
//
// The layout is the one Windows 3.0 programs walk by hand: the module database starts with "NE",
// holds the number of the automatic data segment at 0x0E and the offset of the segment table at
// 0x22; each 10-byte segment entry has the segment's selector at offset 8; the data block lies
// at offset 0x10 of the automatic data segment. The same block is what GetProcAddress gives for
// "THHOOK", so both ways of finding it meet. The file-change slot is at offset 254 of the block
// (389 in the Windows 3.0 layout): the procedure's address, pointer-sized, then the owner task
// in 4 bytes. Nothing in it is aligned, so it is read and written with memcpy.
#include <cstring>
#include <memory>
#include <string_view>

#include <windows.h>

#include "kernel/file_change.h"
#include "kernel/kernel.h"
#include "kernel/profile_file.h"
#include "kernel/selectors.h"

namespace tolvar::kernel {
namespace {

constexpr size_t module_database_size = 256;
constexpr size_t segment_size = 1024;
constexpr unsigned segment_count = 4;
constexpr unsigned data_segment_number = 4;     // counted from 1
constexpr size_t segment_table_offset = 0x40;
constexpr size_t segment_entry_size = 10;
constexpr size_t data_block_offset = 0x10;
constexpr size_t slot_offset_31 = 254;
constexpr size_t slot_offset_30 = 389;
constexpr size_t task_database_size = 512;
constexpr size_t task_signature_offset = 250;

struct kernel_module {
    unsigned char database[module_database_size] = {};
    unsigned char segments[segment_count][segment_size] = {};
    uint16_t module_selector = 0;
    uint16_t segment_selectors[segment_count] = {};
};

bool windows30 = false;
HTASK program_task = 0;

void put_word(unsigned char* at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

// Built on first use and never taken down: its addresses stay valid for the whole run.
kernel_module& kernel()
{
    static kernel_module* module = [] {
        auto* made = new kernel_module;
        made->module_selector = allocate_selector(made->database, module_database_size);
        put_word(made->database, 0x454E);     // "NE"
        put_word(made->database + 0x0E, data_segment_number);
        put_word(made->database + 0x1C, segment_count);
        put_word(made->database + 0x22, segment_table_offset);
        for (unsigned i = 0; i < segment_count; ++i) {
            made->segment_selectors[i] = allocate_selector(made->segments[i], segment_size);
            unsigned char* entry = made->database + segment_table_offset + i * segment_entry_size;
            put_word(entry + 2, segment_size);
            put_word(entry + 6, segment_size);
            put_word(entry + 8, made->segment_selectors[i]);
        }
        return made;
    }();
    return *module;
}

unsigned char* data_block()
{
    return kernel().segments[data_segment_number - 1] + data_block_offset;
}

unsigned char* live_slot()
{
    return data_block() + (windows30 ? slot_offset_30 : slot_offset_31);
}

bool same_name_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y))
            return false;
    }
    return true;
}

} // namespace

void use_windows30_layout(bool on)
{
    windows30 = on;
}

bool windows30_layout()
{
    return windows30;
}

HTASK start_task()
{
    auto* database = new unsigned char[task_database_size]();
    database[task_signature_offset] = 'T';
    database[task_signature_offset + 1] = 'D';
    uint16_t selector = allocate_selector(database, task_database_size);
    if (selector == 0)
        delete[] database;
    return selector;
}

void end_task(HTASK task)
{
    if (task == program_task || GetSelectorLimit(task) + 1 != task_database_size)
        return;
    auto* database = static_cast<unsigned char*>(MAKELP(task, 0));
    if (database[task_signature_offset] != 'T' || database[task_signature_offset + 1] != 'D')
        return;
    free_selector(static_cast<uint16_t>(task));
    delete[] database;
}

void report_file_change(uint16_t action, const char* dos_path)
{
    profile::note_file_change();
    FILECHANGEPROC procedure;
    std::memcpy(&procedure, live_slot(), sizeof procedure);
    if (procedure)
        procedure(action, dos_path);
}

} // namespace tolvar::kernel

using namespace tolvar::kernel;

/* GetVersion: Windows 3.10 in the low word (major version in the low byte, minor in the high
 * byte; 3.00 in the Windows 3.0 layout for tests), DOS 5.00 in the high word. */
DWORD WINAPI GetVersion(void)
{
    WORD windows = windows30 ? MAKEWORD(3, 0) : MAKEWORD(3, 10);
    WORD dos = MAKEWORD(0, 5);
    return MAKELONG(windows, dos);
}

/* GetCurrentTask: the program's task, a selector of its task database ("TD" at offset 250). */
HTASK WINAPI GetCurrentTask(void)
{
    if (program_task == 0) {
        kernel();
        program_task = start_task();
    }
    return program_task;
}

/* GetModuleHandle: the module of that name (without regard to case, with or without an
 * extension): "KERNEL" is the only module; NULL for any other name. The handle is the selector
 * of the module database. */
HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName)
{
    if (!lpszModuleName || IS_INTRESOURCE(lpszModuleName))
        return 0;
    std::string_view name = lpszModuleName;
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (!same_name_ignoring_case(name, "KERNEL"))
        return 0;
    return kernel().module_selector;
}

/* GetProcAddress: in KERNEL, "THHOOK" gives the address of the kernel's data block; any other
 * name or module gives NULL. */
FARPROC WINAPI GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName)
{
    if (hinst == 0 || hinst != kernel().module_selector || !lpszProcName || IS_INTRESOURCE(lpszProcName))
        return nullptr;
    if (!same_name_ignoring_case(lpszProcName, "THHOOK"))
        return nullptr;
    return reinterpret_cast<FARPROC>(data_block());
}

/* MakeProcInstance: gives the procedure back; there is no data segment to bind here. */
FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hinst)
{
    return lpProc;
}

/* FreeProcInstance: nothing to release. */
void WINAPI FreeProcInstance(FARPROC lpProc)
{
}
