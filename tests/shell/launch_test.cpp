// ShellExecute and WinExec on a temporary host tree: what each kind of file starts, the
// Windows 3.1 results, DOS paths in parameters, the [programs] and [extensions] lookups and
// our defaults, checked through real started processes and through the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include <dos_runtime.h>

#include "dos/drive_table.h"
#include "start/config.h"
#include "start/options.h"
#include "host/process.h"
#include "host/trace.h"
#include "kernel/kernel.h"
#include "shell/desktop_entry.h"
#include "shell/programs.h"
#include "support.h"

using shell_test::temp_dir;
using shell_test::write_file;
using runs = std::vector<std::vector<std::string>>;

namespace {

class ShellStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = tree / "c";
        bin = tree / "bin";
        record = tree / "record";
        std::filesystem::create_directories(c + "/windows/system");
        std::filesystem::create_directories(c + "/docs");
        std::filesystem::create_directories(c + "/tools");
        std::filesystem::create_directories(bin);
        write_file(c + "/docs/readme.txt", "hello\n");
        write_file(c + "/docs/a.txt", "a\n");
        std::filesystem::copy_file(SHELL_RECORDER, c + "/tools/rec");
        chmod((c + "/tools/rec").c_str(), 0755);

        dos_drives();
        config.windows_dos_path = "c:\\windows";
        config.windows_host_path = c + "/windows";
        tolvar::start::set_current_config(config);
        tolvar::kernel::set_windows_directory(config.windows_dos_path, config.windows_host_path);
        write_file(c + "/windows/win.ini", "[windows]\n");

        saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Only our stand-ins are found, so no real terminal or editor ever starts.
        setenv("PATH", bin.c_str(), 1);
        setenv("TOLVAR_RECORD", record.c_str(), 1);
        no_exec(false);
    }

    void TearDown() override
    {
        setenv("PATH", saved_path.c_str(), 1);
        tolvar::host::close_trace();
        no_exec(false);
        tolvar::start::set_current_config({});
        tolvar::dos::clear_drives();
    }

    void dos_drives()
    {
        tolvar::dos::clear_drives();
        tolvar::dos::add_drive('c', c, tolvar::dos::drive_kind::fixed);
        tolvar::dos::start_directories(2);
    }

    void programs(std::vector<std::pair<std::string, std::string>> entries)
    {
        config.programs = std::move(entries);
        tolvar::start::set_current_config(config);
    }

    // A host program on PATH that records how it was started.
    void install(const std::string& name)
    {
        std::filesystem::create_symlink(SHELL_RECORDER, bin + "/" + name);
    }

    static void no_exec(bool on)
    {
        tolvar::start::options options;
        options.no_exec = on;
        tolvar::start::set_current_options(options);
    }

    runs wait_runs(size_t count)
    {
        runs got = shell_test::wait_for_runs(record, count);
        tolvar::host::reap_children();
        return got;
    }

    temp_dir tree;
    std::string c, bin, record, saved_path;
    tolvar::start::host_config config;
};

UINT shell_execute(LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, int show = SW_SHOW)
{
    return static_cast<UINT>(ShellExecute(0, op, file, params, dir, show));
}

} // namespace

TEST_F(ShellStart, HostProgramGetsHostPathsAndItsDirectory)
{
    UINT result = shell_execute(nullptr, "c:\\tools\\rec", "/p c:\\docs\\a.txt C:\\DOCS\\NEW.TXT "
                                "q:\\x $(id) ;", "c:\\docs\\");
    ASSERT_GT(result, 32u);
    runs got = wait_runs(1);
    ASSERT_EQ(got.size(), 1u);
    // A new file in an existing directory is a host path too, named as DOS would make it; an
    // unmapped drive stays as it is.
    EXPECT_EQ(got[0], (std::vector<std::string>{ c + "/docs", "/p", c + "/docs/a.txt",
                                                 c + "/docs/new.txt", "q:\\x", "$(id)", ";" }));

    // A bare drive is that drive's current directory, as a parameter and as the working
    // directory.
    ASSERT_EQ(dos_chdir("c:\\docs"), 0);
    EXPECT_GT(shell_execute(nullptr, "c:\\tools\\rec", "c: C:", "c:"), 32u);
    EXPECT_EQ(wait_runs(2).back(), (std::vector<std::string>{ c + "/docs", c + "/docs", c + "/docs" }));
}

