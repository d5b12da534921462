// DOS path resolution over a small tree with links (to a directory, to a file, dangling, out
// of the drive, back up the tree), a link loop, a FIFO and names of every kind, mounted as c:.
// Nothing is made or removed. Whatever resolves must resolve again from its canonical DOS path
// to the same host entry; no read may block on the FIFO; the current directory stays on c: and
// fits the longest DOS path.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>
#include <windows.h>

#include "dos/drive_table.h"
#include "dos/resolve.h"

namespace {

std::string root;

void remove_tree() { std::filesystem::remove_all(root); }

void make_file(const std::string& path)
{
    int fd = open((root + path).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!write(fd, "data", 4);
        close(fd);
    }
}

void make_tree()
{
    char pattern[] = "/tmp/tolvar-fuzz-links-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    root = pattern;
    std::atexit(remove_tree);
    for (const char* dir : { "/c", "/c/dir", "/c/dir/sub", "/c/Program Files" })
        mkdir((root + dir).c_str(), 0755);
    for (const char* file : { "/c/dir/file.txt", "/c/README.TXT", "/c/readme.txt", "/c/Long Name.txt",
                              "/c/\xc3\xa9t\xc3\xa9.txt", "/c/caf\xe9.txt", "/c/dir/sub/deep.txt" })
        make_file(file);
    struct { const char* target; const char* link; } links[] = {
        { "dir", "/c/linkdir" },          { "dir/file.txt", "/c/linkfile" },
        { "loop2", "/c/loop1" },          { "loop1", "/c/loop2" },
        { "self", "/c/self" },            { "nowhere", "/c/dangling" },
        { "", "/c/top" },                { "../..", "/c/dir/sub/back" },
        { "..", "/c/dir/up" },            { "fifo", "/c/tofifo" },
    };
    // "top" leads outside the drive by an absolute path.
    mkdir((root + "/outside").c_str(), 0755);
    make_file("/outside/secret.txt");
    for (const auto& l : links) {
        std::string target = *l.target ? std::string(l.target) : root + "/outside";
        (void)!symlink(target.c_str(), (root + l.link).c_str());
    }
    mkfifo((root + "/c/fifo").c_str(), 0644);
    tolvar::dos::clear_drives();
    tolvar::dos::add_drive('c', root + "/c", tolvar::dos::drive_kind::fixed);
    tolvar::dos::start_directories(2);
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
    std::string input(reinterpret_cast<const char*>(data), size);
    input = input.substr(0, input.find('\0'));
    // An optional directory to start in, before a newline.
    std::string start, path = input;
    if (size_t newline = input.find('\n'); newline != std::string::npos) {
        start = input.substr(0, newline);
        path = input.substr(newline + 1);
    }
    dos_chdir("c:\\");
    if (!start.empty())
        dos_chdir(start.c_str());

    using namespace tolvar::dos;
    for (path_use use : { path_use::existing, path_use::search, path_use::create }) {
        resolved_path resolved;
        if (resolve_path(path.c_str(), use, resolved))
            continue;
        if (!resolved.host.empty())
            check_inside(resolved.host);
        check_inside(resolved.host_dir);
        if (resolved.dos.size() > max_dos_path)
            __builtin_trap();
        if (use != path_use::existing || resolved.is_root)
            continue;
        resolved_path again;
        if (resolve_path(resolved.dos.c_str(), path_use::existing, again) || again.host != resolved.host)
            __builtin_trap();   // the canonical path names another entry, or none
    }

    struct ffblk block;
    int found = 0;
    for (int done = findfirst(path.c_str(), &block, 0x37); done == 0 && found < 64; done = findnext(&block))
        ++found;
    unsigned attrib;
    _dos_getfileattr(path.c_str(), &attrib);
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file != HFILE_ERROR) {
        char buffer[16];
        _lread(file, buffer, sizeof buffer);
        _lclose(file);
    }
    std::string host;
    dos_to_host(path.c_str(), host);

    // A current directory is a resolved path, so it fits the longest DOS path.
    char cwd[max_dos_path + 1];
    if (!dos_getcwd(cwd, sizeof cwd) || std::strncmp(cwd, "c:\\", 3) != 0)
        __builtin_trap();
    return 0;
}
