// Profile writes killed with SIGKILL at random points: a child process writes tolvar.ini in a
// loop through WritePrivateProfileString and is killed mid-way, round after round. The file is
// whole after every kill (every key there, each with a value that some complete write gave it),
// and a listing of the Windows directory through the DOS services shows nothing but its files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <windows.h>

#include <dos_runtime.h>

#include "kernel/profile_file.h"
#include "testing/host_tree.h"

namespace fs = std::filesystem;

namespace {

constexpr int key_count = 8;

std::string key_of(long n) { return "k" + std::to_string(n % key_count); }

// The value the nth write gives: its number and a filler that follows from it, so that a value
// made of two writes, or cut short, is told from a whole one.
std::string value_of(long n)
{
    return std::to_string(n) + ":" + std::string(100 + n % 300, static_cast<char>('a' + n % 26));
}

// The write a value came from, or -1 when it is no whole value of any write.
long write_of(const std::string& value)
{
    size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 9)
        return -1;
    long n = 0;
    for (size_t i = 0; i < colon; ++i) {
        if (value[i] < '0' || value[i] > '9')
            return -1;
        n = n * 10 + (value[i] - '0');
    }
    return value == value_of(n) ? n : -1;
}

[[noreturn]] void write_forever(int progress)
{
    for (long n = 0;; ++n) {
        if (!WritePrivateProfileString("state", key_of(n).c_str(), value_of(n).c_str(), "tolvar.ini"))
            _exit(3);
        if (write(progress, "x", 1) != 1)
            _exit(4);
    }
}

TEST(KillDuringWrites, TheProfileIsWholeAfterEveryKill)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    long confirmed_before = 0;   // writes confirmed in the rounds so far
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_ends[0]);
            write_forever(pipe_ends[1]);
        }
        close(pipe_ends[1]);
        // Every key written at least once, then a random number of writes more and a random
        // moment inside the next one.
        long wanted = key_count + std::uniform_int_distribution<long>(0, 24)(random);
        long confirmed = 0;
        char byte;
        while (confirmed < wanted && read(pipe_ends[0], &byte, 1) == 1)
            ++confirmed;
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        while (read(pipe_ends[0], &byte, 1) == 1)
            ++confirmed;
        close(pipe_ends[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself: status " << status;
        ASSERT_GE(confirmed, wanted);

        // Another process changed the file: the profile service looks at it again.
        tolvar::kernel::profile::note_file_change();
        // Each key holds the value of its last confirmed write, or of the write the kill cut
        // into (number `confirmed`) when that one was complete: none is lost, none is torn.
        for (int k = 0; k < key_count; ++k) {
            char value[512] = "";
            std::string key = "k" + std::to_string(k);
            GetPrivateProfileString("state", key.c_str(), "(missing)", value, sizeof value, "tolvar.ini");
            long n = write_of(value);
            ASSERT_GE(n, 0) << key << " = " << value;
            long last = (confirmed - 1) - ((confirmed - 1 - k) % key_count);
            EXPECT_TRUE(n == last || (n == confirmed && n % key_count == k))
                << key << " = write " << n << "; its last confirmed write is " << last << " of " << confirmed;
        }
        std::ifstream in(tree.windows() / "tolvar.ini", std::ios::binary);
        std::string line;
        int lines = 0;
        while (std::getline(in, line)) {
            ++lines;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (lines == 1)
                EXPECT_EQ(line, "[state]");
            else
                EXPECT_GE(write_of(line.substr(line.find('=') + 1)), 0) << "line " << lines << ": " << line;
        }
        EXPECT_EQ(lines, 1 + key_count);
        confirmed_before += confirmed;
    }
    EXPECT_GT(confirmed_before, 24 * key_count);

    // What the DOS services list in the Windows directory: its own files and nothing else.
    std::set<std::string> expected = { ".", "..", "WIN.INI", "SYSTEM.INI", "TOLVAR.INI" };
    std::set<std::string> listed, extra;
    ffblk block;
    for (int done = findfirst("c:\\windows\\*.*", &block, 0x37); done == 0; done = findnext(&block)) {
        std::string name = block.ff_name;
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        listed.insert(name);
        if (!expected.count(name))
            extra.insert(name);
    }
    for (const char* name : { "WIN.INI", "SYSTEM.INI", "TOLVAR.INI" })
        EXPECT_TRUE(listed.count(name)) << name << " is not listed";
    EXPECT_TRUE(extra.empty()) << "listed besides the directory's files: " << *extra.begin();
}

} // namespace
