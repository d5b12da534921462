// DOS paths over host directories: short names and aliases, case-insensitive resolution,
// "." and "..", the limits DOS puts on paths, and the conversions for other modules.
#include "dos_fixture.h"

#include <map>
#include <regex>
#include <set>

#include "dos/resolve.h"
#include "dos/short_names.h"

using namespace dos_test;
using tolvar::dos::alias_for;

namespace {

// The content of a file read through the DOS services, or "(fails)".
std::string read_dos(const char* path)
{
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR)
        return "(fails)";
    char buffer[256];
    UINT got = _lread(file, buffer, sizeof buffer);
    _lclose(file);
    return got == static_cast<UINT>(HFILE_ERROR) ? "(fails)" : std::string(buffer, got);
}

} // namespace

TEST(ShortNames, WhichHostNamesDosShowsAsTheyAre)
{
    struct { const char* name; bool plain; } cases[] = {
        { "readme.txt", true },       { "README.TXT", true },     { "12345678.123", true },
        { "a", true },                { "x-y_z!.{}", true },      { "caf\xc3\xa9.txt", true },
        { "longfilename.txt", false }, { "name.html", false },    { "123456789", false },
        { ".bashrc", false },         { "a.b.c", false },         { "with space", false },
        { "trailing.", false },       { "semi;colon", false },    { "plus+.txt", false },
        { "con", false },             { "CON.TXT", false },       { "lpt3.doc", false },
        { "com4", false },            { "com5", true },           { "nul.", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tolvar::dos::is_plain_83(c.name), c.plain) << c.name;
}

TEST(ShortNames, AliasesDependOnTheCaseFoldedLongNameAlone)
{
    struct { const char* name; const char* form; } cases[] = {
        { "longfilename.txt", "lo~[0-9a-z]{5}\\.txt" },
        { "photo 2024.jpeg", "ph~[0-9a-z]{5}\\.jpe" },
        { ".bashrc", "ba~[0-9a-z]{5}" },
        { "archive.tar.gz", "ar~[0-9a-z]{5}\\.gz" },
        { "x", "x~[0-9a-z]{5}" },
        { "\xc3\xa9t\xc3\xa9.txt", "t~[0-9a-z]{5}\\.txt" },
        { "...", "~[0-9a-z]{5}" },
        { "CON", "co~[0-9a-z]{5}" },
        { "my file.a b", "my~[0-9a-z]{5}\\.ab" },
    };
    for (const auto& c : cases) {
        std::string alias = alias_for(c.name, 0);
        EXPECT_TRUE(std::regex_match(alias, std::regex(c.form))) << c.name << " -> " << alias;
        EXPECT_TRUE(tolvar::dos::is_plain_83(alias)) << c.name << " -> " << alias;
    }
    EXPECT_EQ(alias_for("LongFileName.TXT", 0), alias_for("longfilename.txt", 0));
    EXPECT_NE(alias_for("longfilename.txt", 0), alias_for("longfilename2.txt", 0));
    EXPECT_NE(alias_for("longfilename.txt", 0), alias_for("longfilename.txt", 1));
}

TEST(ShortNames, EightThreeWildcardsAsDosMatchesThem)
{
    struct { const char* pattern; const char* name; bool match; } cases[] = {
        { "*.*", "readme.txt", true },  { "*.*", "readme", true },      { "*", "readme", true },
        { "*", "readme.txt", false },   { "*.txt", "README.TXT", true }, { "*.txt", "a.tx", false },
        { "r?ad*.t*", "read.txt", true }, { "???", "ab", true },        { "???", "abcd", false },
        { "a*b.c", "axxxx.c", true },   { "*.", "noext", true },        { "*.", "x.y", false },
        { "readme.txt", "ReadMe.Txt", true }, { "*.?", "a.", true },    { "*.?", "a.bc", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tolvar::dos::matches_83(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(DosTest, NamesDifferingOnlyInCaseLeaveThePlainNameToTheLowerCaseOne)
{
    make_dir("one");
    make_file("one/README.TXT", "upper");
    make_file("one/readme.txt", "lower");
    make_file("one/ReadMe.txt", "mixed");
    make_dir("two");
    make_file("two/Notes.TXT", "mixed");
    make_file("two/NOTES.TXT", "upper");

    std::vector<std::string> one = list("c:\\one\\*.*", 0);
    std::set<std::string> names(one.begin(), one.end());
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(names.count("readme.txt"));
    // Case variants share their first alias; the byte-wise smaller keeps it.
    EXPECT_TRUE(names.count(alias_for("README.TXT", 0)));
    EXPECT_TRUE(names.count(alias_for("ReadMe.txt", 1)));

    std::vector<std::string> two = list("c:\\two\\*.*", 0);
    names = std::set<std::string>(two.begin(), two.end());
    EXPECT_TRUE(names.count("NOTES.TXT")) << "the byte-wise smallest keeps its name";
    EXPECT_TRUE(names.count(alias_for("Notes.TXT", 0)));

    // Once listed, a DOS name finds the one file listed under it, whatever the case it is
    // written in and even where a host name matches it exactly; aliases find their own file.
    struct { const char* path; const char* content; } cases[] = {
        { "c:\\one\\README.TXT", "lower" }, { "c:\\one\\readme.txt", "lower" },
        { "c:\\one\\Readme.Txt", "lower" }, { "c:\\one\\ReadMe.txt", "lower" },
        { "c:\\two\\notes.txt", "upper" },  { "c:\\two\\Notes.TXT", "upper" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_dos(c.path), c.content) << c.path;
    std::string alias = "c:\\one\\" + alias_for("ReadMe.txt", 1);
    EXPECT_EQ(read_dos(alias.c_str()), "mixed") << alias;
}

TEST_F(DosTest, AliasesStayWhenSiblingsComeAndGo)
{
    make_dir("photos");
    const char* names[] = { "Holiday in Rome.jpeg", "holiday in paris.jpeg", "Birthday party.png" };
    for (const char* name : names)
        make_file(std::string("photos/") + name, name);
    std::vector<std::string> before = list("c:\\photos\\*.*", 0);
    ASSERT_EQ(before.size(), 3u);

    make_file("photos/Holiday in Oslo.jpeg");
    make_file("photos/Holiday in Rome 2.jpeg");
    fs::remove_all(host("photos/Birthday party.png"));
    std::vector<std::string> after = list("c:\\photos\\*.*", 0);
    for (const char* name : { "Holiday in Rome.jpeg", "holiday in paris.jpeg" }) {
        std::string alias = alias_for(name, 0);
        EXPECT_NE(std::find(before.begin(), before.end(), alias), before.end()) << name;
        EXPECT_NE(std::find(after.begin(), after.end(), alias), after.end()) << name;
        EXPECT_EQ(read_dos(("c:\\photos\\" + alias).c_str()), name);
    }
}

TEST_F(DosTest, CollidingAliasesGoToTheByteWiseSmallerName)
{
    // Two long names with the same first alias, found by trying names in turn.
    std::map<std::string, std::string> seen;
    std::string first, second;
    for (int i = 0; first.empty(); ++i) {
        std::string name = "collision number " + std::to_string(i) + ".txt";
        auto [it, fresh] = seen.emplace(alias_for(name, 0), name);
        if (!fresh) {
            first = std::min(it->second, name);
            second = std::max(it->second, name);
        }
    }
    std::string alias = alias_for(first, 0);
    make_dir("clash");
    make_file("clash/" + second, "second");
    make_file("clash/" + first, "first");
    // A plain host name equal to an alias keeps it against the long name.
    std::string taken = alias_for("a long name that is shadowed.txt", 0);
    make_file("clash/" + taken, "plain");
    make_file("clash/a long name that is shadowed.txt", "shadowed");

    std::vector<std::string> names = list("c:\\clash\\*.*", 0);
    std::set<std::string> shown(names.begin(), names.end());
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown.count(alias));
    EXPECT_TRUE(shown.count(alias_for(second, 1)));
    EXPECT_TRUE(shown.count(taken));
    EXPECT_TRUE(shown.count(alias_for("a long name that is shadowed.txt", 1)));
    EXPECT_EQ(read_dos(("c:\\clash\\" + alias).c_str()), "first");
    EXPECT_EQ(read_dos(("c:\\clash\\" + alias_for(second, 1)).c_str()), "second");
    EXPECT_EQ(read_dos(("c:\\clash\\" + taken).c_str()), "plain");
    EXPECT_EQ(read_dos(("c:\\clash\\" + alias_for("a long name that is shadowed.txt", 1)).c_str()),
              "shadowed");
}

TEST_F(DosTest, DevicesAndLongNamesAreAlwaysAliased)
{
    make_dir("odd");
    make_file("odd/con", "device");
    make_file("odd/nul.txt", "device too");
    make_file("odd/.hidden", "dot");
    std::vector<std::string> names = list("c:\\odd\\*.*", FA_HIDDEN);
    std::set<std::string> shown(names.begin(), names.end());
    EXPECT_EQ(shown, (std::set<std::string> { alias_for("con", 0), alias_for("nul.txt", 0),
                                              alias_for(".hidden", 0) }));
    EXPECT_EQ(read_dos("c:\\odd\\con"), "(fails)") << "a device name is never a file";
    EXPECT_EQ(read_dos(("c:\\odd\\" + alias_for("con", 0)).c_str()), "device");
}

TEST_F(DosTest, ResolutionIgnoresCaseAndNeverClimbsAboveTheRoot)
{
    make_dir("Docs/Sub");
    make_file("Docs/Report.TXT", "report");
    make_file("verylong.txt", "cut");
    struct { const char* path; const char* content; } cases[] = {
        { "c:\\docs\\report.txt", "report" },
        { "C:\\DOCS\\REPORT.TXT", "report" },
        { "c:/docs/report.txt", "report" },
        { "c:\\docs\\sub\\..\\report.txt", "report" },
        { "c:\\docs\\.\\sub\\.\\..\\report.txt", "report" },
        { "c:\\..\\..\\docs\\report.txt", "report" },
        { "c:\\docs\\sub\\..\\..\\..\\..\\docs\\report.txt", "report" },
        { "c:\\docs\\\\report.txt", "report" },
        { "\\docs\\report.txt", "report" },
        { "docs\\report.txt", "report" },
        { "c:docs\\report.txt", "report" },
        { "c:\\verylongname.txt", "cut" },
        { "c:\\verylong.txtx", "cut" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_dos(c.path), c.content) << c.path;

    // Nothing outside the drive: the parent of c:'s host root holds "c" and "d".
    std::vector<std::string> names = list("c:\\..\\..\\*.*", FA_DIREC);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string> { "Docs", "verylong.txt" }));
}

TEST_F(DosTest, BadPathsFailWithTheErrorsOfDos)
{
    make_file("file.txt");
    make_dir("dir");
    std::string too_long = "c:\\dir";
    while (too_long.size() < 130)
        too_long += "\\dir";
    struct { std::string path; unsigned code; } cases[] = {
        { "c:\\missing.txt", 2 },     { "c:\\nodir\\x.txt", 3 },   { "c:\\dir\\missing", 2 },
        { "c:\\a<b.txt", 2 },         { "c:\\bad|dir\\x", 3 },     { "c:\\file.txt\\x", 3 },
        { too_long, 3 },              { "q:\\x", 15 },             { "1:\\x", 3 },
        { "c:\\con", 2 },             { "c:\\a.b.c", 2 },          { "c:\\*.txt", 2 },
        { "c:\\file.txt\\", 3 },      { "", 2 },
    };
    for (const auto& c : cases) {
        unsigned attrib = 0xBEEF;
        _doserrno = 0;
        errno = 0;
        EXPECT_EQ(_dos_getfileattr(c.path.c_str(), &attrib), c.code) << c.path;
        EXPECT_EQ(_doserrno, static_cast<int>(c.code)) << c.path;
        EXPECT_EQ(errno, ENOENT) << c.path;
        EXPECT_EQ(attrib, 0xBEEFu) << c.path << ": left untouched";
    }
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\dir\\", &attrib), 0u) << "a directory may end in a backslash";
    EXPECT_EQ(_dos_getfileattr("c:\\", &attrib), 0u);
    EXPECT_EQ(attrib, static_cast<unsigned>(FA_DIREC));
}

TEST_F(DosTest, HostPathsBecomeDosPathsOnTheClosestDrive)
{
    make_dir("Program Files/App");
    make_file("Program Files/App/README.TXT");
    make_file("Program Files/App/Setup Guide.pdf");
    ASSERT_TRUE(tolvar::dos::add_drive('z', "/", tolvar::dos::drive_kind::fixed));
    std::string program = "c:\\" + alias_for("Program Files", 0) + "\\app\\";
    struct { std::string host; std::string dos; } cases[] = {
        { host("Program Files/App/README.TXT"), program + "readme.txt" },
        { host("Program Files/App/Setup Guide.pdf"), program + alias_for("Setup Guide.pdf", 0) },
        { host("Program Files/App/../App/./README.TXT"), program + "readme.txt" },
        { c_root.string(), "c:\\" },
        { (d_root / "x.txt").string(), "d:\\x.txt" },
    };
    for (const auto& c : cases) {
        std::string dos;
        ASSERT_TRUE(tolvar::dos::host_to_dos(c.host, dos)) << c.host;
        EXPECT_EQ(dos, c.dos) << c.host;
    }
    // The DOS path leads back to the same host file.
    std::string back;
    ASSERT_TRUE(tolvar::dos::dos_to_host(cases[1].dos.c_str(), back));
    EXPECT_TRUE(fs::equivalent(back, host("Program Files/App/Setup Guide.pdf")));
    EXPECT_FALSE(tolvar::dos::dos_to_host("c:\\NEW FILE.TXT", back)) << "no blank in a DOS name";
    ASSERT_TRUE(tolvar::dos::dos_to_host("c:\\NEW.TXT", back));
    EXPECT_EQ(back, host("new.txt"));

    tolvar::dos::clear_drives();
    tolvar::dos::add_drive('c', c_root.string(), tolvar::dos::drive_kind::fixed);
    std::string dos;
    EXPECT_FALSE(tolvar::dos::host_to_dos("/etc/passwd", dos));
    EXPECT_FALSE(tolvar::dos::host_to_dos("relative/path", dos));
}
