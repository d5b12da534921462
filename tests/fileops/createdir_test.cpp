// Creating directories through "Create_Dir": every missing level, a whole path with a drive,
// a name below the window's directory, an empty name, and a path that cannot be made.
#include "dialog_fixture.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fileops_test;

namespace {

class CreateDir : public DialogTest {};

} // namespace

TEST_F(CreateDir, EveryMissingLevelBelowTheWindowOrAWholePath)
{
    file("work/a.txt");
    fs::path other = tree.root() / "other";
    fs::create_directories(other / "tmp");
    ASSERT_TRUE(tolvar::dos::add_drive('d', other.string(), tolvar::dos::drive_kind::fixed));
    HWND work = folder("work");

    struct {
        const char* typed;
        const char* made;   // host path below the tree's root
    } cases[] = {
        { "new\\deep", "drive_c/work/new/deep" },
        { "d:\\tmp\\x", "other/tmp/x" },            // a colon: the whole path, from any window
        { "\\lead", "drive_c/work/lead" },          // appended after a backslash all the same
        { "NEWER", "drive_c/work/newer" },          // made as DOS makes names
        { "..", "drive_c" },                        // the parent exists: nothing to make, nothing said
    };
    for (const auto& c : cases) {
        size_t before = box_count();
        type_into("Create Directory", c.typed);
        command(work, CMD_CREATEDIR);
        EXPECT_TRUE(fs::is_directory(tree.root() / c.made)) << c.typed;
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{}) << c.typed;
    }
    EXPECT_TRUE(fs::is_directory(tree.drive_c() / "work" / "new"));
}

TEST_F(CreateDir, FailuresAreSaid)
{
    file("work/a.txt");
    HWND work = folder("work");
    struct {
        const char* typed;
        const char* box;
    } cases[] = {
        { "", "Error: Invalid path!" },
        { "a.txt", "Error!: Error creating directory!" },          // a file is in the way
        { "a.txt\\below", "Error!: Error creating directory!" },
        { "q:\\x", "Error!: Error creating directory!" },          // no such drive
    };
    for (const auto& c : cases) {
        size_t before = box_count();
        type_into("Create Directory", c.typed);
        command(work, CMD_CREATEDIR);
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{ c.box }) << c.typed;
    }
    EXPECT_TRUE(fs::is_regular_file(tree.drive_c() / "work" / "a.txt"));

    // A path longer than a DOS path can be is refused before anything is made.
    size_t before = box_count();
    type_into("Create Directory", std::string(120, 'x') + "\\y");
    command(work, CMD_CREATEDIR);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Error: Path too long!" });

    // Cancel makes nothing.
    answers->dialog("Create Directory", [](HWND dlg) {
        set_field(dlg, IDC_NAMEFIELD, "never");
        press_button(dlg, IDCANCEL);
    });
    command(work, CMD_CREATEDIR);
    EXPECT_FALSE(exists("work/never"));
}

// A medium that takes nothing: the folder's host directory bound read-only in a mount
// namespace of a child process (mkdir then fails with EROFS, which MakePath passes over). The
// child runs the dialog and gives its verdict as its exit code; where no namespace can be made
// the test is skipped.
TEST_F(CreateDir, AReadOnlyMediumIsSaid)
{
    file("ro/a.txt");
    HWND ro = folder("ro");
    std::string host = (tree.drive_c() / "ro").string();
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(77);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        if (mount(host.c_str(), host.c_str(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, host.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(77);
        size_t before = box_count();
        type_into("Create Directory", "new");
        SendMessage(ro, WM_COMMAND, CMD_CREATEDIR, 0);
        pump();
        std::vector<std::string> shown = boxes_since(before);
        bool said = shown == std::vector<std::string>{ "Error!: Error creating directory!" };
        bool made = fs::exists(tree.drive_c() / "ro" / "new");
        _exit(said && !made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace for a read-only medium here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "\"Error creating directory!\" was not said, or something was made";
}
