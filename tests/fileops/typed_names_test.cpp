// Names typed in "Create_Dir" and "Rename_Dlg" that are no 8.3 names (blanks, long, mixed case,
// accents) become host names, the window showing the 8.3 name the item then has; wildcard
// renames keep an item's long name; names the host refuses fail with the dialogs' messages.
#include "dialog_fixture.h"

#include <dos_host_name.h>

#include "user/input.h"

using namespace fileops_test;

namespace {

const char exists_message[] = "Error renaming file!  The destination file already exists, or the path is invalid.";
const std::string exists_text = std::string("Error: ") + exists_message;

class TypedNames : public DialogTest {
protected:
    // The host names in a directory of drive c:, sorted.
    std::vector<std::string> host_names(const std::string& dir)
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(tree.drive_c() / dir))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The icon name (8.3) that stands for a host name in a folder window: the icon whose item's
    // host name it is; empty when none does.
    std::string shown_for(HWND w, const std::string& folder, const std::string& host_1252)
    {
        std::string found;
        with_record(w, [&](LPWindowMem lpWin) {
            for (HGLOBAL h = lpWin->hFirstIcon; h;) {
                auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
                std::string path = "c:\\" + folder + "\\" + icon->Name;
                char host[260];
                if (found.empty() && dos_host_name(path.c_str(), host, sizeof(host)) == 0 && host_1252 == host)
                    found = icon->Name;
                HGLOBAL next = icon->hNextIcon;
                GlobalUnlock(h);
                h = next;
            }
        });
        return found;
    }
};

} // namespace

TEST_F(TypedNames, CreateDirectoryMakesTheHostNameTyped)
{
    file("home/a.txt");
    HWND home = folder("home");
    struct {
        const char* typed;       // code page 1252, as the edit field holds it
        const char* made;        // host path below c:\home, UTF-8
        const char* top_1252;    // host name of the first level made, code page 1252
        const char* alias_start; // how the window's 8.3 name of it begins
    } cases[] = {
        { "Tax Papers 2026", "Tax Papers 2026", "Tax Papers 2026", "ta~" },
        { "CafeReceipts2026", "CafeReceipts2026", "CafeReceipts2026", "ca~" },
        { "Caf\xE9", "Caf\xC3\xA9", "Caf\xE9", "caf\xE9" },       // an accented letter, mixed case
        { "Projects\\Tax Papers\\2026 Q1", "Projects/Tax Papers/2026 Q1", "Projects", "projects" },
        { "REPORTS", "reports", "reports", "reports" },          // an 8.3 name in one case: as DOS makes it
        { "notes", "notes", "notes", "notes" },
        { "What?", "What?", "What?", "wh~" },                    // Linux takes what DOS would not
    };
    for (const auto& c : cases) {
        size_t before = box_count();
        type_into("Create Directory", c.typed);
        command(home, CMD_CREATEDIR);
        EXPECT_TRUE(fs::is_directory(tree.drive_c() / "home" / c.made)) << c.typed;
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{}) << c.typed;
    }
    // The window, told of the new directories by the change tracking, shows their 8.3 names.
    SendMessage(home, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    for (const auto& c : cases) {
        std::string shown = shown_for(home, "home", c.top_1252);
        EXPECT_EQ(shown.rfind(c.alias_start, 0), 0u) << c.typed << " shows as " << shown;
    }
    EXPECT_EQ(shown_for(home, "home", "Tax Papers 2026").size(), 8u);

    // An existing long level is found by its host name, in any case.
    type_into("Create Directory", "tax papers 2026\\Scans");
    command(home, CMD_CREATEDIR);
    EXPECT_TRUE(fs::is_directory(tree.drive_c() / "home/Tax Papers 2026/Scans"));
}

TEST_F(TypedNames, CreateDirectoryRefusesWhatTheHostRefuses)
{
    file("home/a.txt");
    file("home/Tax Papers 2026/x.txt");
    HWND home = folder("home");
    const char* refused[] = {
        "AC/DC",              // "/" is no separator in a typed name, and Linux takes none
        "Bad\x81Name",        // a byte code page 1252 leaves undefined
        "a.TXT",              // exists as a file, but for case
    };
    for (const char* typed : refused) {
        size_t before = box_count();
        type_into("Create Directory", typed);
        command(home, CMD_CREATEDIR);
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Error!: Error creating directory!" }) << typed;
    }
    EXPECT_EQ(host_names("home"), (std::vector<std::string>{ "Tax Papers 2026", "a.txt" }));

    // A directory that exists but for case is there already: nothing is made, nothing said.
    size_t before = box_count();
    type_into("Create Directory", "tax PAPERS 2026");
    command(home, CMD_CREATEDIR);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{});
    EXPECT_EQ(host_names("home"), (std::vector<std::string>{ "Tax Papers 2026", "a.txt" }));
}

