// Resolution of DOS paths component by component.
#include "dos/resolve.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "dos/code_page.h"
#include "dos/drive_table.h"
#include "dos/given_names.h"
#include "dos/listed_entry.h"
#include "dos/name_cache.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

struct found_entry {
    bool found = false;
    bool taken = false;  // not found, but the host name it would have is another entry's
    // Found by its name alone (a name handed out, or its own host name), no table consulted:
    // the answer holds while the names handed out stay the same and the entry is there.
    bool by_name = false;
    std::string host_name;
    std::string shown;
    struct stat st {};
};

// Looks at one host entry; false with errno when it cannot be seen.
bool look_at(const std::string& host_dir, const std::string& host_name, bool follow, struct stat& st)
{
    std::string path = host_join(host_dir, host_name);
    return (follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0;
}

// Finds one DOS component in a host directory. `follow`: the entry must be reached through
// a link (intermediate components); otherwise a link is the entry itself.
//
// A name handed out earlier finds the entry it was given to. Otherwise a host name equal to
// the component (in UTF-8) is taken at once when the component is in lower case and that host
// name has no other name of its own; anything else goes through the directory's table, so
// that a DOS name always names the one entry the listings show under it.
failure find_in_dir(const std::string& host_dir, const std::string& component, bool follow,
                    found_entry& out, const struct stat* dir_stat = nullptr, bool making = false)
{
    out = found_entry {};
    std::string key = fold(component);
    const given_names* given = names_given_in(host_dir);
    if (given) {
        auto holder = given->by_short.find(key);
        if (holder != given->by_short.end()) {
            if (look_at(host_dir, holder->second, follow, out.st)) {
                out.found = true;
                out.by_name = true;
                out.host_name = holder->second;
                out.shown = given->by_host.at(holder->second);
                return no_failure();
            }
            if (errno != ENOENT)
                return from_host_errno(errno, true);
        }
    }

    std::string host_form;
    bool convertible = from_1252(component, host_form);
    // A name to make in a directory whose table is current: the table says whether anything
    // holds the name, so the host need not be asked (whoever makes the item never replaces
    // one it did not expect: the host refuses a name that exists after all).
    bool handed_out = given && (given->by_short.find(key) || given->by_host.find(host_form));
    if (making && convertible && dir_stat && !handed_out)
        if (auto table = current_cached_table(host_dir, *dir_stat))
            if (!table->find_short(component) && !table->find_host(host_form))
                return no_failure();
    bool exact = false;
    if (convertible) {
        exact = look_at(host_dir, host_form, follow, out.st);
        if (!exact && errno != ENOENT)
            return from_host_errno(errno, true);
    }
    bool own_name_elsewhere = false;
    if (exact && given) {
        auto own = given->by_host.find(host_form);
        own_name_elsewhere = own != given->by_host.end() && fold(own->second) != key;
    }
    if (exact && !own_name_elsewhere && key == component) {
        out.found = true;
        out.by_name = true;
        out.host_name = host_form;
        out.shown = component;
        return no_failure();
    }

    auto table = directory_table(host_dir, dir_stat);
    if (!table)
        return from_host_errno(errno, true);
    const dir_entry* entry = table->find_short(component);
    if (!entry) {
        // Not in the table (it changed within the clock's margin): the host name itself, when
        // no other name is known for it.
        if (exact) {
            if (const given_names* now = names_given_in(host_dir)) {
                auto own = now->by_host.find(host_form);
                own_name_elsewhere = own != now->by_host.end() && fold(own->second) != key;
            }
            if (!own_name_elsewhere) {
                out.found = true;
                out.host_name = host_form;
                out.shown = component;
                return no_failure();
            }
        }
        out.taken = exact;
        return no_failure();
    }
    if (!look_at(host_dir, entry->host, follow, out.st)) {
        out.taken = exact;
        return errno == ENOENT ? no_failure() : from_host_errno(errno, true);
    }
    out.found = true;
    out.host_name = entry->host;
    out.shown = entry->shown;
    return no_failure();
}

// The walk to the last component's directory when every directory on the way is named by its
// own host name in lower case (the usual case) and none has another name handed out: one stat
// of the deepest directory then stands for a stat of every level. False when that is not so,
// or the stat fails: the walk then goes level by level.
bool walk_plain(std::string& host, std::string& dos, const std::vector<std::string>& parts, struct stat& dir_stat)
{
    if (parts.size() < 2)
        return false;
    std::string path = host, canonical = dos;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string host_form;
        if (fold(part) != part || !from_1252(part, host_form))
            return false;
        if (const given_names* given = names_given_in(path))
            if (given->by_short.find(part) || given->by_host.find(host_form))
                return false;
        path = host_join(path, host_form);
        canonical = dos_join(canonical, part);
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    host = std::move(path);
    dos = std::move(canonical);
    dir_stat = st;
    return true;
}

void split_components(const std::string& text, std::vector<std::string>& parts, bool& trailing)
{
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_separator(text[i])) {
            if (i > start)
                parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    trailing = !text.empty() && is_separator(text.back());
}

// The directory the last walk reached by names alone (plain names, names handed out), by the
// text that named it: the next path in the same directory (a tree copy names thousands) is
// walked again with one stat of it while the drive's root and the names handed out stay the
// same, as the walk would find it.
struct walked_directory {
    bool valid = false;
    std::string text;             // the path up to its last separator, as written ("c:\a\b")
    std::string host_root;        // the drive's root then
    uint64_t given_generation = 0;
    std::string host, dos;        // what the walk found
};

walked_directory& last_walk()
{
    static walked_directory walk;
    return walk;
}

// The last component's part of a lookup, once its directory is known (`dir_stat`: that
// directory's status, when the walk has one).
failure resolve_last(path_use use, const std::string& host, const std::string& dos, const std::string& last,
                     bool trailing, const struct stat* dir_stat, resolved_path& out)
{
    if (dos.size() > max_dos_path)
        return dos_failure(dos_path_not_found);

    out.host_dir = host;
    out.dos_dir = dos;
    if (dir_stat) {
        out.has_dir_status = true;
        out.dir_status = *dir_stat;
    }
    if (use == path_use::search && has_wildcards(last)) {
        out.name = last;
        return no_failure();
    }
    found_entry entry;
    std::string wanted = use == path_use::create ? fold(last) : last;
    if (failure f = find_in_dir(host, wanted, false, entry, dir_stat, use == path_use::create))
        return f;
    if (entry.found) {
        out.exists = true;
        out.status = entry.st;
        out.host_name = entry.host_name;
        out.name = entry.shown;
    } else {
        if (use != path_use::create)
            return dos_failure(dos_file_not_found);
        // A name is made in UTF-8; the host name it would get must be free, not another
        // entry's that the listings show under a name of its own.
        if (entry.taken || !from_1252(wanted, out.host_name))
            return dos_failure(dos_access_denied);
        out.name = wanted;
    }
    out.host = host_join(host, out.host_name);
    out.dos = dos_join(dos, fold(out.name));
    if (out.dos.size() > max_dos_path)
        return dos_failure(use == path_use::create ? dos_path_not_found : dos_file_not_found);
    if (trailing && out.exists) {
        struct stat st;
        if (stat(out.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return dos_failure(dos_path_not_found);
    }
    return no_failure();
}

} // namespace

std::string host_join(const std::string& dir, const std::string& name)
{
    if (name.empty())
        return dir;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string dos_join(const std::string& dir, const std::string& name)
{
    if (name.empty())
        return dir;
    return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

failure resolve_path(const char* path, path_use use, resolved_path& out)
{
    out = resolved_path {};
    if (!path)
        return dos_failure(dos_path_not_found);
    size_t length = std::strlen(path);
    if (length == 0)
        return dos_failure(dos_file_not_found);
    if (length > max_dos_path)
        return dos_failure(dos_path_not_found);
    if (use != path_use::search && resolve_listed_text(std::string_view(path, length), out))
        return no_failure();

    const char* rest = path;
    int drive = current_drive();
    if (length >= 2 && path[1] == ':') {
        char letter = path[0];
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            return dos_failure(dos_path_not_found);
        drive = (letter | 0x20) - 'a';
        rest = path + 2;
    }
    const drive_info* info = find_drive(drive);
    if (!info)
        return dos_failure(dos_invalid_drive);
    out.drive = drive;

    // An absolute path with its drive that ends in a name: its directory as written, and the
    // name. When the last walk went to that same directory, one stat of it does.
    std::string_view dir_text, last_text;
    if (rest != path && is_separator(rest[0])) {
        size_t cut = length;
        while (cut > 0 && !is_separator(path[cut - 1]))
            --cut;
        last_text = std::string_view(path + cut, length - cut);
        if (cut > 4 && !last_text.empty() && last_text != "." && last_text != "..")
            dir_text = std::string_view(path, cut - 1);
    }
    if (!dir_text.empty()) {
        const walked_directory& walk = last_walk();
        if (walk.valid && walk.text == dir_text && walk.host_root == info->host_root &&
            walk.given_generation == given_names_generation()) {
            std::string name;
            name_status status = dos_component(last_text, use == path_use::search, name);
            if (status == name_status::ok && is_reserved_device(name))
                status = name_status::invalid;
            if (status != name_status::ok)
                return dos_failure(use == path_use::create ? dos_access_denied : dos_file_not_found);
            struct stat dir_stat;
            if (stat(walk.host.c_str(), &dir_stat) == 0 && S_ISDIR(dir_stat.st_mode)) {
                const std::string host = walk.host, dos = walk.dos;
                return resolve_last(use, host, dos, name, false, &dir_stat, out);
            }
            // Gone or changed: the whole walk says what is wrong.
        }
    }

    // The components as written, then "." and ".." applied.
    std::vector<std::string> written;
    bool trailing = false;
    if (!is_separator(rest[0])) {
        bool ignored;
        split_components(info->directory, written, ignored);
    }
    split_components(rest, written, trailing);
    out.trailing_separator = trailing;
    if (use == path_use::create && *rest == 0)
        return dos_failure(dos_file_not_found);

    std::vector<std::string> parts;
    for (size_t i = 0; i < written.size(); ++i) {
        const std::string& part = written[i];
        if (part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        bool last = i + 1 == written.size();
        std::string name;
        name_status status = dos_component(part, last && use == path_use::search, name);
        if (status == name_status::ok && is_reserved_device(name))
            status = name_status::invalid;
        if (status != name_status::ok) {
            if (!last)
                return dos_failure(dos_path_not_found);
            return dos_failure(use == path_use::create ? dos_access_denied : dos_file_not_found);
        }
        parts.push_back(std::move(name));
    }

    std::string host = info->host_root;
    std::string dos = std::string(1, static_cast<char>('a' + drive)) + ":\\";
    if (parts.empty()) {
        out.is_root = true;
        out.exists = true;
        out.host = out.host_dir = host;
        out.dos = out.dos_dir = dos;
        return use == path_use::search ? dos_failure(dos_file_not_found) : no_failure();
    }
    // The entry a search has just given is known without looking it up again.
    if (use != path_use::search && !trailing && resolve_listed_entry(drive, parts, out)) {
        out.trailing_separator = false;
        if (out.dos.size() > max_dos_path)
            return dos_failure(use == path_use::create ? dos_path_not_found : dos_file_not_found);
        return no_failure();
    }
    found_entry entry;
    // The status of the directory reached so far, taken by the walk (none for the root).
    struct stat dir_stat {};
    bool have_dir_stat = walk_plain(host, dos, parts, dir_stat);
    // Every level found by its name alone: the walk's answer holds while the names handed out
    // stay the same, and one stat of where it led shows it is still there.
    bool by_names = true;
    for (size_t i = have_dir_stat ? parts.size() : 0; i + 1 < parts.size(); ++i) {
        if (failure f = find_in_dir(host, parts[i], true, entry, have_dir_stat ? &dir_stat : nullptr))
            return f;
        if (!entry.found || !S_ISDIR(entry.st.st_mode))
            return dos_failure(dos_path_not_found);
        host = host_join(host, entry.host_name);
        dos = dos_join(dos, fold(entry.shown));
        dir_stat = entry.st;
        have_dir_stat = true;
        by_names = by_names && entry.by_name;
    }
    if (have_dir_stat && by_names && !dir_text.empty()) {
        walked_directory& walk = last_walk();
        walk.valid = true;
        walk.text.assign(dir_text);
        walk.host_root = info->host_root;
        walk.given_generation = given_names_generation();
        walk.host = host;
        walk.dos = dos;
    }
    return resolve_last(use, host, dos, parts.back(), trailing, have_dir_stat ? &dir_stat : nullptr, out);
}

bool dos_to_host(const char* dos_path, std::string& host_path)
{
    resolved_path resolved;
    if (resolve_path(dos_path, path_use::create, resolved))
        return false;
    host_path = resolved.host;
    return true;
}

bool host_to_dos(const std::string& host_path, std::string& dos_path)
{
    if (host_path.empty() || host_path[0] != '/')
        return false;
    std::vector<std::string> parts;
    for (size_t start = 1; start <= host_path.size();) {
        size_t end = host_path.find('/', start);
        if (end == std::string::npos)
            end = host_path.size();
        std::string part = host_path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::string normal;
    for (const auto& part : parts)
        normal += "/" + part;
    if (normal.empty())
        normal = "/";

    // The drive whose root holds the path most closely; then, for a path reached through
    // links, the same with both sides resolved.
    auto holds = [](const std::string& root, const std::string& path) {
        return root == "/" || path == root ||
               (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                path[root.size()] == '/');
    };
    auto pick = [&](const std::string& path, bool real, int& best, std::string& best_root) {
        best = -1;
        for (int drive = 0; drive < drive_count; ++drive) {
            const drive_info* info = find_drive(drive);
            if (!info)
                continue;
            std::string root = info->host_root;
            if (real) {
                char buffer[PATH_MAX];
                if (!realpath(root.c_str(), buffer))
                    continue;
                root = buffer;
            }
            if (holds(root, path) && (best < 0 || root.size() > best_root.size())) {
                best = drive;
                best_root = root;
            }
        }
    };
    int drive;
    std::string root;
    std::string path = normal;
    pick(path, false, drive, root);
    if (drive < 0) {
        char buffer[PATH_MAX];
        if (!realpath(normal.c_str(), buffer))
            return false;
        path = buffer;
        pick(path, true, drive, root);
        if (drive < 0)
            return false;
    }
    std::string dos = std::string(1, static_cast<char>('a' + drive)) + ":\\";
    std::string dir = root;
    size_t start = root == "/" ? 1 : root.size() + 1;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        dos = dos_join(dos, fold(short_name_in(dir, name, false)));
        dir = host_join(dir, name);
        start = end + 1;
    }
    dos_path = dos;
    return true;
}

failure resolve_rename_source(const char* oldname, const char* newname, resolved_path& out)
{
    if (failure f = resolve_path(oldname, path_use::existing, out))
        return f;
    if (out.is_root)
        return dos_failure(dos_access_denied);
    if (newname && newname[0] && newname[1] == ':' && ((newname[0] | 0x20) - 'a') != out.drive)
        return dos_failure(dos_not_same_device);
    return no_failure();
}

} // namespace tolvar::dos
