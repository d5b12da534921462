// Drives and the run-time library's helpers: the default mapping with mounts and their
// remembered letters, GetDriveType, WNetGetConnection, getdfree, getdate, fnsplit/fnmerge
// and the Borland extras.
#include "dos_fixture.h"

#include <sys/statvfs.h>

#include "start/options.h"

using namespace dos_test;
using tolvar::dos::drive_kind;

namespace {

// Lines as /proc/self/mountinfo has them (mount points escape blanks as \040).
const char mountinfo[] =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "40 28 8:17 / /media/ann/USB\\040STICK rw,nosuid shared:12 - vfat /dev/sdb1 rw\n"
    "41 28 11:0 / /media/ann/CDROM ro - iso9660 /dev/sr0 ro\n"
    "42 28 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "43 28 0:51 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
    "44 28 0:52 / /run/media/ann/DISK rw - ext4 /dev/sdd1 rw\n"
    "45 28 0:53 / /mnt rw - tmpfs tmpfs rw\n"
    "46 28 0:54 / /media2/x rw - ext4 /dev/sde1 rw\n"
    "47 28 0:55 / /mnt/ssh rw - fuse.sshfs ann@host:/home rw\n"
    "malformed line\n";

std::string drive_summary()
{
    std::string out;
    for (int drive = 0; drive < tolvar::dos::drive_count; ++drive)
        if (const auto* info = tolvar::dos::find_drive(drive)) {
            out += static_cast<char>('a' + drive);
            out += "=" + info->host_root + "," + std::to_string(static_cast<int>(info->kind));
            if (!info->remote_name.empty())
                out += "," + info->remote_name;
            out += "\n";
        }
    return out;
}

} // namespace

TEST(Mounts, MountinfoLinesGiveTheirPointTypeAndSource)
{
    auto mounts = tolvar::dos::parse_mountinfo(mountinfo);
    ASSERT_EQ(mounts.size(), 10u);
    EXPECT_EQ(mounts[2].path, "/media/ann/USB STICK");
    EXPECT_EQ(mounts[2].fs_type, "vfat");
    EXPECT_EQ(mounts[2].source, "/dev/sdb1");
    EXPECT_EQ(mounts[4].fs_type, "cifs");
    EXPECT_EQ(mounts[4].source, "//server/share");
    EXPECT_EQ(mounts[9].fs_type, "fuse.sshfs");

    // A mount point with a NUL in it is no path at all.
    mounts = tolvar::dos::parse_mountinfo("40 28 8:17 / /mnt/a\\000b rw - ext4 /dev/sdb1 rw\n");
    EXPECT_TRUE(mounts.empty());
}

TEST_F(DosTest, TheDefaultMappingAddsMountsAndKeepsTheirLetters)
{
    std::string state = (top / "state").string();
    tolvar::dos::clear_drives();
    tolvar::dos::add_default_drives(c_root.string(), d_root.string(), state, mountinfo);
    std::string first = drive_summary();
    EXPECT_EQ(first, "c=" + c_root.string() + ",3\n" + "d=" + d_root.string() + ",3\n" +
                         "e=/media/ann/USB STICK,2\n"
                         "f=/media/ann/CDROM,5\n"
                         "g=/mnt/share,4,//server/share\n"
                         "h=/mnt/backup,3\n"
                         "i=/run/media/ann/DISK,2\n"
                         "j=/mnt/ssh,4,ann@host:/home\n"
                         "z=/,3\n");

    // The stick is gone and a new disk came: the others keep their letters, the new one
    // takes a letter no mount has had.
    std::string later = mountinfo;
    later.erase(later.find("40 28"), later.find("41 28") - later.find("40 28"));
    later += "48 28 0:56 / /media/ann/NEW rw - exfat /dev/sdf1 rw\n";
    tolvar::dos::clear_drives();
    tolvar::dos::add_default_drives(c_root.string(), d_root.string(), state, later);
    std::string second = drive_summary();
    EXPECT_NE(second.find("f=/media/ann/CDROM,5"), std::string::npos) << second;
    EXPECT_NE(second.find("j=/mnt/ssh,4"), std::string::npos) << second;
    EXPECT_NE(second.find("k=/media/ann/NEW,2"), std::string::npos) << second;
    EXPECT_EQ(second.find("e="), std::string::npos) << second;

    // When it comes back, the stick has its letter again.
    tolvar::dos::clear_drives();
    tolvar::dos::add_default_drives(c_root.string(), d_root.string(), state, mountinfo);
    EXPECT_NE(drive_summary().find("e=/media/ann/USB STICK,2"), std::string::npos);
}

