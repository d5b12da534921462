// Paths of the entry a search has just given are answered from the search: the answers must be
// those a fresh lookup gives, also for aliases, for names that differ only in case, and after
// the services themselves change the directory.
#include <fcntl.h>

#include "dos_fixture.h"

#include "dos/listed_entry.h"
#include "dos/resolve.h"

using namespace dos_test;

namespace {

void touch(const fs::path& path) { std::ofstream(path) << "text"; }

// Walks a search of `pattern` up to the entry `shown` and leaves it there.
bool search_up_to(const char* pattern, const char* shown, struct ffblk& block)
{
    for (int done = findfirst(pattern, &block, FA_DIREC); done == 0; done = findnext(&block))
        if (std::strcmp(block.ff_name, shown) == 0)
            return true;
    return false;
}

struct answer {
    int error = 0;
    bool exists = false;
    std::string host, dos, name;
};

answer resolved(const char* path, tolvar::dos::path_use use)
{
    tolvar::dos::resolved_path out;
    answer a;
    a.error = tolvar::dos::resolve_path(path, use, out).code;
    a.exists = out.exists;
    a.host = out.host;
    a.dos = out.dos;
    a.name = out.name;
    return a;
}

} // namespace

class ListedEntry : public DosTest {};

TEST_F(ListedEntry, PathsOfTheEntryJustListedResolveAsAFreshLookupDoes)
{
    fs::create_directories(c_root / "deep" / "Sub Dir");
    const fs::path dir = c_root / "deep" / "Sub Dir";
    touch(dir / "readme.txt");
    touch(dir / "README.TXT");
    touch(dir / "A long name.text");
    touch(dir / "plain.dat");
    fs::create_directory(dir / "inner");

    struct ffblk block;
    std::string sub;
    for (int done = findfirst("c:\\deep\\*.*", &block, FA_DIREC); done == 0; done = findnext(&block))
        if (block.ff_name[0] != '.')
            sub = block.ff_name;
    ASSERT_FALSE(sub.empty());
    const std::string pattern = "c:\\deep\\" + sub + "\\*.*";
    std::string folded_sub = sub;
    for (char& c : folded_sub)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // Every entry, and each way of writing a path to it, right after the search gave it.
    std::vector<std::string> names;
    for (int done = findfirst(pattern.c_str(), &block, FA_DIREC); done == 0; done = findnext(&block))
        if (block.ff_name[0] != '.')
            names.push_back(block.ff_name);
    ASSERT_EQ(names.size(), 5u);
    for (const std::string& name : names) {
        std::string lower = name, upper = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& written : { "c:\\deep\\" + folded_sub + "\\" + lower,
                                            "C:\\DEEP\\" + sub + "\\" + upper,
                                            "c:\\deep\\" + folded_sub + "\\" + lower + "\\",
                                            "c:\\deep\\.\\" + folded_sub + "\\..\\" + folded_sub + "\\" + lower }) {
            for (auto use : { tolvar::dos::path_use::existing, tolvar::dos::path_use::create }) {
                tolvar::dos::forget_listed_entry();
                answer fresh = resolved(written.c_str(), use);
                ASSERT_TRUE(search_up_to(pattern.c_str(), name.c_str(), block)) << name;
                answer listed = resolved(written.c_str(), use);
                EXPECT_EQ(listed.error, fresh.error) << written;
                EXPECT_EQ(listed.exists, fresh.exists) << written;
                EXPECT_EQ(listed.host, fresh.host) << written;
                EXPECT_EQ(listed.dos, fresh.dos) << written;
                EXPECT_EQ(listed.name, fresh.name) << written;
            }
        }
    }
    // A name handed out finds the file it was given to however it is written: README.TXT in
    // capitals is the listed readme.txt, as a fresh lookup finds it (the host's README.TXT has
    // an alias of its own).
    tolvar::dos::forget_listed_entry();
    answer fresh_upper = resolved(("c:\\deep\\" + sub + "\\README.TXT").c_str(), tolvar::dos::path_use::existing);
    ASSERT_TRUE(search_up_to(pattern.c_str(), "readme.txt", block));
    answer upper = resolved(("c:\\deep\\" + sub + "\\README.TXT").c_str(), tolvar::dos::path_use::existing);
    EXPECT_EQ(upper.host, (dir / "readme.txt").string());
    EXPECT_EQ(upper.host, fresh_upper.host);

    // An entry of a root, and the attributes the listing read (a read-only file is still
    // refused by remove).
    touch(c_root / "locked.txt");
    ASSERT_EQ(chmod((c_root / "locked.txt").c_str(), 0444), 0);
    unsigned fresh_attrib = 0, listed_attrib = 0;
    tolvar::dos::forget_listed_entry();
    answer fresh_root = resolved("c:\\locked.txt", tolvar::dos::path_use::existing);
    ASSERT_EQ(_dos_getfileattr("c:\\locked.txt", &fresh_attrib), 0u);
    ASSERT_TRUE(search_up_to("c:\\*.*", "locked.txt", block));
    answer listed_root = resolved("c:\\locked.txt", tolvar::dos::path_use::existing);
    EXPECT_EQ(listed_root.host, fresh_root.host);
    EXPECT_EQ(listed_root.dos, fresh_root.dos);
    ASSERT_TRUE(search_up_to("c:\\*.*", "locked.txt", block));
    ASSERT_EQ(_dos_getfileattr("c:\\locked.txt", &listed_attrib), 0u);
    EXPECT_EQ(listed_attrib, fresh_attrib);
    EXPECT_TRUE(listed_attrib & FA_RDONLY);
    ASSERT_TRUE(search_up_to("c:\\*.*", "locked.txt", block));
    EXPECT_NE(remove("c:\\locked.txt"), 0);
    EXPECT_TRUE(fs::exists(c_root / "locked.txt"));
}

