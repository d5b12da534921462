// Profile files: Windows 3.1's reading rules, writing that keeps the rest of the file, atomic
// replacement, re-reading on change, name resolution and the changes reported.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "kernel/file_change.h"
#include "kernel/kernel.h"
#include "kernel/profile_file.h"

namespace {

namespace fs = std::filesystem;

struct change {
    WORD action;
    std::string path;
};
std::vector<change> changes;

HGLOBAL CALLBACK note_change(WORD action, LPCSTR path)
{
    changes.push_back({action, path});
    return 1;
}

void set_slot(FILECHANGEPROC procedure)
{
    auto* block = reinterpret_cast<unsigned char*>(GetProcAddress(GetModuleHandle("KERNEL"), "THHOOK"));
    std::memcpy(block + 254, &procedure, sizeof procedure);
}

class Profile : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        tolvar::kernel::set_windows_directory("c:\\windows", dir.string());
        tolvar::kernel::set_dos_path_resolver(nullptr);
        tolvar::kernel::profile::forget_profiles();
        changes.clear();
        set_slot(note_change);
    }
    void TearDown() override
    {
        set_slot(nullptr);
        tolvar::kernel::set_windows_directory("c:\\windows", "");
        fs::remove_all(dir);
    }

    void put(const std::string& name, const std::string& content)
    {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string get(const std::string& name)
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string read(LPCSTR section, LPCSTR key, LPCSTR def = "dflt", int size = 256, LPCSTR file = "test.ini")
    {
        std::vector<char> buffer(size > 0 ? size : 1, '@');
        int n = GetPrivateProfileString(section, key, def, buffer.data(), size, file);
        EXPECT_EQ(size > 0 ? std::strlen(buffer.data()) : 0u, size_t(n));
        return std::string(buffer.data(), size_t(n));
    }
    std::vector<std::string> names_in_dir()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

const char reading_fixture[] =
    "; a comment line\n"
    "[Options]\n"
    "ShowHidden=yes\n"
    "  Spaced Key  =   spaced value  \n"
    "; Commented=no\n"
    "a line without an equals sign\n"
    "Equation=a=b\n"
    "Empty=\n"
    "showhidden=second\n"
    "\tTabbed\t=\tt\t\n"
    "[ other ]\n"
    "x=1\n"
    "[OPTIONS]\n"
    "Late=never seen\n"
    "[[odd]\n"
    "y=2\n";

TEST_F(Profile, ReadingRules)
{
    put("test.ini", reading_fixture);
    struct row {
        LPCSTR section, key;
        int size;
        std::string expected;
    };
    const row rows[] = {
        /* 0 */ {"Options", "ShowHidden", 256, "yes"},
        /* 1 */ {"OPTIONS", "SHOWHIDDEN", 256, "yes"},           // case; the first occurrence wins
        /* 2 */ {"options", "Spaced Key", 256, "spaced value"},  // blanks trimmed
        /* 3 */ {"Options", "Commented", 256, "dflt"},           // comment
        /* 4 */ {"Options", "a line without an equals sign", 256, "dflt"},
        /* 5 */ {"Options", "Equation", 256, "a=b"},
        /* 6 */ {"Options", "Empty", 256, ""},
        /* 7 */ {"Options", "Tabbed", 256, "t"},
        /* 8 */ {"other", "x", 256, "1"},                        // blanks inside the brackets
        /* 9 */ {"Options", "Late", 256, "dflt"},                // only the first section counts
        /* 10 */ {"[odd", "y", 256, "2"},
        /* 11 */ {"Missing", "x", 256, "dflt"},
        /* 12 */ {"Options", "Missing", 256, "dflt"},
        /* 13 */ {"Options", "Spaced Key", 7, "spaced"},         // cut to size - 1
        /* 14 */ {"Options", "Spaced Key", 1, ""},
        /* 15 */ {"Missing", "x", 3, "df"},                      // the default is cut too
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(read(rows[i].section, rows[i].key, "dflt", rows[i].size), rows[i].expected);
    }
    char untouched = '@';
    EXPECT_EQ(GetPrivateProfileString("Options", "ShowHidden", "", &untouched, 0, "test.ini"), 0);
    EXPECT_EQ(untouched, '@');
    EXPECT_EQ(read("Options", "Missing", nullptr), "");
}

// One pair of quotes around a value, single or double, is dropped on reading; doubled quotes
// keep one pair. Writing puts a value that reading would change inside one more pair.
TEST_F(Profile, QuotedValues)
{
    put("test.ini",
        "[q]\n"
        "name1=val1\n"
        "name2=\"val2\"\n"
        "name3='val3'\n"
        "name4=\"\"string\"\"\n"
        "name5=''string''\n"
        "name6=\"  spaced  \"\n"
        "name7=\"\"\n"
        "name8=\"\n"
        "name9='mixed\"\n"
        "name10=\"open\n"
        "name11=in \"the\" middle\n"
        "name12=  'blanks outside'  \n");
    struct row {
        LPCSTR key;
        std::string expected;
    };
    const row rows[] = {
        /* 0 */ {"name1", "val1"},
        /* 1 */ {"name2", "val2"},
        /* 2 */ {"name3", "val3"},
        /* 3 */ {"name4", "\"string\""},
        /* 4 */ {"name5", "'string'"},
        /* 5 */ {"name6", "  spaced  "},
        /* 6 */ {"name7", ""},
        /* 7 */ {"name8", "\""},             // a lone quote is no pair
        /* 8 */ {"name9", "'mixed\""},       // nor are two different ones
        /* 9 */ {"name10", "\"open"},
        /* 10 */ {"name11", "in \"the\" middle"},
        /* 11 */ {"name12", "blanks outside"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(read("q", rows[i].key), rows[i].expected);
    }
    char four[5];
    EXPECT_EQ(GetPrivateProfileString("q", "name2", "", four, sizeof four, "test.ini"), 4);
    EXPECT_STREQ(four, "val2");
    EXPECT_EQ(read("q", "name2", "dflt", 3), "va");
    EXPECT_EQ(read("q", "missing", "\"dflt\""), "\"dflt\"");  // a default is given as it is

    const char* written[] = {"\"quoted\"", "'single'", " lead", "trail ", "\"\"", "plain", "a \"b\" c"};
    for (const char* value : written) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(WritePrivateProfileString("w", "k", value, "test.ini"));
        EXPECT_EQ(read("w", "k"), value);
    }
    EXPECT_NE(get("test.ini").find("k=a \"b\" c\n"), std::string::npos);  // stored as it is
}

TEST_F(Profile, KeyLists)
{
    put("test.ini", "[s]\r\nalpha=1\r\nBeta=2\r\nalpha=3\r\n; c=4\r\ngamma=\r\n[empty]\r\n");
    struct row {
        LPCSTR section;
        int size;
        int result;
        std::string expected;   // with its NULs
    };
    const row rows[] = {
        /* 0 */ {"S", 64, 17, std::string("alpha\0Beta\0gamma\0\0", 18)},
        /* 1 */ {"s", 18, 17, std::string("alpha\0Beta\0gamma\0\0", 18)},  // exact fit
        /* 2 */ {"s", 17, 15, std::string("alpha\0Beta\0gamm\0\0", 17)},    // one short: cut, two NULs
        /* 3 */ {"s", 8, 6, std::string("alpha\0\0\0", 8)},
        /* 4 */ {"s", 7, 5, std::string("alpha\0\0", 7)},
        /* 5 */ {"s", 2, 0, std::string("\0\0", 2)},
        /* 6 */ {"empty", 64, 0, std::string("\0", 1)},
        /* 7 */ {"missing", 64, 0, std::string("\0", 1)},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        std::vector<char> buffer(64, '@');
        int n = GetPrivateProfileString(rows[i].section, nullptr, "ignored", buffer.data(), rows[i].size, "test.ini");
        EXPECT_EQ(n, rows[i].result);
        EXPECT_EQ(std::string(buffer.data(), rows[i].expected.size()), rows[i].expected);
    }
}

TEST_F(Profile, NumbersAndBadFiles)
{
    put("test.ini", "[n]\nplain=42\nlead= 7x\nneg=-5\nnone=abc\nempty=\nbig=4294967297\n");
    struct row {
        LPCSTR key;
        UINT expected;
    };
    const row rows[] = {{"plain", 42}, {"lead", 7}, {"neg", 0}, {"none", 0}, {"empty", 0}, {"missing", 99}, {"big", 1}};
    for (const row& r : rows)
        EXPECT_EQ(GetPrivateProfileInt("n", r.key, 99, "test.ini"), r.expected) << r.key;

    std::string binary = "[b]\nnul=a";
    binary += '\0';
    binary += "b\n\xff\xfe=\xe9t\xe9\n";
    binary += "long=" + std::string(1 << 20, 'L') + "\n[after]\nk=v";
    put("binary.ini", binary);
    EXPECT_EQ(read("b", "nul", "d", 256, "binary.ini"), "a");
    EXPECT_EQ(read("b", "\xff\xfe", "d", 256, "binary.ini"), "\xe9t\xe9");
    EXPECT_EQ(read("b", "long", "d", 4, "binary.ini"), "LLL");
    EXPECT_EQ(read("after", "k", "d", 256, "binary.ini"), "v");

    put("empty.ini", "");
    fs::create_directory(dir / "folder.ini");
    const LPCSTR bad_files[] = {"empty.ini", "folder.ini", "missing.ini", "", nullptr, "..", "a:\\x.ini", "sub/x.ini"};
    for (LPCSTR file : bad_files) {
        SCOPED_TRACE(file ? file : "NULL");
        EXPECT_EQ(read("b", "nul", "dflt", 256, file), "dflt");
        EXPECT_EQ(GetPrivateProfileInt("b", "nul", 5, file), 5u);
        EXPECT_EQ(read("b", nullptr, "dflt", 256, file), "");
    }
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "folder.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "a:\\x.ini"), FALSE) << "no resolver";
    EXPECT_TRUE(changes.empty());
}

TEST_F(Profile, WritingKeepsTheRestOfTheFile)
{
    struct row {
        std::string before;
        LPCSTR section, key, value;
        std::string after;
    };
    const std::string base = "; top\n[a]\nk1=v1\n; note\nk2=v2\n\n; trailer\n[b]\nx=1\n";
    const row rows[] = {
        /* 0: replace */ {base, "A", "K2", "new", "; top\n[a]\nk1=v1\n; note\nk2=new\n\n; trailer\n[b]\nx=1\n"},
        /* 1: new key after the last key */ {base, "a", "k3", "v3", "; top\n[a]\nk1=v1\n; note\nk2=v2\nk3=v3\n\n; trailer\n[b]\nx=1\n"},
        /* 2: new section at the end */ {base, "c", "y", "2", base + "\n[c]\ny=2\n"},
        /* 3: delete a key */ {base, "a", "k1", nullptr, "; top\n[a]\n; note\nk2=v2\n\n; trailer\n[b]\nx=1\n"},
        /* 4: delete a section */ {base, "a", nullptr, nullptr, "; top\n[b]\nx=1\n"},
        /* 5: CRLF kept */ {"[a]\r\nk=1\r\n", "a", "j", "2", "[a]\r\nk=1\r\nj=2\r\n"},
        /* 6: CRLF, new section */ {"[a]\r\nk=1\r\n", "b", "j", "2", "[a]\r\nk=1\r\n\r\n[b]\r\nj=2\r\n"},
        /* 7: no final line end */ {"[a]\nk=1", "a", "j", "2", "[a]\nk=1\nj=2\n"},
        /* 8: replace, no final line end */ {"[a]\nk=1", "a", "k", "2", "[a]\nk=2"},
        /* 9: key into an empty section */ {"[a]\n[b]\n", "a", "k", "1", "[a]\nk=1\n[b]\n"},
        /* 10: duplicates of a key all go */ {"[a]\nk=1\nK=2\n[a]\nk=3\n", "a", "k", nullptr, "[a]\n[a]\nk=3\n"},
        /* 11: every copy of the section goes */ {"[a]\nk=1\n[b]\nj=1\n[A]\nk=3\n", "a", nullptr, nullptr, "[b]\nj=1\n"},
        /* 12: the spelling in the file stays */ {"[a]\n  Key = old  \n", "A", "KEY", "new", "[a]\nKey=new\n"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        put("w.ini", rows[i].before);
        changes.clear();
        EXPECT_NE(WritePrivateProfileString(rows[i].section, rows[i].key, rows[i].value, "w.ini"), FALSE);
        EXPECT_EQ(get("w.ini"), rows[i].after);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].action, 0x5701);
        EXPECT_EQ(changes[0].path, "c:\\windows\\w.ini");
    }
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"w.ini"}) << "no temporary file is left";
}

