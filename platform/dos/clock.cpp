// getdate and gettime: today in local time, or the date the run fixed.
#include <ctime>

#include <dos_runtime.h>

#include "dos/clock.h"

namespace tolvar::dos {

namespace {
std::optional<calendar_date> reported_date;
}

void set_reported_date(std::optional<calendar_date> date)
{
    reported_date = date;
}

} // namespace tolvar::dos

// getdate: today's year, month (1 to 12) and day (1 to 31); the date the run fixed, when
// it fixed one.
void getdate(struct date* datep)
{
    if (!datep)
        return;
    if (const auto& given = tolvar::dos::reported_date) {
        datep->da_year = given->year;
        datep->da_mon = static_cast<char>(given->month);
        datep->da_day = static_cast<char>(given->day);
        return;
    }
    time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    datep->da_year = local.tm_year + 1900;
    datep->da_mon = static_cast<char>(local.tm_mon + 1);
    datep->da_day = static_cast<char>(local.tm_mday);
}

// gettime: the local time of day, with hundredths.
void gettime(struct time* timep)
{
    if (!timep)
        return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    timep->ti_hour = static_cast<unsigned char>(local.tm_hour);
    timep->ti_min = static_cast<unsigned char>(local.tm_min);
    timep->ti_sec = static_cast<unsigned char>(local.tm_sec > 59 ? 59 : local.tm_sec);
    timep->ti_hund = static_cast<unsigned char>(now.tv_nsec / 10'000'000);
}
