#include "kernel/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "kernel/profile_temporaries.h"

namespace tolvar::kernel::profile {
namespace {

// A larger file is not taken for a profile: reads give defaults and writes are refused.
constexpr off_t max_profile_size = 64 << 20;
constexpr size_t max_cached_files = 64;

constexpr int64_t trusted_ns = 1000000;

uint64_t change_epoch = 1;
bool holding = false;
uint64_t checks = 0;
int64_t held_since_ns = 0;

int64_t now_ns()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

struct cached_file {
    struct stat identity {};
    file_state state = file_state::missing;
    std::shared_ptr<const profile_text> content;
    freshness checked;
};

std::unordered_map<std::string, cached_file>& cache()
{
    static auto* files = new std::unordered_map<std::string, cached_file>;
    return *files;
}

const std::shared_ptr<const profile_text>& empty_profile()
{
    static auto* empty = new std::shared_ptr<const profile_text>(std::make_shared<profile_text>(""));
    return *empty;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
        && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool read_whole(int fd, std::string& out, off_t expected)
{
    out.clear();
    out.reserve(static_cast<size_t>(expected));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (out.size() + static_cast<size_t>(got) > static_cast<size_t>(max_profile_size))
            return false;
        out.append(buffer, static_cast<size_t>(got));
    }
}

bool write_whole(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t done = ::write(fd, data.data(), data.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

// Gives the new file the extended attributes of the old one (DOS's hidden, system and archive
// attributes live there, and ACLs); one that cannot be set is left out, as on a file system
// without them.
void copy_extended_attributes(const std::string& from, int fd)
{
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::string names(static_cast<size_t>(size), '\0');
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size <= 0)
        return;
    names.resize(static_cast<size_t>(size));
    std::string value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(static_cast<size_t>(length));
        length = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (length >= 0)
            (void)::fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0);
    }
}

// The first time a profile in a directory is read or written during the run, the temporaries
// that earlier writers left there (killed while writing) are removed.
void clean_directory_once(std::string_view directory)
{
    static auto* cleaned = new std::unordered_set<std::string>;
    if (cleaned->count(std::string(directory)))
        return;
    if (cleaned->size() >= 4096)
        cleaned->clear();
    cleaned->emplace(directory);
    remove_stale_profile_temporaries(std::string(directory));
}

std::string_view directory_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
}

void remember(const std::string& path, file_state state, const struct stat& identity,
              std::shared_ptr<const profile_text> content)
{
    auto& files = cache();
    if (files.size() >= max_cached_files && !files.count(path))
        files.clear();
    files[path] = cached_file{identity, state, std::move(content), fresh_now()};
}

// Builds the text of an edited file line by line. A line without a line end (the last of a
// file) gets one when more follows.
struct text_builder {
    std::string_view line_end;
    std::string out;

    void add_raw(std::string_view raw)
    {
        if (!out.empty() && out.back() != '\n')
            out += line_end;
        out += raw;
    }
    void add_line(std::string_view content)
    {
        add_raw(content);
        out += line_end;
    }
};

} // namespace

bool still_fresh(const freshness& f)
{
    if (f.epoch != change_epoch)
        return false;
    if (holding && f.checked_ns >= held_since_ns)
        return true;
    return now_ns() - f.checked_ns < trusted_ns;
}

freshness fresh_now()
{
    return {now_ns(), change_epoch};
}

void hold_states()
{
    holding = true;
    held_since_ns = now_ns();
}

void release_states()
{
    holding = false;
}

uint64_t states_checked()
{
    return checks;
}

void note_file_change()
{
    ++change_epoch;
}

profile_text::profile_text(std::string text) : text_(std::move(text)), lines_(parse(text_))
{
    section_index* current = nullptr;
    std::string folded;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const line& l = lines_[i];
        if (l.kind == line_kind::section) {
            if (current)
                current->end = i;
            fold_into(l.name, folded);
            auto [it, inserted] = sections_.try_emplace(folded);
            current = inserted ? &it->second : nullptr;
            if (current)
                current->header = current->last_entry = i;
        } else if (l.kind == line_kind::entry && current) {
            fold_into(l.name, folded);
            if (current->keys.try_emplace(folded, i).second)
                current->key_order.push_back(i);
            current->last_entry = i;
        }
    }
    if (current)
        current->end = lines_.size();
}

const profile_text::section_index* profile_text::find_section(std::string_view name) const
{
    static thread_local std::string folded;
    fold_into(trimmed(name), folded);
    auto it = sections_.find(folded);
    return it == sections_.end() ? nullptr : &it->second;
}

const line* profile_text::find_entry(std::string_view section, std::string_view key) const
{
    const section_index* s = find_section(section);
    if (!s)
        return nullptr;
    static thread_local std::string folded;
    fold_into(trimmed(key), folded);
    auto it = s->keys.find(folded);
    return it == s->keys.end() ? nullptr : &lines_[it->second];
}

