// The shell commands through the real input path: the system menu of the drive window and of a
// folder window (Alt+Space or a click on its box) with the questions answered both ways and
// the refused end, Go to DOS, the launcher keys through the accelerator table of the program's
// own loop, Help from the pop-up menu, the load and run programs of win.ini, and the question
// when the drive window closes in shell mode.
#include "tests/windows/folder_fixture.h"

#include <cstring>
#include <vector>

#include "start/config.h"

using namespace folder_test;
using tolvar::testing::answerers;

namespace {

constexpr const char* exit_question = "Are you sure you want to exit Windows?";
constexpr const char* restart_question = "Are you sure you want to restart Windows?";

// A program that refuses to let the session end.
LRESULT CALLBACK refuser(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    if (Message == WM_QUERYENDSESSION)
        return 0;
    return DefWindowProc(hWnd, Message, wParam, lParam);
}

class Shell : public FolderTest {
protected:
    // Opens the system menu of a window from the keyboard or by a click on its box; the
    // answerer chooses `item`.
    void system_menu(HWND hWnd, const char* item, bool by_click)
    {
        answers->menu(item);
        BringWindowToTop(hWnd);
        ASSERT_TRUE(desk->advance(1000)) << desk->failure();   // no double click with the last one
        if (by_click) {
            RECT w;
            GetWindowRect(hWnd, &w);
            desk->click(w.left + 10, w.top + 10);
        } else {
            SetFocus(hWnd);
            ASSERT_TRUE(pump());
            desk->key(VK_SPACE, false, false, true);
        }
        ASSERT_TRUE(pump()) << desk->failure();
    }

    HWND refusing_program()
    {
        WNDCLASS cls{};
        cls.lpfnWndProc = refuser;
        cls.lpszClassName = "Refuser";
        RegisterClass(&cls);
        HWND made = CreateWindow("Refuser", "busy", WS_POPUP | WS_VISIBLE, 600, 0, 20, 20, 0, 0, 0, nullptr);
        EXPECT_TRUE(pump());
        return made;
    }

    // Runs WINMAIN; each step runs when its loop waits for input, the last one closes the
    // drive window.
    int run_program(std::vector<std::function<void()>> steps)
    {
        for (auto& step : steps)
            desk->when_waiting(step);
        desk->when_waiting([] { PostMessage(TLWnd, WM_CLOSE, 0, 0); });
        char empty[] = "";
        int code = WINMAIN(program_instance, 0, empty, SW_SHOWNORMAL);
        TLWnd = 0;
        LoadImages(program_instance);   // Cleanup destroyed the shared images
        return code;
    }

    void shell_mode(bool on, const std::string& load = "", const std::string& run = "")
    {
        tree.write_windows_file("system.ini", on ? "[boot]\nshell=C:\\WINDOWS\\Tolvar.Exe\n"
                                                 : "[boot]\nshell=progman.exe\n");
        tree.write_windows_file("win.ini", "[windows]\nload=" + load + "\nrun=" + run + "\n");
        WritePrivateProfileString("tests", "touch", NULL, "system.ini");
        WriteProfileString("tests", "touch", NULL);
    }

