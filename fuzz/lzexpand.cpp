// libFuzzer target: the expanding copy on arbitrary source bytes (compressed or not): a
// result and no crash, and never more bytes out than the header promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lzexpand/lz_copy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int source = ::memfd_create("lz-source", 0);
    const int dest = ::memfd_create("lz-dest", 0);
    if (source < 0 || dest < 0)
        std::abort();
    if (size > 0 && ::write(source, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const long result = tolvar::lzexpand::copy_descriptors(source, dest);
    struct stat info;
    ::fstat(dest, &info);
    if (result >= 0 && static_cast<uint64_t>(info.st_size) != static_cast<uint64_t>(result))
        std::abort();
    if (size >= 14 && tolvar::lzexpand::is_compressed_signature(data, size)) {
        const uint32_t promised = static_cast<uint32_t>(data[10]) | (static_cast<uint32_t>(data[11]) << 8) |
                                  (static_cast<uint32_t>(data[12]) << 16) | (static_cast<uint32_t>(data[13]) << 24);
        if (static_cast<uint64_t>(info.st_size) > promised && data[2] == 'D')
            std::abort();
    }
    ::close(source);
    ::close(dest);
    return 0;
}
