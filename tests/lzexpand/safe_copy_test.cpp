// The LZ copy never destroys what it replaces: it writes a temporary file beside the
// destination and renames it into place only when the copy is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include <windows.h>
#include <lzexpand.h>
#include <dos_runtime.h>

#include "dos/drive_table.h"

namespace fs = std::filesystem;

namespace {

class SafeCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-safecopy-XXXXXX";
        root = ::mkdtemp(pattern);
        tolvar::dos::clear_drives();
        ASSERT_TRUE(tolvar::dos::add_drive('c', root, tolvar::dos::drive_kind::fixed));
        tolvar::dos::start_directories(2);
    }
    void TearDown() override
    {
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
    LONG copy(const char* source, const char* dest)
    {
        OFSTRUCT from, to;
        HFILE in = LZOpenFile(const_cast<LPSTR>(source), &from, OF_READ);
        HFILE out = LZOpenFile(const_cast<LPSTR>(dest), &to, OF_CREATE);
        if (out < 0) {
            LZClose(in);
            return out;
        }
        LONG result = CopyLZFile(in, out);
        LZClose(in);
        LZClose(out);
        return result;
    }
    // Names in the root that are not the test's own.
    int leftovers()
    {
        int n = 0;
        for (auto& e : fs::directory_iterator(root))
            if (e.path().filename().string().rfind(".tolvar-copy-", 0) == 0)
                ++n;
        return n;
    }
    std::string root;
};

TEST_F(SafeCopy, ExistingDestinationSurvivesAFailedCopy)
{
    write("big.bin", std::string(300000, 'n'));
    write("old.bin", "the old contents");
    // A file-size limit makes every write beyond it fail as a full disk does.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 100000;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    LONG result = copy("c:\\big.bin", "c:\\old.bin");
    LONG fresh = copy("c:\\big.bin", "c:\\new.bin");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, LZERROR_WRITE);
    EXPECT_EQ(fresh, LZERROR_WRITE);
    EXPECT_EQ(read("old.bin"), "the old contents");
    EXPECT_FALSE(fs::exists(root + "/new.bin"));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(SafeCopy, ReplacesInOneRenameAndRefusesTheSourceItself)
{
    write("a.txt", "new");
    write("b.txt", "old");
    EXPECT_EQ(copy("c:\\a.txt", "c:\\b.txt"), 3);
    EXPECT_EQ(read("b.txt"), "new");
    // The destination a link names is replaced as one item; the file behind it stays.
    write("kept.txt", "behind the link");
    fs::create_symlink("kept.txt", root + "/link.txt");
    EXPECT_EQ(copy("c:\\a.txt", "c:\\link.txt"), 3);
    EXPECT_FALSE(fs::is_symlink(root + "/link.txt"));
    EXPECT_EQ(read("kept.txt"), "behind the link");
    // The source's own host file, under another of its names, is refused and left whole.
    fs::create_hard_link(root + "/a.txt", root + "/hard.txt");
    EXPECT_EQ(copy("c:\\a.txt", "c:\\hard.txt"), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(copy("c:\\a.txt", "c:\\.\\A.TXT"), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(read("a.txt"), "new");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(SafeCopy, ReadOnlyDestinationIsRefusedAndTemporariesAreNeverListed)
{
    write("a.txt", "new");
    write("ro.txt", "read-only");
    ASSERT_EQ(_dos_setfileattr("c:\\ro.txt", FA_RDONLY), 0u);
    EXPECT_EQ(copy("c:\\a.txt", "c:\\ro.txt"), LZERROR_BADINHANDLE);
    EXPECT_EQ(read("ro.txt"), "read-only");

    // While a copy is open, its temporary file (unnamed where the file system allows it) is
    // not in any listing, and the destination does not exist yet.
    OFSTRUCT to;
    HFILE out = LZOpenFile(const_cast<LPSTR>("c:\\open.txt"), &to, OF_CREATE);
    ASSERT_GE(out, 0);
    EXPECT_LE(leftovers(), 1);
    EXPECT_FALSE(fs::exists(root + "/open.txt"));
    struct ffblk found;
    int names = 0;
    for (int r = findfirst("c:\\*.*", &found, 0x17); r == 0; r = findnext(&found)) {
        EXPECT_NE(std::string(found.ff_name).rfind(".tolvar", 0), 0u) << found.ff_name;
        ++names;
    }
    EXPECT_EQ(names, 2);
    LZClose(out);
    EXPECT_EQ(leftovers(), 0);
    EXPECT_FALSE(fs::exists(root + "/open.txt"));
}

} // namespace

// A directory the services made is held open while it is filled; when another program puts
// another directory at its path, copies go where the path leads and listings show what is there.
TEST_F(SafeCopy, ADirectoryReplacedBehindTheCopyIsFollowedByItsPath)
{
    write("source.txt", "new bytes");
    ASSERT_EQ(dos_mkdir("c:\\made"), 0);
    ASSERT_EQ(copy("c:\\source.txt", "c:\\made\\a.txt"), 9);
    ASSERT_TRUE(fs::exists(root + "/made/a.txt"));

    fs::rename(root + "/made", root + "/old");
    fs::create_directory(root + "/made");
    write("made/b.txt", "other");
    EXPECT_EQ(copy("c:\\source.txt", "c:\\made\\c.txt"), 9);
    EXPECT_EQ(read("made/c.txt"), "new bytes");
    EXPECT_FALSE(fs::exists(root + "/old/c.txt"));

    std::vector<std::string> names;
    struct ffblk block;
    for (int done = findfirst("c:\\made\\*.*", &block, 0); done == 0; done = findnext(&block))
        names.push_back(block.ff_name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "b.txt", "c.txt" }));
}

// Nothing the services made stays open once the program waits for input: a stick can be
// ejected after a copy onto it.
TEST_F(SafeCopy, NoDirectoryMadeStaysOpenWhileTheProgramWaits)
{
    auto open_on = [](const std::string& dir) {
        int count = 0;
        for (auto& e : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (fs::read_symlink(e.path(), error).string() == dir)
                ++count;
        }
        return count;
    };
    write("source.txt", "new bytes");
    ASSERT_EQ(dos_mkdir("c:\\stick"), 0);
    ASSERT_EQ(copy("c:\\source.txt", "c:\\stick\\a.txt"), 9);
    EXPECT_EQ(open_on(root + "/stick"), 1);   // held while it is being filled
    // The program waits for its next message: a timer's, a millisecond away.
    UINT timer = SetTimer(0, 0, 1, nullptr);
    MSG message;
    GetMessage(&message, 0, 0, 0);
    KillTimer(0, timer);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(open_on(root + "/stick"), 0);
    ASSERT_EQ(copy("c:\\source.txt", "c:\\stick\\b.txt"), 9);
    EXPECT_EQ(read("stick/b.txt"), "new bytes");
    EXPECT_EQ(open_on(root + "/stick"), 0);
}
