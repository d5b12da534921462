// Reading the settings from "tolvar.ini" and "system.ini": every option with its default and
// its read rule, the colours, the numbers, and removing saved places and icon choices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include "kernel/kernel.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

namespace {

namespace fs = std::filesystem;

// A Windows directory of its own, with tolvar.ini and system.ini written as given.
class Settings : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Maps c:\windows to the test's directory, so that profile calls with a bare file name
        // reach the files written here.
        tolvar::kernel::set_windows_directory("c:\\windows", dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the whole file directly and then makes one profile call. Its NULL value asks for
    // the removal of a key the text doesn't hold, so no setting is added. Without that call, a
    // read soon after could still see the previous text.
    void write(const char* name, const std::string& text)
    {
        std::ofstream(dir / name) << text;
        // The profile service trusts a file's state for a moment; a new file is a new state.
        WritePrivateProfileString("tests", "touch", NULL, name);
    }

    // Lists a section's key names, each followed by a bar: "IconName|IconNum|". A section that is
    // missing or has no keys gives an empty string.
    std::string keys(const char* section)
    {
        char buffer[256];
        // A NULL key asks for all names, each ended by a zero character. The loop therefore runs
        // to the returned length and turns the zeros into bars; treating the buffer as one string
        // would stop after the first name.
        int n = GetPrivateProfileString(section, NULL, "", buffer, sizeof(buffer), PROFILE);
        std::string out;
        for (int i = 0; i < n; i++)
            out += buffer[i] ? buffer[i] : '|';
        return out;
    }
};

TEST_F(Settings, MissingProfileGivesEveryDefault)
{
    // ReadOptions puts its results in global variables that all these tests share, so each test
    // calls it again after changing a file.
    ReadOptions();
    EXPECT_EQ(0, ShowHidden);
    EXPECT_EQ(49, READFLAGS);
    EXPECT_EQ(0, UseDPattern);
    EXPECT_EQ(1, StatusBarOn);
    EXPECT_EQ(1, TrashOn);
    EXPECT_EQ(0, CloseParent);
    EXPECT_EQ(0, AutoSave);
    EXPECT_EQ(0, TinyButtons);
    EXPECT_EQ(0, QuickLabelsOn);
    EXPECT_EQ(0, ARecycle);
    EXPECT_EQ(0, ShellMode);
    EXPECT_EQ(RGB(0, 0, 0), TextForeClr);
    EXPECT_EQ(RGB(192, 192, 192), TextBackClr);
    EXPECT_EQ(RGB(255, 255, 255), SelTxtForeClr);
    EXPECT_EQ(RGB(0, 0, 128), SelTxtBackClr);
    EXPECT_EQ(RGB(128, 128, 128), PatternClr);
    EXPECT_EQ(0, DefPatternNum);
}

TEST_F(Settings, OnOffWords)
{
    // There are two rules. Options that are off by default turn on only for "yes" in any case, and
    // the two that are on by default turn off only for "no". So "1" leaves ShowHidden at 0 and
    // StatusBar at 1.
    struct row {
        const char* value;   // nullptr: no key
        WORD on_if_yes;      // ShowHidden and the others read like it
        WORD off_if_no;      // StatusBar and Trashcan
    } rows[] = {
        {"yes", 1, 1}, {"Yes", 1, 1}, {"YES", 1, 1}, {"1", 0, 1}, {"on", 0, 1}, {"y", 0, 1},
        {"", 0, 1},    {"off", 0, 1}, {"no", 0, 0},  {"NO", 0, 0}, {"No", 0, 0}, {nullptr, 0, 1},
        {"yes ", 1, 1}, // blanks around values are trimmed by the profile service
    };
    for (const row& r : rows) {
        std::string text = "[options]\n";
        // The row without a value leaves the section empty. The check is needed because a null
        // pointer can't be appended to a string.
        if (r.value)
            for (const char* key : {"ShowHidden", "DesktopPattern", "CloseParent", "AutoSave",
                                    "SmallButtons", "QuickCaptions", "AutoRecycle", "StatusBar",
                                    "Trashcan"})
                text += std::string(key) + "=" + r.value + "\n";
        write(PROFILE, text);
        ReadOptions();
        std::string context = r.value ? std::string("value '") + r.value + "'" : "no key";
        EXPECT_EQ(r.on_if_yes, ShowHidden) << context;
        // READFLAGS follows ShowHidden: 55 when it is on and 49 when it is off.
        EXPECT_EQ(r.on_if_yes ? 55 : 49, READFLAGS) << context;
        EXPECT_EQ(r.on_if_yes, UseDPattern) << context;
        EXPECT_EQ(r.on_if_yes, CloseParent) << context;
        EXPECT_EQ(r.on_if_yes, AutoSave) << context;
        EXPECT_EQ(r.on_if_yes, TinyButtons) << context;
        EXPECT_EQ(r.on_if_yes, QuickLabelsOn) << context;
        EXPECT_EQ(r.on_if_yes, ARecycle) << context;
        EXPECT_EQ(r.off_if_no, StatusBarOn) << context;
        EXPECT_EQ(r.off_if_no, TrashOn) << context;
    }
}

TEST_F(Settings, ShellModeFromSystemIni)
{
    // The name is found anywhere in the value and in any case, so a longer file name ending in it
    // and a value with arguments count too. "tolvar.ex" is one letter short and doesn't.
    struct row {
        const char* shell;
        WORD mode;
    } rows[] = {
        {"c:\\windows\\TOLVAR.EXE", 1}, {"tolvar.exe", 1}, {"progman.exe", 0},
        {"c:\\tools\\mytolvar.exe /x", 1}, {"tolvar.ex", 0}, {"", 0},
    };
    for (const row& r : rows) {
        write("system.ini", std::string("[boot]\nshell=") + r.shell + "\n");
        ReadOptions();
        EXPECT_EQ(r.mode, ShellMode) << "shell=" << r.shell;
    }
}

TEST_F(Settings, ColoursKeepThirtyTwoBitsOfAtMostNineDigits)
{
    // Digits are read after leading blanks and up to the first other character, so "  42abc" gives
    // 42.
    write(PROFILE, "[options]\nTextColor=255\nWindowColor=16777215\nSelTextColor=1234567890\n"
                   "SelBackColor=  42abc\nPatternColor=junk\n");
    ReadOptions();
    EXPECT_EQ(255u, TextForeClr);
    EXPECT_EQ(16777215u, TextBackClr);
    EXPECT_EQ(123456789u, SelTxtForeClr) << "read into 10 characters: the tenth digit is cut";
    EXPECT_EQ(42u, SelTxtBackClr);
    // A key that is present but holds no number gives 0, not the grey used when the key is
    // missing.
    EXPECT_EQ(0u, PatternClr);
}

TEST_F(Settings, NumbersReadLikeAtolAsSixteenBits)
{
    // The value is cut to sixteen signed bits: 65537 - 65536 is 1, and 40000 - 65536 is -25536.
    struct row {
        const char* value;
        short number;
    } rows[] = {
        {"17", 17}, {"-1", -1}, {"+3", 3}, {"  21", 21}, {"7x", 7}, {"x7", 0}, {"", 0},
        {"65537", 1}, {"40000", -25536},
    };
    for (const row& r : rows) {
        write(PROFILE, std::string("[options]\nPattern=") + r.value + "\n");
        ReadOptions();
        EXPECT_EQ(r.number, DefPatternNum) << "Pattern=" << r.value;
    }
}

TEST_F(Settings, UnsaveWindowKeepsAnIconChoiceInTheSameSection)
{
    // The first section mixes a saved place with an icon choice; the second holds a saved place
    // alone, so nothing is left of it.
    write(PROFILE, "[c:\\dos]\nX=10\nY=20\nWidth=300\nHeight=200\nSort=Date\nMinimized=NO\n"
                   "IconName=c:\\windows\\moricons.dll\nIconNum=3\n"
                   "[c:\\games]\nX=1\nY=2\nSort=Name\n");
    EXPECT_EQ(0, UnsaveWindow("c:\\dos"));
    EXPECT_EQ("IconName|IconNum|", keys("c:\\dos"));
    EXPECT_EQ(0, UnsaveWindow("c:\\games"));
    EXPECT_EQ("", keys("c:\\games"));
    // keys() can't tell an empty section from a missing one, so the file itself is searched for
    // the heading.
    std::ifstream in(dir / PROFILE);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, text.find("[c:\\games]")) << "an empty section is removed";
}

TEST_F(Settings, RemoveIconChoiceKeepsASavedPlace)
{
    // The second section's name begins with the first one's and holds just an icon choice.
    // Removing that choice must drop its section and leave [c:\dos] in place.
    write(PROFILE, "[c:\\dos]\nX=10\nIconName=a.ico\nIconNum=1\n[c:\\dos\\edit.com]\nIconName=b.ico\nIconNum=0\n");
    EXPECT_EQ(0, RemoveIconChoice("c:\\dos"));
    EXPECT_EQ("X|", keys("c:\\dos"));
    EXPECT_EQ(0, RemoveIconChoice("c:\\dos\\edit.com"));
    std::ifstream in(dir / PROFILE);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, text.find("edit.com"));
    EXPECT_NE(std::string::npos, text.find("[c:\\dos]"));
}

} // namespace
