// Renaming through "Rename_Dlg": the new name in the record at once and in lower case,
// wildcards, collisions (a rename never replaces), names with a drive or a directory, the
// parent entry, an empty name, and the dialog's place over its window.
#include "dialog_fixture.h"

using namespace fileops_test;

namespace {

const char exists_text[] = "Error: Error renaming file!  The destination file already exists, or the path is invalid.";

class Rename : public DialogTest {};

} // namespace

TEST_F(Rename, TheRecordShowsTheNewNameInLowerCaseAtOnce)
{
    file("r/old.txt", 3);
    HWND r = folder("r");
    select(r, { "old.txt" });
    HWND placed = 0;
    RECT where{};
    answers->dialog("Rename File", [&](HWND dlg) {
        placed = dlg;
        GetWindowRect(dlg, &where);
        set_field(dlg, IDC_NAMEFIELD, "REPORT.DOC");
        press_button(dlg, IDOK);
    });
    command(r, CMD_RENAME);
    EXPECT_TRUE(exists("r/report.doc"));
    EXPECT_FALSE(exists("r/old.txt"));
    EXPECT_EQ(names(r), ".. report.doc");
    EXPECT_EQ(selection(r), "") << "the selection is cleared";

    // Centred over the folder window (its X and Y are the window's screen place).
    ASSERT_NE(placed, 0u);
    RECT frame;
    GetWindowRect(r, &frame);
    WindowMem w = record(r);
    EXPECT_EQ(where.left, (frame.right - frame.left - (where.right - where.left)) / 2 + w.X);
    EXPECT_EQ(where.top, (frame.bottom - frame.top - (where.bottom - where.top)) / 2 + w.Y);
}

TEST_F(Rename, Wildcards)
{
    struct {
        const char* typed;
        std::vector<std::string> before;
        const char* after;   // the window's names afterwards, sorted by name
    } cases[] = {
        { "*.bak", { "file.txt", "note.doc" }, ".. file.bak note.bak" },
        { "new*", { "file.txt" }, ".. newfile" },
        { "*", { "file.txt" }, ".. file" },
        { "x*yz.q", { "ab.c" }, ".. xab.q" },        // between the '*' and the '.' is dropped
        { "*.txt", { "noext" }, ".. noext.txt" },     // a source without an extension
    };
    int round = 0;
    for (const auto& c : cases) {
        std::string dir = "w" + std::to_string(round++);
        for (const auto& name : c.before)
            file(dir + "/" + name);
        HWND w = folder(dir);
        select(w, c.before);
        type_into("Rename File", c.typed);
        command(w, CMD_RENAME);
        EXPECT_EQ(names(w), c.after) << c.typed;
        SendMessage(w, WM_CLOSE, 0, 0);
        ASSERT_TRUE(pump());
    }
}

TEST_F(Rename, ARenameNeverReplacesAnExistingItem)
{
    struct {
        const char* context;
        std::vector<std::string> files;    // host names in the folder
        std::vector<std::string> selected; // oldest first; the newest is renamed first
        std::string typed;
        std::vector<std::string> present;  // host names afterwards
    } cases[] = {
        { "three files to one name", { "a.txt", "b.txt", "c.txt" }, { "a.txt", "b.txt", "c.txt" }, "x.txt",
          { "a.txt", "b.txt", "x.txt" } },
        { "two extensions to *.bak", { "a.txt", "a.doc" }, { "a.txt", "a.doc" }, "*.bak", { "a.bak", "a.txt" } },
        { "a case variant exists", { "a.txt", "X.TXT" }, { "a.txt" }, "x.txt", { "a.txt", "X.TXT" } },
    };
    int round = 0;
    for (const auto& c : cases) {
        std::string dir = "n" + std::to_string(round++);
        for (const auto& name : c.files)
            file(dir + "/" + name, 5);
        HWND w = folder(dir);
        std::vector<std::string> selected;
        for (auto name : c.selected) {
            for (auto& ch : name)
                ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
            selected.push_back(name);
        }
        select(w, selected);
        size_t before = box_count();
        type_into("Rename File", c.typed);
        command(w, CMD_RENAME);
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{ exists_text }) << c.context;
        std::vector<std::string> present;
        for (const auto& entry : fs::directory_iterator(tree.drive_c() / dir))
            present.push_back(entry.path().filename().string());
        std::sort(present.begin(), present.end());
        std::vector<std::string> wanted = c.present;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(present, wanted) << c.context;
        SendMessage(w, WM_CLOSE, 0, 0);
        ASSERT_TRUE(pump());
    }

    // An alias is an existing name too.
    file("al/Long Holiday Name.txt", 2);
    file("al/a.txt", 1);
    HWND al = folder("al");
    std::string alias;
    with_record(al, [&](LPWindowMem lpWin) {
        for (LONG n = 0; n < lpWin->IconCount; n++) {
            auto* r = static_cast<LPIconRecord>(GlobalLock(GetIconHandle(lpWin, n)));
            if (std::string(r->Name) != ".." && std::string(r->Name) != "a.txt")
                alias = r->Name;
            GlobalUnlock(GetIconHandle(lpWin, n));
        }
    });
    ASSERT_NE(alias.find('~'), std::string::npos) << alias;
    select(al, { "a.txt" });
    size_t before = box_count();
    type_into("Rename File", alias);
    command(al, CMD_RENAME);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ exists_text });
    EXPECT_TRUE(exists("al/a.txt"));
    EXPECT_TRUE(exists("al/Long Holiday Name.txt"));
}

