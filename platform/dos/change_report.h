// Reports of changes to the kernel's file-change slot, and the record of the services' own
// reports that lets the watcher tell an outside change from the echo of one of ours.
#pragma once

#include <cstdint>
#include <string>

namespace tolvar::dos {

// An own change: reported at once, and remembered for two seconds as a possible echo.
void report_change(uint16_t action, const std::string& dos_path);

// An outside change seen by the watcher: false when it only echoes an own report (each own
// report absorbs at most one echo), else it is reported.
bool report_outside_change(uint16_t action, const std::string& dos_path);

// Forgets the remembered own reports (tests).
void forget_own_reports();

// Tests: the hash the record of own reports files them by (null: the usual one), so that a test
// can make different paths collide. Forgets the remembered reports.
using own_report_hash = uint64_t (*)(uint16_t action, const std::string& dos_path);
void hash_own_reports_with(own_report_hash hash);

} // namespace tolvar::dos