TEST_F(Profile, MakingAFileAndWritesThatChangeNothing)
{
    EXPECT_NE(WritePrivateProfileString("a", "k", nullptr, "new.ini"), FALSE);
    EXPECT_NE(WritePrivateProfileString("a", nullptr, nullptr, "new.ini"), FALSE);
    EXPECT_FALSE(fs::exists(dir / "new.ini")) << "deleting from a missing file makes no file";
    EXPECT_TRUE(changes.empty());

    EXPECT_NE(WritePrivateProfileString("Options", "StatusBar", "NO", "New.ini"), FALSE);
    EXPECT_EQ(get("new.ini"), "[Options]\r\nStatusBar=NO\r\n") << "made in lower case, DOS line ends";
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].action, 0x3C00);
    EXPECT_EQ(changes[0].path, "c:\\windows\\New.ini");
    EXPECT_EQ(read("options", "statusbar", "", 256, "NEW.INI"), "NO");

    EXPECT_NE(WriteProfileString("colors", "Background", "0 128 128"), FALSE);
    char buffer[32];
    EXPECT_EQ(GetProfileString("Colors", "background", "", buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "0 128 128");
    EXPECT_EQ(GetProfileInt("colors", "background", 5), 0u);
}

TEST_F(Profile, AnExistingNameInAnyCaseIsUsed)
{
    put("TOLVAR.INI", "[options]\nPattern=3\n");
    EXPECT_EQ(read("options", "pattern", "0", 256, "tolvar.ini"), "3");
    EXPECT_NE(WritePrivateProfileString("options", "Pattern", "4", "tolvar.ini"), FALSE);
    EXPECT_EQ(get("TOLVAR.INI"), "[options]\nPattern=4\n");
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"TOLVAR.INI"});
}

