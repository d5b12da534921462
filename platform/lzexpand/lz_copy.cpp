// CopyLZFile's copy on host descriptors (see lz_copy.h).
#include "lzexpand/lz_copy.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tolvar::lzexpand {

namespace {

constexpr long lz_read = -3;
constexpr long lz_write = -4;
constexpr long lz_bad_out = -2;
constexpr long lz_memory = -5;
constexpr long lz_stopped = -9;

// Between blocks of this size a long copy asks whether to go on.
constexpr uint64_t yield_every = uint64_t(16) << 20;
yield_hook current_hook = nullptr;

// False when the hook says to stop.
bool go_on(uint64_t done, uint64_t& next)
{
    if (!current_hook || done < next)
        return true;
    next = done + yield_every;
    return current_hook();
}

constexpr size_t block = 1 << 20;
// Files up to this size are copied through one buffer, in one read and one write.
constexpr size_t small_whole = 64 << 10;

long clamp_count(uint64_t bytes) { return bytes > LONG_MAX || bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<long>(bytes); }

// A full disk, a full quota and the file-size limit all mean the data did not fit.
long write_failure(int error)
{
    return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? lz_write : lz_bad_out;
}

bool write_all(int fd, const uint8_t* data, size_t size, int& error)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads the source from `done` on (by offset: its file position is not used).
long copy_with_buffer(int source, int dest, uint64_t done)
{
    uint64_t next = done + yield_every;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(block);
    } catch (const std::bad_alloc&) {
        return lz_memory;
    }
    for (;;) {
        ssize_t n = ::pread(source, buffer.data(), buffer.size(), static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lz_read;
        }
        if (n == 0)
            return clamp_count(done);
        int error = 0;
        if (!write_all(dest, buffer.data(), static_cast<size_t>(n), error))
            return write_failure(error);
        done += static_cast<uint64_t>(n);
        if (!go_on(done, next))
            return lz_stopped;
    }
}

