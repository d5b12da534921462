// Recycling: when the delay has run out (by the whole date, or by the day of the month of an
// older profile, month lengths and leap years counted), the question of "Recycle Trash", the
// entries that are asked about, links and a trash that is not a directory of its own.
#include "trash_fixture.h"

namespace trash_test {
namespace {

class Recycling : public TrashTest {
protected:
    void today(int year, int month, int day)
    {
        tolvar::start::options given;
        given.no_exec = true;
        given.date = tolvar::start::calendar_date{ year, month, day };
        tolvar::start::set_current_options(given);
    }
    void options(const std::string& lines) { write_profile("[options]\n" + lines); }
};

TEST_F(Recycling, TheDelayByTheDayOfTheMonthAndByTheWholeDate)
{
    struct {
        const char* what;
        const char* profile;   // lines of [options]
        int year, month, day;
        bool recycled;
    } rows[] = {
        // Day of the month only, as older profiles keep it.
        { "no last day, the 7th", "RecycleDelay=7\n", 2027, 5, 7, true },
        { "no last day, the 6th", "RecycleDelay=7\n", 2027, 5, 6, false },
        { "25th to the 3rd of a 31-day month: 9", "RecycleDelay=7\nLastRecycle=25\n", 2027, 1, 3, true },
        { "25th to the 3rd of a 30-day month: 8", "RecycleDelay=7\nLastRecycle=25\n", 2027, 4, 3, true },
        { "25th to 3 February, not a leap year: 6", "RecycleDelay=7\nLastRecycle=25\n", 2027, 2, 3, false },
        { "25th to 3 February of a leap year: 7", "RecycleDelay=7\nLastRecycle=25\n", 2028, 2, 3, true },
        { "delay 0, 31st to 1 February: -2", "RecycleDelay=0\nLastRecycle=31\n", 2027, 2, 1, false },
        { "a delay of abc reads as 0", "RecycleDelay=abc\nLastRecycle=9\n", 2027, 5, 9, true },
        // A day outside 1 to 31 reads as a missing key.
        { "a last day of -100 is none, the 3rd", "RecycleDelay=7\nLastRecycle=-100\n", 2027, 5, 3, false },
        { "a last day of -100 is none, the 7th", "RecycleDelay=7\nLastRecycle=-100\n", 2027, 5, 7, true },
        { "a last day of -100 with a broken date", "RecycleDelay=7\nLastRecycle=-100\nLastRecycleDate=x\n", 2027, 5,
          3, false },
        { "a last day of 32 is none", "RecycleDelay=7\nLastRecycle=32\n", 2027, 5, 6, false },
        { "a last day of 65541 is none, not the 5th", "RecycleDelay=7\nLastRecycle=65541\n", 2027, 5, 7, true },
        { "a last day of 31 is one", "RecycleDelay=7\nLastRecycle=31\n", 2027, 5, 7, true },
        // The whole date decides when it is there.
        { "28 February to 3 March is 3 days", "RecycleDelay=5\nLastRecycle=28\nLastRecycleDate=2027-02-28\n", 2027, 3, 3,
          false },
        { "28 February to 5 March is 5 days", "RecycleDelay=5\nLastRecycle=28\nLastRecycleDate=2027-02-28\n", 2027, 3, 5,
          true },
        { "28 February to 1 March of a leap year is 2 days",
          "RecycleDelay=2\nLastRecycle=28\nLastRecycleDate=2028-02-28\n", 2028, 3, 1, true },
        { "28 February to 1 March is 1 day", "RecycleDelay=2\nLastRecycle=28\nLastRecycleDate=2027-02-28\n", 2027, 3,
          1, false },
        { "the clock set back from the 20th to the 15th",
          "RecycleDelay=7\nLastRecycle=20\nLastRecycleDate=2027-03-20\n", 2027, 3, 15, false },
        { "two months later is 60 days", "RecycleDelay=40\nLastRecycle=5\nLastRecycleDate=2027-01-05\n", 2027, 3, 6,
          true },
        { "over a year's end", "RecycleDelay=7\nLastRecycle=28\nLastRecycleDate=2026-12-28\n", 2027, 1, 4, true },
        { "a delay of 40000 is 32767, not negative",
          "RecycleDelay=40000\nLastRecycle=1\nLastRecycleDate=2027-01-01\n", 2027, 1, 2, false },
        { "a broken date leaves the day of the month to decide",
          "RecycleDelay=7\nLastRecycle=25\nLastRecycleDate=2027-02-30\n", 2027, 3, 3, true },
    };
    for (const auto& r : rows) {
        options(r.profile);
        trash_file("old.txt");
        today(r.year, r.month, r.day);
        EXPECT_EQ(EmptyTrash(0, 1), 0) << r.what;
        EXPECT_EQ(!exists(in_trash("old.txt")), r.recycled) << r.what;
        if (r.recycled) {
            char date[16];
            snprintf(date, sizeof(date), "%04d-%02d-%02d", r.year, r.month, r.day);
            EXPECT_EQ(profile(KEY_LASTRECYCLE), std::to_string(r.day)) << r.what;
            EXPECT_EQ(profile(KEY_LASTRECYCLEDATE), date) << r.what;
        }
    }
}

TEST_F(Recycling, TheDelayIsReadFrom0To32767)
{
    struct {
        const char* text;
        short delay;
    } rows[] = {
        { "", 0 }, { "abc", 0 }, { "7", 7 }, { " 12", 12 }, { "32767", 32767 }, { "32768", 32767 },
        { "40000", 32767 }, { "99999999999999999999", 32767 }, { "-5", 0 }, { "8days", 8 },
    };
    for (const auto& r : rows) {
        options(std::string("RecycleDelay=") + r.text + "\n");
        EXPECT_EQ(RecycleDelay(), r.delay) << "\"" << r.text << "\"";
    }
}

TEST_F(Recycling, RecycleTrashAsksFirstAndRestartsTheDelay)
{
    options("RecycleDelay=30\nLastRecycle=4\n");
    trash_file("a.txt");
    fs::create_directories(in_trash("sub/deeper"));
    std::ofstream(in_trash("sub/deeper/b.txt")) << "b";
    today(2027, 6, 10);
    HWND trash = trash_window();
    const char* question = "All items in the trashcan will be deleted.  OK to proceed?";

    answers->box("Recycle Trash", question, IDNO);
    choose_from_menu(trash, "Recycle Trash");
    EXPECT_EQ(last_box().text, question);
    EXPECT_TRUE(exists(in_trash("a.txt")));
    EXPECT_EQ(profile(KEY_LASTRECYCLE), "4");

    // Yes empties it, whatever the delay, and the day is written.
    answers->box("Recycle Trash", question, IDYES);
    SendMessage(trash, WM_COMMAND, CMD_RECYCLE, 0);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(fs::is_empty(trash_host()));
    EXPECT_EQ(profile(KEY_LASTRECYCLE), "10");
    EXPECT_EQ(profile(KEY_LASTRECYCLEDATE), "2027-06-10");
    // The refresh repaints the can empty.
    ASSERT_TRUE(desk->advance(2500));
    EXPECT_FALSE(full_can(trash));
}

TEST_F(Recycling, ProtectedEntriesAreAskedAbout)
{
    trash_file("ro.txt");
    trash_file("plain.txt");
    fs::create_directories(in_trash("hidden/in"));
    std::ofstream(in_trash("hidden/in/c.txt")) << "c";
    trash_window();
    ASSERT_EQ(_dos_setfileattr("c:\\windows\\trash\\ro.txt", FA_RDONLY), 0u);
    if (_dos_setfileattr("c:\\windows\\trash\\hidden", FA_HIDDEN) != 0)
        GTEST_SKIP() << "no extended attributes here for the hidden bit";
    answers->box("c:\\windows\\trash\\ro.txt", "File is Read-Only.  Delete anyway?", IDNO);
    answers->box("c:\\windows\\trash\\hidden", "File is Hidden.  Delete anyway?", IDYES);
    size_t from = box_count();
    EXPECT_EQ(EmptyTrash(0, 0), -1);
    auto shown = boxes_since(from);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{ "c:\\windows\\trash\\hidden: File is Hidden.  Delete anyway?",
                                                "c:\\windows\\trash\\ro.txt: File is Read-Only.  Delete anyway?" }));
    EXPECT_TRUE(exists(in_trash("ro.txt")));
    EXPECT_FALSE(exists(in_trash("plain.txt")));
    EXPECT_FALSE(exists(in_trash("hidden")));
}