TEST_F(ListedEntry, ChangesByTheServicesAreSeenAtOnce)
{
    fs::create_directories(c_root / "docs");
    touch(c_root / "docs" / "gone.txt");
    touch(c_root / "docs" / "moved.txt");
    fs::create_directory(c_root / "docs" / "sub");
    struct ffblk block;

    ASSERT_TRUE(search_up_to("c:\\docs\\*.*", "gone.txt", block));
    ASSERT_EQ(remove("c:\\docs\\gone.txt"), 0);
    EXPECT_NE(resolved("c:\\docs\\gone.txt", tolvar::dos::path_use::existing).error, 0);
    EXPECT_NE(chdir("c:\\docs\\gone.txt"), 0);

    ASSERT_TRUE(search_up_to("c:\\docs\\*.*", "moved.txt", block));
    ASSERT_EQ(rename("c:\\docs\\moved.txt", "c:\\docs\\there.txt"), 0);
    EXPECT_NE(resolved("c:\\docs\\moved.txt", tolvar::dos::path_use::existing).error, 0);
    EXPECT_EQ(resolved("c:\\docs\\there.txt", tolvar::dos::path_use::existing).error, 0);

    // A directory just listed is one chdir can enter; a file is not, and it stays so after the
    // directory is removed and a file made under its name.
    ASSERT_TRUE(search_up_to("c:\\docs\\*.*", "sub", block));
    EXPECT_EQ(chdir("c:\\docs\\sub"), 0);
    EXPECT_EQ(chdir("c:\\"), 0);
    ASSERT_TRUE(search_up_to("c:\\docs\\*.*", "sub", block));
    ASSERT_EQ(rmdir("c:\\docs\\sub"), 0);
    HFILE made = _lcreat("c:\\docs\\sub", 0);
    ASSERT_NE(made, HFILE_ERROR);
    _lclose(made);
    EXPECT_NE(chdir("c:\\docs\\sub"), 0);
    ASSERT_TRUE(search_up_to("c:\\docs\\*.*", "there.txt", block));
    EXPECT_NE(chdir("c:\\docs\\there.txt"), 0);
}

// A path in the directory the last lookup walked to is answered with one stat of it, but only
// while that walk would still go there: here a name handed out in between moves it.
class WalkedDirectory : public DosTest {};

TEST_F(WalkedDirectory, APathInTheLastWalkedDirectoryFollowsTheNamesHandedOutSince)
{
    make_dir("sub");
    using tolvar::dos::path_use;
    EXPECT_EQ(resolved("c:\\sub\\f.txt", path_use::create).host, host("sub/f.txt"));
    EXPECT_EQ(resolved("c:\\sub\\g.txt", path_use::create).host, host("sub/g.txt"));

    // Another program renames the directory, a listing of the root (no walk) hands "sub" to it,
    // and a newcomer takes the old host name: "sub" stays with the listed one for the run.
    ASSERT_EQ(::renameat(AT_FDCWD, host("sub").c_str(), AT_FDCWD, host("Sub").c_str()), 0);
    EXPECT_EQ(list("c:\\*.*", FA_DIREC), (std::vector<std::string>{ "Sub" }));
    make_dir("sub");
    EXPECT_EQ(resolved("c:\\sub\\f.txt", path_use::create).host, host("Sub/f.txt"));

    // A directory that has gone fails as a walk fails.
    fs::remove_all(host("Sub"));
    fs::remove_all(host("sub"));
    EXPECT_EQ(resolved("c:\\sub\\f.txt", path_use::create).error, 3);

    // The same through an alias handed out by a listing.
    make_dir("Long Folder/inner");
    const std::vector<std::string> shown = list("c:\\*.*", FA_DIREC);
    ASSERT_EQ(shown.size(), 1u);
    const std::string inner = "c:\\" + shown[0] + "\\inner\\";
    for (const char* name : { "f.txt", "g.txt" })
        EXPECT_EQ(resolved((inner + name).c_str(), path_use::create).host, host(std::string("Long Folder/inner/") + name));
    fs::remove_all(host("Long Folder/inner"));
    EXPECT_EQ(resolved((inner + "f.txt").c_str(), path_use::create).error, 3);
}
