// The host configuration: the first run's defaults and files, a configuration in force, and the
// messages of a malformed one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "start/config.h"

namespace {

namespace fs = std::filesystem;
using tolvar::start::drive_kind;
using tolvar::start::host_config;
using tolvar::start::load_config;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostConfig : public testing::Test {
protected:
    fs::path root;

    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "home");
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path write_config(const std::string& text)
    {
        fs::path path = root / "host.ini";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(HostConfig, FirstRunWritesTheDefaultsAndMakesTheWindowsDirectory)
{
    host_config config;
    std::string message;
    ASSERT_TRUE(load_config("", config, message)) << message;
    fs::path ini = root / "config/tolvar/host.ini";
    EXPECT_EQ(config.file_path, ini.string());
    EXPECT_EQ(tolvar::start::default_config_path(), ini.string());
    EXPECT_FALSE(config.drives_present);
    EXPECT_TRUE(config.drives.empty());
    EXPECT_EQ(config.default_c_path, (root / "data/tolvar/drive_c").string());
    EXPECT_EQ(config.home_path, (root / "home").string());
    EXPECT_EQ(config.windows_dos_path, "c:\\windows");
    EXPECT_EQ(config.windows_host_path, (root / "data/tolvar/drive_c/windows").string());
    EXPECT_TRUE(config.programs.empty());

    std::string text = contents(ini);
    EXPECT_NE(text.find(";[drives]\n"), std::string::npos) << "written commented out";
    EXPECT_NE(text.find(";c=" + config.default_c_path + "\n"), std::string::npos);
    EXPECT_NE(text.find(";d=" + config.home_path + "\n"), std::string::npos);
    EXPECT_NE(text.find(";z=/\n"), std::string::npos);
    EXPECT_NE(text.find("\n[paths]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nwindows=c:\\windows\n"), std::string::npos) << text;
    fs::path windows = config.windows_host_path;
    EXPECT_TRUE(fs::is_directory(windows));
    EXPECT_NE(contents(windows / "system.ini").find("[boot]\r\nshell=progman.exe\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(windows / "win.ini"));

    // A second start reads the same and keeps the files as the user left them.
    std::ofstream(windows / "win.ini") << "[windows]\nrun=mine\n";
    host_config again;
    ASSERT_TRUE(load_config(ini.string(), again, message)) << message;
    EXPECT_EQ(again.windows_host_path, config.windows_host_path);
    EXPECT_EQ(contents(windows / "win.ini"), "[windows]\nrun=mine\n");
}

TEST_F(HostConfig, DrivesPathsAndPrograms)
{
    fs::create_directories(root / "c/WINDOWS");
    fs::path path = write_config(
        "[Drives]\n"
        "C=" + (root / "c").string() + "/\n"
        "e = /media/cd , CDROM\n"
        "n=/mnt/share,remote,//server/share\n"
        "f=/tmp,,\n"
        "[paths]\n"
        "windows=C:\\Windows\n"
        "[programs]\n"
        "Notepad.EXE=mousepad --new\n"
        ".TXT=xdg-open\n"
        "clock.exe=\n");
    host_config config;
    std::string message;
    ASSERT_TRUE(load_config(path.string(), config, message)) << message;
    EXPECT_TRUE(config.drives_present);
    ASSERT_EQ(config.drives.size(), 4u);
    EXPECT_EQ(config.drives[0].letter, 'c');
    EXPECT_EQ(config.drives[0].host_path, (root / "c").string());
    EXPECT_EQ(config.drives[0].kind, drive_kind::fixed);
    EXPECT_EQ(config.drives[1].letter, 'e');
    EXPECT_EQ(config.drives[1].host_path, "/media/cd");
    EXPECT_EQ(config.drives[1].kind_word, "cdrom");
    EXPECT_EQ(config.drives[2].kind, drive_kind::remote);
    EXPECT_EQ(config.drives[2].remote_name, "//server/share");
    EXPECT_EQ(config.drives[3].kind_word, "fixed");
    EXPECT_EQ(config.windows_dos_path, "c:\\windows");
    EXPECT_EQ(config.windows_host_path, (root / "c/WINDOWS").string()) << "the existing directory, in its case";
    ASSERT_EQ(config.programs.size(), 3u);
    EXPECT_EQ(config.programs[2], (std::pair<std::string, std::string>{"clock.exe", ""})) << "no program";
    EXPECT_EQ(config.programs[0].first, "notepad.exe");
    EXPECT_EQ(config.programs[0].second, "mousepad --new");
    EXPECT_EQ(config.programs[1].first, ".txt");
    EXPECT_TRUE(fs::exists(root / "c/WINDOWS/system.ini"));
    EXPECT_FALSE(fs::exists(root / "data")) << "no default c: is made when [drives] is in force";

    tolvar::start::set_current_config(config);
    EXPECT_EQ(tolvar::start::current_config().drives.size(), 4u);
}

TEST_F(HostConfig, MalformedConfigurationsNameFileAndLine)
{
    struct row {
        std::string text;
        std::string message;    // after "<file>:"
    };
    const row rows[] = {
        /* 0 */ {"[drives]\ncc=/x\n", "2: 'cc' is not a drive letter"},
        /* 1 */ {"[drives]\n1=/x\n", "2: '1' is not a drive letter"},
        /* 2 */ {"[drives]\nc=/x,floppy\n", "2: 'floppy' is not a drive kind"},
        /* 3 */ {"[drives]\nc=relative/x\n", "2: the host path of drive c: must be absolute"},
        /* 4 */ {"[drives]\nc=/x\nC=/y\n", "3: drive c: is given twice"},
        /* 5 */ {"; fine\n\nno equals sign here\n", "3: neither a [section], a comment nor key=value"},
        /* 6 */ {"[display]\n", "1: unknown section [display]"},
        /* 7 */ {"windows=c:\\windows\n", "1: key=value before any [section]"},
        /* 8 */ {"[paths]\nwindows=q:\\windows\n", "2: the Windows directory q:\\windows is not on a configured drive"},
        /* 9 */ {"[drives]\nd=/tmp\n[paths]\nwindows=c:\\windows\n", "4: the Windows directory c:\\windows is not on a configured drive"},
        /* 10 */ {"[paths]\nwindows=/usr/windows\n", "2: '/usr/windows' is not a DOS path"},
        /* 11 */ {"[paths]\nwindows=c:\\toolongname\n", "2: 'c:\\toolongname' is not a DOS path"},
        /* 12 */ {"[paths]\nwindows=c:\\win\\..\\x\n", "2: 'c:\\win\\..\\x' is not a DOS path"},
        /* 13 */ {"[paths]\nwindows=c:\\windows\\\n", "2: 'c:\\windows\\' is not a DOS path"},
        /* 14 */ {"[paths]\nsystem=c:\\windows\n", "2: unknown key 'system' in [paths]"},
        /* 15 */ {"[paths]\n[paths]\n", "2: section [paths] is given twice"},
        /* 16 */ {"[drives\n", "1: neither a [section], a comment nor key=value"},
        /* 17 */ {"[drives]\nc=/nonexistent/tolvar/c\n", " the host directory /nonexistent/tolvar/c of drive c: does not exist"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        fs::path path = write_config(rows[i].text);
        host_config config;
        config.windows_dos_path = "untouched";
        std::string message;
        EXPECT_FALSE(load_config(path.string(), config, message));
        EXPECT_EQ(message.rfind(path.string() + ":", 0), 0u) << message;
        EXPECT_NE(message.find(rows[i].message), std::string::npos) << message;
        EXPECT_EQ(config.windows_dos_path, "untouched") << "nothing served from half a configuration";
    }
    fs::create_directory(root / "dir.ini");
    host_config config;
    std::string message;
    EXPECT_FALSE(load_config((root / "dir.ini").string(), config, message));
    EXPECT_NE(message.find("dir.ini"), std::string::npos) << message;
}

} // namespace

// LF, CR LF and a lone CR all end a line, in any mix; a malformed line is still named by its
// number however the lines end.
TEST_F(HostConfig, EveryKindOfLineEndIsALineEnd)
{
    fs::create_directories(root / "c/windows");
    const std::string c = "c=" + (root / "c").string();
    for (const char* end : { "\n", "\r\n", "\r" }) {
        std::string text = std::string("[drives]") + end + c + end + "[paths]" + end + "windows=c:\\windows" + end
                           + "[programs]" + end + "notepad.exe=mousepad" + end;
        host_config config;
        std::string message;
        ASSERT_TRUE(load_config(write_config(text).string(), config, message))
            << message << " (line ends " << (end[0] == '\r' ? end[1] ? "CR LF" : "CR" : "LF") << ")";
        ASSERT_EQ(config.drives.size(), 1u);
        EXPECT_EQ(config.drives[0].host_path, (root / "c").string());
        ASSERT_EQ(config.programs.size(), 1u);
        EXPECT_EQ(config.programs[0].second, "mousepad");
    }
    host_config config;
    std::string message;
    fs::path mixed = write_config("[drives]\r" + c + "\r\n[paths]\nwindows=c:\\windows\rnonsense\r");
    EXPECT_FALSE(load_config(mixed.string(), config, message));
    EXPECT_EQ(message, mixed.string() + ":5: neither a [section], a comment nor key=value");
}