TEST_F(Recycling, ALinkInTheTrashIsRemovedAsALink)
{
    fs::path outside = tree.root() / "outside";
    fs::create_directories(outside / "sub");
    std::ofstream(outside / "keep.txt") << "keep";
    std::ofstream(outside / "sub/keep2.txt") << "keep";
    fs::create_directories(trash_host());
    fs::create_directory_symlink(outside, in_trash("dirlink"));
    fs::create_symlink(outside / "keep.txt", in_trash("filelink"));
    trash_window();
    EXPECT_EQ(EmptyTrash(0, 0), 0);
    EXPECT_TRUE(fs::is_empty(trash_host()));
    EXPECT_TRUE(exists(outside / "keep.txt"));
    EXPECT_TRUE(exists(outside / "sub/keep2.txt"));
}

TEST_F(Recycling, ATrashThatIsNotADirectoryOfItsOwnIsNeverEmptied)
{
    fs::path outside = tree.root() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    struct {
        const char* what;
        fs::path target;
    } rows[] = {
        { "a link out of the Windows directory", outside },
        { "a link to the Windows directory", tree.windows() },
        { "a link to the drive's root", tree.drive_c() },
    };
    drive_window();
    for (const auto& r : rows) {
        fs::remove_all(trash_host());
        fs::create_directory_symlink(r.target, trash_host());
        size_t from = box_count();
        answers->box("Recycle Trash", "", IDOK);
        EXPECT_EQ(EmptyTrash(0, 0), -1) << r.what;
        ASSERT_EQ(boxes_since(from).size(), 1u) << r.what;
        EXPECT_TRUE(exists(outside / "keep.txt")) << r.what;
        EXPECT_TRUE(exists(tree.windows() / "win.ini")) << r.what;
        EXPECT_EQ(profile(KEY_LASTRECYCLE), "(none)") << r.what;
    }
    // A missing trash lists nothing and still counts as a recycling.
    fs::remove(trash_host());
    today(2027, 2, 14);
    EXPECT_EQ(EmptyTrash(0, 0), 0);
    EXPECT_EQ(profile(KEY_LASTRECYCLE), "14");
}

