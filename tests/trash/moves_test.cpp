// Moving into the trash: icons dragged from folder windows and files dropped from other
// programs, what is refused, the replace question, protected files, links and long paths.
#include "trash_fixture.h"

#include <algorithm>

#include "shell/drops.h"
#include "user/input.h"

namespace trash_test {
namespace {

using Moves = TrashTest;

const char* not_moved = "Move to Trash: One or more items could not be moved to the trashcan!";
const char* drop_not_moved = "Move to Trash: One or more items could not be moved!";

std::string content(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Moves, TwoFilesDraggedOntoTheCanMoveAndTheCanFillsAfterTheRefresh)
{
    file("docs/a.txt", 10);
    file("docs/b.txt", 20);
    HWND trash = trash_window();
    HWND docs = folder({ "docs" });
    MoveWindow(docs, 50, 50, 330, 250, TRUE);
    ASSERT_TRUE(pump());
    // a.txt clicked, then b.txt pressed with Shift, which keeps a.txt selected, and dragged.
    POINT a = on_icon(docs, index_of(docs, "a.txt"));
    POINT from = on_icon(docs, index_of(docs, "b.txt"));
    desk->click(a.x, a.y);
    ASSERT_TRUE(desk->advance(1000));
    desk->key_down(VK_SHIFT);
    desk->drag(from.x, from.y, 615, 455);
    desk->key_up(VK_SHIFT);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(exists(tree.drive_c() / "docs/a.txt"));
    EXPECT_FALSE(exists(tree.drive_c() / "docs/b.txt"));
    EXPECT_EQ(fs::file_size(in_trash("a.txt")), 10u);
    EXPECT_EQ(fs::file_size(in_trash("b.txt")), 20u);
    EXPECT_EQ(hDropWnd, 0u);
    EXPECT_EQ(DragMouse, 0);
    EXPECT_EQ(MoveIcon, 0);
    ASSERT_TRUE(desk->advance(2500));
    EXPECT_TRUE(full_can(trash));
    EXPECT_EQ(TrashCount, 2);
    // The folder window has lost both icons through the same refresh.
    EXPECT_EQ(names(docs), "..");
}

TEST_F(Moves, ANameAlreadyInTheTrashAsksAndNoKeepsTheItem)
{
    trash_file("a.txt", "old");
    file("docs/a.txt", 3);
    HWND docs = folder({ "docs" });
    trash_window();
    // The replace question, as a dialog or as a box, answered No.
    answers->dialog("Replace File", [](HWND dlg) { tolvar::testing::press_button(dlg, IDNO); });
    answers->box("Replace File", "", IDNO);
    answers->box("Move to Trash", "", IDOK, tolvar::testing::answerers::always);
    select(docs, { "a.txt" });
    // A Yes to All of an earlier operation does not carry over.
    ReplaceFile = 2;
    size_t from = box_count();
    EXPECT_EQ(move_selection(docs), -1);
    EXPECT_EQ(content(tree.drive_c() / "docs/a.txt"), "xxx");
    EXPECT_EQ(content(in_trash("a.txt")), "old");
    auto shown = boxes_since(from);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), not_moved);
}