TEST_F(DosTest, AMountPointHasOneLetterAndALineBreakInItsPathIsNotRemembered)
{
    // A point mounted twice (the second on top of the first), and one whose path holds a line
    // break, which drives.ini could not keep on one line.
    const std::string table =
        "40 28 8:17 / /media/a rw - vfat /dev/sdb1 rw\n"
        "41 28 8:18 / /media/a rw - iso9660 /dev/sr0 rw\n"
        "42 28 8:19 / /mnt/b\\012f=/mnt/c rw - ext4 /dev/sdc rw\n"
        "43 28 8:20 / /mnt/c rw - ext4 /dev/sdd rw\n";
    std::string state = (top / "state").string();
    std::string summaries[2];
    for (std::string& summary : summaries) {
        tolvar::dos::clear_drives();
        tolvar::dos::add_default_drives(c_root.string(), d_root.string(), state, table);
        summary = drive_summary();
    }
    EXPECT_EQ(summaries[0], "c=" + c_root.string() + ",3\n" + "d=" + d_root.string() + ",3\n" +
                                "e=/media/a,5\n"
                                "f=/mnt/b\nf=/mnt/c,3\n"
                                "g=/mnt/c,3\n"
                                "z=/,3\n");
    EXPECT_EQ(summaries[1], summaries[0]) << "every mount keeps its letter at the next start";
    std::ifstream in(state + "/drives.ini");
    std::string remembered((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(remembered, "[mounts]\ne=/media/a\ng=/mnt/c\n");
}

TEST_F(DosTest, DriveTypesAndRemoteNames)
{
    ASSERT_TRUE(tolvar::dos::add_drive('e', "/media/x", drive_kind::removable));
    ASSERT_TRUE(tolvar::dos::add_drive('f', "/media/cd", drive_kind::cdrom));
    ASSERT_TRUE(tolvar::dos::add_drive('g', "/mnt/share", drive_kind::remote, "//server/share"));
    ASSERT_TRUE(tolvar::dos::add_drive('h', "/mnt/nfs/", drive_kind::remote));
    EXPECT_FALSE(tolvar::dos::add_drive('1', "/x", drive_kind::fixed));
    EXPECT_FALSE(tolvar::dos::add_drive('i', "relative", drive_kind::fixed));
    struct { int drive; UINT type; } cases[] = {
        { 0, DRIVE_NO_ROOT_DIR }, { 2, DRIVE_FIXED }, { 3, DRIVE_FIXED }, { 4, DRIVE_REMOVABLE },
        { 5, DRIVE_CDROM }, { 6, DRIVE_REMOTE }, { 25, DRIVE_NO_ROOT_DIR }, { 26, DRIVE_UNKNOWN },
        { -1, DRIVE_UNKNOWN },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDriveType(c.drive), c.type) << c.drive;

    struct { const char* local; UINT size; UINT result; UINT size_after; const char* name; } net[] = {
        { "g:", 64, WN_SUCCESS, 15, "//server/share" },
        { "G:", 15, WN_SUCCESS, 15, "//server/share" },
        { "g:", 14, WN_MORE_DATA, 15, "" },
        { "g:", 0, WN_MORE_DATA, 15, "" },
        { "h:", 64, WN_SUCCESS, 9, "/mnt/nfs" },
        { "c:", 64, WN_NOT_CONNECTED, 64, "" },
        { "e:", 64, WN_NOT_CONNECTED, 64, "" },
        { "q:", 64, WN_BAD_LOCALNAME, 64, "" },
        { "g", 64, WN_BAD_LOCALNAME, 64, "" },
        { "g:\\", 64, WN_BAD_LOCALNAME, 64, "" },
    };
    for (const auto& n : net) {
        char local[8];
        std::strcpy(local, n.local);
        char remote[64];
        std::memset(remote, 0, sizeof remote);
        UINT size = n.size;
        EXPECT_EQ(WNetGetConnection(local, remote, &size), n.result) << n.local << " " << n.size;
        EXPECT_EQ(size, n.size_after) << n.local << " " << n.size;
        EXPECT_STREQ(remote, n.name) << n.local << " " << n.size;
    }
    UINT size = 64;
    char local[] = "g:";
    EXPECT_EQ(WNetGetConnection(local, nullptr, &size), WN_BAD_POINTER);
}

TEST_F(DosTest, FreeSpaceIsComputedIn64Bits)
{
    struct statvfs fs;
    ASSERT_EQ(statvfs(c_root.c_str(), &fs), 0);
    struct dfree space;
    getdfree(3, &space);
    uint64_t cluster = uint64_t(space.df_bsec) * space.df_sclus;
    ASSERT_NE(space.df_sclus, 0xFFFFu);
    EXPECT_EQ(space.df_bsec, 512u);
    uint64_t host_total = uint64_t(fs.f_blocks) * fs.f_frsize;
    EXPECT_LE(uint64_t(space.df_total) * cluster, host_total);
    EXPECT_GT(uint64_t(space.df_total) * cluster, host_total - cluster);
    EXPECT_LE(space.df_avail, space.df_total);
    getdfree(0, &space);
    EXPECT_NE(space.df_sclus, 0xFFFFu) << "0 is the current drive";
    getdfree(17, &space);
    EXPECT_EQ(space.df_sclus, 0xFFFFu) << "an unmapped drive";
}

TEST(Clock, GetdateGivesTheDateOptionWhenOneIsSet)
{
    tolvar::start::options given;
    given.date = tolvar::start::calendar_date { 2031, 7, 9 };
    tolvar::start::set_current_options(given);
    struct date today;
    getdate(&today);
    EXPECT_EQ(today.da_year, 2031);
    EXPECT_EQ(today.da_mon, 7);
    EXPECT_EQ(today.da_day, 9);
    tolvar::start::set_current_options(tolvar::start::options {});
    getdate(&today);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    EXPECT_EQ(today.da_year, local.tm_year + 1900);
    struct time clock;
    gettime(&clock);
    EXPECT_LT(clock.ti_hour, 24);
    EXPECT_LT(clock.ti_hund, 100);
}

TEST(FileNames, FnsplitKeepsBorlandsLimits)
{
    struct { const char* path; int flags; const char* drive; const char* dir; const char* name; const char* ext; } cases[] = {
        { "c:\\dos\\edit.com", DRIVE | DIRECTORY | FILENAME | EXTENSION, "c:", "\\dos\\", "edit", ".com" },
        { "c:\\windows\\", DRIVE | DIRECTORY, "c:", "\\windows\\", "", "" },
        { "c:", DRIVE, "c:", "", "", "" },
        { "c:name", DRIVE | FILENAME, "c:", "", "name", "" },
        { "*.bak", WILDCARDS | FILENAME | EXTENSION, "", "", "*", ".bak" },
        { "d:\\a\\b?.*", WILDCARDS | DRIVE | DIRECTORY | FILENAME | EXTENSION, "d:", "\\a\\", "b?", ".*" },
        { "averylongname.extension", FILENAME | EXTENSION, "", "", "averylon", ".ext" },
        { "a.b.c", FILENAME | EXTENSION, "", "", "a.b", ".c" },
        { "c:\\a\\..", DRIVE | DIRECTORY, "c:", "\\a\\..", "", "" },
        { "c:/x/y.txt", DRIVE | DIRECTORY | FILENAME | EXTENSION, "c:", "/x/", "y", ".txt" },
        { "", 0, "", "", "", "" },
        { "name.", FILENAME | EXTENSION, "", "", "name", "." },
    };
    for (const auto& c : cases) {
        char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
        std::memset(drive, '#', sizeof drive);
        EXPECT_EQ(fnsplit(c.path, drive, dir, name, ext), c.flags) << c.path;
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    // A directory of more than 65 characters is cut, and only 80 characters are read at all.
    std::string deep = "c:\\" + std::string(70, 'd') + "\\file.txt";
    char dir[MAXDIR], name[MAXFILE];
    EXPECT_EQ(fnsplit(deep.c_str(), nullptr, dir, name, nullptr), DRIVE | DIRECTORY | FILENAME | EXTENSION);
    EXPECT_EQ(std::strlen(dir), 65u);
    EXPECT_STREQ(name, "file");
    std::string far = "c:\\" + std::string(77, 'd') + "\\file.txt";
    EXPECT_EQ(fnsplit(far.c_str(), nullptr, dir, name, nullptr), DRIVE | DIRECTORY | FILENAME);
    EXPECT_EQ(fnsplit(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(FileNames, FnmergeAddsTheSeparatorsThatAreMissing)
{
    struct { const char* drive; const char* dir; const char* name; const char* ext; const char* path; } cases[] = {
        { "c:", "\\dos\\", "edit", ".com", "c:\\dos\\edit.com" },
        { "c", "\\dos", "edit", "com", "c:\\dos\\edit.com" },
        { "", "", "name", "", "name" },
        { nullptr, nullptr, "name", nullptr, "name" },
        { "d:", "", "", ".txt", "d:.txt" },
        { "c:", "\\", "", "", "c:\\" },
    };
    for (const auto& c : cases) {
        char path[MAXPATH + 40];
        std::memset(path, '#', sizeof path);
        fnmerge(path, c.drive, c.dir, c.name, c.ext);
        EXPECT_STREQ(path, c.path) << c.path;
    }
    char path[MAXPATH + 40];
    std::memset(path, '#', sizeof path);
    std::string dir(100, 'x');
    fnmerge(path, "c:", dir.c_str(), "name", ".ext");
    EXPECT_EQ(std::strlen(path), static_cast<size_t>(MAXPATH - 1));
}

TEST(Extras, NumbersToTextAndCase)
{
    char text[40];
    struct { std::string got; const char* want; } cases[] = {
        { itoa(-123, text, 10), "-123" }, { itoa(255, text, 16), "ff" },
        { itoa(-1, text, 16), "ffffffff" }, { itoa(5, text, 2), "101" },
        { ltoa(-2147483647 - 1, text, 10), "-2147483648" }, { ltoa(35, text, 36), "z" },
        { ultoa(4294967295u, text, 10), "4294967295" }, { itoa(0, text, 10), "0" },
        { itoa(7, text, 1), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    char word[] = "MiXeD.TxT 123";
    EXPECT_STREQ(strlwr(word), "mixed.txt 123");
    EXPECT_STREQ(strupr(word), "MIXED.TXT 123");
}
