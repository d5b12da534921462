// The DOS services following shown folders: watches of shown directories kept before those
// of tree walks, watches moved with a renamed directory, lost watches, and polling where no
// watch reports (remote drives, and shown directories left without a watch).
#include "../dos/dos_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>

#include <dos_watch.h>

#include "dos/polling.h"
#include "kernel/program_time.h"

using namespace dos_test;

namespace {

std::vector<change> outside_changes()
{
    reported.clear();
    struct pollfd waiting = { tolvar::dos::change_watch_descriptor(), POLLIN, 0 };
    if (poll(&waiting, 1, 300) > 0)
        tolvar::dos::deliver_outside_changes();
    return reported;
}

class Shown : public DosTest {
protected:
    void SetUp() override
    {
        DosTest::SetUp();
        tolvar::kernel::use_scripted_time(true);
        tolvar::dos::forget_shown_directories();
    }
    void TearDown() override
    {
        tolvar::dos::forget_shown_directories();
        tolvar::dos::set_remote_watches(true);
        tolvar::kernel::use_scripted_time(false);
        DosTest::TearDown();
    }

    // Hands the shown list over; gives the flags, as "0" and "1".
    std::string show(std::vector<const char*> dirs)
    {
        std::vector<unsigned char> again(dirs.size(), 9);
        int flagged = _dos_showndirs(dirs.data(), static_cast<int>(dirs.size()), again.data());
        std::string out;
        int counted = 0;
        for (unsigned char a : again) {
            out += static_cast<char>('0' + a);
            counted += a;
        }
        EXPECT_EQ(flagged, counted);
        return out;
    }
};

TEST_F(Shown, ARenamedDirectoryTakesItsWatchesAlong)
{
    make_dir("top/old/sub");
    list("c:\\top\\*.*", 0x37);
    list("c:\\top\\old\\*.*", 0x37);
    list("c:\\top\\old\\sub\\*.*", 0x37);
    ASSERT_EQ(renameat(AT_FDCWD, host("top/old").c_str(), AT_FDCWD, host("top/new").c_str()), 0);
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x5600, "c:\\top\\old" }, { 0x3900, "c:\\top\\new" } }));
    EXPECT_EQ(tolvar::dos::watch_count(), 3u);
    make_dir("top/new/made");
    make_dir("top/new/sub/deep");
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3900, "c:\\top\\new\\made" },
                                                        { 0x3900, "c:\\top\\new\\sub\\deep" } }));
}

TEST_F(Shown, ADirectoryRenamedOutOfSightIsWatchedNoMore)
{
    make_dir("a/b/c");
    list("c:\\a\\b\\*.*", 0x37);
    list("c:\\a\\b\\c\\*.*", 0x37);
    ASSERT_EQ(renameat(AT_FDCWD, host("a/b").c_str(), AT_FDCWD, host("a/z").c_str()), 0);
    EXPECT_EQ(outside_changes(), std::vector<change> {});
    EXPECT_EQ(tolvar::dos::watch_count(), 0u);
    make_file("a/z/x.txt");
    make_file("a/z/c/y.txt");
    EXPECT_EQ(outside_changes(), std::vector<change> {}) << "never under the old names";
}

TEST_F(Shown, ShownDirectoriesKeepTheirWatchesBeforeTreeWalks)
{
    for (const char* dir : { "shown", "one", "two", "three" })
        make_dir(dir);
    tolvar::dos::set_watch_limit(2);
    EXPECT_EQ(show({ "c:\\shown" }), "0");
    list("c:\\one\\*.*", 0);
    list("c:\\two\\*.*", 0);
    list("c:\\three\\*.*", 0);
    EXPECT_EQ(tolvar::dos::watch_count(), 2u);
    make_file("shown/s.txt");
    make_file("two/t.txt");
    make_file("three/u.txt");
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3C00, "c:\\shown\\s.txt" }, { 0x5701, "c:\\shown\\s.txt" },
                                                        { 0x3C00, "c:\\three\\u.txt" }, { 0x5701, "c:\\three\\u.txt" } }));

    // Only shown ones left: a tree walk's listing gets no watch, a second shown one is polled.
    tolvar::dos::set_watch_limit(1);
    EXPECT_EQ(show({ "c:\\shown", "c:\\two" }), "00");
    list("c:\\one\\*.*", 0);
    make_file("one/o.txt");
    make_file("two/late.txt");
    EXPECT_EQ(outside_changes(), std::vector<change> {});
    tolvar::kernel::advance_program_time(tolvar::dos::poll_interval_ms - 1);
    EXPECT_EQ(show({ "c:\\shown", "c:\\two" }), "00") << "not yet due";
    tolvar::kernel::advance_program_time(1);
    EXPECT_EQ(show({ "c:\\shown", "c:\\two" }), "01");
    tolvar::kernel::advance_program_time(tolvar::dos::poll_interval_ms);
    EXPECT_EQ(show({ "c:\\shown", "c:\\two" }), "00") << "nothing new";
}

