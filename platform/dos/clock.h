// The date the DOS services report. A run may fix it (the --date option) so that what the
// program shows does not depend on the day it runs; the start of the run hands it down.
#pragma once

#include <optional>

namespace tolvar::dos {

struct calendar_date {
    int year = 1980;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
};

// The date getdate reports from now on; nothing: today.
void set_reported_date(std::optional<calendar_date> date);

} // namespace tolvar::dos
