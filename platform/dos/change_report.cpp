// Change reports and echo suppression.
#include "dos/change_report.h"

#include <chrono>
#include <unordered_map>
#include <vector>

#include "dos/name_cache.h"
#include "kernel/file_change.h"

namespace tolvar::dos {

namespace {

using clock = std::chrono::steady_clock;
constexpr auto echo_window = std::chrono::seconds(2);

struct own_reports {
    // By a 64-bit hash of action and path (two reports within the window that hash the same are
    // not to be expected): the times of the reports not yet absorbed, oldest first (mostly one).
    std::unordered_map<uint64_t, std::vector<clock::time_point>> pending;
    clock::time_point last_sweep {};
};

own_reports& own()
{
    static own_reports reports = [] {
        own_reports fresh;
        fresh.pending.reserve(4096);   // a tree copy reports thousands within the window
        return fresh;
    }();
    return reports;
}

uint64_t key_of(uint16_t action, const std::string& dos_path)
{
    return name_hash(dos_path) ^ (uint64_t(action) * 0x9e3779b97f4a7c15ull);
}

void drop_expired(std::vector<clock::time_point>& times, clock::time_point now)
{
    size_t expired = 0;
    while (expired < times.size() && now - times[expired] > echo_window)
        ++expired;
    times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(expired));
}

void sweep(clock::time_point now)
{
    auto& reports = own();
    if (now - reports.last_sweep < echo_window)
        return;
    reports.last_sweep = now;
    for (auto it = reports.pending.begin(); it != reports.pending.end();) {
        drop_expired(it->second, now);
        it = it->second.empty() ? reports.pending.erase(it) : std::next(it);
    }
}

} // namespace

void report_change(uint16_t action, const std::string& dos_path)
{
    auto now = clock::now();
    sweep(now);
    own().pending[key_of(action, dos_path)].push_back(now);
    kernel::report_file_change(action, dos_path.c_str());
}

bool report_outside_change(uint16_t action, const std::string& dos_path)
{
    auto now = clock::now();
    auto& reports = own();
    auto it = reports.pending.find(key_of(action, dos_path));
    if (it != reports.pending.end()) {
        drop_expired(it->second, now);
        if (!it->second.empty()) {
            it->second.erase(it->second.begin());
            return false;
        }
    }
    kernel::report_file_change(action, dos_path.c_str());
    return true;
}

void forget_own_reports() { own().pending.clear(); }

} // namespace tolvar::dos
