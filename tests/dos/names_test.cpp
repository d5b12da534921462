// Host names as DOS sees them: code page 1252 against UTF-8 and its one case rule, dot names
// hidden, and 8.3 names that stay with their files for the run whatever comes after them.
#include "dos_fixture.h"

#include <map>
#include <set>

#include <fcntl.h>

#include <dos_runtime.h>

#include "dos/code_page.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

using namespace dos_test;
using tolvar::dos::alias_for;

namespace {

std::string read_dos(const std::string& path)
{
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == HFILE_ERROR)
        return "(fails)";
    char buffer[256];
    UINT got = _lread(file, buffer, sizeof buffer);
    _lclose(file);
    return got == static_cast<UINT>(HFILE_ERROR) ? "(fails)" : std::string(buffer, got);
}

std::string content_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> as_set(const std::vector<std::string>& names) { return { names.begin(), names.end() }; }

// Two long names of one prefix whose first aliases are the same, the byte-wise smaller first.
std::pair<std::string, std::string> colliding_pair(const std::string& prefix)
{
    std::map<std::string, std::string> seen;
    for (int i = 0;; ++i) {
        std::string name = prefix + std::to_string(i) + ".txt";
        auto [it, fresh] = seen.emplace(alias_for(name, 0), name);
        if (!fresh)
            return { std::min(it->second, name), std::max(it->second, name) };
    }
}

} // namespace

TEST(CodePage, HostNamesAndTheirCodePage1252Forms)
{
    struct { std::string utf8; bool converts; std::string cp1252; } cases[] = {
        { "readme.txt", true, "readme.txt" },
        { "r\xc3\xa9sum\xc3\xa9.txt", true, "r\xe9sum\xe9.txt" },          // é
        { "\xc3\x89tudes", true, "\xc9tudes" },                            // É
        { "\xe2\x82\xac" "5", true, "\x80" "5" },                          // €
        { "\xc5\xa0koda \xc5\x92uvre \xc5\xb8", true, "\x8akoda \x8cuvre \x9f" },
        { "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x84\xa2", true, "\x93q\x94 \x99" }, // quotes, trade mark
        { "\xc3\xbf\xc2\xa0\xc2\xb5", true, "\xff\xa0\xb5" },
        { "\xe6\x97\xa5\xe6\x9c\xac.txt", false, "" },                      // not in the code page
        { "e\xcc\x81.txt", false, "" },                                     // combining accent
        { "\xc2\x81", false, "" },                                          // a C1 control
        { "\xf0\x9f\x98\x80", false, "" },                                  // beyond U+FFFF
        { "caf\xe9.txt", false, "" },                                       // Latin-1, no UTF-8
        { "\xc3", false, "" },                                              // cut short
        { "\xc0\xaf", false, "" },                                          // overlong "/"
        { "\xe0\x80\xaf", false, "" },                                      // overlong "/"
        { "\xed\xa0\x80", false, "" },                                      // a surrogate
    };
    for (const auto& c : cases) {
        std::string form;
        ASSERT_EQ(tolvar::dos::host_to_1252(c.utf8, form), c.converts) << c.utf8;
        if (!c.converts)
            continue;
        EXPECT_EQ(form, c.cp1252) << c.utf8;
        std::string back;
        ASSERT_TRUE(tolvar::dos::from_1252(form, back)) << c.utf8;
        EXPECT_EQ(back, c.utf8);
    }
    std::string ignored;
    for (const char* undefined : { "\x81", "\x8d", "\x8f", "\x90", "\x9d" })
        EXPECT_FALSE(tolvar::dos::from_1252(std::string("a") + undefined, ignored)) << int(undefined[0] & 0xFF);
}

