#include "shell/program_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace tolvar::shell {
namespace {

// Offsets in the MZ header.
constexpr off_t relocation_table_offset = 0x18;   // e_lfarlc: 0x40 or more when a new header follows
constexpr off_t new_header_offset = 0x3c;         // e_lfanew
constexpr unsigned first_new_header_relocation = 0x40;
// In a PE header: the machine follows the four signature bytes.
constexpr uint16_t machine_x86_64 = 0x8664;

class open_file {
public:
    explicit open_file(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~open_file()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;

    // Reads exactly `size` bytes at `offset`; false when the file holds fewer.
    bool read_at(off_t offset, void* buffer, size_t size) const
    {
        if (fd_ < 0 || offset < 0)
            return false;
        auto* bytes = static_cast<unsigned char*>(buffer);
        size_t done = 0;
        while (done < size) {
            ssize_t got = pread(fd_, bytes + done, size - done, offset + static_cast<off_t>(done));
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }
    bool is_open() const { return fd_ >= 0; }

private:
    int fd_;
};

uint16_t word_at(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t dword_at(const unsigned char* bytes)
{
    return static_cast<uint32_t>(word_at(bytes)) | static_cast<uint32_t>(word_at(bytes + 2)) << 16;
}

// An MZ executable: DOS, unless its relocation table makes room for a new header and that
// header is a Windows one.
program_kind kind_of_mz(const open_file& file)
{
    unsigned char field[4];
    if (!file.read_at(relocation_table_offset, field, 2) ||
        word_at(field) < first_new_header_relocation || !file.read_at(new_header_offset, field, 4))
        return program_kind::dos;
    off_t at = static_cast<off_t>(dword_at(field));
    unsigned char header[6];
    if (at == 0 || !file.read_at(at, header, 2))
        return program_kind::dos;
    if (header[0] == 'N' && header[1] == 'E')
        return program_kind::windows_16;
    if (header[0] == 'P' && header[1] == 'E' && file.read_at(at, header, sizeof header) &&
        header[2] == 0 && header[3] == 0)
        return word_at(header + 4) == machine_x86_64 ? program_kind::windows_64
                                                      : program_kind::windows_32;
    // LE and LX are the DOS extenders' formats; anything else is no header we know.
    return program_kind::dos;
}

} // namespace

program_kind kind_of_program(const std::string& host_path, const std::string& dos_extension)
{
    open_file file(host_path);
    struct stat info;
    if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return program_kind::none;
    unsigned char head[4] = {};
    bool has_head = file.read_at(0, head, sizeof head);
    bool elf = has_head && std::memcmp(head, "\x7f" "ELF", 4) == 0;
    bool dos_name = dos_extension == ".exe" || dos_extension == ".com";
    if (dos_extension == ".bat")
        return program_kind::dos;
    if (dos_name) {
        if (elf)
            return program_kind::host_elf;
        // DOS tells executables by their signature, in either byte order; anything else it
        // loads as a .COM image.
        if (file.read_at(0, head, 2) && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M')))
            return kind_of_mz(file);
        return file.is_open() ? program_kind::dos : program_kind::none;
    }
    if (elf)
        return program_kind::host_elf;
    bool script = file.read_at(0, head, 2) && head[0] == '#' && head[1] == '!';
    return script ? program_kind::host_script : program_kind::none;
}

bool is_windows_program(program_kind kind)
{
    return kind == program_kind::windows_16 || kind == program_kind::windows_32 ||
           kind == program_kind::windows_64;
}

} // namespace tolvar::shell
