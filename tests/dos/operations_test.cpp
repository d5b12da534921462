// The calls that change the file system: mkdir, rmdir, remove, rename and the KERNEL file
// handles, with the DOS error classes, read-only as DOS enforces it, links never followed,
// and the report each change makes; and the per-drive current directories.
#include "dos_fixture.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>

#include <sys/resource.h>

#include <lzexpand.h>

#include "dos/file_handles.h"
#include "dos/short_names.h"

using namespace dos_test;

namespace {

std::string content_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One call of a table: what it does, then the result, errno, _doserrno and reports it gives.
struct step {
    const char* what;
    std::function<int()> call;
    int err;
    int dos;
    std::vector<change> reports;
};

void run_steps(const std::vector<step>& steps)
{
    for (const step& s : steps) {
        errno = 0;
        _doserrno = 0;
        reported.clear();
        int result = s.call();
        EXPECT_EQ(result, s.err ? -1 : 0) << s.what;
        if (s.err) {
            EXPECT_EQ(errno, s.err) << s.what;
            EXPECT_EQ(_doserrno, s.dos) << s.what;
        }
        EXPECT_EQ(reported, s.reports) << s.what;
    }
}

} // namespace

class Operations : public DosTest {
protected:
    void SetUp() override
    {
        DosTest::SetUp();
        make_file("file.txt", "file");
        make_file("ro.txt", "keep");
        chmod(host("ro.txt").c_str(), 0444);
        make_dir("full/inner");
        make_file("full/inner/x.txt");
        make_dir("empty");
        make_dir("UPPER");
        reported.clear();
    }
};

TEST_F(Operations, MkdirMakesNamesAsDosMakesThem)
{
    run_steps({
        { "new", [] { return mkdir("c:\\NewDir"); }, 0, 0, { { 0x3900, "c:\\newdir" } } },
        { "long", [] { return mkdir("c:\\averylongname.extension"); }, 0, 0, { { 0x3900, "c:\\averylon.ext" } } },
        { "trailing \\", [] { return mkdir("c:\\newdir\\Deeper\\"); }, 0, 0, { { 0x3900, "c:\\newdir\\deeper" } } },
        { "relative", [] { return mkdir("newdir\\rel"); }, 0, 0, { { 0x3900, "c:\\newdir\\rel" } } },
        { "exists", [] { return mkdir("c:\\newdir"); }, EACCES, 5, {} },
        { "exists in another case", [] { return mkdir("c:\\NEWDIR"); }, EACCES, 5, {} },
        { "host name in capitals", [] { return mkdir("c:\\upper"); }, EACCES, 5, {} },
        { "a file", [] { return mkdir("c:\\file.txt"); }, EACCES, 5, {} },
        { "the root", [] { return mkdir("c:\\"); }, EACCES, 5, {} },
        { "wildcard", [] { return mkdir("c:\\bad*name"); }, EACCES, 5, {} },
        { "bad character", [] { return mkdir("c:\\a<b"); }, EACCES, 5, {} },
        { "device name", [] { return mkdir("c:\\con"); }, EACCES, 5, {} },
        { "two dots", [] { return mkdir("c:\\two.dots.x"); }, EACCES, 5, {} },
        { "no such path", [] { return mkdir("c:\\missing\\x"); }, ENOENT, 3, {} },
        { "empty name", [] { return mkdir(""); }, ENOENT, 2, {} },
        { "unmapped drive", [] { return mkdir("q:\\x"); }, ENOENT, 15, {} },
    });
    for (const char* made : { "newdir", "averylon.ext", "newdir/deeper", "newdir/rel" })
        EXPECT_TRUE(fs::is_directory(host(made))) << made;
}