TEST(CodePage, LettersFoldByOneRule)
{
    // Each row: upper, lower. Signs and letters without a partner in the code page stay.
    struct { unsigned upper, lower; } pairs[] = {
        { 'A', 'a' }, { 'Z', 'z' }, { 0xC0, 0xE0 }, { 0xC9, 0xE9 }, { 0xD6, 0xF6 }, { 0xD8, 0xF8 },
        { 0xDE, 0xFE }, { 0x8A, 0x9A }, { 0x8C, 0x9C }, { 0x8E, 0x9E }, { 0x9F, 0xFF },
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(tolvar::dos::lower_1252(char(p.upper)), char(p.lower)) << std::hex << p.upper;
        EXPECT_EQ(tolvar::dos::upper_1252(char(p.lower)), char(p.upper)) << std::hex << p.lower;
        EXPECT_EQ(tolvar::dos::lower_1252(char(p.lower)), char(p.lower)) << std::hex << p.lower;
        EXPECT_EQ(tolvar::dos::upper_1252(char(p.upper)), char(p.upper)) << std::hex << p.upper;
    }
    for (unsigned same : { 0xD7u, 0xF7u, 0xDFu, 0xB5u, 0x83u, 0xAAu, 0x31u, 0x7Eu, 0x80u })
        EXPECT_TRUE(tolvar::dos::lower_1252(char(same)) == char(same) &&
                    tolvar::dos::upper_1252(char(same)) == char(same)) << std::hex << same;

    // The run-time's strlwr and strupr fold the same way.
    char path[] = "D:\\\xc9TUDES\\\x8a" "A\xdf.TXT";
    EXPECT_STREQ(strlwr(path), "d:\\\xe9tudes\\\x9a" "a\xdf.txt");
    EXPECT_STREQ(strupr(path), "D:\\\xc9TUDES\\\x8a" "A\xdf.TXT");
}

TEST_F(DosTest, NamesInCodePage1252AreSeenAndMadeThroughTheirUtf8HostNames)
{
    make_file("r\xc3\xa9sum\xc3\xa9.txt", "cv");                 // résumé.txt
    make_dir("\xc3\x89tudes");                                   // Études
    make_file("\xc3\x89tudes/x.txt", "inside");
    make_file("\xe6\x97\xa5\xe6\x9c\xac.txt", "far east");       // not in the code page
    make_file("caf\xe9.txt", "latin-1");                         // no UTF-8
    make_file("na\xc3\xafve long name.txt", "long");             // naïve, too long for 8.3

    EXPECT_EQ(as_set(list("c:\\*.*", FA_DIREC)),
              (std::set<std::string> { "r\xe9sum\xe9.txt", "\xc9tudes", alias_for("\xe6\x97\xa5\xe6\x9c\xac.txt", 0),
                                       alias_for("caf\xe9.txt", 0), alias_for("na\xc3\xafve long name.txt", 0) }));

    struct { std::string path; const char* content; } reads[] = {
        { "c:\\r\xe9sum\xe9.txt", "cv" },
        { "c:\\R\xc9SUM\xc9.TXT", "cv" },
        { "c:\\\xe9tudes\\x.txt", "inside" },
        { "c:\\\xc9TUDES\\X.TXT", "inside" },
        { "c:\\" + alias_for("\xe6\x97\xa5\xe6\x9c\xac.txt", 0), "far east" },
        { "c:\\" + alias_for("caf\xe9.txt", 0), "latin-1" },
        { "c:\\caf\xe9.txt", "(fails)" },   // the Latin-1 name is only its alias
    };
    for (const auto& r : reads)
        EXPECT_EQ(read_dos(r.path), r.content) << r.path;

    // Names the program makes are written in UTF-8, in lower case by the same rule, and
    // reported the same way; a name with a byte the code page leaves undefined is refused.
    reported.clear();
    EXPECT_EQ(mkdir("c:\\\xc0" "FAIRE"), 0);
    HFILE file = _lcreat("c:\\\xc0" "faire\\\xc9T\xc9.TXT", 0);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    EXPECT_TRUE(exists("\xc3\xa0" "faire/\xc3\xa9t\xc3\xa9.txt"));
    EXPECT_EQ(reported, (std::vector<change> { { 0x3900, "c:\\\xe0" "faire" },
                                               { 0x3C00, "c:\\\xe0" "faire\\\xe9t\xe9.txt" } }));
    errno = 0;
    EXPECT_EQ(_lcreat("c:\\a\x81.txt", 0), HFILE_ERROR);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(rename("c:\\r\xe9sum\xe9.txt", "c:\\\x8a" "ARLOT.TXT"), 0);
    EXPECT_TRUE(exists("\xc5\xa1" "arlot.txt"));                  // šarlot.txt

    // The current directory is kept and given in the same lower case.
    ASSERT_EQ(chdir("C:\\\xc9TUDES"), 0);
    char cwd[80];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_STREQ(cwd, "c:\\\xe9tudes");
    EXPECT_EQ(read_dos("x.txt"), "inside");
    std::string dos;
    ASSERT_TRUE(tolvar::dos::host_to_dos(host("\xc3\x89tudes/x.txt"), dos));
    EXPECT_EQ(dos, "c:\\\xe9tudes\\x.txt");
}

