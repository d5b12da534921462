// The programs' tests' tree: drives c: (with the Windows directory) and d: over a temporary
// directory, the state and data directories inside it, and DOS programs written byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>
#include <shellapi.h>

#include "dos/drive_table.h"
#include "host/process.h"
#include "kernel/kernel.h"
#include "shell/launch.h"
#include "shell/programs.h"
#include "testing/text_files.h"

namespace programs_test {

namespace fs = std::filesystem;

// 8086 code of a .COM that creates D:\OUT.TXT and writes its command tail into it.
inline std::string write_tail_program()
{
    return std::string("\xb4\x3c"            // mov ah, 3Ch      create
                       "\x31\xc9"            // xor cx, cx
                       "\xba\x23\x01"        // mov dx, name
                       "\xcd\x21"            // int 21h
                       "\x72\x13"            // jc done
                       "\x89\xc3"            // mov bx, ax
                       "\xb4\x40"            // mov ah, 40h      write
                       "\x30\xed"            // xor ch, ch
                       "\x8a\x0e\x80\x00"    // mov cl, [80h]    the tail's length
                       "\xba\x81\x00"        // mov dx, 81h      the tail
                       "\xcd\x21"            // int 21h
                       "\xb4\x3e"            // mov ah, 3Eh      close
                       "\xcd\x21"            // int 21h
                       "\xb8\x00\x4c"        // done: mov ax, 4C00h
                       "\xcd\x21"            // int 21h
                       "D:\\OUT.TXT", 35 + 10) + std::string(1, '\0');
}

// An MZ header with the given relocation-table offset and new-header offset, then `header`
// at that offset.
inline std::string mz_program(unsigned relocations, unsigned new_header, const std::string& header)
{
    std::string bytes(std::max<size_t>(0x40, new_header), '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x18] = static_cast<char>(relocations & 0xff);
    bytes[0x19] = static_cast<char>(relocations >> 8);
    for (int i = 0; i < 4; ++i)
        bytes[0x3c + i] = static_cast<char>((new_header >> (8 * i)) & 0xff);
    return bytes + header;
}

inline std::string pe_header(unsigned machine)
{
    return std::string("PE\0\0", 4) + static_cast<char>(machine & 0xff) + static_cast<char>(machine >> 8) +
           std::string(18, '\0');
}

class ProgramTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-programs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tree = pattern;
        c = tree / "c";
        d = tree / "d";
        fs::create_directories(c / "windows/system");
        fs::create_directories(d);
        tolvar::testing::write_text(c / "windows/win.ini", "[windows]\n");
        tolvar::dos::clear_drives();
        tolvar::dos::add_drive('c', c.string(), tolvar::dos::drive_kind::fixed);
        tolvar::dos::add_drive('d', d.string(), tolvar::dos::drive_kind::fixed);
        tolvar::dos::start_directories(2);
        tolvar::kernel::set_windows_directory("c:\\windows", (c / "windows").string());
        tolvar::shell::set_program_table({});
        setenv("XDG_STATE_HOME", (tree / "state").c_str(), 1);
        setenv("XDG_DATA_HOME", (tree / "data").c_str(), 1);
        // DOSBox needs no display or sound card with SDL's dummy drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    }

    void TearDown() override
    {
        setenv("PATH", saved_path.c_str(), 1);
        tolvar::shell::set_program_table({});
        tolvar::dos::clear_drives();
        std::error_code ignored;
        fs::remove_all(tree, ignored);
    }

    // Waits for every started program to end (DOSBox ends when its program does).
    static void wait_for_started_programs()
    {
        for (int i = 0; i < 12000 && tolvar::host::unreaped_children() > 0; ++i) {
            tolvar::host::reap_children();
            usleep(10000);
        }
    }

    static bool installed(const char* program)
    {
        return !tolvar::host::find_program(program).empty();
    }

    static UINT shell_execute(LPCSTR file, LPCSTR parameters, LPCSTR directory)
    {
        return static_cast<UINT>(ShellExecute(0, nullptr, file, parameters, directory, SW_SHOW));
    }

    fs::path tree, c, d;
    std::string saved_path;
};

} // namespace programs_test
