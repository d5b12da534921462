// Test support: whole text files read and written, for tests that set up host trees and read
// back what the program wrote (profiles, traces, scripts).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tolvar::testing {

// The file's contents, or "" when it cannot be read.
inline std::string read_text(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the file whole, making the directories above it.
inline void write_text(const std::filesystem::path& p, const std::string& text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

} // namespace tolvar::testing