TEST_F(Operations, RmdirAndRemoveRefuseWhatDosRefusesAndNeverFollowLinks)
{
    ASSERT_EQ(symlink("full", host("dirlink").c_str()), 0);
    ASSERT_EQ(symlink("full", host("dirlink2").c_str()), 0);
    ASSERT_EQ(symlink("file.txt", host("filelink").c_str()), 0);
    ASSERT_EQ(chdir("c:\\empty"), 0);
    ASSERT_EQ(chdir("d:\\"), 0);
    run_steps({
        { "rmdir not empty", [] { return rmdir("c:\\full"); }, EACCES, 5, {} },
        { "rmdir missing", [] { return rmdir("c:\\missing"); }, ENOENT, 3, {} },
        { "rmdir a file", [] { return rmdir("c:\\file.txt"); }, ENOENT, 3, {} },
        { "rmdir the root", [] { return rmdir("c:\\"); }, EACCES, 5, {} },
        { "rmdir the current directory", [] { return rmdir("c:\\empty"); }, EACCES, 16, {} },
        { "chdir away", [] { return chdir("c:\\"); }, 0, 0, {} },
        { "rmdir empty", [] { return rmdir("c:\\EMPTY"); }, 0, 0, { { 0x3A00, "c:\\empty" } } },
        { "rmdir a link", [] { return rmdir("c:\\dirlink"); }, 0, 0, { { 0x3A00, "c:\\dirlink" } } },
        { "remove missing", [] { return remove("c:\\missing.txt"); }, ENOENT, 2, {} },
        { "remove without path", [] { return remove("c:\\nodir\\x.txt"); }, ENOENT, 3, {} },
        { "remove read-only", [] { return remove("c:\\ro.txt"); }, EACCES, 5, {} },
        { "remove a directory", [] { return remove("c:\\full"); }, EACCES, 5, {} },
        { "remove a file link", [] { return remove("c:\\filelink"); }, 0, 0, { { 0x4100, "c:\\filelink" } } },
        { "remove a directory link", [] { return remove("c:\\dirlink2"); }, 0, 0, { { 0x4100, "c:\\dirlink2" } } },
        { "remove", [] { return remove("c:\\File.Txt"); }, 0, 0, { { 0x4100, "c:\\file.txt" } } },
    });
    EXPECT_TRUE(exists("ro.txt"));
    EXPECT_FALSE(exists("file.txt"));
    EXPECT_FALSE(exists("empty"));
    EXPECT_FALSE(exists("dirlink"));
    EXPECT_TRUE(exists("full/inner/x.txt")) << "nothing behind a link is touched";
}

TEST_F(Operations, RenameStaysOnOneDriveAndNeverReplaces)
{
    make_file("a.txt", "a");
    make_dir("sub");
    make_file("Other.TXT", "other");
    ASSERT_EQ(symlink("file.txt", host("link").c_str()), 0);
    run_steps({
        { "rename", [] { return rename("c:\\A.TXT", "c:\\b.txt"); }, 0, 0,
          { { 0x5600, "c:\\a.txt" }, { 0x3C00, "c:\\b.txt" } } },
        { "move into a directory", [] { return rename("c:\\b.txt", "c:\\sub\\B.TXT"); }, 0, 0,
          { { 0x5600, "c:\\b.txt" }, { 0x3C00, "c:\\sub\\b.txt" } } },
        { "a directory", [] { return rename("c:\\sub", "c:\\Moved"); }, 0, 0,
          { { 0x5600, "c:\\sub" }, { 0x3900, "c:\\moved" } } },
        { "a long new name", [] { return rename("c:\\moved\\b.txt", "c:\\moved\\averylongname.text"); }, 0, 0,
          { { 0x5600, "c:\\moved\\b.txt" }, { 0x3C00, "c:\\moved\\averylon.tex" } } },
        { "read-only", [] { return rename("c:\\ro.txt", "c:\\ro2.txt"); }, 0, 0,
          { { 0x5600, "c:\\ro.txt" }, { 0x3C00, "c:\\ro2.txt" } } },
        { "a link", [] { return rename("c:\\link", "c:\\link2"); }, 0, 0,
          { { 0x5600, "c:\\link" }, { 0x3C00, "c:\\link2" } } },
        { "onto an existing name", [] { return rename("c:\\file.txt", "c:\\ro2.txt"); }, EACCES, 5, {} },
        { "onto one in another case", [] { return rename("c:\\file.txt", "c:\\other.txt"); }, EACCES, 5, {} },
        { "onto itself", [] { return rename("c:\\file.txt", "c:\\FILE.TXT"); }, EACCES, 5, {} },
        { "into itself", [] { return rename("c:\\full", "c:\\full\\inner\\full"); }, EACCES, 5, {} },
        { "missing", [] { return rename("c:\\missing.txt", "c:\\x.txt"); }, ENOENT, 2, {} },
        { "empty new name", [] { return rename("c:\\file.txt", ""); }, ENOENT, 2, {} },
        { "new path missing", [] { return rename("c:\\file.txt", "c:\\nodir\\x.txt"); }, ENOENT, 3, {} },
        { "bad new name", [] { return rename("c:\\file.txt", "c:\\a|b.txt"); }, EACCES, 5, {} },
        { "another drive", [] { return rename("c:\\file.txt", "d:\\file.txt"); }, EXDEV, 17, {} },
        { "an unmapped drive", [] { return rename("c:\\file.txt", "q:\\file.txt"); }, EXDEV, 17, {} },
        { "another drive by a path without a drive", [] {
              setdisk(3);
              int result = rename("c:\\file.txt", "file.txt");
              setdisk(2);
              return result;
          }, EXDEV, 17, {} },
    });
    EXPECT_EQ(content_of(host("moved/averylon.tex")), "a");
    EXPECT_EQ(content_of(host("ro2.txt")), "keep");
    EXPECT_EQ(content_of(host("file.txt")), "file") << "never replaced, never moved";
    EXPECT_EQ(content_of(host("link2")), "file");
    EXPECT_EQ(fs::read_symlink(host("link2")), "file.txt");
}