TEST_F(Profile, WritesThatCannotReadBackAreRefused)
{
    const std::string before = "[a]\nk=1\n";
    put("w.ini", before);
    struct row {
        LPCSTR section, key, value;
    };
    const row rows[] = {
        {"a", "k", "1\n[evil]\nx=y"}, {"a", "k", "1\r2"}, {"a", "k\n[x]", "v"}, {"a", "k=j", "v"},
        {"a", ";k", "v"}, {"a", "[k", "v"}, {"a", "  ", "v"}, {"a]b", "k", "v"}, {"a\nb", "k", "v"},
        {nullptr, "k", "v"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(WritePrivateProfileString(rows[i].section, rows[i].key, rows[i].value, "w.ini"), FALSE);
        EXPECT_EQ(get("w.ini"), before);
    }
    EXPECT_TRUE(changes.empty());
}

// A state on disk is trusted for a millisecond after it was looked at; past it, every change
// is seen.
void past_the_trusted_millisecond()
{
    usleep(2000);
}

TEST_F(Profile, ChangesOnDiskAreSeen)
{
    put("c.ini", "[s]\nk=one\n");
    EXPECT_EQ(read("s", "k", "", 256, "c.ini"), "one");
    put("c.ini", "[s]\nk=three\n");   // another size
    past_the_trusted_millisecond();
    EXPECT_EQ(read("s", "k", "", 256, "c.ini"), "three");

    struct stat before;
    ASSERT_EQ(stat((dir / "c.ini").c_str(), &before), 0);
    put("c.ini", "[s]\nk=seven\n");   // the same size, another time
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_sec += 1;
    utimensat(AT_FDCWD, (dir / "c.ini").c_str(), times, 0);
    past_the_trusted_millisecond();
    EXPECT_EQ(read("s", "k", "", 256, "c.ini"), "seven");

    put("other.ini", "[s]\nk=eight\n");   // a different file renamed over it
    fs::rename(dir / "other.ini", dir / "c.ini");
    past_the_trusted_millisecond();
    EXPECT_EQ(read("s", "k", "", 256, "c.ini"), "eight");

    fs::remove(dir / "c.ini");
    past_the_trusted_millisecond();
    EXPECT_EQ(read("s", "k", "gone", 256, "c.ini"), "gone");

    // A change reported to the kernel (as every DOS call of the program reports its own) is
    // seen at once.
    put("c.ini", "[s]\nk=back\n");
    tolvar::kernel::report_file_change(0x3C00, "c:\\windows\\c.ini");
    EXPECT_EQ(read("s", "k", "gone", 256, "c.ini"), "back");
}

TEST_F(Profile, AFailedWriteLeavesTheOldFile)
{
    const std::string before = "[a]\nk=1\n";
    put("w.ini", before);
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BOOL result = WritePrivateProfileString("a", "big", std::string(10000, 'x').c_str(), "w.ini");
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, FALSE);
    EXPECT_EQ(get("w.ini"), before);
    EXPECT_EQ(read("a", "big", "none", 256, "w.ini"), "none");
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"w.ini"});
    EXPECT_TRUE(changes.empty());
}

