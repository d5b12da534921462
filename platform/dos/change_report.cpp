// Change reports and echo suppression.
#include "dos/change_report.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/hash_table.h"
#include "dos/name_cache.h"
#include "kernel/file_change.h"

namespace tolvar::dos {

namespace {

using clock = std::chrono::steady_clock;
constexpr int64_t echo_window_ns = 2'000'000'000;

int64_t now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now().time_since_epoch()).count(); }

// The own reports not yet absorbed: for each action and path, the times of its reports within
// the window, oldest first. Keys are compared whole, so a path whose hash happens to equal
// another's never absorbs the other's outside change.
struct report_key {
    uint16_t action = 0;
    std::string dos_path;
    bool operator==(const report_key&) const = default;
};

uint64_t usual_report_hash(uint16_t action, const std::string& dos_path)
{
    return name_hash(dos_path) ^ (uint64_t(action) * 0x9e3779b97f4a7c15ull);
}

own_report_hash report_hash = usual_report_hash;

struct report_key_hash {
    uint64_t operator()(const report_key& key) const { return report_hash(key.action, key.dos_path); }
};

bool expired(int64_t when, int64_t now) { return now - when > echo_window_ns; }

struct own_reports {
    common::hash_table<report_key, std::vector<int64_t>, report_key_hash> times;
    int64_t last_sweep = 0;

    void add(report_key key, int64_t now)
    {
        if (now - last_sweep > echo_window_ns) {
            times.erase_if([now](const report_key&, std::vector<int64_t>& when) {
                std::erase_if(when, [now](int64_t t) { return expired(t, now); });
                return when.empty();
            });
            last_sweep = now;
        }
        times[key].push_back(now);
    }

    // Takes away the oldest report of `key` within the window; false when there is none.
    bool absorb(const report_key& key, int64_t now)
    {
        std::vector<int64_t>* when = times.find(key);
        if (!when)
            return false;
        std::erase_if(*when, [now](int64_t t) { return expired(t, now); });
        bool absorbed = !when->empty();
        if (absorbed)
            when->erase(when->begin());
        if (when->empty())
            times.erase(key);
        return absorbed;
    }
};

own_reports& own()
{
    static own_reports reports;
    return reports;
}

} // namespace

void report_change(uint16_t action, const std::string& dos_path)
{
    own().add(report_key { action, dos_path }, now_ns());
    kernel::report_file_change(action, dos_path.c_str());
}

bool report_outside_change(uint16_t action, const std::string& dos_path)
{
    if (own().absorb(report_key { action, dos_path }, now_ns()))
        return false;
    kernel::report_file_change(action, dos_path.c_str());
    return true;
}

void forget_own_reports()
{
    own().times.clear();
}

void hash_own_reports_with(own_report_hash hash)
{
    forget_own_reports();
    report_hash = hash ? hash : usual_report_hash;
}

} // namespace tolvar::dos
