// findfirst/findnext and the attribute calls over host directories: masks, "." and "..",
// what each entry carries, errors, links and special files, with and without extended
// attributes.
#include "dos_fixture.h"

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <map>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>

#include "dos/short_names.h"

using namespace dos_test;

namespace {

struct entry {
    std::string name;
    int attrib;
};

std::vector<entry> entries(const char* pattern, int mask)
{
    std::vector<entry> out;
    struct ffblk block;
    for (int done = findfirst(pattern, &block, mask); done == 0; done = findnext(&block))
        out.push_back({ block.ff_name, static_cast<unsigned char>(block.ff_attrib) });
    return out;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

void set_mtime(const std::string& path, time_t when)
{
    struct timeval times[2] = { { when, 0 }, { when, 0 } };
    ASSERT_EQ(lutimes(path.c_str(), times), 0) << path;
}

} // namespace

class Search : public DosTest {
protected:
    void SetUp() override
    {
        DosTest::SetUp();
        make_dir("mix/sub");
        make_dir("mix/hsub");
        make_file("mix/plain.txt", "12345");
        make_file("mix/hidden.txt");
        make_file("mix/system.sys");
        make_file("mix/ro.txt");
        set_dosattrib("mix/hidden.txt", "0x22");
        set_dosattrib("mix/system.sys", "0x24");
        set_dosattrib("mix/hsub", "0x12");
        chmod(host("mix/ro.txt").c_str(), 0444);
        make_dir("empty");
    }

