// Changes made by other programs, seen through inotify on the directories listed with a
// wildcard search: each host change becomes its (code, DOS path) report, the program's own
// changes are not reported twice, and lost events make every watched directory be read again.
#include "dos_fixture.h"

#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>

#include "dos/short_names.h"

using namespace dos_test;
using tolvar::dos::alias_for;

namespace {

// What the message loop does: wait for the descriptor, then deliver.
std::vector<change> outside_changes()
{
    reported.clear();
    struct pollfd waiting = { tolvar::dos::change_watch_descriptor(), POLLIN, 0 };
    if (poll(&waiting, 1, 300) > 0)
        tolvar::dos::deliver_outside_changes();
    return reported;
}

} // namespace

TEST_F(DosTest, OutsideChangesInAListedDirectoryAreReportedWithTheirCodes)
{
    make_dir("watched/old dir");
    make_dir("elsewhere");
    make_file("watched/victim.txt");
    make_file("watched/Long Name.document");
    make_file("elsewhere/incoming.txt");
    ASSERT_GE(tolvar::dos::change_watch_descriptor(), 0);
    list("c:\\watched\\*.*", 0x37);

    std::string long_alias = alias_for("Long Name.document", 0);
    std::string dir_alias = alias_for("old dir", 0);
    struct { const char* what; std::function<void()> act; std::vector<change> reports; } cases[] = {
        { "create and write", [&] { make_file("watched/new.txt", "new"); },
          { { 0x3C00, "c:\\watched\\new.txt" }, { 0x5701, "c:\\watched\\new.txt" } } },
        { "make a directory", [&] { fs::create_directory(host("watched/NewDir")); },
          { { 0x3900, "c:\\watched\\newdir" } } },
        { "change the mode", [&] { chmod(host("watched/victim.txt").c_str(), 0444); },
          { { 0x4301, "c:\\watched\\victim.txt" } } },
        { "change DOSATTRIB", [&] { set_dosattrib("watched/victim.txt", "0x22"); },
          { { 0x4301, "c:\\watched\\victim.txt" } } },
        { "rename", [&] { renameat(AT_FDCWD, host("watched/new.txt").c_str(), AT_FDCWD, host("watched/renamed.txt").c_str()); },
          { { 0x5600, "c:\\watched\\new.txt" }, { 0x3C00, "c:\\watched\\renamed.txt" } } },
        { "move away", [&] { renameat(AT_FDCWD, host("watched/renamed.txt").c_str(), AT_FDCWD, host("elsewhere/gone.txt").c_str()); },
          { { 0x5600, "c:\\watched\\renamed.txt" } } },
        { "move in", [&] { renameat(AT_FDCWD, host("elsewhere/incoming.txt").c_str(), AT_FDCWD, host("watched/incoming.txt").c_str()); },
          { { 0x3C00, "c:\\watched\\incoming.txt" } } },
        { "delete", [&] { unlink(host("watched/victim.txt").c_str()); },
          { { 0x4100, "c:\\watched\\victim.txt" } } },
        { "delete a long name", [&] { unlink(host("watched/Long Name.document").c_str()); },
          { { 0x4100, "c:\\watched\\" + long_alias } } },
        { "remove a directory", [&] { fs::remove_all(host("watched/old dir")); },
          { { 0x3A00, "c:\\watched\\" + dir_alias } } },
        { "elsewhere", [&] { make_file("elsewhere/quiet.txt"); }, {} },
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(outside_changes(), c.reports) << c.what;
    }
}

TEST_F(DosTest, OwnChangesAreNotReportedTwiceButLaterOutsideOnesAre)
{
    make_dir("watched");
    list("c:\\watched\\*.*", 0x37);
    ASSERT_EQ(mkdir("c:\\watched\\own"), 0);
    HFILE file = _lcreat("c:\\watched\\own.txt", 0);
    _lwrite(file, "data", 4);
    _lclose(file);
    ASSERT_EQ(rename("c:\\watched\\own.txt", "c:\\watched\\moved.txt"), 0);
    ASSERT_EQ(_dos_setfileattr("c:\\watched\\moved.txt", FA_RDONLY), 0u);
    std::vector<change> own = reported;
    EXPECT_EQ(own.size(), 6u);
    EXPECT_EQ(outside_changes(), std::vector<change> {}) << "only echoes";

    // The same change once more, by another program: it is reported.
    fs::remove_all(host("watched/own"));
    fs::create_directory(host("watched/own"));
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3A00, "c:\\watched\\own" },
                                                        { 0x3900, "c:\\watched\\own" } }));
}

TEST_F(DosTest, TheWatchedSetIsBoundedAndListingAgainKeepsADirectory)
{
    for (const char* dir : { "one", "two", "three" })
        make_dir(dir);
    tolvar::dos::set_watch_limit(2);
    list("c:\\one\\*.*", 0);
    list("c:\\two\\*.*", 0);
    list("c:\\one\\*.*", 0);     // one moves to the front
    list("c:\\three\\*.*", 0);   // two is dropped
    EXPECT_EQ(tolvar::dos::watch_count(), 2u);
    list("c:\\one\\x.txt", 0);   // a search for one name watches nothing
    EXPECT_EQ(tolvar::dos::watch_count(), 2u);
    make_file("one/a.txt");
    make_file("two/b.txt");
    make_file("three/c.txt");
    std::vector<change> seen = outside_changes();
    EXPECT_EQ(seen, (std::vector<change> { { 0x3C00, "c:\\one\\a.txt" }, { 0x5701, "c:\\one\\a.txt" },
                                           { 0x3C00, "c:\\three\\c.txt" }, { 0x5701, "c:\\three\\c.txt" } }));
}

