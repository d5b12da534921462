// A write over the file-size limit (ulimit -f) fails as a full disk does, through the program's
// real start: the program does not die of SIGXFSZ, the profile keeps its last whole text and no
// temporary copy stays beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "start/start.h"

namespace fs = std::filesystem;

namespace {

// The program: a small write that fits, one that does not, and the file read back. Its exit
// code tells the parent what it saw.
int PASCAL write_over_the_limit(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (!WritePrivateProfileString("state", "small", "fits", "tolvar.ini"))
        return 20;
    std::string big(64 * 1024, 'x');
    if (WritePrivateProfileString("state", "big", big.c_str(), "tolvar.ini"))
        return 21;
    char back[16] = "";
    GetPrivateProfileString("state", "small", "", back, sizeof back, "tolvar.ini");
    return std::string(back) == "fits" ? 10 : 22;
}

TEST(FileSizeLimit, AWriteOverTheLimitFailsAndTheProgramGoesOn)
{
    char pattern[] = "/tmp/tolvar-fsize-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = pattern;
    fs::create_directories(root / "c/windows");
    std::ofstream(root / "host.ini") << "[drives]\nc=" << (root / "c").string() << "\n[paths]\nwindows=c:\\windows\n";
    std::ofstream(root / "empty.script") << "";

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<std::string> words = { "tolvar", "--headless", "--config", (root / "host.ini").string(),
                                           "--script", (root / "empty.script").string() };
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        _exit(tolvar::start::run_program(static_cast<int>(words.size()), argv.data(), write_over_the_limit, nullptr));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 10) << "20: the small write failed, 21: the big one succeeded, 22: the file changed";

    std::ifstream in(root / "c/windows/tolvar.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[state]\r\nsmall=fits\r\n");
    for (const auto& entry : fs::directory_iterator(root / "c/windows"))
        EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << "left behind: " << entry.path();
    fs::remove_all(root);
}

} // namespace
