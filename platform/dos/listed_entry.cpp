// The entry a directory search gave last.
//
// A program reading a folder asks, for every entry the search gives, for its icon and whether
// it is a directory, by its full path. The search has just taken the entry's status, so the
// path is answered from that instead of being resolved component by component again (which
// costs a stat for every level and, for an aliased name, a failed lookup of the alias first).
// The memory is trusted for a short while only and until the services change anything, so an
// answer from it is never staler than a lookup that had run a moment earlier.
#include "dos/listed_entry.h"

#include <ctime>

#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

struct listed {
    bool valid = false;
    int drive = 0;
    int64_t taken_ns = 0;
    std::string dos_dir;    // "c:\dir\sub" (lower case; "c:\" for a root)
    std::string host_dir;
    std::string host_name;
    std::string shown;      // the short name, folded
    struct stat status {};
    unsigned attrib = 0;
};

listed& last()
{
    static listed entry;
    return entry;
}

bool has_upper(const std::string& text)
{
    for (char c : text)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

} // namespace

int64_t monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void remember_listed_entry(int drive, const std::string& dos_dir, const std::string& host_dir,
                           std::string_view host_name, std::string_view shown, const struct stat& status,
                           unsigned attrib)
{
    listed& entry = last();
    entry.valid = true;
    entry.drive = drive;
    entry.taken_ns = monotonic_ns();
    entry.dos_dir = dos_dir;
    entry.host_dir = host_dir;
    entry.host_name = host_name;
    entry.shown = fold(shown);
    entry.status = status;
    entry.attrib = attrib;
}

void forget_listed_entry() { last().valid = false; }

namespace {

bool still_trusted(listed& entry)
{
    if (monotonic_ns() - entry.taken_ns > recent_answer_ns) {
        entry.valid = false;
        return false;
    }
    return true;
}

void fill(const listed& entry, resolved_path& out)
{
    out.drive = entry.drive;
    out.is_root = false;
    out.exists = true;
    out.host_dir = entry.host_dir;
    out.host_name = entry.host_name;
    out.host = host_join(entry.host_dir, entry.host_name);
    out.dos_dir = entry.dos_dir;
    out.name = entry.shown;
    out.dos = dos_join(entry.dos_dir, entry.shown);
    out.status = entry.status;
    out.listed = true;
    out.listed_attrib = entry.attrib;
}

} // namespace

bool resolve_listed_text(std::string_view path, resolved_path& out)
{
    listed& entry = last();
    // The path is the directory, a backslash (a root has its own) and the name.
    const std::string& dir = entry.dos_dir;
    bool root = !dir.empty() && dir.back() == '\\';
    size_t name_at = dir.size() + (root ? 0 : 1);
    if (!entry.valid || path.size() != name_at + entry.shown.size() || path.compare(0, dir.size(), dir) != 0 ||
        (!root && path[dir.size()] != '\\') || path.substr(name_at) != entry.shown || !still_trusted(entry))
        return false;
    fill(entry, out);
    return true;
}

bool resolve_listed_entry(int drive, const std::vector<std::string>& parts, resolved_path& out)
{
    listed& entry = last();
    if (!entry.valid || entry.drive != drive || parts.empty() || parts.back() != entry.shown)
        return false;
    // The directory, written as the canonical path is: "c:\" and the components.
    const std::string& dir = entry.dos_dir;
    size_t at = 3;
    if (dir.size() < 3 || dir[0] != 'a' + drive)
        return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (dir.compare(at, part.size(), part) != 0 || has_upper(part))
            return false;
        at += part.size();
        if (i + 2 < parts.size()) {
            if (at >= dir.size() || dir[at] != '\\')
                return false;
            ++at;
        }
    }
    if (at != dir.size() || !still_trusted(entry))
        return false;
    fill(entry, out);
    return true;
}

} // namespace tolvar::dos