std::shared_ptr<const profile_text> read_profile(const std::string& path, file_state& state, bool fresh)
{
    auto found = cache().find(path);
    if (!fresh && found != cache().end() && still_fresh(found->second.checked)) {
        state = found->second.state;
        return found->second.content;
    }
    clean_directory_once(directory_of(path));
    ++checks;
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) {
        state = errno == ENOENT || errno == ENOTDIR ? file_state::missing : file_state::unreadable;
        remember(path, state, now, empty_profile());
        return empty_profile();
    }
    if (!S_ISREG(now.st_mode)) {
        state = file_state::not_a_file;
        remember(path, state, now, empty_profile());
        return empty_profile();
    }
    if (found != cache().end() && found->second.state == file_state::regular
        && same_file(found->second.identity, now)) {
        found->second.checked = fresh_now();
        state = file_state::regular;
        return found->second.content;
    }
    state = file_state::unreadable;
    cache().erase(path);
    if (now.st_size > max_profile_size)
        return empty_profile();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return empty_profile();
    std::string text;
    struct stat opened;
    bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && read_whole(fd, text, opened.st_size);
    ::close(fd);
    if (!ok)
        return empty_profile();
    auto content = std::make_shared<const profile_text>(std::move(text));
    // The identity comes from the open file, so a change made while it was read is seen next time.
    state = file_state::regular;
    remember(path, state, opened, content);
    return content;
}

std::optional<std::string> with_entry(const profile_text& p, std::string_view section,
                                      std::string_view key, std::string_view value)
{
    section = trimmed(section);
    key = trimmed(key);
    const auto& lines = p.lines();
    text_builder b{line_end_of(p.text()), {}};
    b.out.reserve(p.text().size() + section.size() + key.size() + value.size() + 8);
    const profile_text::section_index* s = p.find_section(section);
    if (!s) {
        b.out = p.text();
        if (!lines.empty() && lines.back().kind != line_kind::blank)
            b.add_line("");
        b.add_line("[" + std::string(section) + "]");
        b.add_line(std::string(key) + "=" + std::string(value));
        return b.out;
    }
    const line* existing = p.find_entry(section, key);
    for (size_t i = 0; i < lines.size(); ++i) {
        const line& l = lines[i];
        if (&l == existing) {
            std::string_view raw = l.raw;
            std::string_view own_end = raw.substr(content_of(l).size());
            b.add_raw(std::string(l.name) + "=" + std::string(value));
            b.out += own_end;
        } else {
            b.add_raw(l.raw);
        }
        if (!existing && i == s->last_entry)
            b.add_line(std::string(key) + "=" + std::string(value));
    }
    return b.out;
}

std::optional<std::string> without_entry(const profile_text& p, std::string_view section,
                                         std::string_view key)
{
    const profile_text::section_index* s = p.find_section(section);
    if (!s || !p.find_entry(section, key))
        return std::nullopt;
    std::string wanted, folded;
    fold_into(trimmed(key), wanted);
    const auto& lines = p.lines();
    text_builder b{line_end_of(p.text()), {}};
    for (size_t i = 0; i < lines.size(); ++i) {
        const line& l = lines[i];
        if (i > s->header && i < s->end && l.kind == line_kind::entry) {
            fold_into(l.name, folded);
            if (folded == wanted)
                continue;
        }
        b.add_raw(l.raw);
    }
    return b.out;
}

std::optional<std::string> without_section(const profile_text& p, std::string_view section)
{
    if (!p.find_section(section))
        return std::nullopt;
    std::string wanted, folded;
    fold_into(trimmed(section), wanted);
    text_builder b{line_end_of(p.text()), {}};
    bool skipping = false;
    for (const line& l : p.lines()) {
        if (l.kind == line_kind::section) {
            fold_into(l.name, folded);
            skipping = folded == wanted;
        }
        if (!skipping)
            b.add_raw(l.raw);
    }
    return b.out;
}

bool replace_file(const std::string& path, std::string_view content)
{
    std::string target = path;
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real)
            return false;
        target = real;
        std::free(real);
    }
    struct stat old;
    bool existed = ::stat(target.c_str(), &old) == 0;
    // A file without its owner's write bit carries DOS's read-only attribute: it is not
    // replaced, whoever runs the program, though the rename over it would succeed.
    if (existed && (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR)))
        return false;

    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    clean_directory_once(directory);
    std::string temporary;
    int fd = make_profile_temporary(directory, base, temporary);
    if (fd < 0)
        return false;

    mode_t mode;
    if (existed) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = write_whole(fd, content) && ::fchmod(fd, mode) == 0;
    if (ok && existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(fd, old.st_uid, old.st_gid);
    if (ok && existed)
        copy_extended_attributes(target, fd);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd >= 0) {
        ::fsync(directory_fd);
        ::close(directory_fd);
    }

    struct stat written;
    if (::stat(path.c_str(), &written) == 0)
        remember(path, file_state::regular, written, std::make_shared<const profile_text>(std::string(content)));
    else
        cache().erase(path);
    return true;
}

void forget_profiles()
{
    cache().clear();
}

} // namespace tolvar::kernel::profile