TEST_F(Shown, AShownDirectoryThatLostItsWatchIsReadAgainOnce)
{
    make_dir("temp");
    EXPECT_EQ(show({ "c:\\temp", "c:\\temp\\" }), "00");
    // Another program removes the directory and makes it again, with a file the new directory
    // had no watch for yet.
    fs::remove_all(host("temp"));
    make_dir("temp");
    outside_changes();
    make_file("temp/unseen.txt");
    EXPECT_EQ(show({ "c:\\temp", "c:\\temp\\" }), "11") << "both windows on it read again";
    EXPECT_EQ(show({ "c:\\temp", "c:\\temp\\" }), "00");
    make_file("temp/seen.txt");
    EXPECT_EQ(outside_changes(), (std::vector<change> { { 0x3C00, "c:\\temp\\seen.txt" }, { 0x5701, "c:\\temp\\seen.txt" } }))
        << "watched again";
}

TEST_F(Shown, ARemoteDrivesShownFoldersArePolled)
{
    fs::path share = top / "share";
    fs::create_directories(share / "data");
    ASSERT_TRUE(tolvar::dos::add_drive('r', share.string(), tolvar::dos::drive_kind::remote));
    tolvar::dos::set_remote_watches(false);
    list("r:\\data\\*.*", 0x37);
    EXPECT_EQ(tolvar::dos::watch_count(), 0u);
    EXPECT_EQ(show({ "r:\\data", "r:" }), "00");
    std::ofstream(share / "data/new.txt") << "x";
    EXPECT_EQ(show({ "r:\\data", "r:" }), "00") << "checked only every few seconds";
    tolvar::kernel::advance_program_time(tolvar::dos::poll_interval_ms);
    EXPECT_EQ(show({ "r:\\data", "r:" }), "10");
    EXPECT_EQ(reported, std::vector<change> {}) << "nothing went through the slot";

    // With watches on, a remote drive is watched and polled both.
    tolvar::dos::set_remote_watches(true);
    EXPECT_EQ(show({ "r:\\data" }), "0");
    std::ofstream(share / "data/local.txt") << "x";
    EXPECT_EQ(outside_changes().size(), 2u);
}

// A polled folder's first poll compares with the state it was listed in: a change made between
// the listing and that poll is seen, on a remote drive and where no watch could be had.
TEST_F(Shown, APolledFoldersBaselineIsTheStateItWasListedIn)
{
    fs::path share = top / "share";
    fs::create_directories(share / "data");
    ASSERT_TRUE(tolvar::dos::add_drive('r', share.string(), tolvar::dos::drive_kind::remote));
    tolvar::dos::set_remote_watches(false);
    list("r:\\data\\*.*", 0x37);
    std::ofstream(share / "data/between.txt") << "x";
    EXPECT_EQ(show({ "r:\\data" }), "1") << "changed since it was read";
    EXPECT_EQ(show({ "r:\\data" }), "0");
    list("r:\\data\\*.*", 0x37);   // read again: the poll's own baseline stays
    tolvar::kernel::advance_program_time(tolvar::dos::poll_interval_ms);
    EXPECT_EQ(show({ "r:\\data" }), "0");

    // A local folder that could get no watch: a shown one holds the only one there is.
    make_dir("held");
    make_dir("local");
    tolvar::dos::set_watch_limit(1);
    EXPECT_EQ(show({ "c:\\held" }), "0");
    list("c:\\local\\*.*", 0x37);
    EXPECT_EQ(tolvar::dos::watch_count(), 1u);
    make_file("local/between.txt");
    EXPECT_EQ(show({ "c:\\held", "c:\\local" }), "01");
    // Listed with nothing changed since: nothing to read again.
    make_dir("quiet");
    list("c:\\quiet\\*.*", 0x37);
    EXPECT_EQ(show({ "c:\\held", "c:\\local", "c:\\quiet" }), "000");
}

} // namespace
