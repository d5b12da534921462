// OpenFile, _lopen, _lcreat, _lread, _lwrite, _llseek and _lclose over host descriptors.
//
// Read-only is enforced here, whoever runs the program. A creation is reported at once
// (0x3C00); a handle whose file changed size is reported when it is closed (0x5701), also
// when the bytes went through its descriptor directly.
#include "dos/file_handles.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>
#include <win/files.h>

#include "common/handle_table.h"
#include "dos/attributes.h"
#include "dos/change_report.h"
#include "dos/drive_table.h"
#include "dos/listed_entry.h"
#include "dos/name_cache.h"
#include "dos/resolve.h"

namespace tolvar::dos {

namespace {

struct open_file {
    int fd = -1;
    bool writable = false;
    off_t size_at_open = 0;
    struct stat status {};    // as taken when it was opened
    int64_t opened_ns = 0;    // monotonic_ns then
    std::string dos_path;
    std::string host_path;   // the host path it was opened by
};

// A handle is (generation << 16) | (index + 1) with a 15-bit generation, so that it is
// always a positive HFILE.
common::handle_table<open_file>& handles()
{
    static common::handle_table<open_file> table(common::handle_encoding{ 16, 15 });
    return table;
}

open_file* find(HFILE file)
{
    return handles().find(static_cast<uint32_t>(file));
}

HFILE add(open_file file)
{
    uint32_t handle = handles().add(std::move(file));
    return handle ? static_cast<HFILE>(handle) : HFILE_ERROR;
}

HFILE fail_file(failure f, OFSTRUCT* info = nullptr)
{
    fail(f);
    if (info)
        info->nErrCode = static_cast<UINT>(f.code);
    return HFILE_ERROR;
}

enum class open_mode { read, write, read_write, create };

// Opens or creates a file by its DOS path; fills `info` when given. `fresh_lookup`: the
// second try after a name thought free turned out to exist.
HFILE open_dos_file(const char* path, open_mode mode, unsigned create_attrib, OFSTRUCT* info,
                    bool fresh_lookup = false)
{
    resolved_path resolved;
    bool create = mode == open_mode::create;
    if (failure f = resolve_path(path, create ? path_use::create : path_use::existing, resolved))
        return fail_file(f, info);
    if (info) {
        info->cBytes = sizeof(OFSTRUCT);
        const drive_info* drive = find_drive(resolved.drive);
        info->fFixedDisk = drive && drive->kind == drive_kind::fixed;
        std::strncpy(info->szPathName, resolved.dos.c_str(), sizeof info->szPathName - 1);
        info->szPathName[sizeof info->szPathName - 1] = 0;
    }
    if (resolved.is_root)
        return fail_file(dos_failure(dos_access_denied), info);

    bool writing = mode != open_mode::read;
    if (writing)
        forget_listed_entry();
    // A file only read is checked on the descriptor it opens (a directory opens too, and is
    // refused there); a stat beforehand would only ask the same question one call earlier.
    if (resolved.exists && writing) {
        struct stat st;
        if (stat(resolved.host.c_str(), &st) != 0)
            return fail_file(from_host_errno(errno), info);
        if (S_ISDIR(st.st_mode))
            return fail_file(dos_failure(dos_access_denied), info);
        if (writing) {
            struct stat link_stat;
            lstat(resolved.host.c_str(), &link_stat);
            entry_facts facts = facts_of(resolved.host, resolved.host_name, link_stat);
            if (facts.attrib & FA_RDONLY)
                return fail_file(dos_failure(dos_access_denied), info);
        }
    }

    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    switch (mode) {
    case open_mode::read: flags |= O_RDONLY; break;
    case open_mode::write: flags |= O_WRONLY; break;
    case open_mode::read_write: flags |= O_RDWR; break;
    case open_mode::create: flags |= O_RDWR | O_CREAT; break;
    }
    // A name the lookup found free is made only if it still is: an item that another program
    // made meanwhile is looked up again, and emptied only as an existing file is.
    if (create && !resolved.exists)
        flags |= O_EXCL;
    if (create)
        before_own_change(resolved.host_dir);
    int fd = open(resolved.host.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST && create && !resolved.exists && !fresh_lookup) {
        forget_directory(resolved.host_dir);
        return open_dos_file(path, mode, create_attrib, info, true);
    }
    if (fd < 0)
        return fail_file(from_host_errno(errno), info);
    // O_NONBLOCK stays: it changes nothing for a regular file, and a FIFO never blocks.

    // Read-only is the state of the file opened, also when a link led to it (a link itself is
    // never read-only): checked on the open file, and only then is it emptied.
    if (writing && resolved.exists) {
        struct stat opened;
        if (fstat(fd, &opened) != 0 || (S_ISREG(opened.st_mode) && !(opened.st_mode & S_IWUSR))) {
            close(fd);
            return fail_file(dos_failure(dos_access_denied), info);
        }
    }
    if (create && ftruncate(fd, 0) != 0 && errno != EINVAL) {
        failure f = from_host_errno(errno);
        close(fd);
        return fail_file(f, info);
    }

    if (create) {
        if (!resolved.exists)
            note_added(resolved.host_dir, resolved.host_name);
        unsigned attrib = create_attrib & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM);
        if (attrib) {
            if (failure f = write_attributes(resolved.host, resolved.host_name, attrib | FA_ARCH)) {
                close(fd);
                if (!resolved.exists)
                    unlink(resolved.host.c_str());
                return fail_file(f, info);
            }
        }
        report_change(0x3C00, resolved.dos);
    }
    open_file file;
    file.fd = fd;
    file.writable = writing;
    file.dos_path = resolved.dos;
    file.host_path = resolved.host;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        failure f = S_ISDIR(st.st_mode) ? dos_failure(dos_access_denied) : from_host_errno(errno);
        close(fd);
        return fail_file(f, info);
    }
    file.size_at_open = st.st_size;
    file.status = st;
    file.opened_ns = monotonic_ns();
    HFILE handle = add(std::move(file));
    if (handle == HFILE_ERROR) {
        close(fd);
        return fail_file(dos_failure(dos_access_denied), info);
    }
    return handle;
}