TEST_F(Recycling, TheDriveWindowsCloseRecyclesWhenDue)
{
    struct {
        const char* what;
        const char* profile;
        bool recycled;
    } rows[] = {
        { "automatic recycling off", "AutoRecycle=no\nRecycleDelay=0\n", false },
        { "on, not due", "AutoRecycle=yes\nRecycleDelay=9\nLastRecycleDate=2027-06-05\n", false },
        { "on and due", "AutoRecycle=yes\nRecycleDelay=5\nLastRecycleDate=2027-06-05\n", true },
    };
    for (const auto& r : rows) {
        options(r.profile);
        ReadOptions();
        trash_file("old.txt");
        today(2027, 6, 10);
        SendMessage(drive_window(), WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(TLWnd)) << r.what;
        EXPECT_EQ(!exists(in_trash("old.txt")), r.recycled) << r.what;
        TLWnd = 0;
        hFirstWin = hLastWin = 0;
        InstallFileCdr(FILECDRPROC);
        LoadImages(program_instance);
    }
}

} // namespace
} // namespace trash_test

#include <sys/mount.h>

namespace trash_test {
namespace {

// A small file system mounted for the length of a test, where the host lets us mount.
struct mounted {
    fs::path where;
    bool ok = false;
    explicit mounted(const fs::path& at) : where(at)
    {
        fs::create_directories(at);
        ok = ::mount("none", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~mounted()
    {
        if (ok)
            ::umount2(where.c_str(), MNT_DETACH);
    }
};

TEST_F(Recycling, AFileSystemMountedInsideTheTrashIsLeftAsItIs)
{
    trash_file("plain.txt");
    mounted stick(in_trash("stick"));
    if (!stick.ok)
        GTEST_SKIP() << "mounting is not allowed here";
    std::ofstream(in_trash("stick/photo.jpg")) << "precious";
    trash_window();
    EXPECT_EQ(EmptyTrash(0, 0), -1);
    EXPECT_FALSE(exists(in_trash("plain.txt")));
    EXPECT_TRUE(exists(in_trash("stick/photo.jpg")));
}

TEST_F(Recycling, ATrashThatIsItselfAMountPointIsNeverEmptied)
{
    drive_window();
    mounted other(trash_host());
    if (!other.ok)
        GTEST_SKIP() << "mounting is not allowed here";
    std::ofstream(in_trash("photo.jpg")) << "precious";
    answers->box("Recycle Trash", "", IDOK);
    EXPECT_EQ(EmptyTrash(0, 0), -1);
    EXPECT_TRUE(exists(in_trash("photo.jpg")));
}

} // namespace
} // namespace trash_test
