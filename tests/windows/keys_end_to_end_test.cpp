// End to end: the real binary, headless, driven by keys alone: the first key in the drive
// window selects c:, Enter opens it, type-ahead finds docs and Enter opens it, End twice
// reaches the last file (the first key only selects the first icon) and Enter starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "host/process.h"

namespace fs = std::filesystem;

TEST(EndToEnd, KeysAloneOpenFoldersAndStartADocument)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-keys-e2e-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    auto write = [](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    write(tree / "c/windows/win.ini", "[extensions]\ntxt=notepad.exe ^.txt\n");
    write(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    for (const char* name : { "a.txt", "b.txt", "zlast.txt" })
        write(tree / "c/docs" / name, "x");
    write(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n"
                             "[programs]\nnotepad.exe=/bin/true\n");
    write(tree / "run.script", "wait 100\n"
                               "key right\nkey enter\nwait 100\n"          // c:
                               "type do\nkey enter\nwait 100\n"            // c:\docs
                               "key end\nkey end\nkey enter\nwait 100\n"   // zlast.txt
                               "quit\n");
    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
    std::ifstream in(tree / "trace");
    std::stringstream s;
    s << in.rdbuf();
    std::string trace = s.str();
    size_t root = trace.find("window\tDirectory\tc:\t");
    size_t docs = trace.find("window\tDirectory\tc:\\\\docs\t");
    size_t exec = trace.find("exec\tc:\\\\docs\\\\zlast.txt\t");
    EXPECT_NE(root, std::string::npos) << trace;
    EXPECT_NE(docs, std::string::npos) << trace;
    EXPECT_NE(exec, std::string::npos) << trace;
    EXPECT_LT(root, docs);
    EXPECT_LT(docs, exec);
    fs::remove_all(tree);
}