TEST_F(TypedNames, RenameToLongNames)
{
    struct {
        const char* context;
        const char* before;      // host name
        const char* typed;       // code page 1252
        const char* after;       // host name afterwards, UTF-8
        const char* after_1252;  // the same in code page 1252
    } cases[] = {
        { "blanks and a long name", "report.odt", "Annual Report 2026.odt", "Annual Report 2026.odt",
          "Annual Report 2026.odt" },
        { "more than 8 plus 3", "cafe.txt", "CafeReceipts2026.txt", "CafeReceipts2026.txt", "CafeReceipts2026.txt" },
        { "an accent", "cafe.doc", "Caf\xE9.doc", "Caf\xC3\xA9.doc", "Caf\xE9.doc" },
        { "its own name in another case", "readme.txt", "ReadMe.txt", "ReadMe.txt", "ReadMe.txt" },
        { "long to long", "Meeting minutes.odt", "Meeting minutes (final).odt", "Meeting minutes (final).odt",
          "Meeting minutes (final).odt" },
        { "an 8.3 name in capitals", "old.txt", "NEW.TXT", "new.txt", "new.txt" },
        { "the 8.3 cut of a long name exists", "abc.txt", "abcdefghijk.txt", "abcdefghijk.txt", "abcdefghijk.txt" },
    };
    int round = 0;
    for (const auto& c : cases) {
        std::string dir = "r" + std::to_string(round++);
        file(dir + "/" + c.before, 4);
        if (std::string(c.context) == "the 8.3 cut of a long name exists")
            file(dir + "/abcdefgh.txt", 1);
        HWND w = folder(dir);
        std::string old_shown = shown_for(w, dir, c.before);
        ASSERT_FALSE(old_shown.empty()) << c.context;
        select(w, { old_shown });
        size_t before = box_count();
        type_into("Rename File", c.typed);
        command(w, CMD_RENAME);
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{}) << c.context;
        EXPECT_TRUE(exists(dir + "/" + c.after)) << c.context;
        EXPECT_FALSE(std::string(c.before) != c.after && exists(dir + "/" + c.before)) << c.context;
        // The record holds the 8.3 name the item has now, which finds it.
        std::string shown = shown_for(w, dir, c.after_1252);
        EXPECT_FALSE(shown.empty()) << c.context << ": " << names(w);
        EXPECT_NE(names(w).find(shown), std::string::npos) << c.context;
        SendMessage(w, WM_CLOSE, 0, 0);
        ASSERT_TRUE(pump());
    }
}

TEST_F(TypedNames, WildcardRenamesKeepTheLongPart)
{
    file("w/Meeting minutes 2026-11-04 (draft).odt", 3);
    file("w/Scan 1 of the family album.jpg", 3);
    file("w/plain.txt", 3);
    HWND w = folder("w");
    std::vector<std::string> all;
    for (const char* host : { "plain.txt", "Meeting minutes 2026-11-04 (draft).odt", "Scan 1 of the family album.jpg" })
        all.push_back(shown_for(w, "w", host));
    select(w, all);
    type_into("Rename File", "*.txt");
    command(w, CMD_RENAME);
    // The newest two are renamed; plain.txt, the oldest, would become itself, which exists.
    EXPECT_EQ(host_names("w"), (std::vector<std::string>{ "Meeting minutes 2026-11-04 (draft).txt",
                                                          "Scan 1 of the family album.txt", "plain.txt" }));
    EXPECT_EQ(last_box().text, exists_message);
    EXPECT_FALSE(shown_for(w, "w", "Meeting minutes 2026-11-04 (draft).txt").empty()) << names(w);

    file("w2/Holiday Photos.jpeg", 3);
    HWND w2 = folder("w2");
    select(w2, { shown_for(w2, "w2", "Holiday Photos.jpeg") });
    type_into("Rename File", "Best *.jpg");
    command(w2, CMD_RENAME);
    EXPECT_EQ(host_names("w2"), (std::vector<std::string>{ "Best Holiday Photos.jpg" }));
}

TEST_F(TypedNames, RenameRefusesWhatTheHostRefuses)
{
    file("f/a.txt", 3);
    file("f/Tax Papers.txt", 3);
    HWND w = folder("f");
    const char* refused[] = {
        "AC/DC.txt",
        "Bad\x81Name.txt",
        "TAX papers.txt",    // another item but for case
    };
    for (const char* typed : refused) {
        select(w, { "a.txt" });
        size_t before = box_count();
        type_into("Rename File", typed);
        command(w, CMD_RENAME);
        EXPECT_EQ(boxes_since(before), std::vector<std::string>{ exists_text }) << typed;
    }
    // A name with a drive is not accepted, long or not.
    select(w, { "a.txt" });
    type_into("Rename File", "c:Long Name.txt");
    command(w, CMD_RENAME);
    EXPECT_EQ(last_box().text, "Error:  The source file could not be found.");
    EXPECT_EQ(host_names("f"), (std::vector<std::string>{ "Tax Papers.txt", "a.txt" }));
}

