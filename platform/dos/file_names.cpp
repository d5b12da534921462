// fnsplit and fnmerge with Borland's limits: of the first 80 characters of a path, a drive
// of 2 characters, a directory of at most 65, a name of at most 8 and an extension of at most
// 4 with its dot.
#include <cstring>
#include <string>

#include <dos_runtime.h>

namespace {

void put(char* out, const std::string& text, size_t limit)
{
    if (!out)
        return;
    size_t length = text.size() < limit ? text.size() : limit;
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

} // namespace

// fnsplit: takes a path apart. Gives the flags of what it found: DRIVE, DIRECTORY, FILENAME,
// EXTENSION, and WILDCARDS when "*" or "?" occur. Any of the outputs may be null.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext)
{
    std::string text = path ? std::string(path, strnlen(path, MAXPATH)) : std::string();
    int flags = 0;
    if (text.find_first_of("*?") != std::string::npos)
        flags |= WILDCARDS;

    std::string drive_part, dir_part, name_part, ext_part;
    size_t start = 0;
    if (text.size() >= 2 && text[1] == ':') {
        drive_part = text.substr(0, 2);
        start = 2;
        flags |= DRIVE;
    }
    size_t last_separator = std::string::npos;
    for (size_t i = start; i < text.size(); ++i)
        if (is_separator(text[i]))
            last_separator = i;
    size_t name_start = last_separator == std::string::npos ? start : last_separator + 1;
    std::string rest = text.substr(name_start);
    if (rest == "." || rest == "..") {
        // "." and ".." name directories, never files.
        name_start = text.size();
        rest.clear();
    }
    dir_part = text.substr(start, name_start - start);
    size_t dot = rest.rfind('.');
    if (dot != std::string::npos) {
        ext_part = rest.substr(dot);
        rest.resize(dot);
    }
    name_part = rest;

    if (!dir_part.empty())
        flags |= DIRECTORY;
    if (!name_part.empty())
        flags |= FILENAME;
    if (!ext_part.empty())
        flags |= EXTENSION;
    put(drive, drive_part, MAXDRIVE - 1);
    put(dir, dir_part, MAXDIR - 1);
    put(name, name_part, MAXFILE - 1);
    put(ext, ext_part, MAXEXT - 1);
    return flags;
}

// fnmerge: builds a path from its parts: the drive (a colon added when missing), the
// directory (a backslash added when missing), the name and the extension (a dot added when
// missing); null or empty parts are left out. At most MAXPATH - 1 characters are written.
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext)
{
    if (!path)
        return;
    std::string out;
    if (drive && *drive) {
        out += drive[0];
        out += ':';
    }
    if (dir && *dir) {
        out += dir;
        if (!is_separator(out.back()))
            out += '\\';
    }
    if (name)
        out += name;
    if (ext && *ext) {
        if (ext[0] != '.')
            out += '.';
        out += ext;
    }
    put(path, out, MAXPATH - 1);
}
