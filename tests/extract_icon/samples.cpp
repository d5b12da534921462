// Helpers of the icon extraction tests (see samples.h).
#include "samples.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace samples {

namespace fs = std::filesystem;

namespace {

struct scratch_root {
    fs::path path;
    scratch_root()
    {
        char pattern[] = "/tmp/tolvar-icons-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~scratch_root()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

std::string scratch_dir(const std::string& name)
{
    static scratch_root root;
    fs::path dir = root.path / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

int run(const std::vector<std::string>& argv, std::string* output, const std::string& directory)
{
    const std::string out_path = fs::temp_directory_path() / ("tolvar-run-" + std::to_string(::getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        std::ifstream in(out_path);
        std::stringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    fs::remove(out_path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string make_pe(const std::string& dir, const std::string& name, bool pe64,
                    const std::vector<std::vector<tolvar::fixtures::picture>>& groups,
                    const std::vector<std::string>& names)
{
    std::ofstream script(dir + "/" + name + ".rc");
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::string ico = name + "_" + std::to_string(g) + ".ico";
        tolvar::fixtures::write_file(dir + "/" + ico, tolvar::fixtures::ico_file(groups[g]));
        script << (g < names.size() && !names[g].empty() ? names[g] : std::to_string(g + 1)) << " ICON \"" << ico << "\"\n";
    }
    script.close();
    std::ofstream linker(dir + "/pe.x");
    linker << "SECTIONS\n{\n  .rsrc __image_base__ + __section_alignment__ : { *(.rsrc) *(.rsrc$*) }\n"
              "  /DISCARD/ : { *(*) }\n}\n";
    linker.close();
    const std::string object = dir + "/" + name + ".o", library = dir + "/" + name + ".dll";
    if (run({ "x86_64-w64-mingw32-windres", "--preprocessor=cpp", pe64 ? "--target=pe-x86-64" : "--target=pe-i386",
              "-I", dir, "-i", dir + "/" + name + ".rc", "-o", object, "-O", "coff" }) != 0)
        return {};
    if (run({ "x86_64-w64-mingw32-ld", "-m", pe64 ? "i386pep" : "i386pe", "--dll", "-e", "0", "-T", dir + "/pe.x",
              "-o", library, object }) != 0)
        return {};
    return library;
}

std::vector<std::string> wrestool_groups(const std::string& path, int& count)
{
    std::string listing;
    std::vector<std::string> groups;
    count = -1;
    if (run({ "wrestool", "-l", path }, &listing) != 0)
        return groups;
    count = 0;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("--type=14 ") != 0)
            continue;
        ++count;
        size_t at = line.find("--name=");
        size_t end = line.find(' ', at);
        if (line[at + 7] == '\'')
            end = line.find('\'', at + 8) + 1;
        groups.push_back(line.substr(at + 7, end - at - 7));
    }
    return groups;
}

} // namespace samples