TEST_F(Operations, EachDriveHasItsOwnCurrentDirectory)
{
    make_file("full/here.txt");
    fs::create_directories(d_root / "dd" / "deep");
    char buffer[128];
    EXPECT_EQ(getdisk(), 2);
    EXPECT_STREQ(getcwd(buffer, sizeof buffer), "c:\\");

    EXPECT_EQ(chdir("c:\\FULL"), 0);
    EXPECT_STREQ(getcwd(buffer, sizeof buffer), "c:\\full");
    EXPECT_EQ(chdir("d:\\dd\\deep"), 0) << "another drive's directory";
    EXPECT_EQ(getdisk(), 2) << "the current drive stays";
    EXPECT_STREQ(getcwd(buffer, sizeof buffer), "c:\\full");
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("here.txt", &attrib), 0u) << "relative to c:'s directory";
    EXPECT_EQ(_dos_getfileattr("c:here.txt", &attrib), 0u);
    EXPECT_EQ(_dos_getfileattr("\\file.txt", &attrib), 0u) << "the current drive's root";
    EXPECT_EQ(_dos_getfileattr("d:..", &attrib), 0u) << "d:\\dd";

    EXPECT_EQ(setdisk(3), 26);
    EXPECT_EQ(getdisk(), 3);
    EXPECT_STREQ(getcwd(buffer, sizeof buffer), "d:\\dd\\deep");
    EXPECT_EQ(getcurdir(3, buffer), 0);
    EXPECT_STREQ(buffer, "full");
    EXPECT_EQ(getcurdir(0, buffer), 0);
    EXPECT_STREQ(buffer, "dd\\deep");
    EXPECT_EQ(chdir(".."), 0);
    EXPECT_STREQ(getcwd(buffer, sizeof buffer), "d:\\dd");
    EXPECT_EQ(chdir("..\\..\\.."), 0) << "never above the root";
    EXPECT_STREQ(getcwd(buffer, sizeof buffer), "d:\\");

    setdisk(16);
    EXPECT_EQ(getdisk(), 3) << "an unmapped drive is not made current";
    struct { const char* path; } refused[] = { { "" }, { "c:\\file.txt" }, { "c:\\missing" }, { "q:\\" } };
    for (const auto& r : refused) {
        errno = 0;
        EXPECT_EQ(chdir(r.path), -1) << r.path;
        EXPECT_EQ(errno, ENOENT) << r.path;
    }
    EXPECT_EQ(chdir("c:"), 0) << "a drive alone names its current directory";
    errno = 0;
    EXPECT_EQ(getcwd(buffer, 3), nullptr) << "d:\\ and its NUL need 4";
    EXPECT_EQ(errno, ERANGE);
    char* allocated = getcwd(nullptr, 128);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, "d:\\");
    free(allocated);
}

