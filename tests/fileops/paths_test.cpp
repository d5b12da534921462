// The path and string helpers: chrpos, strsub, ValidDir and MakePath on the DOS services,
// with the edge cases that callers rely on.
#include "tests/dos/dos_fixture.h"

#include "fileops/fileops.h"

using namespace dos_test;

TEST(Chrpos, FirstAndLastPositionsWithTheNulTakingPart)
{
    struct { short chr; const char* str; short mode; short pos; } cases[] = {
        { '.', "name.ext.bak", 1, 4 },  { '.', "name.ext.bak", 2, 8 },
        { 'x', "abc", 1, -1 },          { 'x', "abc", 2, -1 },
        { 'a', "", 1, -1 },             { 'a', "", 2, -1 },
        { 0, "abc", 1, 3 },             { 0, "abc", 2, 3 },
        { 0, "", 1, 0 },                { 0x141, "xAx", 1, 1 },
        { '\\', "c:\\dos\\x", 2, 6 },   { 'a', "abc", 3, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chrpos(c.chr, c.str, c.mode), c.pos) << c.chr << " in \"" << c.str << "\" mode " << c.mode;
}

TEST(Strsub, CopiesAPieceOrLeavesTheDestinationAlone)
{
    std::string long_source(200, 'x');
    struct { const char* source; short start; short count; short result; const char* dest; } cases[] = {
        { "abc", 1, 2, 0, "bc" },
        { "abc", 3, 0, 0, "" },
        { "abc", 0, 3, 0, "abc" },
        { "c:\\dos\\x.txt", 3, 3, 0, "dos" },
        { "abc", 2, 2, -1, "sentinel" },
        { "abc", 0, -1, -1, "sentinel" },
        { "abc", -1, 1, -1, "sentinel" },
        { "abc", 4, 0, -1, "sentinel" },
        { long_source.c_str(), 0, 1, -1, "sentinel" },
    };
    for (const auto& c : cases) {
        char dest[130] = "sentinel";
        EXPECT_EQ(strsub(dest, c.source, c.start, c.count), c.result) << c.source << " " << c.start << " " << c.count;
        EXPECT_STREQ(dest, c.dest) << c.source << " " << c.start << " " << c.count;
    }
    char same[16] = "abcdef";
    EXPECT_EQ(strsub(same, same, 2, 3), 0) << "the source may be the destination";
    EXPECT_STREQ(same, "cde");
}

class PathHelpers : public DosTest {
protected:
    void SetUp() override
    {
        DosTest::SetUp();
        make_dir("dos");
        make_dir("a");
        make_file("file.txt");
        fs::create_directories(d_root / "sub");
        reported.clear();
    }
    std::string cwd()
    {
        char buffer[128];
        return getcwd(buffer, sizeof buffer) ? buffer : "(fails)";
    }
};

TEST_F(PathHelpers, ValidDirAnswersWithoutMovingTheCurrentDirectory)
{
    ASSERT_EQ(chdir("c:\\a"), 0);
    struct { const char* path; short valid; } cases[] = {
        { "c:\\", 1 }, { "c:", 1 }, { "q:", 1 }, { "q:\\", 1 }, { "c:\\dos", 1 }, { "c:\\dos\\", 1 },
        { "C:\\DOS", 1 }, { "c:\\file.txt", 0 }, { "", 0 }, { "\\", 0 }, { "c:\\missing", 0 },
        { "c:\\dos\\..\\a", 1 }, { "..", 1 }, { "c:..\\dos", 1 }, { "q:\\x", 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidDir(c.path), c.valid) << c.path;
        EXPECT_EQ(cwd(), "c:\\a") << c.path << ": the current directory is kept";
    }
    EXPECT_EQ(getdisk(), 2);
}

TEST_F(PathHelpers, ValidDirOnAnotherDriveLeavesThatDrivesDirectoryThere)
{
    EXPECT_EQ(ValidDir("d:\\sub"), 1);
    EXPECT_EQ(cwd(), "c:\\");
    char directory[MAXDIR];
    ASSERT_EQ(getcurdir(4, directory), 0);
    EXPECT_STREQ(directory, "sub") << "as DOS leaves it";
    EXPECT_EQ(ValidDir("d:..\\missing"), 0);
}

TEST_F(PathHelpers, MakePathMakesEveryMissingLevelOnce)
{
    struct { const char* path; short result; std::vector<change> made; } cases[] = {
        { "c:\\a\\b\\c", 0, { { 0x3900, "c:\\a\\b" }, { 0x3900, "c:\\a\\b\\c" } } },
        { "c:\\a\\b\\c", 0, {} },
        { "c:\\a\\b\\c\\", 0, {} },
        { "c:", 0, {} },
        { "c:\\", 0, {} },
        { "c:\\new\\\\deep", 0, { { 0x3900, "c:\\new" }, { 0x3900, "c:\\new\\deep" } } },
        { "d:\\tmp\\x", 0, { { 0x3900, "d:\\tmp" }, { 0x3900, "d:\\tmp\\x" } } },
        { "c:\\file.txt\\x", -1, {} },
        { "c:\\bad|name\\x", -1, {} },
        { "q:\\x", -1, {} },
    };
    for (const auto& c : cases) {
        reported.clear();
        EXPECT_EQ(MakePath(c.path), c.result) << c.path;
        EXPECT_EQ(reported, c.made) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(host("a/b/c")));
    EXPECT_TRUE(fs::is_directory(d_root / "tmp" / "x"));
    EXPECT_EQ(cwd(), "c:\\");
}

TEST_F(PathHelpers, MakePathKeepsTheLevelsMadeBeforeAFailure)
{
    make_file("a/stop");
    EXPECT_EQ(MakePath("c:\\x\\y\\..\\..\\a\\stop\\z"), -1);
    EXPECT_TRUE(fs::is_directory(host("x/y"))) << "levels above the failure stay";
    EXPECT_FALSE(exists("a/stop/z"));
}