TEST_F(ShellStart, ResultsOfStartsThatCannotBeMade)
{
    write_file(c + "/tools/noexec", std::string("\x7f" "ELF") + "rest", 0644);
    write_file(c + "/tools/prog.exe", "MZ", 0644);
    write_file(c + "/docs/script.sh", "#!/bin/sh\n", 0644);   // a script that may not run
    struct {
        const char* context;
        const char* op;
        const char* file;
        const char* dir;
        UINT result;
    } cases[] = {
        { "missing file", nullptr, "c:\\tools\\absent.exe", nullptr, 2 },
        { "missing directory", nullptr, "c:\\nodir\\x.exe", nullptr, 3 },
        { "unmapped drive", nullptr, "q:\\x.exe", nullptr, 2 },
        { "empty name", nullptr, "", nullptr, 2 },
        { "program without execute bit", nullptr, "c:\\tools\\noexec", nullptr, 5 },
        { "no command for .exe files", nullptr, "c:\\tools\\prog.exe", nullptr, 2 },
        { "document without association", nullptr, "c:\\docs\\readme.txt", nullptr, 31 },
        { "script without execute bit", nullptr, "c:\\docs\\script.sh", nullptr, 31 },
        { "directory", nullptr, "c:\\docs", nullptr, 31 },
        { "name with no command", nullptr, "setup.exe", nullptr, 2 },
        { "unknown operation", "print", "c:\\tools\\rec", nullptr, 31 },
        { "missing working directory", nullptr, "c:\\tools\\rec", "c:\\nodir", 3 },
        { "working directory is a file", nullptr, "c:\\tools\\rec", "c:\\docs\\a.txt", 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell_execute(c.op, c.file, nullptr, c.dir), c.result) << c.context;
    EXPECT_EQ(shell_execute("OPEN", "c:\\tools\\rec", nullptr, nullptr), 33u) << "open in capitals";
    EXPECT_EQ(wait_runs(1).size(), 1u);
}

TEST_F(ShellStart, ConfiguredProgramsByNameAndByKind)
{
    install("editor-stand-in");
    install("dos-runner");
    programs({ { "notepad.exe", "editor-stand-in --new" }, { ".exe", "dos-runner -x" },
               { "calc.exe", "not-installed" } });
    write_file(c + "/tools/prog.exe", "MZ");
    write_file(c + "/windows/tool.exe", "MZ");

    // A DOS program name that is no file starts its command in the given directory.
    EXPECT_GT(shell_execute(nullptr, "NOTEPAD.EXE", "c:\\docs\\a.txt", "c:\\windows"), 32u);
    EXPECT_EQ(wait_runs(1).back(), (std::vector<std::string>{ c + "/windows", "--new", c + "/docs/a.txt" }));
    // A program file starts through the command for its kind, the file first.
    EXPECT_GT(shell_execute(nullptr, "c:\\tools\\prog.exe", "c:\\docs\\a.txt", "c:\\tools"), 32u);
    EXPECT_EQ(wait_runs(2).back(), (std::vector<std::string>{ c + "/tools", "-x", c + "/tools/prog.exe",
                                                              c + "/docs/a.txt" }));
    // A bare name found in the Windows directory is that file, not a name to look up.
    EXPECT_GT(shell_execute(nullptr, "tool.exe", nullptr, "c:\\docs"), 32u);
    EXPECT_EQ(wait_runs(3).back(), (std::vector<std::string>{ c + "/docs", "-x", c + "/windows/tool.exe" }));
    EXPECT_EQ(shell_execute(nullptr, "calc.exe", nullptr, "c:\\windows"), 2u) << "command not installed";
}

TEST_F(ShellStart, DefaultsWhenTheConfigurationSaysNothing)
{
    EXPECT_EQ(shell_execute(nullptr, "notepad.exe", nullptr, "c:\\windows"), 2u) << "no editor installed";
    install("mousepad");
    install("x-terminal-emulator");
    EXPECT_GT(shell_execute(nullptr, "notepad.exe", nullptr, "c:\\windows"), 32u);
    EXPECT_EQ(wait_runs(1).back(), (std::vector<std::string>{ c + "/windows" }));
    // The DOS prompt is a terminal in the given directory.
    EXPECT_GT(shell_execute(nullptr, "dosprmpt.pif", nullptr, "c:\\docs"), 32u);
    EXPECT_EQ(wait_runs(2).back(), (std::vector<std::string>{ c + "/docs" }));

    // An empty configured value takes the default away.
    programs({ { "notepad.exe", "" } });
    EXPECT_EQ(shell_execute(nullptr, "notepad.exe", nullptr, "c:\\windows"), 2u);
}

TEST_F(ShellStart, HelpShowsTheManual)
{
    install("xdg-open");
    EXPECT_EQ(shell_execute(nullptr, "winhelp.exe", "other.hlp", "c:\\windows"), 2u);
    UINT result = shell_execute(nullptr, "winhelp.exe", "tolvar.hlp", "c:\\windows");
    std::string manual = tolvar::shell::manual_path();
    if (manual.empty()) {
        EXPECT_EQ(result, 2u) << "no manual to show";
        return;
    }
    ASSERT_GT(result, 32u);
    runs got = wait_runs(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<std::string>{ c + "/windows", manual }));
}