TEST_F(Moves, DotDotDrivesTheWindowsDirectoryAndTheTrashAreRefused)
{
    dir("docs/sub");
    answers->box("Move to Trash", "", IDOK, tolvar::testing::answerers::always);
    trash_window();
    HWND c = folder({});
    HWND windows = open(c, "windows");
    HWND docs = open(c, "docs");
    SendMessage(docs, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    HWND sub = open(docs, "sub");
    struct {
        const char* what;
        HWND window;
        std::vector<std::string> icons;
    } rows[] = {
        { "the parent entry", sub, { ".." } },
        { "a drive", TLWnd, { "c:" } },
        { "the Windows directory", c, { "windows" } },
        { "the trash itself", windows, { "trash" } },
    };
    for (const auto& r : rows) {
        select(r.window, r.icons);
        size_t from = box_count();
        EXPECT_EQ(move_selection(r.window), -1) << r.what;
        EXPECT_EQ(boxes_since(from), std::vector<std::string>{ not_moved }) << r.what;
        EXPECT_TRUE(fs::is_directory(trash_host())) << r.what;
        EXPECT_TRUE(fs::is_directory(tree.drive_c() / "docs/sub")) << r.what;
        EXPECT_TRUE(fs::is_empty(trash_host())) << r.what;
    }
}

TEST_F(Moves, ADirectoryMovesWholeAndALinkMovesAsALink)
{
    file("docs/sub/deep/x.txt", 5);
    file("docs/sub/y.txt", 6);
    fs::path outside = tree.root() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    fs::create_directory_symlink(outside, tree.drive_c() / "docs/lnk");
    trash_window();
    HWND docs = folder({ "docs" });
    select(docs, { "sub", "lnk" });
    EXPECT_EQ(move_selection(docs), 0);
    EXPECT_EQ(fs::file_size(in_trash("sub/deep/x.txt")), 5u);
    EXPECT_EQ(fs::file_size(in_trash("sub/y.txt")), 6u);
    EXPECT_FALSE(exists(tree.drive_c() / "docs/sub"));
    EXPECT_TRUE(fs::is_symlink(in_trash("lnk")));
    EXPECT_EQ(fs::read_symlink(in_trash("lnk")), outside);
    EXPECT_FALSE(exists(tree.drive_c() / "docs/lnk"));
    EXPECT_EQ(content(outside / "keep.txt"), "keep");
}

TEST_F(Moves, AnItemOfTheTrashDraggedOntoItStaysAsItIs)
{
    trash_file("a.txt", "mine");
    fs::create_directories(in_trash("sub"));
    std::ofstream(in_trash("sub/b.txt")) << "b";
    answers->box("Move to Trash", "", IDOK, tolvar::testing::answerers::always);
    trash_window();
    HWND folder_of_trash = folder({ "windows", "trash" });
    select(folder_of_trash, { "a.txt", "sub" });
    EXPECT_EQ(move_selection(folder_of_trash), -1);
    EXPECT_EQ(content(in_trash("a.txt")), "mine");
    EXPECT_EQ(content(in_trash("sub/b.txt")), "b");
}

// Files dropped from another program onto the Trashcan, through the real drop path.
class Drops : public TrashTest {
protected:
    void drop(const std::vector<fs::path>& paths)
    {
        std::vector<std::string> host;
        for (const auto& p : paths)
            host.push_back(p.string());
        ASSERT_TRUE(tolvar::user::deliver_drop(POINT{ 615, 455 }, host));
        ASSERT_TRUE(pump()) << desk->failure();
    }
    void SetUp() override
    {
        TrashTest::SetUp();
        answers->box("Move to Trash", "", IDOK, tolvar::testing::answerers::always);
        trash_window();
    }
};

TEST_F(Drops, FilesAndDirectoriesMoveIn)
{
    fs::path a = file("docs/a.txt", 4);
    fs::path sub = dir("docs/sub");
    file("docs/sub/in.txt", 2);
    size_t from = box_count();
    drop({ a, sub });
    EXPECT_TRUE(boxes_since(from).empty());
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(sub));
    EXPECT_EQ(fs::file_size(in_trash("a.txt")), 4u);
    EXPECT_EQ(fs::file_size(in_trash("sub/in.txt")), 2u);
    EXPECT_EQ(tolvar::shell::unfinished_drops(), 0u);
}

TEST_F(Drops, ADriveRootAndTheWindowsDirectoryArePassedOverALinkToItMovesAsALink)
{
    fs::create_directory_symlink(tree.windows(), tree.drive_c() / "win");
    fs::path a = file("docs/a.txt");
    size_t from = box_count();
    drop({ tree.drive_c(), tree.drive_c() / "win", tree.drive_c() / "docs" / ".." / "windows", a });
    EXPECT_EQ(boxes_since(from), std::vector<std::string>{ drop_not_moved });
    EXPECT_TRUE(fs::is_directory(tree.windows())) << "the Windows directory stays where it is";
    EXPECT_TRUE(fs::is_directory(trash_host()));
    // The plain file went in, and the link as a link (what it points to stays untouched).
    std::vector<std::string> inside;
    for (const auto& e : fs::directory_iterator(trash_host()))
        inside.push_back(e.path().filename().string());
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{ "a.txt", "win" }));
    EXPECT_TRUE(fs::is_symlink(trash_host() / "win"));
}