// Copies [from, to) of the source to the same offsets of the destination.
long copy_range(int source, int dest, uint64_t from, uint64_t to, uint64_t& next)
{
    std::vector<uint8_t> buffer;
    while (from < to) {
        off_t in = static_cast<off_t>(from), out = static_cast<off_t>(from);
        ssize_t n = ::copy_file_range(source, &in, dest, &out, static_cast<size_t>(to - from), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            return lz_write;
        if (n <= 0) {
            // The plain way for what the kernel will not copy.
            if (buffer.empty()) {
                try {
                    buffer.resize(block);
                } catch (const std::bad_alloc&) {
                    return lz_memory;
                }
            }
            size_t want = static_cast<size_t>(to - from < block ? to - from : block);
            n = ::pread(source, buffer.data(), want, static_cast<off_t>(from));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? lz_read : 0;
            size_t done = 0;
            while (done < static_cast<size_t>(n)) {
                ssize_t w = ::pwrite(dest, buffer.data() + done, static_cast<size_t>(n) - done,
                                     static_cast<off_t>(from + done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return write_failure(w < 0 ? errno : ENOSPC);
                done += static_cast<size_t>(w);
            }
        }
        from += static_cast<uint64_t>(n);
        if (!go_on(from, next))
            return lz_stopped;
    }
    return 0;
}

// A file with holes: only its data is copied, each part to its own offset, and the size set at
// the end, so the holes stay holes (as `cp -a` keeps them).
long copy_sparse(int source, int dest, uint64_t size)
{
    uint64_t next = yield_every, at = 0;
    while (at < size) {
        off_t data = ::lseek(source, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0)
            break;   // no data after this point (ENXIO), or no way to tell: the rest is a hole
        off_t hole = ::lseek(source, data, SEEK_HOLE);
        if (hole < 0 || static_cast<uint64_t>(hole) > size)
            hole = static_cast<off_t>(size);
        long result = copy_range(source, dest, static_cast<uint64_t>(data), static_cast<uint64_t>(hole), next);
        if (result < 0)
            return result;
        at = static_cast<uint64_t>(hole);
    }
    if (::ftruncate(dest, static_cast<off_t>(size)) != 0)
        return write_failure(errno);
    if (::lseek(dest, static_cast<off_t>(size), SEEK_SET) < 0)
        return lz_bad_out;
    return clamp_count(size);
}

// `size`: the source's size a moment ago. A copy that has reached it is complete (a file that
// grows meanwhile is copied as it was), which spares asking the kernel once more for nothing.
long copy_plain(int source, int dest, uint64_t size)
{
    uint64_t done = 0, next = yield_every;
    // In large blocks, or in blocks of the yield size when someone waits between them.
    const size_t chunk = current_hook ? static_cast<size_t>(yield_every) : size_t(1) << 30;
    for (;;) {
        off_t from = static_cast<off_t>(done);
        ssize_t n = ::copy_file_range(source, &from, dest, nullptr, chunk, 0);
        if (n > 0) {
            done += static_cast<uint64_t>(n);
            if (!go_on(done, next))
                return lz_stopped;
            if (size > 0 && done >= size)
                return clamp_count(done);
            continue;
        }
        if (n == 0)
            return clamp_count(done);
        if (errno == EINTR)
            continue;
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
            return lz_write;
        // Devices, other file systems, old kernels and any ambiguous failure: the plain
        // loop goes on from where the kernel stopped and tells a read from a write failure.
        return copy_with_buffer(source, dest, done);
    }
}

// libmspack reaches files only through this table. A "file name" is the address of one of
// these records, so no name is ever opened.
struct lz_stream {
    int fd = -1;
    uint64_t limit = 0;      // output: bytes the header promises; the rest is dropped
    uint64_t kept = 0;
    std::vector<uint8_t> pending;
    int read_error = 0;
    int write_error = 0;
};

bool flush(lz_stream& s)
{
    if (s.pending.empty() || s.write_error)
        return s.write_error == 0;
    int error = 0;
    bool ok = write_all(s.fd, s.pending.data(), s.pending.size(), error);
    s.pending.clear();
    if (!ok)
        s.write_error = error;
    return ok;
}

mspack_file* sys_open(mspack_system*, const char* name, int)
{
    return reinterpret_cast<mspack_file*>(const_cast<char*>(name));
}

void sys_close(mspack_file*) {}

int sys_read(mspack_file* file, void* buffer, int bytes)
{
    auto& s = *reinterpret_cast<lz_stream*>(file);
    for (;;) {
        ssize_t n = ::read(s.fd, buffer, static_cast<size_t>(bytes));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR) {
            s.read_error = errno;
            return -1;
        }
    }
}

int sys_write(mspack_file* file, void* buffer, int bytes)
{
    auto& s = *reinterpret_cast<lz_stream*>(file);
    if (s.write_error)
        return -1;
    uint64_t room = s.limit - s.kept;
    size_t take = static_cast<uint64_t>(bytes) < room ? static_cast<size_t>(bytes) : static_cast<size_t>(room);
    // The decompressor hands over one byte at a time, so bytes gather here first.
    if (take == 1)
        s.pending.push_back(*static_cast<uint8_t*>(buffer));
    else
        s.pending.insert(s.pending.end(), static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + take);
    s.kept += take;
    if (s.pending.size() >= block && !flush(s))
        return -1;
    return bytes;
}

int sys_seek(mspack_file* file, off_t offset, int mode)
{
    auto& s = *reinterpret_cast<lz_stream*>(file);
    int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(s.fd, offset, whence) < 0 ? -1 : 0;
}

off_t sys_tell(mspack_file* file)
{
    return ::lseek(reinterpret_cast<lz_stream*>(file)->fd, 0, SEEK_CUR);
}

void sys_message(mspack_file*, const char*, ...) {}
void* sys_alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void sys_free(void* p) { std::free(p); }
void sys_copy(void* from, void* to, size_t bytes) { std::memmove(to, from, bytes); }

mspack_system lz_system = { sys_open, sys_close, sys_read, sys_write, sys_seek, sys_tell,
                            sys_message, sys_alloc, sys_free, sys_copy, nullptr };

} // namespace

bool is_compressed_signature(const uint8_t* bytes, size_t size)
{
    static const uint8_t szdd[8] = { 0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33 };
    static const uint8_t qbasic[8] = { 0x53, 0x5A, 0x20, 0x88, 0xF0, 0x27, 0x33, 0xD1 };
    return size >= 8 && (std::memcmp(bytes, szdd, 8) == 0 || std::memcmp(bytes, qbasic, 8) == 0);
}

long expand_descriptors(int source, int dest)
{
    msszdd_decompressor* d = mspack_create_szdd_decompressor(&lz_system);
    if (!d)
        return lz_memory;
    lz_stream in, out;
    in.fd = source;
    out.fd = dest;
    long result;
    msszddd_header* header = d->open(d, reinterpret_cast<char*>(&in));
    if (!header) {
        result = d->last_error(d) == MSPACK_ERR_NOMEMORY ? lz_memory : lz_read;
    } else {
        out.limit = header->length;
        int status = d->extract(d, header, reinterpret_cast<char*>(&out));
        d->close(d, header);
        bool flushed = flush(out);
        if (out.write_error || !flushed)
            result = write_failure(out.write_error);
        else if (status == MSPACK_ERR_NOMEMORY)
            result = lz_memory;
        else if (status != MSPACK_ERR_OK || in.read_error)
            result = lz_read;
        else if (out.kept < out.limit)
            // libmspack stops at the end of the input, so a file cut short would "succeed".
            result = lz_read;
        else
            result = clamp_count(out.kept);
    }
    mspack_destroy_szdd_decompressor(d);
    return result;
}

void set_yield_hook(yield_hook hook) { current_hook = hook; }

long copy_descriptors(int source, int dest, const struct stat* known)
{
    struct stat info;
    if (known)
        info = *known;
    else if (::fstat(source, &info) != 0)
        return lz_read;
    if (!S_ISREG(info.st_mode))
        return lz_read;
    // A small file is read whole at once (its first bytes tell its form) and written in one
    // call: cheaper than a header read followed by the kernel's copy.
    if (info.st_size > 0 && info.st_size <= static_cast<off_t>(small_whole)) {
        thread_local std::unique_ptr<uint8_t[]> whole(new uint8_t[small_whole]);
        const size_t size = static_cast<size_t>(info.st_size);
        size_t got = 0;
        while (got < size) {
            ssize_t n = ::pread(source, whole.get() + got, size - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return lz_read;
            if (n == 0)
                break;   // shorter than a moment ago: copied as it is now
            got += static_cast<size_t>(n);
        }
        if (!is_compressed_signature(whole.get(), got)) {
            int error = 0;
            if (!write_all(dest, whole.get(), got, error))
                return write_failure(error);
            return clamp_count(got);
        }
        if (::lseek(source, 0, SEEK_SET) < 0)
            return lz_read;
        return expand_descriptors(source, dest);
    }
    uint8_t head[8];
    ssize_t got = ::pread(source, head, sizeof head, 0);
    if (got < 0)
        return lz_read;
    if (is_compressed_signature(head, static_cast<size_t>(got))) {
        if (::lseek(source, 0, SEEK_SET) < 0)
            return lz_read;
        return expand_descriptors(source, dest);
    }
    // Fewer blocks than its size needs: a file with holes.
    if (static_cast<uint64_t>(info.st_blocks) * 512 + block < static_cast<uint64_t>(info.st_size))
        return copy_sparse(source, dest, static_cast<uint64_t>(info.st_size));
    return copy_plain(source, dest, static_cast<uint64_t>(info.st_size));
}

} // namespace tolvar::lzexpand
