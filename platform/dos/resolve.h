// DOS paths to host paths and back, exactly as every DOS service resolves them.
//
// A DOS path is read as DOS reads it: an optional drive and colon, "\" or "/" between
// components, "." and ".." applied to the components (never above the drive's root), a
// path without a leading separator taken from the drive's current directory. Each component
// is found in its host directory without regard to case: a host name equal to it wins, then
// the short names of the listing (plain names and aliases).
#pragma once

#include <string>

#include <sys/stat.h>

#include "dos/dos_error.h"

namespace tolvar::dos {

// Paths longer than this fail as DOS fails them.
constexpr size_t max_dos_path = 127;

enum class path_use {
    existing,  // the entry must exist
    search,    // the directory must exist; the last component may hold wildcards
    create,    // the directory must exist; the last component is a name to make (or one that exists)
};

struct resolved_path {
    int drive = 0;
    bool is_root = false;
    bool exists = false;
    bool trailing_separator = false;
    std::string host;      // the entry's host path
    std::string host_dir;  // the host directory that holds it (for a root: the root)
    std::string host_name; // its name in host_dir (empty for a root)
    std::string dos;       // canonical DOS path in lower case: "c:\" or "c:\dir\name"
    std::string dos_dir;   // canonical DOS path of the directory that holds it
    std::string name;      // last component: the short name found, the pattern, or the name to make
    // The entry's own status (lstat: a link is itself), as the lookup found it, when it exists
    // and is not a root; callers that only need its type or size need not ask again.
    struct stat status {};
    // Answered from the entry a search has just listed (see listed_entry.h): its DOS
    // attributes as the listing read them a moment ago.
    bool listed = false;
    unsigned listed_attrib = 0;
    // The status of host_dir, when the lookup took one on its way (by path, a moment ago).
    bool has_dir_status = false;
    struct stat dir_status {};
};

failure resolve_path(const char* path, path_use use, resolved_path& out);

// The item a rename starts from: an existing path that is no drive's root, and a new name that
// names no other drive (a new name on another drive is refused before anything else is looked at).
failure resolve_rename_source(const char* oldname, const char* newname, resolved_path& out);

// Host path of a directory entry.
std::string host_join(const std::string& dir, const std::string& name);
// DOS path of a directory entry ("c:\" + name, or dir + "\" + name).
std::string dos_join(const std::string& dir, const std::string& name);

// For the other modules (ShellExecute's parameters, the LZ copy, profile names): the host
// path a DOS path names, for an existing entry or one about to be made in an existing
// directory. False when the path cannot be resolved.
bool dos_to_host(const char* dos_path, std::string& host_path);

// For files dropped from other programs: the DOS path (lower case, 8.3 names) of an absolute
// host path, on the drive whose root holds it most closely. False when no drive holds it.
bool host_to_dos(const std::string& host_path, std::string& dos_path);

} // namespace tolvar::dos