open_mode access_of(unsigned style)
{
    switch (style & 3) {
    case OF_WRITE: return open_mode::write;
    case OF_READWRITE: return open_mode::read_write;
    default: return open_mode::read;
    }
}

} // namespace

int host_descriptor(HFILE file)
{
    forget_listed_entry();   // the caller may write through it
    open_file* open = find(file);
    return open ? open->fd : -1;
}

const std::string* host_path_of(HFILE file)
{
    open_file* open = find(file);
    return open && !open->host_path.empty() ? &open->host_path : nullptr;
}

const struct stat* fresh_status_of(HFILE file)
{
    open_file* open = find(file);
    if (!open || open->writable || monotonic_ns() - open->opened_ns > recent_answer_ns)
        return nullptr;
    return &open->status;
}

const std::string* dos_path_of(HFILE file)
{
    open_file* open = find(file);
    return open && !open->dos_path.empty() ? &open->dos_path : nullptr;
}

} // namespace tolvar::dos

using namespace tolvar::dos;

// OpenFile: opens, creates, tests or deletes a file by its DOS path and fills the OFSTRUCT
// with its full path (and the DOS error code on failure). OF_EXIST opens and closes again;
// OF_PARSE only fills the structure; OF_DELETE deletes. Gives a handle (for OF_EXIST the one
// it had), 1 for OF_DELETE and 0 for OF_PARSE, or HFILE_ERROR.
HFILE WINAPI OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle)
{
    OFSTRUCT scratch {};
    OFSTRUCT* info = lpReOpenBuff ? lpReOpenBuff : &scratch;
    info->nErrCode = 0;
    if (wStyle & (OF_PARSE | OF_DELETE)) {
        resolved_path resolved;
        failure f = resolve_path(lpFileName, path_use::create, resolved);
        if (f)
            return fail_file(f, info);
        info->cBytes = sizeof(OFSTRUCT);
        std::strncpy(info->szPathName, resolved.dos.c_str(), sizeof info->szPathName - 1);
        info->szPathName[sizeof info->szPathName - 1] = 0;
        if (wStyle & OF_PARSE)
            return 0;
        return dos_remove(lpFileName) == 0 ? 1 : fail_file(failure { _doserrno, errno }, info);
    }
    open_mode mode = (wStyle & OF_CREATE) ? open_mode::create : access_of(wStyle);
    HFILE file = open_dos_file(lpFileName, mode, 0, info);
    if (file != HFILE_ERROR && (wStyle & OF_EXIST))
        _lclose(file);
    return file;
}

