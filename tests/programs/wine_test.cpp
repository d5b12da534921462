// Windows programs through Wine, in a prefix of Tolvar's own: Wine's own 64-bit cmd.exe,
// started from Tolvar's d:, copies one Tolvar file to another by Windows paths with long host
// names, and Tolvar's Windows directory is left as it was. Without Wine, the start says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "shell/dos_paths.h"
#include "shell/wine.h"
#include "support.h"

using namespace programs_test;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

namespace {

class WindowsPrograms : public ProgramTree {};

// Every item under `root` with its size, modification time and content.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> items;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        struct stat info;
        lstat(entry.path().c_str(), &info);
        std::string state = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        if (entry.is_regular_file())
            state += " " + read_text(entry.path());
        items[entry.path().string()] = state;
    }
    return items;
}

// Wine's own 64-bit cmd.exe, as Debian installs it.
const char* const wine_cmd = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/cmd.exe";

} // namespace

TEST_F(WindowsPrograms, PathsAreWindowsPathsWithLongHostNames)
{
    write_text(d / "docs/Quarterly report.document", "q\n");
    std::optional<std::string> alias = tolvar::shell::dos_path_of((d / "docs/Quarterly report.document").string());
    ASSERT_TRUE(alias);
    std::string refusal;
    EXPECT_EQ(tolvar::shell::wine_path(*alias, refusal), "D:\\docs\\Quarterly report.document") << refusal;
    EXPECT_EQ(tolvar::shell::wine_path("d:\\docs\\NEW.TXT", refusal), "D:\\docs\\new.txt") << refusal;
    EXPECT_EQ(tolvar::shell::wine_path("d:\\", refusal), "D:\\") << refusal;
    // Tolvar's c: is not Wine's: it is reached through Wine's z:, the host's root.
    std::string windows = (c / "windows/win.ini").string();
    std::string expected = "Z:" + windows;
    for (char& ch : expected)
        if (ch == '/')
            ch = '\\';
    EXPECT_EQ(tolvar::shell::wine_path("c:\\windows\\win.ini", refusal), expected) << refusal;

    // A host name Windows cannot hold is refused, with the reason.
    write_text(d / "docs/what?.txt", "?\n");
    std::optional<std::string> odd = tolvar::shell::dos_path_of((d / "docs/what?.txt").string());
    ASSERT_TRUE(odd);
    EXPECT_EQ(tolvar::shell::wine_path(*odd, refusal), "");
    EXPECT_NE(refusal.find("what?.txt"), std::string::npos) << refusal;
}

TEST_F(WindowsPrograms, TheDriveLinksFollowTolvarsDrives)
{
    fs::path prefix = tree / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_symlink("/nowhere", prefix / "dosdevices/e:");   // a letter Tolvar no longer maps
    fs::create_symlink("/tmp", prefix / "dosdevices/d:");       // d: elsewhere
    ASSERT_EQ(tolvar::shell::link_wine_drives(prefix.string()), 0);
    EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/d:"), d);
    EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/c:"), "../drive_c") << "Wine's own c:";
    EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/z:"), "/");
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix / "dosdevices/e:")));
    EXPECT_TRUE(fs::is_directory(prefix / "drive_c"));
}

TEST_F(WindowsPrograms, WithoutWineTheStartFailsAndSaysWhatIsNeeded)
{
    write_text(d / "tools/app.exe", mz_program(0x40, 0x80, pe_header(0x8664)));
    fs::create_directories(tree / "bin");
    setenv("PATH", (tree / "bin").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell_execute("d:\\tools\\app.exe", nullptr, "d:\\tools"), 2u);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Wine, which is not installed"), std::string::npos) << message;
}

TEST_F(WindowsPrograms, OlderProgramsWithoutWinesThirtyTwoBitHalfSayWhatIsNeeded)
{
    if (!installed("wine") || access("/usr/lib/wine/wine64", X_OK) != 0 || access("/usr/lib/wine/wine", X_OK) == 0)
        GTEST_SKIP() << "needs Debian's wine with its 64-bit half alone";
    write_text(d / "tools/app16.exe", mz_program(0x40, 0x80, "NE" + std::string(62, '\0')));
    write_text(d / "tools/app32.exe", mz_program(0x40, 0x80, pe_header(0x14c)));
    for (const char* program : { "d:\\tools\\app16.exe", "d:\\tools\\app32.exe" }) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(shell_execute(program, nullptr, "d:\\tools"), 2u) << program;
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("wine32"), std::string::npos) << message;
    }
}

TEST_F(WindowsPrograms, WinesCmdCopiesATolvarFileAndLeavesTheWindowsDirectoryAlone)
{
    if (!installed("wine") || access(wine_cmd, R_OK) != 0)
        GTEST_SKIP() << "wine64 is not installed";
    // One prefix for every run of this test: Wine makes a new one slowly.
    setenv("XDG_DATA_HOME", TOLVAR_WINE_DATA, 1);
    write_text(c / "windows/tolvar.ini", "[deskfiles]\n");
    std::map<std::string, std::string> before = snapshot(c / "windows");

    fs::create_directories(d / "tools");
    fs::copy_file(wine_cmd, d / "tools/cmd.exe");
    write_text(d / "docs/Quarterly report.document", "the figures\r\n");
    std::optional<std::string> alias = tolvar::shell::dos_path_of((d / "docs/Quarterly report.document").string());
    ASSERT_TRUE(alias);
    std::string parameters = "/c copy " + *alias + " d:\\docs\\copy.txt";
    ASSERT_GT(shell_execute("d:\\tools\\cmd.exe", parameters.c_str(), "d:\\docs"), 32u);
    wait_for_started_programs();
    EXPECT_EQ(read_text(d / "docs/copy.txt"), "the figures\r\n");
    EXPECT_EQ(snapshot(c / "windows"), before);
    EXPECT_TRUE(fs::is_directory(fs::path(TOLVAR_WINE_DATA) / "tolvar/wine/drive_c/windows"))
        << "Wine's c: is the prefix's own";
}
