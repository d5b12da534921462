// The kernel's side of change reporting: the DOS services call report_file_change inside
// every call that changes the file system, and the kernel calls whatever procedure the
// file-change slot holds with (action, full DOS path). An empty slot is never called.
#pragma once

#include <cstdint>

namespace tolvar::kernel {

// Action codes: the DOS function in the high byte, its subfunction in the low byte.
enum : uint16_t {
    change_make_directory   = 0x3900,
    change_remove_directory = 0x3A00,
    change_create_file      = 0x3C00,
    change_delete_file      = 0x4100,
    change_set_attributes   = 0x4301,
    change_rename           = 0x5600,
    change_set_date_time    = 0x5701,
};

void report_file_change(uint16_t action, const char* dos_path);

} // namespace tolvar::kernel
