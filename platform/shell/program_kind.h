// What kind of program a file is, told by its first bytes and its headers rather than by its
// name: a Windows program (NE or PE behind an MZ header), a DOS program (a plain MZ, the DOS
// extenders' LE and LX, a .COM image, a .BAT), or a program of the host (ELF, "#!" script).
#pragma once

#include <string>

namespace tolvar::shell {

enum class program_kind {
    none,            // not a program of any kind we start
    dos,             // MZ without a Windows header, LE, LX, a .COM image, a batch file
    windows_16,      // NE
    windows_32,      // PE for i386 (and any other 32-bit machine)
    windows_64,      // PE32+ for x86-64
    host_elf,        // an ELF executable
    host_script,     // "#!" in its first two bytes
};

// The kind of the regular file at `host_path`, whose DOS extension (".exe", ".com", ".bat",
// with its dot, in lower case; "" for others) says what DOS would make of it. A .exe or .com
// that is not an MZ executable is a .COM image to DOS, unless it is an ELF file; a file with
// another extension is only ever a host program or nothing. The new header is read where the
// MZ header's e_lfanew points, wherever that is in the file.
program_kind kind_of_program(const std::string& host_path, const std::string& dos_extension);

// True for the Windows kinds.
bool is_windows_program(program_kind kind);

} // namespace tolvar::shell