    // The names a search gives, sorted after "." and "..", which must come first.
    std::string names(const char* pattern, int mask)
    {
        std::vector<std::string> all = list(pattern, mask);
        size_t dots = 0;
        while (dots < all.size() && (all[dots] == "." || all[dots] == ".."))
            ++dots;
        std::sort(all.begin() + static_cast<long>(dots), all.end());
        return joined(all);
    }
};

TEST_F(Search, TheMaskAdmitsHiddenSystemAndDirectoryEntriesOnlyByTheirBits)
{
    struct { int mask; const char* names; } cases[] = {
        { 0x00, "plain.txt ro.txt" },
        { FA_RDONLY | FA_ARCH, "plain.txt ro.txt" },
        { FA_HIDDEN, "hidden.txt plain.txt ro.txt" },
        { FA_SYSTEM, "plain.txt ro.txt system.sys" },
        { FA_DIREC, ". .. plain.txt ro.txt sub" },
        { 49, ". .. plain.txt ro.txt sub" },
        { FA_DIREC | FA_HIDDEN, ". .. hidden.txt hsub plain.txt ro.txt sub" },
        { 0x17, ". .. hidden.txt hsub plain.txt ro.txt sub system.sys" },
        { 55, ". .. hidden.txt hsub plain.txt ro.txt sub system.sys" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(names("c:\\mix\\*.*", c.mask), c.names) << "mask " << c.mask;
    EXPECT_EQ(names("c:\\mix\\*.txt", 55), "hidden.txt plain.txt ro.txt");
    EXPECT_EQ(names("c:\\mix\\*", 55), ". .. hsub sub");
    EXPECT_EQ(names("c:\\mix\\?i*.*", 55), "hidden.txt");
    EXPECT_EQ(names("c:\\*.*", 55), "empty mix") << "a root has no . and ..";
}

TEST_F(Search, EachEntryCarriesItsAttributesSizeDateAndTime)
{
    struct tm local {};
    local.tm_year = 94;
    local.tm_mon = 2;
    local.tm_mday = 3;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    set_mtime(host("mix/plain.txt"), mktime(&local));
    set_mtime(host("mix/ro.txt"), 86400 * 365);  // 1971
    ASSERT_EQ(truncate(host("mix/system.sys").c_str(), 3LL << 30), 0);

    struct { const char* path; int attrib; int size; unsigned date; unsigned time; } cases[] = {
        { "c:\\mix\\plain.txt", 0x20, 5, (14u << 9) | (3u << 5) | 3u, (14u << 11) | (7u << 5) | 4u },
        { "c:\\mix\\ro.txt", 0x21, 1, (1u << 5) | 1u, 0 },
        { "c:\\mix\\hidden.txt", 0x22, 1, 0, 0 },
        { "c:\\mix\\system.sys", 0x24, 0x7FFFFFFF, 0, 0 },
        { "c:\\mix\\sub", 0x10, 0, 0, 0 },
        { "c:\\mix\\hsub", 0x12, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        struct ffblk block;
        std::memset(&block, 0x55, sizeof block);
        ASSERT_EQ(findfirst(c.path, &block, 0x37), 0) << c.path;
        EXPECT_EQ(static_cast<unsigned char>(block.ff_attrib), c.attrib) << c.path;
        EXPECT_EQ(block.ff_fsize, c.size) << c.path;
        if (c.date) {
            EXPECT_EQ(block.ff_fdate, c.date) << c.path;
            EXPECT_EQ(block.ff_ftime, c.time) << c.path;
        }
        EXPECT_EQ(findnext(&block), -1) << c.path << ": an exact search finds one entry";
        EXPECT_EQ(_doserrno, 18) << c.path;
    }
    std::vector<entry> dots = entries("c:\\mix\\*.*", FA_DIREC);
    ASSERT_GE(dots.size(), 2u);
    EXPECT_EQ(dots[0].name, ".");
    EXPECT_EQ(dots[1].name, "..");
    EXPECT_EQ(dots[0].attrib, FA_DIREC);
    EXPECT_EQ(dots[1].attrib, FA_DIREC);
}

TEST_F(Search, FailingSearchesSetTheDosCodeAndErrno)
{
    struct { const char* pattern; int mask; int code; } cases[] = {
        { "c:\\nodir\\*.*", 0x37, 3 },
        { "c:\\nodir\\x.txt", 0x37, 3 },
        { "c:\\mix\\missing.txt", 0x37, 2 },
        { "c:\\mix\\hidden.txt", 0x00, 2 },
        { "c:\\mix\\sub", 0x00, 2 },
        { "c:\\mix\\*.doc", 0x37, 18 },
        { "c:\\empty\\*.*", 0x00, 18 },
        { "c:\\mix\\plain.txt\\*.*", 0x37, 3 },
        { "q:\\*.*", 0x37, 15 },
    };
    for (const auto& c : cases) {
        struct ffblk block;
        _doserrno = 0;
        errno = 0;
        EXPECT_EQ(findfirst(c.pattern, &block, c.mask), -1) << c.pattern;
        EXPECT_EQ(_doserrno, c.code) << c.pattern;
        EXPECT_EQ(errno, ENOENT) << c.pattern;
    }
    EXPECT_EQ(joined(list("c:\\empty\\*.*", FA_DIREC)), ". ..") << "a subdirectory is never empty";
    fs::remove_all(host("mix"));
    fs::remove_all(host("empty"));
    struct ffblk block;
    EXPECT_EQ(findfirst("c:\\*.*", &block, 55), -1) << "an empty root";
    EXPECT_EQ(_doserrno, 18);
}

TEST_F(Search, SearchesLeftUnfinishedDoNotStopNewOnes)
{
    make_dir("many");
    for (int i = 0; i < 20; ++i)
        make_file("many/f" + std::to_string(i) + ".txt");
    std::vector<struct ffblk> open(300);
    for (auto& block : open)
        ASSERT_EQ(findfirst("c:\\many\\*.*", &block, 0), 0);
    EXPECT_EQ(list("c:\\many\\*.*", 0).size(), 20u);
    // The oldest were given up for the newest; a given-up search simply ends.
    EXPECT_EQ(findnext(&open.front()), -1);
    EXPECT_EQ(_doserrno, 18);
    EXPECT_EQ(findnext(&open.back()), 0);
    struct ffblk garbage;
    std::memset(&garbage, 0x7F, sizeof garbage);
    EXPECT_EQ(findnext(&garbage), -1);
    EXPECT_EQ(_doserrno, 18);
}

TEST_F(Search, LinksCarryTheMarkerBitAndSpecialFilesAreSystemFiles)
{
    ASSERT_EQ(symlink("sub", host("mix/dirlink").c_str()), 0);
    ASSERT_EQ(symlink("ro.txt", host("mix/filelink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", host("mix/dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(host("mix/pipe").c_str(), 0644), 0);
    struct { const char* path; int attrib; int size; } cases[] = {
        { "c:\\mix\\dirlink", FA_LINK | FA_DIREC, 0 },
        { "c:\\mix\\filelink", FA_LINK, 1 },
        { "c:\\mix\\dangling", FA_LINK, 7 },
        { "c:\\mix\\pipe", FA_SYSTEM, 0 },
    };
    for (const auto& c : cases) {
        struct ffblk block;
        ASSERT_EQ(findfirst(c.path, &block, 0x37), 0) << c.path;
        EXPECT_EQ(static_cast<unsigned char>(block.ff_attrib), c.attrib) << c.path;
        EXPECT_EQ(block.ff_fsize, c.size) << c.path;
        unsigned attrib = 0;
        EXPECT_EQ(_dos_getfileattr(c.path, &attrib), 0u) << c.path;
        EXPECT_EQ(attrib, static_cast<unsigned>(c.attrib)) << c.path;
    }
    EXPECT_EQ(names("c:\\mix\\*.*", 0), "dangling filelink plain.txt ro.txt");
    EXPECT_EQ(names("c:\\mix\\*.*", FA_DIREC | FA_SYSTEM),
              ". .. dangling dirlink filelink pipe plain.txt ro.txt sub system.sys");
    // Listing a directory through a link to it lists its own entries.
    EXPECT_EQ(names("c:\\mix\\dirlink\\*.*", FA_DIREC), ". ..");
}

TEST_F(Search, AttributesLiveInTheModeAndTheExtendedAttribute)
{
    struct { unsigned set; unsigned got; const char* stored; mode_t write_bit; } cases[] = {
        { 0x00, 0x00, "0x0", S_IWUSR },  { 0x20, 0x20, "0x20", S_IWUSR },
        { 0x01, 0x01, "0x1", 0 },        { 0x02, 0x02, "0x2", S_IWUSR },
        { 0x06, 0x06, "0x6", S_IWUSR },  { 0x27, 0x27, "0x27", 0 },
        { 0x61, 0x21, "0x21", 0 },       { 0x20, 0x20, "0x20", S_IWUSR },
    };
    for (const auto& c : cases) {
        reported.clear();
        EXPECT_EQ(_dos_setfileattr("c:\\MIX\\Plain.Txt", c.set), 0u) << c.set;
        unsigned attrib = 0xFFFF;
        EXPECT_EQ(_dos_getfileattr("c:\\mix\\plain.txt", &attrib), 0u) << c.set;
        EXPECT_EQ(attrib, c.got) << c.set;
        EXPECT_EQ(dosattrib("mix/plain.txt"), c.stored) << c.set;
        struct stat st;
        stat(host("mix/plain.txt").c_str(), &st);
        EXPECT_EQ(st.st_mode & S_IWUSR, c.write_bit) << c.set;
        EXPECT_EQ(reported, (std::vector<change> { { 0x4301, "c:\\mix\\plain.txt" } })) << c.set;
    }

    // Values other programs wrote: Samba's text form, with or without what follows it.
    struct { std::string stored; unsigned got; } read_cases[] = {
        { "0x22", 0x22 }, { "0X4", 0x04 }, { std::string("0x20\0\x01\x02", 7), 0x20 },
        { "junk", 0x20 }, { "0x", 0x20 },
    };
    for (const auto& c : read_cases) {
        ASSERT_EQ(setxattr(host("mix/plain.txt").c_str(), "user.DOSATTRIB", c.stored.data(),
                           c.stored.size(), 0), 0);
        unsigned attrib = 0;
        EXPECT_EQ(_dos_getfileattr("c:\\mix\\plain.txt", &attrib), 0u) << c.stored;
        EXPECT_EQ(attrib, c.got) << c.stored;
    }

    // Refused: the directory and label bits, and the root.
    reported.clear();
    struct { const char* path; unsigned set; } refused[] = {
        { "c:\\mix\\plain.txt", 0x10 }, { "c:\\mix\\sub", 0x12 }, { "c:\\mix\\plain.txt", 0x08 },
        { "c:\\mix\\plain.txt", 0x80 }, { "c:\\", 0x00 },
    };
    for (const auto& c : refused) {
        _doserrno = 0;
        errno = 0;
        EXPECT_EQ(_dos_setfileattr(c.path, c.set), 5u) << c.path << " " << c.set;
        EXPECT_EQ(_doserrno, 5);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_TRUE(reported.empty()) << "a refused change is not reported";

    EXPECT_EQ(_dos_setfileattr("c:\\mix\\sub", 0x02), 0u) << "a directory takes the hidden bit";
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\mix\\sub", &attrib), 0u);
    EXPECT_EQ(attrib, 0x12u);
    EXPECT_EQ(dosattrib("mix/sub"), "0x12");
    EXPECT_EQ(_dos_setfileattr("c:\\missing", 0), 2u);
}

TEST_F(Search, ALinkKeepsItsOwnAttributesAndNothingBehindItChanges)
{
    ASSERT_EQ(symlink("ro.txt", host("mix/link").c_str()), 0);
    EXPECT_EQ(_dos_setfileattr("c:\\mix\\link", 0x00), 0u);
    EXPECT_EQ(_dos_setfileattr("c:\\mix\\link", 0x41), 0u);
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\mix\\link", &attrib), 0u);
    EXPECT_EQ(attrib, static_cast<unsigned>(FA_LINK)) << "never read-only";
    EXPECT_EQ(_dos_getfileattr("c:\\mix\\ro.txt", &attrib), 0u);
    EXPECT_EQ(attrib, 0x21u) << "the target keeps its own";
}

TEST_F(Search, WithoutExtendedAttributesDotNamesAreHiddenAndHiddenCannotBeSet)
{
    tolvar::dos::simulate_no_extended_attributes(true);
    make_file("mix/.profile");
    make_dir("mix/.config");
    EXPECT_EQ(names("c:\\mix\\*.*", 0), "hidden.txt plain.txt ro.txt system.sys")
        << "stored values count for nothing";
    std::vector<entry> all = entries("c:\\mix\\*.*", 0x37);
    std::map<std::string, int> by_name;
    for (const auto& e : all)
        by_name[e.name] = e.attrib;
    std::string profile = tolvar::dos::alias_for(".profile", 0);
    std::string config = tolvar::dos::alias_for(".config", 0);
    EXPECT_EQ(by_name[profile], 0x22);
    EXPECT_EQ(by_name[config], 0x12);
    EXPECT_EQ(by_name["hidden.txt"], 0x20);

    struct { std::string path; unsigned set; unsigned result; unsigned got; } cases[] = {
        { "c:\\mix\\plain.txt", 0x02, 5, 0x20 },
        { "c:\\mix\\plain.txt", 0x04, 5, 0x20 },
        { "c:\\mix\\plain.txt", 0x01, 0, 0x21 },
        { "c:\\mix\\plain.txt", 0x00, 0, 0x20 },
        { "c:\\mix\\" + profile, 0x23, 0, 0x23 },
        { "c:\\mix\\" + profile, 0x20, 5, 0x23 },
        { "c:\\mix\\" + profile, 0x02, 0, 0x22 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_dos_setfileattr(c.path.c_str(), c.set), c.result) << c.path << " " << c.set;
        unsigned attrib = 0;
        EXPECT_EQ(_dos_getfileattr(c.path.c_str(), &attrib), 0u);
        EXPECT_EQ(attrib, c.got) << c.path << " " << c.set;
    }
    EXPECT_EQ(dosattrib("mix/plain.txt"), "(none)") << "nothing is written where nothing can be";
}

TEST_F(Search, ListingsPassOverTheProfileWritersTemporaries)
{
    make_dir("windows");
    make_file("windows/tolvar.ini", "[a]\n");
    make_file("windows/.~tolvar.ini.Q7x2Lp", "[a]\n");
    make_file("windows/.~win.ini.000000", "[a]\n");
    make_file("windows/.~tolvar.ini.short", "not one");
    for (const char* name : { ".~tolvar.ini.Q7x2Lp", ".~win.ini.000000", ".~tolvar.ini.short" })
        set_dosattrib(std::string("windows/") + name, "0x20");   // not even hidden
    EXPECT_EQ(names("c:\\windows\\*.*", 0x37),
              ". .. tolvar.ini " + tolvar::dos::alias_for(".~tolvar.ini.short", 0));
}

// A sandbox whose filter refuses the directory-relative attribute call (as not permitted, or as
// unknown): listings read the attributes by path instead and lose none of them.
TEST_F(Search, AttributesSurviveASandboxThatRefusesTheDirectoryRelativeCall)
{
    make_dir("sandbox");
    make_file("sandbox/secret.txt");
    set_dosattrib("sandbox/secret.txt", "0x22");
    for (int refusal : { EPERM, ENOSYS }) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Every call passes but number 464 (getxattrat), which fails with `refusal`.
            struct sock_filter code[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 464, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(refusal)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            struct sock_fprog program = { static_cast<unsigned short>(std::size(code)), code };
            if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
                _exit(2);
            std::vector<entry> listed = entries("c:\\sandbox\\*.*", FA_HIDDEN);
            bool hidden = listed.size() == 1 && listed[0].attrib == 0x22;
            _exit(hidden ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "no seccomp filter could be installed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "refused with " << std::strerror(refusal);
    }
}
