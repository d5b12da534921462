// Creating directories through "Create_Dir": every missing level, a whole path with a drive,
// a name below the window's directory, an empty name, and a path that cannot be made.
#include "dialog_fixture.h"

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