TEST_F(Rename, IntoAnotherDirectoryTheIconLeaves)
{
    file("m/a.txt", 4);
    file("m/b.txt", 4);
    dir("m/sub");
    HWND m = folder("m");   // .. sub a.txt b.txt
    select(m, { "a.txt" });
    type_into("Rename File", "sub\\x.txt");
    command(m, CMD_RENAME);
    EXPECT_TRUE(exists("m/sub/x.txt"));
    EXPECT_FALSE(exists("m/a.txt"));
    EXPECT_EQ(names(m), ".. sub b.txt") << "no icon names the moved file";
    EXPECT_EQ(record(m).IconCount, 3);
    EXPECT_EQ(index_of(m, "x.txt"), -1);
}

TEST_F(Rename, TheParentEntryDrivesAndEmptyNames)
{
    file("p/a.txt");
    file("p/b.txt");
    HWND p = folder("p");
    select(p, { "..", "a.txt", "b.txt" });
    size_t before = box_count();
    type_into("Rename File", "*.new");
    command(p, CMD_RENAME);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Rename Directory: This directory cannot be renamed." });
    EXPECT_EQ(last_box().style & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
    EXPECT_EQ(names(p), ".. a.new b.new");

    // A name with a drive is not taken.
    select(p, { "a.new" });
    before = box_count();
    type_into("Rename File", "a:x.txt");
    command(p, CMD_RENAME);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Error: Error:  The source file could not be found." });
    EXPECT_TRUE(exists("p/a.new"));

    // An empty name: nothing done.
    select(p, { "a.new" });
    before = box_count();
    type_into("Rename File", "");
    command(p, CMD_RENAME);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Error: Invalid path!" });
    EXPECT_EQ(names(p), ".. a.new b.new");

    // Cancel renames nothing.
    select(p, { "a.new" });
    answers->dialog("Rename File", [](HWND dlg) {
        set_field(dlg, IDC_NAMEFIELD, "zz.txt");
        press_button(dlg, IDCANCEL);
    });
    command(p, CMD_RENAME);
    EXPECT_TRUE(exists("p/a.new"));
    EXPECT_EQ(FileRename(&CurrentWindow, ""), -1);
}

TEST_F(Rename, FromThePopUpMenu)
{
    file("u/one.txt", 2);
    HWND u = folder("u");
    ASSERT_TRUE(desk->advance(1000));
    POINT at = on_icon(u, index_of(u, "one.txt"));
    desk->click(at.x, at.y);
    ASSERT_TRUE(pump());
    answers->menu("Rename...");
    type_into("Rename File", "two.txt");
    desk->press(mouse_button::right, at.x, at.y);
    desk->release(mouse_button::right, at.x, at.y);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_TRUE(exists("u/two.txt"));
    EXPECT_EQ(names(u), ".. two.txt");
    EXPECT_EQ(answers->dialogs_seen().back(), "Rename File");
}
