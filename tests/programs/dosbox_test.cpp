// Programs told apart by their headers, and DOS programs run in DOSBox for real on Tolvar's
// drives: a .COM written here, a .BAT, programs and arguments under long host names, DOSBox's
// own names for them checked against DOSBox itself, and the start without DOSBox.
#include <gtest/gtest.h>

#include <dos_runtime.h>

#include "shell/dosbox.h"
#include "shell/program_kind.h"
#include "shell/dos_paths.h"
#include "support.h"

using namespace programs_test;
using tolvar::shell::program_kind;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

namespace {

class DosPrograms : public ProgramTree {};

} // namespace

TEST_F(DosPrograms, HeadersTellTheKindOfProgram)
{
    struct file_case {
        const char* name;
        std::string bytes;
        program_kind kind;
    };
    const file_case cases[] = {
        { "ne.exe", mz_program(0x40, 0x80, "NE" + std::string(62, '\0')), program_kind::windows_16 },
        { "pe32.exe", mz_program(0x40, 0x80, pe_header(0x14c)), program_kind::windows_32 },
        { "pe64.exe", mz_program(0x40, 0x80, pe_header(0x8664)), program_kind::windows_64 },
        { "le.exe", mz_program(0x40, 0x80, "LE" + std::string(30, '\0')), program_kind::dos },
        { "lx.exe", mz_program(0x40, 0x80, "LX" + std::string(30, '\0')), program_kind::dos },
        // An old DOS program's bytes at 0x3c mean nothing when its relocations start below 0x40.
        { "mzonly.exe", mz_program(0x1e, 0x80, pe_header(0x14c)), program_kind::dos },
        { "mzshort.exe", mz_program(0x40, 0x4000, "") , program_kind::dos },
        { "zm.exe", "ZM" + std::string(62, '\0'), program_kind::dos },
        // The new header far past the first kilobyte still counts.
        { "far.exe", mz_program(0x40, 0x2400, pe_header(0x8664)), program_kind::windows_64 },
        { "hello.com", "\xb4\x4c\xcd\x21", program_kind::dos },
        { "empty.com", "", program_kind::dos },
        // Headers, not names: a .COM that is a Windows program is one.
        { "win.com", mz_program(0x40, 0x80, "NE" + std::string(62, '\0')), program_kind::windows_16 },
        { "text.exe", "hello, world\n", program_kind::dos },
        { "run.bat", "@echo off\r\n", program_kind::dos },
        { "tool", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0'), program_kind::host_elf },
        { "tool.exe", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0'), program_kind::host_elf },
        { "script", "#!/bin/sh\necho\n", program_kind::host_script },
        { "notes", "MZ is only text here\n", program_kind::none },
    };
    for (const file_case& test : cases) {
        fs::path path = d / test.name;
        write_text(path, test.bytes);
        std::string name = test.name;
        size_t dot = name.rfind('.');
        std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        EXPECT_EQ(tolvar::shell::kind_of_program(path.string(), extension), test.kind) << test.name;
    }
    EXPECT_EQ(tolvar::shell::kind_of_program((d / "absent.exe").string(), ".exe"), program_kind::none);
    EXPECT_EQ(tolvar::shell::kind_of_program(d.string(), ".exe"), program_kind::none) << "a directory";
}

TEST_F(DosPrograms, TheConfigurationMountsEveryDriveAtItsLetterAndKind)
{
    fs::create_directories(tree / "floppy");
    fs::create_directories(tree / "cd");
    fs::create_directories(tree / "zed");
    tolvar::dos::add_drive('a', (tree / "floppy").string(), tolvar::dos::drive_kind::removable);
    tolvar::dos::add_drive('e', (tree / "cd").string(), tolvar::dos::drive_kind::cdrom);
    tolvar::dos::add_drive('z', (tree / "zed").string(), tolvar::dos::drive_kind::fixed);
    // z: takes the first letter from C: on that no drive uses.
    EXPECT_EQ(tolvar::shell::dosbox_letter(25), 'F');
    EXPECT_EQ(tolvar::shell::dosbox_letter(3), 'D');
    EXPECT_EQ(tolvar::shell::dosbox_letter(1), 0) << "b: is not mapped";
    std::string text = tolvar::shell::dosbox_configuration();
    EXPECT_NE(text.find("mount A \"" + (tree / "floppy").string() + "\" -t floppy\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mount C \"" + c.string() + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mount D \"" + d.string() + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mount E \"" + (tree / "cd").string() + "\" -t cdrom\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mount F \"" + (tree / "zed").string() + "\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("mount Z"), std::string::npos) << text;

    // A host path that would end its quotes early, or start a line of its own, is left out.
    std::string odd = (tree / "odd\"\nmount").string();
    fs::create_directories(odd);
    tolvar::dos::add_drive('g', odd, tolvar::dos::drive_kind::fixed);
    // DOSBox would read "%PATH%" as its variable.
    std::string variable = (tree / "%PATH%").string();
    fs::create_directories(variable);
    tolvar::dos::add_drive('h', variable, tolvar::dos::drive_kind::fixed);
    std::vector<std::string> left_out;
    text = tolvar::shell::dosbox_configuration(&left_out);
    EXPECT_EQ(left_out, (std::vector<std::string>{ "g:", "h:" }));
    EXPECT_EQ(text.find("mount H"), std::string::npos) << text;
    EXPECT_EQ(text.find("mount G"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nmount\""), std::string::npos) << text;
}

TEST_F(DosPrograms, AComAndABatRunInDosBoxWithTheirArguments)
{
    if (!installed("dosbox"))
        GTEST_SKIP() << "dosbox is not installed";
    write_text(d / "tools/write.com", write_tail_program());
    write_text(d / "docs/notes.txt", "notes\n");
    ASSERT_GT(shell_execute("d:\\tools\\write.com", "d:\\docs\\notes.txt /x", "d:\\tools"), 32u);
    wait_for_started_programs();
    EXPECT_EQ(read_text(d / "OUT.TXT"), " D:\\DOCS\\NOTES.TXT /x");
    std::string configuration = read_text(tree / "state/tolvar/dosbox.conf");
    EXPECT_NE(configuration.find("mount D \"" + d.string() + "\""), std::string::npos) << configuration;

    // A batch file runs the program in its own directory, with the argument it was given, and
    // DOSBox still ends when the batch file does.
    fs::remove(d / "OUT.TXT");
    write_text(d / "tools/run.bat", "@echo off\r\nwrite.com from-batch %1\r\n");
    ASSERT_GT(shell_execute("d:\\tools\\run.bat", "d:\\docs\\notes.txt", "c:\\windows"), 32u);
    wait_for_started_programs();
    EXPECT_EQ(read_text(d / "OUT.TXT"), " from-batch D:\\DOCS\\NOTES.TXT");

    // WinExec, as the shell's load and run lines start programs, runs it the same way.
    fs::remove(d / "OUT.TXT");
    ASSERT_GT(WinExec("d:\\tools\\write.com d:\\docs\\notes.txt", SW_SHOWMINIMIZED), 32u);
    wait_for_started_programs();
    EXPECT_EQ(read_text(d / "OUT.TXT"), " D:\\DOCS\\NOTES.TXT");
}

TEST_F(DosPrograms, LongHostNamesAreGivenAsDosBoxNamesThem)
{
    if (!installed("dosbox"))
        GTEST_SKIP() << "dosbox is not installed";
    write_text(d / "My DOS Games/Space Quest Launcher.com", write_tail_program());
    write_text(d / "docs/Quarterly report.document", "q\n");
    // Tolvar shows these under aliases of its own; DOSBox makes others.
    std::optional<std::string> program = tolvar::shell::dos_path_of((d / "My DOS Games/Space Quest Launcher.com").string());
    std::optional<std::string> document = tolvar::shell::dos_path_of((d / "docs/Quarterly report.document").string());
    ASSERT_TRUE(program && document);
    ASSERT_NE(program->find('~'), std::string::npos) << *program;
    ASSERT_GT(shell_execute(program->c_str(), (*document + " " + "d:\\docs\\new.txt").c_str(), "d:\\"), 32u);
    wait_for_started_programs();
    EXPECT_EQ(read_text(d / "OUT.TXT"), " D:\\DOCS\\QUARTE~1.DOC D:\\DOCS\\NEW.TXT");

    // An item whose DOSBox name hangs on its neighbours' is refused, with the reason.
    write_text(d / "docs/Quarterly reports.txt", "r\n");   // QUARTE~1 and ~2, by listing order
    write_text(d / "docs/Qua rt.txt", "r\n");              // QUART~1: now the order is not sure
    fs::remove(d / "OUT.TXT");
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell_execute(program->c_str(), document->c_str(), "d:\\"), 2u);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("DOSBox"), std::string::npos) << message;
    EXPECT_NE(message.find("Quarterly report.document"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(d / "OUT.TXT"));
}

// The names we give match the ones DOSBox makes: DOSBox itself types each item by the name we
// computed, into a file on another drive, and the item's own text must come out.
TEST_F(DosPrograms, DosBoxFindsEachItemByTheNameWeGive)
{
    if (!installed("dosbox"))
        GTEST_SKIP() << "dosbox is not installed";
    fs::path folder = d / "names";
    const char* names[] = {
        "README.TXT", "notes.txt", "Mixed.Txt", "q r.txt", "w.x.y.z", "klm.defg", ".hidden",
        ".secret.txt", "pqrstuvwx.", "name.tx t", "abcdefgh.abc.d", "ninechars.txt",
        "My Programs", "semi colon x", "x.abcd", "ab.c.d", "hot+cold", "Quarterly report.document",
        "zzlong name one.txt", "x.", "x", "y.", "Twin.txt", "twin.TXT",
        // Made names with one stem count up in the host's listing order.
        "Program Files", "Program Data", "Programs old.txt", "longfilename_a.txt", "longfilename_b.txt",
        "longfilename_c", "Longfilename d.txt", "longfilename_e.doc",
    };
    for (const char* name : names)
        write_text(folder / name, std::string(name) + "\n");
    fs::create_directories(tree / "out");
    // A configuration of its own keeps DOSBox from writing one into the home directory.
    write_text(tree / "empty.conf", "");
    // DOSBox takes no more than eleven -c commands: the checks are a batch file's lines.
    std::vector<std::string> argv = { "dosbox", "-conf", (tree / "empty.conf").string(), "-c",
                                      "mount c \"" + folder.string() + "\"", "-c",
                                      "mount d \"" + (tree / "out").string() + "\"", "-c", "c:",
                                      "-c", "CALL D:\\CHECK.BAT", "-c", "exit" };
    std::string batch = "@echo off\r\n";
    std::vector<std::pair<std::string, std::string>> given;   // host name, our DOSBox name
    std::vector<std::string> refused;
    for (const char* name : names) {
        tolvar::shell::dosbox_name found = tolvar::shell::dosbox_name_of(folder.string(), name);
        if (found.name.empty()) {
            refused.push_back(name);
            continue;
        }
        batch += "type " + found.name + " > D:\\T" + std::to_string(given.size()) + "\r\n";
        given.emplace_back(name, found.name);
    }
    write_text(tree / "out/CHECK.BAT", batch);
    // Names DOS cannot be handed, or whose DOSBox name hangs on others, are the refused ones.
    // DOS reads "x." as "x": the one listed second gets a made name "X~N", whose number hangs
    // on x.abcd's (X~N.ABC). Twins in all but case are told apart so too, with certainty.
    std::string second_x = refused.size() == 4 ? refused[3] : "";
    EXPECT_TRUE(second_x == "x" || second_x == "x.") << second_x;
    EXPECT_EQ(refused, (std::vector<std::string>{ "x.abcd", "ab.c.d", "hot+cold", second_x }));
    ASSERT_EQ(tolvar::host::start_process(tolvar::host::find_program("dosbox"), argv, tree.string()).error, 0);
    wait_for_started_programs();
    for (size_t i = 0; i < given.size(); ++i)
        EXPECT_EQ(read_text(tree / "out" / ("T" + std::to_string(i))), given[i].first + "\n")
            << given[i].first << " given as " << given[i].second;
}

TEST_F(DosPrograms, WithoutDosBoxTheStartFailsAndSaysWhatIsNeeded)
{
    write_text(d / "tools/write.com", write_tail_program());
    fs::create_directories(tree / "bin");
    setenv("PATH", (tree / "bin").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell_execute("d:\\tools\\write.com", nullptr, "d:\\tools"), 2u);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("DOSBox, which is not installed"), std::string::npos) << message;
    EXPECT_NE(message.find("dosbox"), std::string::npos) << message;
}

TEST_F(DosPrograms, ConfiguredProgramsWinAndDosPromptCanBeDosBox)
{
    write_text(d / "tools/write.com", write_tail_program());
    tolvar::shell::set_program_table({ { ".com", "/bin/echo runs" }, { "dosprmpt.pif", "dosbox" } });
    tolvar::shell::start_plan plan = tolvar::shell::plan_shell_execute("", "d:\\tools\\write.com", "", "d:\\tools");
    ASSERT_EQ(plan.result, tolvar::shell::started_program);
    EXPECT_EQ(plan.argv, (std::vector<std::string>{ "/bin/echo", "runs", (d / "tools/write.com").string() }));

    plan = tolvar::shell::plan_shell_execute("", "dosprmpt.pif", "", "c:\\windows");
    if (!installed("dosbox")) {
        EXPECT_EQ(plan.result, 2u);
        EXPECT_NE(plan.message.find("DOSBox"), std::string::npos);
        return;
    }
    ASSERT_EQ(plan.result, tolvar::shell::started_program);
    // The prompt: our configuration, the directory made current, and no EXIT.
    std::vector<std::string> prompt = { "dosbox", "-conf", (tree / "state/tolvar/dosbox.conf").string(),
                                        "-c", "C:", "-c", "CD \\WINDOWS" };
    EXPECT_EQ(plan.argv, prompt);
    // A dosprmpt.pif file of a Windows directory copied from Windows stands for the same prompt.
    write_text(c / "windows/dosprmpt.pif", std::string(545, '\0'));
    plan = tolvar::shell::plan_shell_execute("", "dosprmpt.pif", "", "c:\\windows");
    ASSERT_EQ(plan.result, tolvar::shell::started_program);
    EXPECT_EQ(plan.argv, prompt);
}