TEST_F(Drops, TheNameIsTheLastPartOfTheWholePathAndAPathTooLongIsLeftOut)
{
    // 8 levels of 9-character names: the file's path is over 80 characters long.
    std::string deep = "docs";
    for (int i = 0; i < 8; i++)
        deep += "/level" + std::to_string(100 + i);
    fs::path far = file(deep + "/far.txt", 7);
    // 13 more levels: over 127.
    std::string deeper = deep;
    for (int i = 0; i < 5; i++)
        deeper += "/level" + std::to_string(200 + i);
    fs::path too_far = file(deeper + "/toofar.txt", 8);
    size_t from = box_count();
    drop({ far, too_far });
    EXPECT_EQ(fs::file_size(in_trash("far.txt")), 7u);
    EXPECT_FALSE(exists(far));
    EXPECT_TRUE(fs::is_directory(far.parent_path()));
    EXPECT_TRUE(exists(too_far));
    EXPECT_EQ(boxes_since(from), std::vector<std::string>{ drop_not_moved });
}

TEST_F(Drops, AReadOnlyFileIsAskedAboutAndNoLeavesIt)
{
    fs::path ro = file("docs/ro.txt", 3);
    ASSERT_EQ(_dos_setfileattr("c:\\docs\\ro.txt", FA_RDONLY), 0u);
    answers->box("c:\\docs\\ro.txt", "File is Read-Only.  Delete anyway?", IDNO);
    size_t from = box_count();
    drop({ ro });
    EXPECT_EQ(boxes_since(from),
              (std::vector<std::string>{ "c:\\docs\\ro.txt: File is Read-Only.  Delete anyway?", drop_not_moved }));
    EXPECT_TRUE(exists(ro));
    EXPECT_FALSE(exists(in_trash("ro.txt"))) << "the question comes before anything is touched";
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\docs\\ro.txt", &attrib), 0u);
    EXPECT_EQ(attrib & FA_RDONLY, (unsigned)FA_RDONLY);

    // Yes moves it.
    answers->box("c:\\docs\\ro.txt", "File is Read-Only.  Delete anyway?", IDYES);
    answers->box("Replace File", "", IDYES);
    answers->dialog("Replace File", [](HWND dlg) { tolvar::testing::press_button(dlg, IDYES); });
    drop({ ro });
    EXPECT_FALSE(exists(ro));
    EXPECT_TRUE(exists(in_trash("ro.txt")));
}

TEST_F(Drops, ADeclinedReplaceLeavesAProtectedFileAsItWas)
{
    trash_file("h.txt", "old");
    fs::path h = file("docs/h.txt", 3);
    ASSERT_EQ(_dos_setfileattr("c:\\docs\\h.txt", FA_RDONLY), 0u);
    answers->box("c:\\docs\\h.txt", "File is Read-Only.  Delete anyway?", IDYES);
    answers->dialog("Replace File", [](HWND dlg) { tolvar::testing::press_button(dlg, IDNO); });
    answers->box("Replace File", "", IDNO);
    size_t from = box_count();
    drop({ h });
    // The question about the read-only file comes before anything is touched, and a Yes to
    // it changes nothing on the file: the declined replace leaves it as it was.
    std::vector<std::string> said = boxes_since(from);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.front().find("Read-Only"), std::string::npos) << said.front();
    unsigned attrib = 0;
    EXPECT_EQ(_dos_getfileattr("c:\\docs\\h.txt", &attrib), 0u);
    EXPECT_EQ(attrib & FA_RDONLY, (unsigned)FA_RDONLY);
    EXPECT_EQ(content(in_trash("h.txt")), "old");
}

} // namespace
} // namespace trash_test

namespace trash_test {
namespace {

// FileCopy gives a new item its source's host name and date; the stand-in copy this branch uses
// until the file operations' own FileCopy takes its place does not, so the test waits for it.
TEST_F(Drops, AFileKeepsItsHostNameAndDateInTheTrash)
{
    fs::path a = file("docs/Quarterly Report.txt", 9, 30);
    auto when = fs::last_write_time(a);
    drop({ a });
    ASSERT_FALSE(exists(a));
    EXPECT_TRUE(exists(in_trash("Quarterly Report.txt")));
    if (exists(in_trash("Quarterly Report.txt"))) {
        EXPECT_EQ(fs::last_write_time(in_trash("Quarterly Report.txt")), when);
    }
}

} // namespace
} // namespace trash_test