TEST_F(Operations, FileHandlesReadWriteAndReportTheirChanges)
{
    HFILE file = _lcreat("c:\\FULL\\New.Txt", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(reported, (std::vector<change> { { 0x3C00, "c:\\full\\new.txt" } }));
    EXPECT_EQ(_lwrite(file, "hello", 5), 5u);
    EXPECT_EQ(_llseek(file, 0, 1), 5);
    reported.clear();
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(reported, (std::vector<change> { { 0x5701, "c:\\full\\new.txt" } }));
    EXPECT_EQ(content_of(host("full/new.txt")), "hello");
    EXPECT_EQ(_lclose(file), HFILE_ERROR) << "a closed handle is stale";

    reported.clear();
    file = _lopen("c:\\full\\new.txt", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[16] = {};
    EXPECT_EQ(_llseek(file, 0, 2), 5);
    EXPECT_EQ(_llseek(file, 1, 0), 1);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "ello");
    EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading";
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_TRUE(reported.empty()) << "reading changes nothing";

    // A write through the host descriptor is seen at close too.
    file = OpenFile("c:\\full\\new.txt", nullptr, OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    int fd = tolvar::dos::host_descriptor(file);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "!", 1, 5), 1);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(reported, (std::vector<change> { { 0x5701, "c:\\full\\new.txt" } }));
    EXPECT_EQ(tolvar::dos::host_descriptor(file), -1);

    // _lwrite of nothing cuts the file where the position is.
    file = _lopen("c:\\full\\new.txt", OF_WRITE);
    _llseek(file, 2, 0);
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    _lclose(file);
    EXPECT_EQ(content_of(host("full/new.txt")), "he");

    struct { const char* path; int attribute; const char* stored; } attributes[] = {
        { "c:\\hidden.txt", 2, "0x22" }, { "c:\\system.txt", 3, "0x24" }, { "c:\\ro.new", 1, "0x21" },
    };
    for (const auto& a : attributes) {
        file = _lcreat(a.path, a.attribute);
        ASSERT_NE(file, HFILE_ERROR) << a.path;
        EXPECT_EQ(_lwrite(file, "w", 1), 1u) << a.path << ": the handle writes whatever the attribute";
        _lclose(file);
        EXPECT_EQ(dosattrib(a.path + 3), a.stored) << a.path;
    }
}

TEST_F(Operations, OpenFileTestsCreatesAndRefusesWritingReadOnlyFiles)
{
    OFSTRUCT info;
    std::memset(&info, 0x55, sizeof info);
    HFILE file = OpenFile("c:\\Full\\Inner\\X.TXT", &info, OF_EXIST);
    EXPECT_NE(file, HFILE_ERROR);
    EXPECT_STREQ(info.szPathName, "c:\\full\\inner\\x.txt");
    EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(info.nErrCode, 0u);
    EXPECT_EQ(tolvar::dos::host_descriptor(file), -1) << "OF_EXIST closes again";

    struct { const char* path; UINT style; UINT code; } failing[] = {
        { "c:\\missing.txt", OF_EXIST, 2 },
        { "c:\\nodir\\x.txt", OF_READ, 3 },
        { "c:\\ro.txt", OF_WRITE, 5 },
        { "c:\\ro.txt", OF_READWRITE, 5 },
        { "c:\\ro.txt", OF_CREATE, 5 },
        { "c:\\full", OF_READ, 5 },
        { "c:\\bad|name", OF_CREATE, 5 },
    };
    for (const auto& f : failing) {
        std::memset(&info, 0, sizeof info);
        reported.clear();
        EXPECT_EQ(OpenFile(f.path, &info, f.style), HFILE_ERROR) << f.path;
        EXPECT_EQ(info.nErrCode, f.code) << f.path;
        EXPECT_TRUE(reported.empty()) << f.path;
    }
    EXPECT_EQ(_lcreat("c:\\ro.txt", 0), HFILE_ERROR);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(content_of(host("ro.txt")), "keep");
    file = OpenFile("c:\\ro.txt", &info, OF_READ);
    EXPECT_NE(file, HFILE_ERROR) << "reading a read-only file is allowed";
    _lclose(file);

    file = OpenFile("c:\\made.txt", &info, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "made", 4), 4u);
    _lclose(file);
    EXPECT_EQ(content_of(host("made.txt")), "made");

    EXPECT_EQ(OpenFile("c:\\x\\..\\Parsed.TXT", &info, OF_PARSE), 0);
    EXPECT_STREQ(info.szPathName, "c:\\parsed.txt");
    reported.clear();
    EXPECT_EQ(OpenFile("c:\\made.txt", &info, OF_DELETE), 1);
    EXPECT_FALSE(exists("made.txt"));
    EXPECT_EQ(reported, (std::vector<change> { { 0x4100, "c:\\made.txt" } }));
}

