// CopyLZFile's copy on host descriptors (see lz_copy.h).
#include "lzexpand/lz_copy.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

// The COMPRESS form: a header (the signature, then for SZDD the method 'A' and the last
// character of the name; the expanded length, 4 bytes little-endian), then LZSS data: a flag
// byte whose bits, lowest first, say whether the next item is a literal byte (1) or a pair of
// bytes naming a match in the 4,096-byte window (0): the position's low 8 bits, then its high 4
// bits with the length less 3 in the low 4. The window starts as spaces, written from 4,096 less
// 16 on (less 18 in the QBasic variant). The whole stream is decoded here in large blocks: the
// window is the last 4,096 bytes of the output, kept in a ring beside it.
constexpr size_t window_size = 4096;
constexpr size_t szdd_header = 14, qbasic_header = 12;

// Reads the source in large blocks, byte by byte for the decoder.
struct block_reader {
    int fd;
    std::vector<uint8_t> data;
    size_t at = 0, end = 0;
    bool failed = false, finished = false;

    // False at the end of the source or on a read error (`failed` tells which).
    bool refill()
    {
        for (;;) {
            ssize_t n = ::read(fd, data.data(), data.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0) {
                finished = true;
                return false;
            }
            at = 0;
            end = static_cast<size_t>(n);
            return true;
        }
    }
    bool next(uint8_t& byte)
    {
        if (at == end && (finished || !refill()))
            return false;
        byte = data[at++];
        return true;
    }
};

long expand_stream(block_reader& in, int dest, bool qbasic, uint64_t length)
{
    // The output buffer holds the window's 4,096 bytes before the new ones, so that a match is
    // read from the output itself; before any output they are the window's spaces.
    std::vector<uint8_t> out;
    try {
        out.resize(window_size + block);
    } catch (const std::bad_alloc&) {
        return lz_memory;
    }
    std::memset(out.data(), ' ', window_size);
    size_t place = window_size - (qbasic ? 18 : 16);   // the window position of the next byte
    size_t o = window_size;                             // where it goes in the buffer
    uint64_t kept = 0;
    int error = 0;
    auto drain = [&]() -> bool {
        if (!write_all(dest, out.data() + window_size, o - window_size, error))
            return false;
        std::memmove(out.data(), out.data() + o - window_size, window_size);
        o = window_size;
        return true;
    };
    uint8_t flags = 0, first = 0, second = 0;
    bool ended = false;
    while (kept < length && !ended && in.next(flags)) {
        for (int bit = 0; bit < 8 && kept < length; ++bit, flags >>= 1) {
            // Room for the longest match (18 bytes) before the buffer's end.
            if (o + 18 > out.size() && !drain())
                return write_failure(error);
            if (flags & 1) {
                if (!in.next(first)) {
                    ended = true;
                    break;
                }
                out[o++] = first;
                place = (place + 1) & (window_size - 1);
                ++kept;
                continue;
            }
            if (!in.next(first) || !in.next(second)) {
                ended = true;
                break;
            }
            size_t from = first | (static_cast<size_t>(second & 0xF0) << 4);
            size_t count = static_cast<size_t>(second & 0x0F) + 3;
            if (count > length - kept)
                count = static_cast<size_t>(length - kept);
            // How far back the match starts: a whole window when it names the next position.
            size_t back = (place - from) & (window_size - 1);
            if (back == 0)
                back = window_size;
            // Byte by byte: a match may overlap the bytes it writes.
            const uint8_t* source = out.data() + o - back;
            uint8_t* target = out.data() + o;
            for (size_t k = 0; k < count; ++k)
                target[k] = source[k];
            o += count;
            place = (place + count) & (window_size - 1);
            kept += count;
        }
    }
    if (o > window_size && !drain())
        return write_failure(error);
    if (in.failed)
        return lz_read;
    // The end of the source before the length the header promises: a file cut short.
    if (kept < length)
        return lz_read;
    return clamp_count(kept);
}

} // namespace

bool is_compressed_signature(const uint8_t* bytes, size_t size)
{
    static const uint8_t szdd[8] = { 0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33 };
    static const uint8_t qbasic[8] = { 0x53, 0x5A, 0x20, 0x88, 0xF0, 0x27, 0x33, 0xD1 };
    return size >= 8 && (std::memcmp(bytes, szdd, 8) == 0 || std::memcmp(bytes, qbasic, 8) == 0);
}

long expand_descriptors(int source, int dest)
{
    block_reader in{ source, {} };
    try {
        in.data.resize(block);
    } catch (const std::bad_alloc&) {
        return lz_memory;
    }
    uint8_t header[szdd_header];
    size_t got = 0;
    for (uint8_t byte; got < szdd_header && in.next(byte);)
        header[got++] = byte;
    if (in.failed || got < 8 || !is_compressed_signature(header, got))
        return lz_read;
    const bool qbasic = header[2] == ' ';
    const size_t wanted = qbasic ? qbasic_header : szdd_header;
    if (got < wanted || (!qbasic && header[8] != 'A'))
        return lz_read;
    const uint8_t* size = header + (qbasic ? 8 : 10);
    const uint64_t length = uint64_t(size[0]) | (uint64_t(size[1]) << 8) | (uint64_t(size[2]) << 16) |
                            (uint64_t(size[3]) << 24);
    // The QBasic header is shorter: what was read past it is data.
    if (qbasic)
        in.at -= got - qbasic_header;
    return expand_stream(in, dest, qbasic, length);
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