TEST_F(DosTest, DotNamesAreHiddenUntilTheirHiddenBitIsCleared)
{
    make_file(".bashrc");
    make_dir(".config");
    make_file("plain.txt");
    std::string bashrc = alias_for(".bashrc", 0), config = alias_for(".config", 0);
    EXPECT_EQ(as_set(list("c:\\*.*", FA_DIREC)), (std::set<std::string> { "plain.txt" }));
    EXPECT_EQ(as_set(list("c:\\*.*", FA_DIREC | FA_HIDDEN)), (std::set<std::string> { "plain.txt", bashrc, config }));
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr(("c:\\" + bashrc).c_str(), &attrib), 0u);
    EXPECT_EQ(attrib, 0x22u);
    EXPECT_EQ(_dos_getfileattr(("c:\\" + config).c_str(), &attrib), 0u);
    EXPECT_EQ(attrib, 0x12u);

    // Clearing the hidden bit writes the attribute, which then says otherwise.
    EXPECT_EQ(_dos_setfileattr(("c:\\" + bashrc).c_str(), FA_ARCH), 0u);
    EXPECT_EQ(dosattrib(".bashrc"), "0x20");
    EXPECT_EQ(as_set(list("c:\\*.*", FA_DIREC)), (std::set<std::string> { "plain.txt", bashrc }));
    set_dosattrib(".config", "0x10");
    EXPECT_EQ(as_set(list("c:\\*.*", FA_DIREC)), (std::set<std::string> { "plain.txt", bashrc, config }));
    EXPECT_EQ(_dos_setfileattr(("c:\\" + bashrc).c_str(), FA_HIDDEN), 0u);
    EXPECT_EQ(as_set(list("c:\\*.*", FA_DIREC)), (std::set<std::string> { "plain.txt", config }));
}

TEST_F(DosTest, AListedNameStaysWithItsFileWhenACaseVariantComes)
{
    make_file("README.TXT", "listed");
    EXPECT_EQ(list("c:\\*.*", 0), (std::vector<std::string> { "README.TXT" }));
    // Another program makes the lower-case variant, which would have taken the plain name.
    make_file("readme.txt", "newcomer");
    std::string newcomer = alias_for("readme.txt", 0);
    EXPECT_EQ(as_set(list("c:\\*.*", 0)), (std::set<std::string> { "README.TXT", newcomer }));

    // Past the name cache's evictions too.
    for (int i = 0; i < 80; ++i) {
        make_dir("d" + std::to_string(i));
        list(("c:\\d" + std::to_string(i) + "\\*.*").c_str(), 0);
    }
    EXPECT_EQ(read_dos("c:\\readme.txt"), "listed");
    EXPECT_EQ(read_dos("c:\\" + newcomer), "newcomer");

    reported.clear();
    EXPECT_EQ(remove("c:\\readme.txt"), 0);
    EXPECT_FALSE(exists("README.TXT"));
    EXPECT_EQ(content_of(host("readme.txt")), "newcomer");
    EXPECT_EQ(reported, (std::vector<change> { { 0x4100, "c:\\readme.txt" } }));

    // The newcomer keeps the alias it was listed under; its host name is not free for a new
    // file, which would empty it.
    EXPECT_EQ(as_set(list("c:\\*.*", 0)), (std::set<std::string> { newcomer }));
    EXPECT_EQ(read_dos("c:\\readme.txt"), "(fails)");
    errno = 0;
    EXPECT_EQ(_lcreat("c:\\readme.txt", 0), HFILE_ERROR);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(content_of(host("readme.txt")), "newcomer");
}

