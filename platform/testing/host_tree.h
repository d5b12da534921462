// A temporary host tree for one test: its own drive c: (with the Windows directory, win.ini
// and system.ini), its own host configuration and state directory, put in force for the
// kernel and the DOS services. Removed again when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace tolvar::testing {

class host_tree {
public:
    // `extra_config` is added to host.ini (for example more [drives] lines are not possible,
    // but [programs] entries are).
    explicit host_tree(const std::string& extra_config = "");
    ~host_tree();
    host_tree(const host_tree&) = delete;
    host_tree& operator=(const host_tree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path drive_c() const { return root_ / "drive_c"; }
    std::filesystem::path windows() const { return root_ / "drive_c" / "windows"; }
    // Replaces a file of the Windows directory (win.ini, system.ini, tolvar.ini, ...).
    void write_windows_file(const std::string& name, const std::string& text) const;
    // False (with the reason in error()) when the configuration could not be put in force.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path root_;
    std::string error_;
};

} // namespace tolvar::testing