TEST_F(Operations, AFullDiskIsToldApartFromOtherWriteFailures)
{
    ASSERT_EQ(symlink("/dev/full", host("full.bin").c_str()), 0);
    HFILE file = _lcreat("c:\\full.bin", 0);
    ASSERT_NE(file, HFILE_ERROR);
    errno = 0;
    EXPECT_EQ(_lwrite(file, "0123456789", 10), 0u) << "nothing could be written";
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(_doserrno, 39);
    _lclose(file);

    // A file-size limit stops the write part way.
    struct rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = { 4, before.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    file = _lcreat("c:\\big.bin", 0);
    UINT written = _lwrite(file, "0123456789", 10);
    int error = errno;
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(error, EFBIG);
    _lclose(file);
    EXPECT_EQ(content_of(host("big.bin")), "0123");
}

// A directory whose table of short names was read (here by looking up an alias, which sets
// no watch), then changed by another program, then by one of these calls: the other
// program's entry is still listed afterwards.
TEST_F(Operations, OwnChangesKeepWhatAnotherProgramAddedSinceTheTableWasRead)
{
    struct { const char* what; std::function<int()> call; } changes[] = {
        { "rmdir", [] { return rmdir("c:\\dir\\sub"); } },
        { "remove", [] { return remove("c:\\dir\\plain.txt"); } },
        { "rename away", [] { return rename("c:\\dir\\plain.txt", "c:\\renamed.txt"); } },
    };
    std::string alias = "c:\\dir\\" + tolvar::dos::alias_for("Long Name.txt", 0);
    for (const auto& c : changes) {
        fs::remove_all(host("dir"));
        unlink(host("renamed.txt").c_str());
        make_dir("dir/sub");
        make_file("dir/Long Name.txt");
        make_file("dir/plain.txt");
        usleep(100'000);  // past the margin within which a fresh table is not trusted
        unsigned attrib;
        ASSERT_EQ(_dos_getfileattr(alias.c_str(), &attrib), 0u) << c.what;
        usleep(100'000);
        make_file("dir/outside.txt");
        ASSERT_EQ(c.call(), 0) << c.what;
        std::vector<std::string> names = list("c:\\dir\\*.*", 0x37);
        EXPECT_NE(std::find(names.begin(), names.end(), "outside.txt"), names.end()) << c.what;
    }
}

// A name made where the cached table looks current but another program has just made the same
// name (in the same tick of the directory's clock, so that its stamp did not move): the file
// is found after all and treated as an existing one, never emptied behind its read-only bit
// or replaced by a copy.
TEST_F(Operations, ANameMadeBehindACurrentLookingTableIsNeverEmptied)
{
    make_dir("quiet");
    struct timespec past[2] = { { 1'000'000'000, 0 }, { 1'000'000'000, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, host("quiet").c_str(), past, 0), 0);
    ASSERT_TRUE(list("c:\\quiet\\*.*", 0).empty());   // a trusted table of an empty directory
    make_file("quiet/theirs.txt", "theirs");
    chmod(host("quiet/theirs.txt").c_str(), 0444);
    make_file("quiet/other.txt", "other");
    ASSERT_EQ(utimensat(AT_FDCWD, host("quiet").c_str(), past, 0), 0);

    OFSTRUCT from, to;
    HFILE source = LZOpenFile(const_cast<LPSTR>("c:\\file.txt"), &from, OF_READ);
    ASSERT_GE(source, 0);
    HFILE dest = LZOpenFile(const_cast<LPSTR>("c:\\quiet\\other.txt"), &to, OF_CREATE);
    if (dest >= 0) {
        EXPECT_LT(CopyLZFile(source, dest), 0);
        LZClose(dest);
    }
    LZClose(source);
    EXPECT_EQ(content_of(host("quiet/other.txt")), "other");

    errno = 0;
    EXPECT_EQ(_lcreat("c:\\quiet\\theirs.txt", 0), HFILE_ERROR);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(content_of(host("quiet/theirs.txt")), "theirs");
}

TEST_F(Operations, WritingThroughALinkKeepsTheReadOnlyRuleOfItsTarget)
{
    ASSERT_EQ(symlink("ro.txt", host("ro-link.txt").c_str()), 0);
    ASSERT_EQ(symlink("file.txt", host("rw-link.txt").c_str()), 0);
    OFSTRUCT info;
    struct { const char* what; std::function<HFILE()> open; } refused[] = {
        { "OF_CREATE", [&] { return OpenFile("c:\\ro-link.txt", &info, OF_CREATE); } },
        { "OF_WRITE", [&] { return OpenFile("c:\\ro-link.txt", &info, OF_WRITE); } },
        { "OF_READWRITE", [&] { return OpenFile("c:\\ro-link.txt", &info, OF_READWRITE); } },
        { "_lcreat", [] { return _lcreat("c:\\ro-link.txt", 0); } },
        { "_lopen", [] { return _lopen("c:\\ro-link.txt", OF_WRITE); } },
        { "the LZ copy's destination", [&] { return LZOpenFile(const_cast<LPSTR>("c:\\ro-link.txt"), &info, OF_CREATE); } },
    };
    for (const auto& r : refused) {
        errno = 0;
        reported.clear();
        HFILE file = r.open();
        EXPECT_TRUE(file == HFILE_ERROR || file == LZERROR_BADINHANDLE) << r.what;
        EXPECT_EQ(errno, EACCES) << r.what;
        EXPECT_TRUE(reported.empty()) << r.what;
        EXPECT_EQ(content_of(host("ro.txt")), "keep") << r.what;
    }
    HFILE file = OpenFile("c:\\ro-link.txt", &info, OF_READ);
    EXPECT_NE(file, HFILE_ERROR) << "reading through the link is allowed";
    _lclose(file);

    // A link to a writable file is written through, and stays a link.
    file = _lcreat("c:\\rw-link.txt", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    _lclose(file);
    EXPECT_EQ(content_of(host("file.txt")), "new");
    struct stat st;
    ASSERT_EQ(lstat(host("rw-link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A directory opened for reading is refused on the descriptor it opens, also when the search has
// just listed it (no lookup of its own), and a file opened for reading is known by the host path
// it was opened by.
TEST_F(Operations, OpeningADirectoryForReadingIsRefusedAndAFileKnowsItsHostPath)
{
    make_dir("Folder Long");
    make_dir("plain");
    make_file("Long Name.txt", "text");
    for (const char* path : { "c:\\plain", "c:\\PLAIN", "c:\\.\\plain\\..\\plain" }) {
        OFSTRUCT info {};
        EXPECT_EQ(OpenFile(path, &info, OF_READ), HFILE_ERROR) << path;
        EXPECT_EQ(info.nErrCode, 5u) << path;
        EXPECT_EQ(_lopen(path, OF_READ), HFILE_ERROR) << path;
    }
    struct ffblk block;
    int directories = 0;
    bool long_name_seen = false;
    for (int done = findfirst("c:\\*.*", &block, FA_DIREC); done == 0; done = findnext(&block)) {
        std::string path = std::string("c:\\") + block.ff_name;
        HFILE file = _lopen(path.c_str(), OF_READ);
        if (block.ff_attrib & FA_DIREC) {
            EXPECT_EQ(file, HFILE_ERROR) << path;
            directories++;
            continue;
        }
        ASSERT_NE(file, HFILE_ERROR) << path;
        const std::string* where = tolvar::dos::host_path_of(file);
        ASSERT_NE(where, nullptr) << path;
        struct stat named, opened;
        ASSERT_EQ(lstat(where->c_str(), &named), 0) << *where;
        ASSERT_EQ(fstat(tolvar::dos::host_descriptor(file), &opened), 0);
        EXPECT_EQ(named.st_ino, opened.st_ino) << *where << " is the file opened as " << path;
        long_name_seen |= *where == host("Long Name.txt");
        _lclose(file);
        EXPECT_EQ(tolvar::dos::host_path_of(file), nullptr) << "a closed handle has none";
    }
    EXPECT_GE(directories, 2);
    EXPECT_TRUE(long_name_seen);
}