TEST_F(DosTest, AListedAliasStaysWithItsFileWhenAnotherNameHashesTheSame)
{
    auto [smaller, larger] = colliding_pair("quarterly report ");
    std::string alias = alias_for(larger, 0);
    make_dir("clash");
    make_file("clash/" + larger, "listed");
    make_file("clash/Long Name.txt", "long");
    std::string long_alias = alias_for("Long Name.txt", 0);
    EXPECT_EQ(as_set(list("c:\\clash\\*.*", 0)), (std::set<std::string> { alias, long_alias }));

    // Newcomers from another program: the byte-wise smaller name with the same alias, which
    // used to take it, and a plain host name equal to an alias, which always won.
    make_file("clash/" + smaller, "newcomer");
    make_file("clash/" + long_alias, "plain newcomer");
    tolvar::dos::forget_directory(host("clash"));   // read again, as after an eviction
    std::set<std::string> shown = as_set(list("c:\\clash\\*.*", 0));
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown.count(alias) && shown.count(long_alias));
    EXPECT_TRUE(shown.count(alias_for(smaller, 1)));
    EXPECT_TRUE(shown.count(alias_for(long_alias, 0)));
    EXPECT_EQ(read_dos("c:\\clash\\" + long_alias), "long");
    EXPECT_EQ(read_dos("c:\\clash\\" + alias_for(long_alias, 0)), "plain newcomer");

    EXPECT_EQ(remove(("c:\\clash\\" + alias).c_str()), 0);
    EXPECT_FALSE(exists("clash/" + larger));
    EXPECT_EQ(content_of(host("clash/" + smaller)), "newcomer");
    EXPECT_EQ(remove(("c:\\clash\\" + long_alias).c_str()), 0);
    EXPECT_FALSE(exists("clash/Long Name.txt"));
    EXPECT_EQ(content_of(host("clash/" + long_alias)), "plain newcomer");
}

// A directory's table patched by the services' own removals and creations, many more than it
// was made for: every name is still found by its short name in any case, through the table and
// through the names handed out, and a removed one is not.
TEST_F(DosTest, ATablePatchedByManyChangesStillFindsEveryName)
{
    make_dir("many");
    std::set<std::string> expected;
    std::map<std::string, std::string> content;  // short name -> content
    for (int i = 0; i < 600; ++i) {
        std::string host_name = i % 5 == 3   ? "Report " + std::to_string(i) + " notes.txt"
                                : i % 5 == 4 ? "Plan" + std::to_string(i) + ".TXT"
                                             : "f" + std::to_string(i) + ".txt";
        make_file("many/" + host_name, host_name);
        std::string shown = i % 5 == 3 ? alias_for(host_name, 0) : host_name;
        expected.insert(shown);
        content[shown] = host_name;
    }
    // Stamped well in the past, so that the table read now is trusted and patched, not read again.
    struct timespec past[2] = { { 1'000'000'000, 0 }, { 1'000'000'000, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, host("many").c_str(), past, 0), 0);
    ASSERT_EQ(as_set(list("c:\\many\\*.*", 0)), expected);
    auto table = tolvar::dos::cached_directory_table(host("many"));
    ASSERT_TRUE(table);
    table.reset();

    for (int i = 0; i < 600; i += 5) {
        std::string name = "f" + std::to_string(i) + ".txt";
        ASSERT_EQ(remove(("c:\\many\\" + name).c_str()), 0) << name;
        expected.erase(name);
        content.erase(name);
    }
    for (int i = 0; i < 2000; ++i) {
        std::string name = "n" + std::to_string(i) + ".txt";
        HFILE file = _lcreat(("c:\\many\\" + name).c_str(), 0);
        ASSERT_NE(file, HFILE_ERROR) << name;
        ASSERT_EQ(_lwrite(file, name.data(), static_cast<UINT>(name.size())), name.size());
        _lclose(file);
        expected.insert(name);
        content[name] = name;
    }

    for (const auto& [shown, text] : content) {
        std::string upper = shown;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(read_dos("c:\\many\\" + upper), text) << upper;
        EXPECT_EQ(read_dos("c:\\many\\" + tolvar::dos::fold(shown)), text) << shown;
    }
    for (int i = 0; i < 600; i += 5)
        EXPECT_EQ(read_dos("c:\\many\\F" + std::to_string(i) + ".TXT"), "(fails)") << i;
    EXPECT_EQ(as_set(list("c:\\many\\*.*", 0)), expected);
}