TEST_F(ShellStart, DocumentsOpenThroughExtensionsOrTheHost)
{
    install("editor-stand-in");
    programs({ { "notepad.exe", "editor-stand-in" } });
    write_file(c + "/windows/win.ini", "[windows]\n[extensions]\ntxt=notepad.exe ^.txt\n");
    EXPECT_GT(shell_execute(nullptr, "c:\\docs\\readme.txt", "ignored", "c:\\docs"), 32u);
    runs got = wait_runs(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<std::string>{ c + "/docs", c + "/docs/readme.txt" }));

    // No [extensions] entry: the host's opener, when the host knows a program for the type.
    write_file(c + "/docs/picture.xyz", "?");
    EXPECT_EQ(shell_execute(nullptr, "c:\\docs\\picture.xyz", nullptr, "c:\\docs"), 31u)
        << "no xdg-mime, no xdg-open";
    install("xdg-open");
    write_file(bin + "/xdg-mime",
               "#!/bin/sh\n"
               "case \"$2\" in\n"
               "filetype) case \"$3\" in *.xyz) echo image/x-xyz;; *) echo text/x-unknown;; esac;;\n"
               "default) [ \"$3\" = image/x-xyz ] && echo viewer.desktop;;\n"
               "esac\nexit 0\n", 0755);
    write_file(c + "/docs/other.abc", "?");
    EXPECT_EQ(shell_execute(nullptr, "c:\\docs\\other.abc", nullptr, "c:\\docs"), 31u)
        << "a type with no program";
    EXPECT_GT(shell_execute(nullptr, "c:\\docs\\picture.xyz", nullptr, "c:\\docs"), 32u);
    got = wait_runs(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (std::vector<std::string>{ c + "/docs", c + "/docs/picture.xyz" }));
}

// An empty document has no content to tell its type by: its name does, and the program the
// host has for that type starts from its desktop entry, as for the same document with content
// (which goes to the host's opener).
TEST_F(ShellStart, AnEmptyDocumentOpensLikeAnyOtherOfItsKind)
{
    std::string data = tree / "data-home";
    write_file(data + "/mime/globs2", "# weight:type:glob\n50:text/x-tnote:*.tnt\n");
    write_file(data + "/applications/tnote.desktop",
               "[Desktop Entry]\nName=Notes\nExec=note-stand-in --open %f\nTerminal=false\nType=Application\n"
               "[Desktop Action New]\nExec=note-stand-in --new\n");
    const char* saved_home = std::getenv("XDG_DATA_HOME");
    const char* saved_dirs = std::getenv("XDG_DATA_DIRS");
    std::string home_before = saved_home ? saved_home : "", dirs_before = saved_dirs ? saved_dirs : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_DATA_DIRS", (tree / "no-such-dir").c_str(), 1);
    install("xdg-open");
    install("note-stand-in");
    // As the host's query answers: by content, so an empty file is "inode/x-empty".
    write_file(bin + "/xdg-mime",
               "#!/bin/sh\n"
               "case \"$2\" in\n"
               "filetype) if [ -s \"$3\" ]; then echo text/x-tnote; else echo inode/x-empty; fi;;\n"
               "default) [ \"$3\" = text/x-tnote ] && echo tnote.desktop;;\n"
               "esac\nexit 0\n", 0755);
    write_file(c + "/docs/full.tnt", "a note\n");
    write_file(c + "/docs/empty.tnt", "");
    write_file(c + "/docs/empty.zzz", "");
    EXPECT_GT(shell_execute(nullptr, "c:\\docs\\full.tnt", nullptr, "c:\\docs"), 32u);
    runs got = wait_runs(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<std::string>{ c + "/docs", c + "/docs/full.tnt" }));
    EXPECT_GT(shell_execute(nullptr, "c:\\docs\\empty.tnt", nullptr, "c:\\docs"), 32u);
    got = wait_runs(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (std::vector<std::string>{ c + "/docs", "--open", c + "/docs/empty.tnt" }));
    EXPECT_EQ(shell_execute(nullptr, "c:\\docs\\empty.zzz", nullptr, "c:\\docs"), 31u)
        << "an empty file of no known kind has no program";

    if (saved_home)
        setenv("XDG_DATA_HOME", home_before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (saved_dirs)
        setenv("XDG_DATA_DIRS", dirs_before.c_str(), 1);
    else
        unsetenv("XDG_DATA_DIRS");
}