// _lopen: opens an existing file, OF_READ, OF_WRITE or OF_READWRITE (share bits ignored).
// Writing to a read-only file is refused. Gives the handle or HFILE_ERROR.
HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite)
{
    return open_dos_file(lpPathName, access_of(static_cast<unsigned>(iReadWrite)), 0, nullptr);
}

// _lcreat: creates a file, or empties an existing one, open for reading and writing, with
// the attribute given: 0 normal, 1 read-only, 2 hidden, 3 system. Gives the handle or
// HFILE_ERROR.
HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute)
{
    unsigned attrib = iAttribute == 3 ? FA_SYSTEM : static_cast<unsigned>(iAttribute);
    return open_dos_file(lpPathName, open_mode::create, attrib, nullptr);
}

// _lread: reads up to uBytes. Gives the bytes read (fewer at the end of the file), or
// HFILE_ERROR.
UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes)
{
    open_file* file = find(hFile);
    if (!file) {
        fail(dos_failure(dos_invalid_handle));
        return static_cast<UINT>(HFILE_ERROR);
    }
    auto* bytes = static_cast<char*>(lpBuffer);
    UINT done = 0;
    while (done < uBytes) {
        ssize_t got = read(file->fd, bytes + done, uBytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fail(from_host_errno(errno));
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

// _lwrite: writes uBytes (0 bytes cuts the file at the current position). Gives uBytes;
// when the disk or quota is full or the file size limit is reached, the bytes that could be
// written (fewer than uBytes, perhaps 0), with _doserrno 39 and errno ENOSPC, EDQUOT or
// EFBIG; HFILE_ERROR for any other failure.
UINT WINAPI _lwrite(HFILE hFile, LPCVOID lpBuffer, UINT uBytes)
{
    forget_listed_entry();
    open_file* file = find(hFile);
    if (!file) {
        fail(dos_failure(dos_invalid_handle));
        return static_cast<UINT>(HFILE_ERROR);
    }
    if (!file->writable) {
        fail(dos_failure(dos_access_denied));
        return static_cast<UINT>(HFILE_ERROR);
    }
    if (uBytes == 0) {
        off_t here = lseek(file->fd, 0, SEEK_CUR);
        if (here < 0 || ftruncate(file->fd, here) != 0) {
            fail(from_host_errno(errno));
            return static_cast<UINT>(HFILE_ERROR);
        }
        return 0;
    }
    const auto* bytes = static_cast<const char*>(lpBuffer);
    UINT done = 0;
    while (done < uBytes) {
        ssize_t put = write(file->fd, bytes + done, uBytes - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            int error = errno;
            fail(from_host_errno(error));
            if (error == ENOSPC || error == EDQUOT || error == EFBIG)
                return done;
            return static_cast<UINT>(HFILE_ERROR);
        }
        done += static_cast<UINT>(put);
    }
    return done;
}

// _llseek: moves the file position (origin 0 start, 1 current, 2 end). Gives the new
// position, or HFILE_ERROR.
LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin)
{
    open_file* file = find(hFile);
    if (!file) {
        fail(dos_failure(dos_invalid_handle));
        return HFILE_ERROR;
    }
    int whence = iOrigin == 1 ? SEEK_CUR : iOrigin == 2 ? SEEK_END : SEEK_SET;
    if (iOrigin < 0 || iOrigin > 2) {
        fail(dos_failure(dos_access_denied));
        return HFILE_ERROR;
    }
    off_t position = lseek(file->fd, lOffset, whence);
    if (position < 0 || position > 0x7FFFFFFF) {
        fail(position < 0 ? from_host_errno(errno) : dos_failure(dos_access_denied));
        return HFILE_ERROR;
    }
    return static_cast<LONG>(position);
}

// _lclose: closes the handle. A file written to a new size is reported as 0x5701. Gives 0,
// or HFILE_ERROR for a handle that is not open.
HFILE WINAPI _lclose(HFILE hFile)
{
    open_file* file = find(hFile);
    if (!file) {
        fail(dos_failure(dos_invalid_handle));
        return HFILE_ERROR;
    }
    struct stat st;
    bool resized = file->writable && fstat(file->fd, &st) == 0 && st.st_size != file->size_at_open;
    int result = close(file->fd);
    std::string dos_path = std::move(file->dos_path);
    handles().remove(static_cast<uint32_t>(hFile));
    if (resized)
        report_change(0x5701, dos_path);
    if (result != 0 && errno != EINTR) {
        fail(from_host_errno(errno));
        return HFILE_ERROR;
    }
    return 0;
}