// A directory the services make is known to be empty, and what they then make in it under host
// names of its own (long names, capitals, a pair whose aliases collide) is added to its table
// in place: it is never read again, and a fresh reading gives every item the same 8.3 name.
TEST_F(DosTest, ADirectoryMadeAndFilledByTheServicesIsNotReadAgain)
{
    auto [smaller, larger] = colliding_pair("holiday photos ");
    // The colliding pair last, the name that keeps the first alias first.
    const std::vector<std::string> sources = { "Holiday Photos", "Makefile", "notes", "Quarterly Report.txt",
                                               smaller, larger };
    make_dir("src");
    for (const std::string& name : sources)
        make_dir("src/" + name);
    ASSERT_EQ(list("c:\\src\\*.*", FA_DIREC).size(), sources.size() + 2);  // with . and ..
    std::vector<std::string> shown;
    for (const std::string& name : sources)
        shown.push_back(tolvar::dos::short_name_in(host("src"), name, false));
    EXPECT_EQ(shown[5], alias_for(larger, 1));

    ASSERT_EQ(mkdir("c:\\made"), 0);
    auto table = tolvar::dos::cached_directory_table(host("made"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->entries.empty());
    const void* made_table = table.get();
    table.reset();
    for (size_t i = 0; i < sources.size(); ++i) {
        ASSERT_EQ(dos_mkdir_like(("c:\\made\\" + shown[i]).c_str(), ("c:\\src\\" + shown[i]).c_str()), 0) << shown[i];
        EXPECT_TRUE(exists("made/" + sources[i])) << sources[i];
        // Only the name whose first alias is taken needs a reading.
        if (i + 1 < sources.size()) {
            EXPECT_EQ(tolvar::dos::cached_directory_table(host("made")).get(), made_table) << sources[i];
        }
    }

    std::set<std::string> expected(shown.begin(), shown.end());
    expected.insert({ ".", ".." });
    EXPECT_EQ(as_set(list("c:\\made\\*.*", FA_DIREC)), expected);
    tolvar::dos::clear_name_cache();
    EXPECT_EQ(as_set(list("c:\\made\\*.*", FA_DIREC)), expected);
}

// The open-addressing index the tables are built on: every key found after growing, erasing
// (which moves later keys back into the gap) and adding again; an erased key is not.
TEST(SlotIndex, KeysAreFoundThroughGrowthAndErasure)
{
    using tolvar::dos::slot_index;
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i)
        keys.push_back("k" + std::to_string(i * 7919 % 10007));
    // Few hash bits, so that keys share their home slots and clusters form.
    auto hash_of = [&](uint32_t i) { return tolvar::dos::name_hash(keys[i]) & 0x3ff; };
    auto find = [&](const slot_index& index, const std::string& key) {
        return index.find(tolvar::dos::name_hash(key) & 0x3ff, [&](uint32_t j) { return keys[j] == key; });
    };
    slot_index index;
    for (uint32_t i = 0; i < 3000; ++i)
        index.insert(hash_of(i), i, hash_of);
    for (uint32_t i = 0; i < 3000; i += 3)
        index.erase(hash_of(i), i, hash_of);
    for (uint32_t i = 3000; i < 5000; ++i)
        index.insert(hash_of(i), i, hash_of);
    EXPECT_EQ(index.size(), 4000u);
    for (uint32_t i = 0; i < 5000; ++i)
        EXPECT_EQ(find(index, keys[i]), i < 3000 && i % 3 == 0 ? slot_index::none : i) << keys[i];
}