TEST(DesktopEntry, ExecLinesForOneFile)
{
    using tolvar::shell::exec_arguments;
    using args = std::vector<std::string>;
    struct row {
        const char* exec;
        std::optional<args> expected;
    } const rows[] = {
        /* 0 */ { "vim %F", args{ "vim", "/d/a b.txt" } },
        /* 1 */ { "app --file=%f --x", args{ "app", "--file=/d/a b.txt", "--x" } },
        /* 2 */ { "app", args{ "app", "/d/a b.txt" } },                        // no code: the file last
        /* 3 */ { "\"/opt/my app/run\" %u", args{ "/opt/my app/run", "/d/a b.txt" } },
        /* 4 */ { "app \"%f\"", args{ "app", "%f", "/d/a b.txt" } },           // quoted: no code
        /* 5 */ { "app %i %c %k 100%%", args{ "app", "--icon", "ic", "Nm", "/l.desktop", "100%", "/d/a b.txt" } },
        /* 6 */ { "app %d %D %n %N %v %m %U", args{ "app", "/d/a b.txt" } },    // deprecated codes
        /* 7 */ { "app \"say \\\"hi\\\"\" %f", args{ "app", "say \"hi\"", "/d/a b.txt" } },
        /* 8 */ { "app \"open", std::nullopt },
        /* 9 */ { "   ", std::nullopt },
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + rows[i].exec);
        EXPECT_EQ(exec_arguments(rows[i].exec, "/d/a b.txt", "Nm", "ic", "/l.desktop"), rows[i].expected);
    }
}

// The name decides: a file named as a kind of document opens as one even when it is an
// executable ELF file or a "#!" script with the execute bit (as every file on a FAT stick has).
// Only files whose names are no kind of document, or a kind of program, may start as programs.
TEST_F(ShellStart, ADocumentNeverRunsWhateverItsModeAndContent)
{
    // A MIME database of our own, so that the host's does not decide what the test sees.
    std::string mime = tree / "mime-home";
    write_file(mime + "/mime/globs2", "# weight:type:glob\n50:image/x-tphoto:*.tph\n"
                                      "50:application/x-shellscript:*.sh\n60:text/x-readme:READ.ME\n");
    const char* saved_home = std::getenv("XDG_DATA_HOME");
    const char* saved_dirs = std::getenv("XDG_DATA_DIRS");
    std::string home_before = saved_home ? saved_home : "", dirs_before = saved_dirs ? saved_dirs : "";
    setenv("XDG_DATA_HOME", mime.c_str(), 1);
    setenv("XDG_DATA_DIRS", (tree / "no-such-dir").c_str(), 1);

    install("viewer-stand-in");
    programs({ { "viewer.exe", "viewer-stand-in" } });
    write_file(c + "/windows/win.ini", "[windows]\n[extensions]\njpg=viewer.exe ^.jpg\n");
    std::string mark = tree / "ran";
    std::string script = "#!/bin/sh\ntouch '" + mark + "'\n";
    std::filesystem::copy_file(SHELL_RECORDER, c + "/docs/elf.jpg");
    chmod((c + "/docs/elf.jpg").c_str(), 0755);
    write_file(c + "/docs/photo.jpg", script, 0755);
    write_file(c + "/docs/photo.tph", script, 0755);
    write_file(c + "/docs/read.me", script, 0755);
    write_file(c + "/tools/go.sh", "#!/bin/sh\nexec '" + c + "/tools/rec' \"$@\"\n", 0755);

    // [extensions]: the viewer gets the file, ELF or script.
    EXPECT_GT(shell_execute(nullptr, "c:\\docs\\elf.jpg", nullptr, "c:\\docs"), 32u);
    EXPECT_GT(shell_execute(nullptr, "c:\\docs\\photo.jpg", nullptr, "c:\\docs"), 32u);
    runs got = wait_runs(2);
    ASSERT_EQ(got.size(), 2u);
    // The two viewers run side by side: either may record first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got[0], (std::vector<std::string>{ c + "/docs", c + "/docs/elf.jpg" }));
    EXPECT_EQ(got[1], (std::vector<std::string>{ c + "/docs", c + "/docs/photo.jpg" }));
    // A MIME type by name, by a suffix or a whole name: a document, and with no opener here, 31.
    EXPECT_EQ(shell_execute(nullptr, "c:\\docs\\photo.tph", nullptr, "c:\\docs"), 31u);
    EXPECT_EQ(shell_execute(nullptr, "c:\\docs\\read.me", nullptr, "c:\\docs"), 31u);
    // WinExec starts programs only, and these are none.
    EXPECT_EQ(WinExec("c:\\docs\\photo.jpg", SW_SHOW), 11u);
    EXPECT_EQ(WinExec("c:\\docs\\elf.jpg", SW_SHOW), 11u);
    // A kind of program by name still starts as one.
    EXPECT_GT(shell_execute(nullptr, "c:\\tools\\go.sh", "x", "c:\\docs"), 32u);
    got = wait_runs(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], (std::vector<std::string>{ c + "/docs", "x" }));

    tolvar::host::reap_children();
    EXPECT_FALSE(std::filesystem::exists(mark)) << "a document was run";
    if (saved_home)
        setenv("XDG_DATA_HOME", home_before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (saved_dirs)
        setenv("XDG_DATA_DIRS", dirs_before.c_str(), 1);
    else
        unsetenv("XDG_DATA_DIRS");
}