    std::string shell_test_trace()
    {
        std::ifstream in(trace_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> winexecs() { return trace_lines("winexec"); }
};

} // namespace

TEST_F(Shell, RestartAndExitAskFirstAndEndTheSession)
{
    HWND drives = drive_window();
    HWND folder = open_c();
    struct {
        HWND window;
        bool by_click;
        const char* item;
        const char* caption;
        const char* question;
        int answer;
        const char* exit_line;   // nullptr: the session goes on
    } cases[] = {
        { drives, false, "Restart Windows", "Restart Windows", restart_question, IDNO, nullptr },
        { folder, true, "Exit Windows", "Exit Windows", exit_question, IDNO, nullptr },
        { folder, false, "Restart Windows", "Restart Windows", restart_question, IDYES, "exit\t66" },
        { drives, true, "Exit Windows", "Exit Windows", exit_question, IDYES, "exit\t0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.answer == IDYES ? " yes" : " no"));
        size_t boxes = box_count();
        size_t exits = trace_lines("exit").size();
        answers->box(c.caption, c.question, c.answer);
        system_menu(c.window, c.item, c.by_click);
        ASSERT_EQ(box_count(), boxes + 1) << shell_test_trace();
        EXPECT_EQ(last_box().caption, c.caption);
        EXPECT_EQ(last_box().text, c.question);
        EXPECT_EQ(last_box().style, (UINT)(MB_YESNO | MB_ICONQUESTION));
        auto lines = trace_lines("exit");
        if (c.exit_line) {
            ASSERT_EQ(lines.size(), exits + 1);
            EXPECT_EQ(lines.back(), c.exit_line);
        } else {
            EXPECT_EQ(lines.size(), exits) << "No changes nothing";
        }
        EXPECT_TRUE(IsWindow(drives));
        EXPECT_TRUE(IsWindow(folder));
    }
}

TEST_F(Shell, AProgramThatRefusesKeepsTheSessionWithANote)
{
    HWND drives = drive_window();
    HWND busy = refusing_program();
    for (const char* item : { "Exit Windows", "Restart Windows" }) {
        SCOPED_TRACE(item);
        answers->box(item, "", IDYES);
        system_menu(drives, item, false);
        EXPECT_EQ(last_box().caption, "Note");
        EXPECT_EQ(last_box().text, "One or more applications refuse to close.");
        EXPECT_EQ(last_box().style, (UINT)(MB_OK | MB_ICONINFORMATION));
    }
    EXPECT_TRUE(trace_lines("exit").empty());
    EXPECT_TRUE(IsWindow(drives));
    EXPECT_NE(hFirstWin, 0u) << "nothing was cleaned up";
    DestroyWindow(busy);
}

TEST_F(Shell, GoToDosOpensThePromptInTheWindowsDirectory)
{
    HWND folder = open_c();
    size_t boxes = box_count();
    system_menu(folder, "Go to DOS", false);
    auto execs = trace_lines("exec");
    ASSERT_EQ(execs.size(), 1u);
    EXPECT_EQ(execs[0], "exec\tdosprmpt.pif\t\tc:\\\\windows\t1");
    EXPECT_EQ(box_count(), boxes) << "no question, no message";
    EXPECT_TRUE(IsWindow(folder));
}

TEST_F(Shell, HelpOpensTheManualOrSaysItCannot)
{
    HWND folder = open_c();
    answers->menu("Help...");
    POINT at = screen(folder, 300, 200);   // below the icons
    desk->click(at.x, at.y, mouse_button::right);
    ASSERT_TRUE(pump()) << desk->failure();
    auto execs = trace_lines("exec");
    ASSERT_EQ(execs.size(), 1u);
    EXPECT_EQ(execs[0], "exec\twinhelp.exe\ttolvar.hlp\tc:\\\\windows\t5");
    size_t boxes = box_count();
    EXPECT_EQ(boxes, 0u);

    // Without a help program.
    tolvar::start::host_config config = tolvar::start::current_config();
    config.programs.insert(config.programs.begin(), { "winhelp.exe", "" });
    tolvar::start::set_current_config(config);
    answers->menu("Help...");
    ASSERT_TRUE(desk->advance(1000)) << desk->failure();
    desk->click(at.x, at.y, mouse_button::right);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_EQ(answers->menus_seen().size(), 2u);
    ASSERT_EQ(box_count(), boxes + 1);
    EXPECT_EQ(last_box().caption, "Error");
    EXPECT_EQ(last_box().text, "Could not execute help.");
    EXPECT_EQ(last_box().style, (UINT)(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(Shell, LauncherKeysReachTheDriveWindowFromAnyWindow)
{
    HWND folder = 0;
    run_program({
        [&] {
            with_record(TLWnd, [&](LPWindowMem lpWin) { folder = OpenDirWindow(lpWin, 0); });
            SetFocus(folder);
        },
        [&] {
            EXPECT_EQ(GetFocus(), folder);
            for (char letter : { 'P', 'D', 'F', 'C', 'S', 'N' })
                desk->key(letter, true);
        },
    });
    auto execs = trace_lines("exec");
    std::vector<std::string> expected;
    for (const char* program : { "control.exe", "dosprmpt.pif", "winfile.exe", "calc.exe", "setup.exe", "notepad.exe" })
        expected.push_back(std::string("exec\t") + program + "\t\tc:\\\\windows\t5");
    EXPECT_EQ(execs, expected);
    EXPECT_EQ(box_count(), 0u) << "results are not reported";
}

TEST_F(Shell, StartUpStartsLoadThenRunOnlyInShellMode)
{
    struct {
        bool shell;
        std::vector<std::string> expected;
    } cases[] = {
        { true, { "winexec\tclock.exe\t6", "winexec\tnotepad.exe\t5", "winexec\tcalc.exe\t5" } },
        { false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell ? "shell mode" : "beside another shell");
        size_t before = winexecs().size();
        shell_mode(c.shell, "clock.exe", "notepad.exe calc.exe");
        if (c.shell)
            answers->box("Exit Windows", exit_question, IDYES);
        size_t started = 0;
        EXPECT_EQ(run_program({ [&] {
                      EXPECT_EQ(ShellMode, c.shell ? 1 : 0);
                      started = winexecs().size() - before;   // before the loop's first wait
                  } }),
                  0);
        auto lines = winexecs();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), c.expected);
        EXPECT_EQ(started, c.expected.size());
        EXPECT_EQ(hFirstWin, 0u) << "the program ended";
    }
}

TEST_F(Shell, ClosingTheDriveWindowInShellModeAsksFirst)
{
    shell_mode(true);
    ReadOptions();
    HWND drives = drive_window();

    // No, then Yes with a program that refuses: the drive window stays both times.
    answers->box("Exit Windows", exit_question, IDNO);
    PostMessage(drives, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_TRUE(IsWindow(drives));
    EXPECT_EQ(last_box().answer, IDNO);

    HWND busy = refusing_program();
    answers->box("Exit Windows", exit_question, IDYES);
    PostMessage(drives, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_TRUE(IsWindow(drives));
    EXPECT_EQ(last_box().text, "One or more applications refuse to close.");
    EXPECT_TRUE(trace_lines("exit").empty());
    DestroyWindow(busy);

    // Yes: Windows ends, and with it the program.
    answers->box("Exit Windows", exit_question, IDYES);
    PostMessage(drives, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(trace_lines("exit"), std::vector<std::string>{ "exit\t0" });
    EXPECT_FALSE(IsWindow(drives));
    EXPECT_EQ(hFirstWin, 0u);
    TLWnd = 0;
    LoadImages(program_instance);

    // A second close while the question is open is ignored; the first one ends the program.
    answers->by_steps("Exit Windows");
    drives = drive_window();
    desk->when_waiting([&] { PostMessage(drives, WM_CLOSE, 0, 0); });
    desk->when_waiting([&] { desk->key('Y'); });
    PostMessage(drives, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(IsWindow(drives));
    EXPECT_EQ(trace_lines("exit").size(), 2u) << "one end, for the first close";
    EXPECT_EQ(trace_lines("box").size(), 5u) << "one question, for the first close";
    TLWnd = 0;
    LoadImages(program_instance);

    // Beside another shell the drive window closes at once, with no question.
    shell_mode(false);
    ReadOptions();
    drives = drive_window();
    size_t boxes = box_count();
    PostMessage(drives, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(IsWindow(drives));
    EXPECT_EQ(box_count(), boxes);
    EXPECT_EQ(trace_lines("exit").size(), 2u) << "only the program ended";
    TLWnd = 0;
    LoadImages(program_instance);
}

TEST_F(Shell, RunLoadSplitsAtBlanksAndNeverCutsAName)
{
    const std::string long_name = std::string(123, 'l') + ".exe";   // 127 characters
    const std::string too_long = std::string(124, 'm') + ".exe";    // 128 characters
    struct {
        const char* what;
        std::string load, run;
        std::vector<std::string> expected;
    } cases[] = {
        { "one of each", "clock.exe", "notepad.exe calc.exe",
          { "clock.exe\t6", "notepad.exe\t5", "calc.exe\t5" } },
        { "empty lines", "", "", {} },
        { "blanks only", "   ", " ", {} },
        { "doubled, leading and trailing blanks", " a.exe  b.exe ", "c.exe ", { "a.exe\t6", "b.exe\t6", "c.exe\t5" } },
        { "a name of 127 characters", "", long_name, { long_name + "\t5" } },
        { "a name of 128 characters is skipped whole", "a.exe " + too_long + " b.exe", too_long,
          { "a.exe\t6", "b.exe\t6" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = winexecs().size();
        // Each line fills a buffer of its own exactly, so that a write past it shows.
        std::vector<char> load(c.load.begin(), c.load.end()), run(c.run.begin(), c.run.end());
        load.push_back('\0');
        run.push_back('\0');
        EXPECT_EQ(RunLoad(load.data(), run.data()), 0);
        EXPECT_STREQ(load.data(), c.load.c_str()) << "the line is not changed";
        EXPECT_STREQ(run.data(), c.run.c_str());
        auto lines = winexecs();
        std::vector<std::string> got;
        for (size_t i = before; i < lines.size(); i++)
            got.push_back(lines[i].substr(std::strlen("winexec\t")));
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Shell, LongWinIniLinesEndAtTheirLastWholeName)
{
    // 255 characters fit; a name that the limit would cut is left out.
    std::string fits = std::string(120, 'a') + ".exe " + std::string(126, 'b') + ".exe";   // 255
    std::string cut_name = fits.substr(0, 250) + " " + std::string(20, 'c') + ".exe";       // c at 251
    std::string blank_after = fits + " d.exe";                                            // blank at 255
    struct {
        const char* what;
        std::string line, expected;
    } cases[] = {
        { "exactly 255 characters", fits, fits },
        { "a name across the limit", cut_name, fits.substr(0, 250) },
        { "a blank just beyond the limit", blank_after, fits },
        { "one name longer than the limit", std::string(300, 'x'), "" },
    };
    ASSERT_EQ(fits.size(), 255u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfileString("windows", "run", c.line.c_str());
        char line[SHELL_LINE_SIZE];
        std::memset(line, '#', sizeof line);
        ReadShellLine("run", line);
        EXPECT_EQ(std::string(line), c.expected);
    }
}