TEST_F(DosTest, LostEventsMakeEveryWatchedDirectoryBeReadAgain)
{
    make_dir("busy");
    make_dir("quiet");
    make_file("first.txt");
    std::vector<std::string> root = list("c:\\*.*", 0x37);
    ASSERT_FALSE(root.empty());
    list("c:\\busy\\*.*", 0x37);
    list("c:\\quiet\\*.*", 0x37);
    // More events than the kernel queues.
    std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
    int limit = 16384;
    limit_file >> limit;
    ASSERT_LE(limit, 1 << 17) << "too many events to overflow the queue in a test";
    for (int i = 0; i <= limit / 2 + 10; ++i)
        ASSERT_EQ(mknod(host("busy/f" + std::to_string(i)).c_str(), S_IFREG | 0644, 0), 0);
    for (int i = 0; i <= limit / 2 + 10; ++i)
        unlink(host("busy/f" + std::to_string(i)).c_str());
    std::vector<change> seen = outside_changes();
    for (const change& expected : { change { 0x5600, "c:\\busy\\.." }, change { 0x5600, "c:\\quiet\\.." },
                                    change { 0x5600, "c:\\" + tolvar::dos::fold(root[0]) } }) {
        bool found = std::find(seen.begin(), seen.end(), expected) != seen.end();
        EXPECT_TRUE(found) << expected;
    }

}

TEST_F(DosTest, OutsideChangesNameNewcomersByTheirOwnAliasesInCodePage1252AndPassOverProfileTemporaries)
{
    make_dir("w");
    make_file("w/README.TXT");
    ASSERT_GE(tolvar::dos::change_watch_descriptor(), 0);
    list("c:\\w\\*.*", 0x37);
    // "readme.txt" was handed out to README.TXT: the newcomer is reported under its alias.
    std::string newcomer = "c:\\w\\" + alias_for("readme.txt", 0);
    make_file("w/readme.txt", "new");
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3C00, newcomer }, { 0x5701, newcomer } }));
    // A name in code page 1252 is reported in it, in lower case by its rule.
    make_file("w/\xc3\x89T\xc3\x89.TXT", "summer");
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3C00, "c:\\w\\\xe9t\xe9.txt" },
                                                        { 0x5701, "c:\\w\\\xe9t\xe9.txt" } }));
    make_file("w/.~tolvar.ini.Ab12Cd", "[a]\n");
    renameat(AT_FDCWD, host("w/.~tolvar.ini.Ab12Cd").c_str(), AT_FDCWD, host("w/tolvar.ini").c_str());
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3C00, "c:\\w\\tolvar.ini" } }));
}

// The record of own reports: each report absorbs one echo of its own action and path, however
// many reports a tree copy makes within the window.
TEST_F(DosTest, EachOwnReportAbsorbsExactlyOneEcho)
{
    using tolvar::dos::report_change;
    using tolvar::dos::report_outside_change;
    const int count = 20000;   // more than the record starts with room for
    for (int i = 0; i < count; ++i)
        report_change(0x3C00, "c:\\tree\\f" + std::to_string(i) + ".dat");
    report_change(0x3C00, "c:\\tree\\f7.dat");
    for (int i = 0; i < count; ++i)
        ASSERT_FALSE(report_outside_change(0x3C00, "c:\\tree\\f" + std::to_string(i) + ".dat")) << i;
    EXPECT_FALSE(report_outside_change(0x3C00, "c:\\tree\\f7.dat"));   // reported twice
    EXPECT_TRUE(report_outside_change(0x3C00, "c:\\tree\\f7.dat"));
    EXPECT_TRUE(report_outside_change(0x3C00, "c:\\tree\\f8.dat"));
    report_change(0x4100, "c:\\tree\\gone.dat");
    EXPECT_TRUE(report_outside_change(0x3C00, "c:\\tree\\gone.dat"));   // another action
    EXPECT_FALSE(report_outside_change(0x4100, "c:\\tree\\gone.dat"));
}

// Two keys whose hashes are equal stay two keys: an own report never swallows another path's
// outside change, nor another action's.
TEST_F(DosTest, AnOwnReportAbsorbsNoChangeOfAnotherKeyWithTheSameHash)
{
    using tolvar::dos::hash_own_reports_with;
    using tolvar::dos::report_change;
    using tolvar::dos::report_outside_change;
    struct usual_hash_again {
        ~usual_hash_again() { hash_own_reports_with(nullptr); }
    } restore;
    hash_own_reports_with([](uint16_t, const std::string&) -> uint64_t { return 7; });
    report_change(0x3C00, "c:\\tree\\mine.dat");
    report_change(0x3C00, "c:\\tree\\ours.dat");
    EXPECT_TRUE(report_outside_change(0x3C00, "c:\\tree\\theirs.dat"));
    EXPECT_TRUE(report_outside_change(0x4100, "c:\\tree\\mine.dat"));
    EXPECT_FALSE(report_outside_change(0x3C00, "c:\\tree\\ours.dat"));
    EXPECT_FALSE(report_outside_change(0x3C00, "c:\\tree\\mine.dat"));
    EXPECT_TRUE(report_outside_change(0x3C00, "c:\\tree\\mine.dat"));
}
