// The process's resident size, for the benchmarks' memory counters.
#pragma once

#include <cstdio>
#include <unistd.h>

namespace bench {

// Kilobytes resident now (from /proc/self/statm), 0 when it cannot be read.
inline long resident_kb()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace bench
