// Change reports and echo suppression.
#include "dos/change_report.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "dos/name_cache.h"
#include "kernel/file_change.h"

namespace tolvar::dos {

namespace {

using clock = std::chrono::steady_clock;
constexpr int64_t echo_window_ns = 2'000'000'000;

int64_t now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now().time_since_epoch()).count(); }

// The own reports not yet absorbed, each a record of a 64-bit hash of action and path (two
// reports within the window that hash the same are not to be expected) and its time: an
// open-addressing table (linear probing) in one block, so that a tree copy's thousands of
// reports cost no allocation each. A path reported twice has two records.
struct own_record {
    uint64_t key = 0;   // empty_key, removed_key, or a report's key
    int64_t when = 0;
};

constexpr uint64_t empty_key = 0;
constexpr uint64_t removed_key = 1;

struct own_reports {
    std::vector<own_record> slots = std::vector<own_record>(4096);
    size_t used = 0;          // records and removed ones
    int64_t last_sweep = 0;

    size_t mask() const { return slots.size() - 1; }

    // Keeps the records still within the window, in a table with room for them to double.
    void rebuild(int64_t now)
    {
        std::vector<own_record> live;
        for (const own_record& r : slots)
            if (r.key > removed_key && now - r.when <= echo_window_ns)
                live.push_back(r);
        size_t size = 4096;
        while (size < live.size() * 4)
            size *= 2;
        slots.assign(size, own_record {});
        used = 0;
        for (const own_record& r : live)
            place(r);
        last_sweep = now;
    }

    void place(const own_record& r)
    {
        size_t at = r.key & mask();
        while (slots[at].key > removed_key)
            at = (at + 1) & mask();
        if (slots[at].key == empty_key)
            ++used;
        slots[at] = r;
    }

    void add(uint64_t key, int64_t now)
    {
        if (now - last_sweep > echo_window_ns || (used + 1) * 2 > slots.size())
            rebuild(now);
        place(own_record { key, now });
    }

    // Takes away the oldest record of `key` within the window; false when there is none.
    bool absorb(uint64_t key, int64_t now)
    {
        own_record* oldest = nullptr;
        for (size_t at = key & mask(); slots[at].key != empty_key; at = (at + 1) & mask()) {
            own_record& r = slots[at];
            if (r.key != key)
                continue;
            if (now - r.when > echo_window_ns)
                r.key = removed_key;
            else if (!oldest || r.when < oldest->when)
                oldest = &r;
        }
        if (!oldest)
            return false;
        oldest->key = removed_key;
        return true;
    }
};

own_reports& own()
{
    static own_reports reports;
    return reports;
}

uint64_t key_of(uint16_t action, const std::string& dos_path)
{
    uint64_t key = name_hash(dos_path) ^ (uint64_t(action) * 0x9e3779b97f4a7c15ull);
    return key > removed_key ? key : key + 2;
}

} // namespace

void report_change(uint16_t action, const std::string& dos_path)
{
    own().add(key_of(action, dos_path), now_ns());
    kernel::report_file_change(action, dos_path.c_str());
}

bool report_outside_change(uint16_t action, const std::string& dos_path)
{
    if (own().absorb(key_of(action, dos_path), now_ns()))
        return false;
    kernel::report_file_change(action, dos_path.c_str());
    return true;
}

void forget_own_reports()
{
    own_reports& reports = own();
    reports.slots.assign(4096, own_record {});
    reports.used = 0;
}

} // namespace tolvar::dos
