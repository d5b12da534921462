// DOS path resolution, search patterns and fnsplit/fnmerge on fuzzed paths, over a small host
// tree mounted as c:. Nothing is changed on disk. A resolved path must never lead outside the
// drive, and no output buffer of its exact Borland size may overflow.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/drive_table.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

namespace {

std::string root;

void remove_tree() { std::filesystem::remove_all(root); }

void make_tree()
{
    char pattern[] = "/tmp/tolvar-fuzz-dos-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    root = pattern;
    std::atexit(remove_tree);
    for (const char* dir : { "/c", "/c/dos", "/c/Program Files", "/c/Program Files/App", "/c/UPPER" })
        std::filesystem::create_directory(root + dir);
    for (const char* file : { "/c/autoexec.bat", "/c/README.TXT", "/c/readme.txt", "/c/dos/edit.com",
                              "/c/Program Files/App/Long Name.document", "/c/.hidden", "/c/con" }) {
        int fd = open((root + file).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    tolvar::dos::clear_drives();
    tolvar::dos::add_drive('c', root + "/c", tolvar::dos::drive_kind::fixed);
    tolvar::dos::start_directories(2);
    dos_chdir("c:\\dos");
}

void check_inside(const std::string& host)
{
    std::string top = root + "/c";
    if (host.compare(0, top.size(), top) != 0 || (host.size() > top.size() && host[top.size()] != '/'))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (root.empty())
        make_tree();
    std::string path(reinterpret_cast<const char*>(data), size);
    path = path.substr(0, path.find('\0'));

    using namespace tolvar::dos;
    for (path_use use : { path_use::existing, path_use::search, path_use::create }) {
        resolved_path resolved;
        if (!resolve_path(path.c_str(), use, resolved)) {
            if (!resolved.host.empty())   // empty for a wildcard pattern
                check_inside(resolved.host);
            check_inside(resolved.host_dir);
            if (resolved.dos.size() > max_dos_path)
                __builtin_trap();
        }
    }

    struct ffblk block;
    int found = 0;
    for (int done = findfirst(path.c_str(), &block, 0x37); done == 0 && found < 64; done = findnext(&block)) {
        if (std::strlen(block.ff_name) > 12)
            __builtin_trap();
        ++found;
    }
    unsigned attrib;
    _dos_getfileattr(path.c_str(), &attrib);

    // Exactly Borland's sizes, so that any overrun is caught.
    auto* drive = static_cast<char*>(std::malloc(MAXDRIVE));
    auto* dir = static_cast<char*>(std::malloc(MAXDIR));
    auto* name = static_cast<char*>(std::malloc(MAXFILE));
    auto* ext = static_cast<char*>(std::malloc(MAXEXT));
    auto* merged = static_cast<char*>(std::malloc(MAXPATH));
    fnsplit(path.c_str(), drive, dir, name, ext);
    fnmerge(merged, drive, dir, name, ext);
    fnmerge(merged, path.c_str(), path.c_str(), path.c_str(), path.c_str());
    std::free(drive);
    std::free(dir);
    std::free(name);
    std::free(ext);
    std::free(merged);

    std::string component;
    if (dos_component(path, true, component) == name_status::ok && component.size() > 12)
        __builtin_trap();
    if (!is_plain_83(alias_for(path, static_cast<unsigned>(size % 3))))
        __builtin_trap();
    matches_83(path, "readme.txt");
    std::string dos;
    host_to_dos(root + "/c/" + path, dos);
    return 0;
}
