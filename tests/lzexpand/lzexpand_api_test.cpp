// LZEXPAND on DOS paths, as the program's file copy uses it: the exist test, opening for
// reading and creating, CopyLZFile's results, links to directories, and the full disk.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lzexpand.h>

#include "dos/drive_table.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class LzExpand : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-lzapi-XXXXXX";
        root = ::mkdtemp(pattern);
        tolvar::dos::clear_drives();
        ASSERT_TRUE(tolvar::dos::add_drive('c', root, tolvar::dos::drive_kind::fixed));
        tolvar::dos::start_directories(2);
        ASSERT_EQ(LZStart(), 1);
    }
    void TearDown() override
    {
        LZDone();
        tolvar::dos::clear_drives();
        fs::remove_all(root);
    }

    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name)
    {
        std::ifstream in(root + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The program's sequence: open the source, create the destination, copy, close both.
    LONG copy(const char* source, const char* dest)
    {
        OFSTRUCT from, to;
        HFILE in = LZOpenFile(const_cast<LPSTR>(source), &from, OF_READ);
        HFILE out = LZOpenFile(const_cast<LPSTR>(dest), &to, OF_CREATE);
        LONG result = CopyLZFile(in, out);
        LZClose(in);
        LZClose(out);
        return result;
    }

    std::string root;
};

} // namespace

TEST_F(LzExpand, test_LZOpenFile_exist)
{
    write("here.txt", "here");
    OFSTRUCT of;
    std::memset(&of, 0xCC, sizeof of);
    EXPECT_GE(LZOpenFile(const_cast<LPSTR>("c:\\here.txt"), &of, OF_EXIST), 0);
    EXPECT_GE(LZOpenFile(const_cast<LPSTR>("C:\\HERE.TXT"), &of, OF_EXIST), 0);
    EXPECT_LT(LZOpenFile(const_cast<LPSTR>("c:\\gone.txt"), &of, OF_EXIST), 0);
    EXPECT_LT(LZOpenFile(const_cast<LPSTR>("c:\\nodir\\x.txt"), &of, OF_EXIST), 0);
    EXPECT_EQ(LZOpenFile(nullptr, &of, OF_EXIST), LZERROR_BADINHANDLE);
}

TEST_F(LzExpand, test_CopyLZFile_expands_and_copies)
{
    std::string original;
    for (int i = 0; i < 3000; ++i)
        original += "line " + std::to_string(i % 97) + " of a compressed file\r\n";
    write("readme.txt", original);
    std::string path = root + "/readme.txt";
    char* argv[] = { const_cast<char*>("mscompress"), path.data(), nullptr };
    pid_t pid;
    int status = -1;
    ASSERT_EQ(posix_spawnp(&pid, "mscompress", nullptr, nullptr, argv, environ), 0);
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(status, 0);
    fs::rename(root + "/readme.txt_", root + "/readme.tx_");

    EXPECT_EQ(copy("c:\\readme.tx_", "c:\\expanded.txt"), static_cast<LONG>(original.size()));
    EXPECT_TRUE(read("expanded.txt") == original);
    EXPECT_EQ(copy("c:\\readme.txt", "c:\\plain.txt"), static_cast<LONG>(original.size()));
    EXPECT_TRUE(read("plain.txt") == original);

    // A missing source: the copy fails and no destination is made.
    EXPECT_EQ(copy("c:\\missing.txt", "c:\\made.txt"), LZERROR_BADINHANDLE);
    EXPECT_FALSE(fs::exists(root + "/made.txt"));
    EXPECT_EQ(CopyLZFile(-5, -6), LZERROR_BADINHANDLE);
}

TEST_F(LzExpand, LinkToDirectoryIsCopiedAsTheLink)
{
    fs::create_directory(root + "/target");
    fs::create_directory_symlink("target", root + "/link");
    EXPECT_EQ(copy("c:\\link", "c:\\copied"), 0);
    ASSERT_TRUE(fs::is_symlink(root + "/copied"));
    EXPECT_EQ(fs::read_symlink(root + "/copied"), fs::path("target"));
    EXPECT_FALSE(fs::exists(root + "/copied.lzlink~"));

    // A file that happens to have the name the link is made under first is left alone.
    write("again.lzlink~", "someone's file");
    EXPECT_EQ(copy("c:\\link", "c:\\again"), 0);
    EXPECT_TRUE(fs::is_symlink(root + "/again"));
    EXPECT_EQ(read("again.lzlink~"), "someone's file");
}

TEST_F(LzExpand, SpecialFilesAndFullDisk)
{
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);
    // A FIFO is never opened (which would wait for a writer): it is made again as a FIFO.
    LONG fifo = copy("c:\\fifo", "c:\\fromfifo");
    EXPECT_EQ(fifo, 0);
    struct stat made {};
    EXPECT_EQ(::lstat((root + "/fromfifo").c_str(), &made), 0);
    EXPECT_TRUE(S_ISFIFO(made.st_mode));
    write("big.bin", std::string(200000, 'x'));
    fs::create_symlink("/dev/full", root + "/full");
    OFSTRUCT from, to;
    HFILE in = LZOpenFile(const_cast<LPSTR>("c:\\big.bin"), &from, OF_READ);
    HFILE out = LZOpenFile(const_cast<LPSTR>("c:\\full"), &to, OF_READWRITE);
    if (out < 0)
        GTEST_SKIP() << "the DOS services do not open a device through a link";
    EXPECT_EQ(CopyLZFile(in, out), LZERROR_WRITE);
    LZClose(in);
    LZClose(out);
}
