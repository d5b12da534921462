// Small helpers shared by the shell tests: a temporary directory, files in it, and reading
// what the recorder program wrote.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace shell_test {

class temp_dir {
public:
    temp_dir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-shell-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~temp_dir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_file(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The runs the recorder wrote: for each, the working directory and then the arguments.
inline std::vector<std::vector<std::string>> recorded_runs(const std::string& record)
{
    std::vector<std::vector<std::string>> runs;
    std::istringstream in(read_file(record));
    std::vector<std::string> run;
    for (std::string line; std::getline(in, line);) {
        if (line == "--end") {
            runs.push_back(run);
            run.clear();
        } else {
            run.push_back(line);
        }
    }
    return runs;
}

// Waits (up to five seconds) until the recorder has written `count` runs.
inline std::vector<std::vector<std::string>> wait_for_runs(const std::string& record, size_t count)
{
    for (int i = 0; i < 500; ++i) {
        auto runs = recorded_runs(record);
        if (runs.size() >= count)
            return runs;
        usleep(10000);
    }
    return recorded_runs(record);
}

} // namespace shell_test
