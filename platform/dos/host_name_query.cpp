// dos_host_name: the host name behind a DOS path, converted to code page 1252, or the item's
// alias where the code page cannot show it.
#include <dos_host_name.h>

#include <cerrno>
#include <string>

#include "dos/code_page.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

using namespace tolvar::dos;


int dos_host_name(const char* path, char* buffer, unsigned size)
{
    if (buffer && size)
        buffer[0] = 0;
    resolved_path resolved;
    if (!path || resolve_path(path, path_use::existing, resolved) || resolved.is_root
        || resolved.host_name.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string name;
    int result = 0;
    if (!host_to_1252(resolved.host_name, name)) {
        // Characters the code page lacks, or no UTF-8 at all: the 8.3 name DOS shows it under.
        name = fold(resolved.name);
        result = 1;
    }
    if (!buffer || name.size() + 1 > size) {
        errno = ERANGE;
        return -1;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    return result;
}