TEST_F(ShellStart, WinExecTakesTheFirstWordAsTheProgram)
{
    install("editor-stand-in");
    programs({ { "notepad.exe", "editor-stand-in" } });

    // ".exe" is tried for a name without an extension. WinExec starts in the current DOS
    // directory, the root of c: here.
    EXPECT_GT(WinExec("notepad c:\\docs\\a.txt", SW_SHOW), 32u);
    EXPECT_EQ(wait_runs(1).back(), (std::vector<std::string>{ c, c + "/docs/a.txt" }));
    EXPECT_GT(WinExec("c:\\tools\\rec one  two", SW_MINIMIZE), 32u);
    EXPECT_EQ(wait_runs(2).back(), (std::vector<std::string>{ c, "one", "two" }));
    EXPECT_EQ(WinExec("c:\\docs\\readme.txt", SW_SHOW), 11u) << "a document is no program";
    EXPECT_EQ(WinExec("", SW_SHOW), 2u);
    EXPECT_EQ(WinExec("clock.exe", SW_SHOW), 2u);
}

TEST_F(ShellStart, NoExecRecordsStartsAndGivesTheirResults)
{
    install("editor-stand-in");
    programs({ { "notepad.exe", "editor-stand-in" } });
    std::string trace = tree / "trace";
    ASSERT_TRUE(tolvar::host::open_trace(trace));
    no_exec(true);
    size_t running = tolvar::host::unreaped_children();

    EXPECT_EQ(shell_execute(nullptr, "notepad.exe", nullptr, "c:\\windows", SW_SHOW), 33u);
    EXPECT_EQ(shell_execute(nullptr, "setup.exe", nullptr, "c:\\windows", SW_SHOWNORMAL), 2u);
    EXPECT_EQ(WinExec("clock.exe", SW_MINIMIZE), 2u);
    EXPECT_GT(WinExec("c:\\tools\\rec a\tb", SW_SHOW), 32u);
    tolvar::host::close_trace();

    EXPECT_EQ(shell_test::read_file(trace),
              "exec\tnotepad.exe\t\tc:\\\\windows\t5\n"
              "exec\tsetup.exe\t\tc:\\\\windows\t1\n"
              "winexec\tclock.exe\t6\n"
              "winexec\tc:\\\\tools\\\\rec a\\tb\t5\n");
    EXPECT_EQ(tolvar::host::unreaped_children(), running);
    EXPECT_FALSE(std::filesystem::exists(record)) << "nothing was started";
}