TEST_F(Profile, AReadOnlyFileIsNotWritten)
{
    // Read-only is DOS's attribute (no owner write bit), kept whoever runs the program.
    const std::string before = "[a]\nk=1\n";
    put("ro.ini", before);
    chmod((dir / "ro.ini").c_str(), 0444);
    struct row {
        LPCSTR section, key, value;
    };
    const row rows[] = {{"a", "k", "2"}, {"a", "new", "3"}, {"b", "k", "4"}, {"a", "k", nullptr}, {"a", nullptr, nullptr}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(WritePrivateProfileString(rows[i].section, rows[i].key, rows[i].value, "ro.ini"), FALSE);
        EXPECT_EQ(get("ro.ini"), before);
        EXPECT_EQ(read("a", "k", "", 256, "ro.ini"), "1");
    }
    struct stat st;
    ASSERT_EQ(stat((dir / "ro.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"ro.ini"});
    EXPECT_TRUE(changes.empty());
}

TEST_F(Profile, ALinkStaysALink)
{
    fs::create_directory(dir / "real");
    std::ofstream(dir / "real" / "target.ini") << "[a]\nk=1\n";
    fs::create_symlink(dir / "real" / "target.ini", dir / "link.ini");
    chmod((dir / "real" / "target.ini").c_str(), 0640);
    EXPECT_NE(WritePrivateProfileString("a", "k", "2", "link.ini"), FALSE);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(get("real/target.ini"), "[a]\nk=2\n");
    struct stat st;
    ASSERT_EQ(stat((dir / "real" / "target.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the mode is kept";
}

TEST_F(Profile, AWriteKeepsTheFilesExtendedAttributes)
{
    // DOS's hidden, system and archive attributes live in an extended attribute of the file.
    put("x.ini", "[a]\nk=1\n");
    const char value[] = "0x2";
    if (setxattr((dir / "x.ini").c_str(), "user.DOSATTRIB", value, 3, 0) != 0)
        GTEST_SKIP() << "no extended attributes here";
    ASSERT_EQ(setxattr((dir / "x.ini").c_str(), "user.other", "kept", 4, 0), 0);
    EXPECT_NE(WritePrivateProfileString("a", "k", "2", "x.ini"), FALSE);
    EXPECT_EQ(get("x.ini"), "[a]\nk=2\n");
    struct row {
        const char* name;
        std::string expected;
    };
    const row rows[] = {{"user.DOSATTRIB", "0x2"}, {"user.other", "kept"}};
    for (const row& r : rows) {
        char buffer[16] = {};
        ssize_t n = getxattr((dir / "x.ini").c_str(), r.name, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0), r.expected) << r.name;
    }
}

std::string resolver_root;
bool resolve_for_test(const char* dos_path, std::string& host_path)
{
    if (std::strncmp(dos_path, "D:\\", 3) != 0 && std::strncmp(dos_path, "d:\\", 3) != 0)
        return false;
    host_path = resolver_root + "/" + (dos_path + 3);
    return true;
}

TEST_F(Profile, NamesWithADriveGoThroughTheResolver)
{
    resolver_root = dir.string();
    tolvar::kernel::set_dos_path_resolver(resolve_for_test);
    put("app.ini", "[a]\nk=1\n");
    EXPECT_EQ(read("a", "k", "", 256, "D:\\app.ini"), "1");
    EXPECT_EQ(read("a", "k", "none", 256, "e:\\app.ini"), "none");
    EXPECT_NE(WritePrivateProfileString("a", "k", "2", "D:\\app.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("a", "k", "2", "e:\\app.ini"), FALSE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].action, 0x5701);
    EXPECT_EQ(changes[0].path, "D:\\app.ini") << "the name as given";
}

} // namespace

TEST_F(Profile, StaleTemporariesAreRemovedOnTheFirstUseOfTheirDirectory)
{
    // What a writer killed in the middle of a write leaves, one a live writer holds locked, and
    // names that only look alike.
    put("test.ini", "[a]\nk=1\n");
    put(".~test.ini.Ab12Cd", "[a]\nk=half");
    put(".~other.ini.zzzzzz", "");
    put(".~test.ini.Zz99Yy", "[a]\nk=being written");
    put(".~test.ini.short", "not ours");
    put(".~lock.test.ini#", "not ours");
    int held = ::open((dir / ".~test.ini.Zz99Yy").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_EQ(read("a", "k"), "1");
    std::vector<std::string> names = names_in_dir();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".~lock.test.ini#", ".~test.ini.Zz99Yy", ".~test.ini.short", "test.ini"}));

    close(held);
    EXPECT_NE(WritePrivateProfileString("a", "k", "2", "test.ini"), FALSE);
    names = names_in_dir();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".~lock.test.ini#", ".~test.ini.Zz99Yy", ".~test.ini.short", "test.ini"}))
        << "once per directory and run: the write leaves nothing of its own";
    EXPECT_EQ(get("test.ini"), "[a]\nk=2\n");
}