TEST_F(TypedNames, TypedThroughTheKeyboardIntoTheDialog)
{
    // Keys and the text the layout gives for them, as the SDL backend delivers them: "Café
    // Noir", then Enter.
    file("k/a.txt");
    HWND k = folder("k");
    answers->by_steps("Create Directory");
    desk->when_waiting([] {
        const char* typed[] = { "C", "a", "f", "\xC3\xA9", " ", "N", "o", "i", "r" };
        for (const char* text : typed) {
            UINT vk = text[0] == ' ' ? VK_SPACE : static_cast<unsigned char>(text[0]) < 0x80 ? toupper(text[0]) : '2';
            tolvar::user::inject_key(vk, true, true);
            tolvar::user::inject_text(text);
            tolvar::user::inject_key(vk, false, true);
        }
        tolvar::user::inject_key(VK_RETURN, true, true);
        tolvar::user::inject_key(VK_RETURN, false, true);
    });
    size_t before = box_count();
    command(k, CMD_CREATEDIR);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{});
    EXPECT_EQ(host_names("k"), (std::vector<std::string>{ "Caf\xC3\xA9 Noir", "a.txt" }));
}

TEST_F(TypedNames, CopyAndMoveDestinationsTakeLongNames)
{
    file("home/report.odt", 3);
    file("home/notes.txt", 2);
    dir("home/Tax Papers 2026");
    HWND home = folder("home");
    auto copy_to = [&](const std::string& text) {
        answers->dialog("Copy_Dlg", [text](HWND dlg) {
            set_field(dlg, IDD_COPY_DEST, text.c_str());
            press_button(dlg, IDOK);
        });
    };
    struct {
        const char* typed;
        const char* made;       // host path below c:
        bool question;          // "Destination path does not exist.  Create it?"
    } cases[] = {
        { "Tax Papers 2026\\", "home/Tax Papers 2026/report.odt", false },   // an existing long folder
        { "tax papers 2026\\Final Report.odt", "home/Tax Papers 2026/Final Report.odt", false },
        { "Annual Report.odt", "home/Annual Report.odt", false },            // a new long name
        { "c:\\Archive 2026\\Q1\\", "Archive 2026/q1/report.odt", true },     // levels to make; Q1 as DOS makes it
        { "c:\\Backup Copies\\Report (copy).odt", "Backup Copies/Report (copy).odt", true },
        { "c:\\plain\\", "plain/report.odt", true },                         // as before
    };
    for (const auto& c : cases) {
        select(home, { "report.odt" });
        copy_to(c.typed);
        if (c.question)
            answers->box("File Copy", "Destination path does not exist.  Create it?", IDYES);
        size_t before = box_count();
        command(home, CMD_COPY);
        EXPECT_TRUE(fs::is_regular_file(tree.drive_c() / c.made)) << c.typed;
        EXPECT_EQ(boxes_since(before).size(), c.question ? 1u : 0u) << c.typed;
    }
    EXPECT_TRUE(exists("home/report.odt"));

    // A move under a long name; two items to a new long name make it a folder for both.
    select(home, { "notes.txt" });
    answers->dialog("Copy_Dlg", [](HWND dlg) {
        set_field(dlg, IDD_COPY_DEST, "Meeting Notes 2026.txt");
        press_button(dlg, IDOK);
    });
    command(home, CMD_MOVE);
    EXPECT_TRUE(exists("home/Meeting Notes 2026.txt"));
    EXPECT_FALSE(exists("home/notes.txt"));
    SendMessage(home, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    select(home, { "report.odt", shown_for(home, "home", "Annual Report.odt") });
    copy_to("Two Reports");
    answers->box("File Copy", "Destination path does not exist.  Create it?", IDYES);
    command(home, CMD_COPY);
    EXPECT_TRUE(exists("home/Two Reports/report.odt"));
    EXPECT_TRUE(exists("home/Two Reports/Annual Report.odt"));

    // A name no file system takes: refused before anything is made.
    select(home, { "report.odt" });
    copy_to("AC/DC.odt");
    size_t before = box_count();
    command(home, CMD_COPY);
    EXPECT_EQ(boxes_since(before), std::vector<std::string>{ "Error!: Could not copy/move file(s)!" });
    EXPECT_EQ(host_names("home"), (std::vector<std::string>{ "Annual Report.odt", "Meeting Notes 2026.txt",
                                                             "Tax Papers 2026", "Two Reports", "report.odt" }));
}
