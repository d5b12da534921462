// What a copy carries from its source: modes, DOS attributes, a link's host name, the date when
// it replaces a file, holes, FIFOs and other special files, names that differ only in case.
#include "tests/fileops/fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace fileops_test;

namespace {

class CarryTest : public FileOpsTest {
protected:
    struct stat status(const std::string& path)
    {
        struct stat st {};
        ::lstat((tree.drive_c() / path).c_str(), &st);
        return st;
    }
    unsigned attributes(const std::string& dos)
    {
        unsigned a = 0xFFFF;
        _dos_getfileattr(dos.c_str(), &a);
        return a;
    }
};

} // namespace

TEST_F(CarryTest, ATreeCopyCarriesWhatEachFileHas)
{
    put("src/build.sh", "#!/bin/sh\n");
    ::chmod((tree.drive_c() / "src/build.sh").c_str(), 0755);
    put("src/frozen.txt", "read only");
    ::chmod((tree.drive_c() / "src/frozen.txt").c_str(), 0444);
    put("src/secret.txt", "hidden");
    ASSERT_EQ(_dos_setfileattr("c:\\src\\secret.txt", FA_HIDDEN | FA_ARCH), 0u);
    put("src/notes/readme.txt", "notes");
    fs::create_symlink("notes/readme.txt", tree.drive_c() / "src/Link to notes");
    // A sparse file: 64 MiB with one block of data in the middle.
    {
        int fd = ::open((tree.drive_c() / "src/sparse.img").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "data", 4, 32 << 20), 4);
        ASSERT_EQ(::ftruncate(fd, 64 << 20), 0);
        ::close(fd);
    }
    ASSERT_EQ(::mkfifo((tree.drive_c() / "src/pipe").c_str(), 0600), 0);
    put("src/inc/ipt_TTL.h", "upper");
    put("src/inc/ipt_ttl.h", "lower");
    bool holes = status("src/sparse.img").st_blocks * 512 < (64 << 20);

    EXPECT_EQ(DirCopy("c:\\src", "c:\\dst"), 0) << (box_count() ? last_box().text : "");
    struct {
        const char* what;
        bool carried;
    } rows[] = {
        { "execute bits", (status("dst/build.sh").st_mode & 07777) == 0755 },
        { "read-only", (status("dst/frozen.txt").st_mode & 07777) == 0444 && (attributes("c:\\dst\\frozen.txt") & FA_RDONLY) },
        { "hidden", (attributes("c:\\dst\\secret.txt") & (FA_HIDDEN | FA_ARCH)) == (FA_HIDDEN | FA_ARCH) },
        { "a link's host name", fs::is_symlink(tree.drive_c() / "dst/Link to notes") },
        { "holes", !holes || status("dst/sparse.img").st_blocks * 512 < (1 << 20) },
        { "the sparse file's size", status("dst/sparse.img").st_size == (64 << 20) },
        { "a FIFO as a FIFO", S_ISFIFO(status("dst/pipe").st_mode) },
        { "the upper-case twin", text("dst/inc/ipt_TTL.h") == "upper" },
        { "the lower-case twin", text("dst/inc/ipt_ttl.h") == "lower" },
    };
    for (const auto& r : rows)
        EXPECT_TRUE(r.carried) << r.what;
}

TEST_F(CarryTest, AReplacingCopyKeepsTheSourcesDate)
{
    put("a/report.txt", "new");
    put("b/report.txt", "old");
    fs::last_write_time(tree.drive_c() / "a/report.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    auto when = fs::last_write_time(tree.drive_c() / "a/report.txt");
    char dest[128] = "c:\\b\\report.txt";
    ReplaceFile = 2;
    EXPECT_EQ(FileCopy("c:\\a\\report.txt", dest), 0);
    EXPECT_EQ(text("b/report.txt"), "new");
    EXPECT_EQ(fs::last_write_time(tree.drive_c() / "b/report.txt"), when);
}

TEST_F(CarryTest, TheAliasedTwinAloneIsCopiedAndMoved)
{
    put("src/inc/ipt_TTL.h", "upper");
    put("src/inc/ipt_ttl.h", "lower");
    dir("dst");
    std::string alias;
    struct ffblk f;
    for (int d = findfirst("c:\\src\\inc\\*.*", &f, 0x37); d == 0; d = findnext(&f))
        if (strchr(f.ff_name, '~'))
            alias = f.ff_name;
    ASSERT_FALSE(alias.empty());
    auto holding = [&](const std::string& folder, const std::string& contents) {
        int n = 0;
        for (auto& e : fs::directory_iterator(tree.drive_c() / folder))
            n += text(folder + "/" + e.path().filename().string()) == contents;
        return n;
    };
    char dest[128];
    snprintf(dest, sizeof dest, "c:\\dst\\%s", alias.c_str());
    EXPECT_EQ(FileCopy(("c:\\src\\inc\\" + alias).c_str(), dest), 0);
    EXPECT_EQ(holding("dst", "upper"), 1);
    EXPECT_EQ(text("src/inc/ipt_TTL.h"), "upper");
    fs::remove_all(tree.drive_c() / "dst");
    dir("dst");
    EXPECT_EQ(MoveItem(("c:\\src\\inc\\" + alias).c_str(), dest, FALSE), MOVE_DONE);
    EXPECT_EQ(holding("dst", "upper"), 1);
    EXPECT_FALSE(exists("src/inc/ipt_TTL.h"));
    EXPECT_EQ(text("src/inc/ipt_ttl.h"), "lower");
}
