// The DeskFile procedure through the real input path: dragging on the grid, the lock, double
// clicks, icons dragged from folder windows, files dropped from other programs, captions and
// quick labels.
#include "desk_fixture.h"

#include <dir.h>

#include "changes/changes.h"
#include "shell/drops.h"

namespace deskfile_test {
namespace {

using tolvar::user::mouse_button;

class DeskFileProcedure : public DeskTest {
protected:
    // Drags a button by (dx, dy), grabbing it 5 pixels inside its corner.
    void drag_by(HWND b, int dx, int dy)
    {
        RECT r = place(b);
        desk->drag(r.left + 5, r.top + 5, r.left + 5 + dx, r.top + 5 + dy, 6);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    // A drop of DOS paths from another program, onto a window.
    void host_drop(HWND target, std::vector<std::string> paths)
    {
        HDROP drop = tolvar::shell::make_drop(std::move(paths), POINT{ 5, 5 });
        ASSERT_NE(drop, 0u);
        PostMessage(target, WM_DROPFILES, drop, 0);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    // Drags the selected icons of a folder window (the selection made through the record) from
    // the first onto a point, with Ctrl held so that the press keeps the selection. The list is
    // newest first: the last name added leads it.
    void drag_selection(HWND folder, const std::vector<std::string>& names, POINT to)
    {
        with_record(folder, [&](LPWindowMem lpWin) {
            RemAllSelIcons(lpWin);
            for (const std::string& n : names)
                AddSelIcon(lpWin, index_of(folder, n));
        });
        POINT from = on_icon(folder, index_of(folder, names[0]));
        desk->key_down(VK_CONTROL);
        desk->drag(from.x, from.y, to.x, to.y, 6);
        desk->key_up(VK_CONTROL);
        ASSERT_TRUE(pump()) << desk->failure();
    }
};

TEST_F(DeskFileProcedure, DraggingSnapsToTheGridAndIsWritten)
{
    struct { int tiny, x, y, dx, dy, want_x, want_y; } cases[] = {
        { 0, 100, 100, -41, 21, 40, 120 },    // lands at 59, 121
        { 1, 100, 100, -73, -60, 26, 39 },    // lands at 27, 40
    };
    int n = 0;
    for (auto c : cases) {
        SCOPED_TRACE(n);
        TinyButtons = (WORD)c.tiny;
        std::string key = "B" + std::to_string(n++);
        HWND b = make(key, "a.exe", "c:\\", "", c.x, c.y);
        drag_by(b, c.dx, c.dy);
        EXPECT_EQ(place(b).left, c.want_x);
        EXPECT_EQ(place(b).top, c.want_y);
        EXPECT_NE(entry(key).find("X=" + std::to_string(c.want_x) + " Y=" + std::to_string(c.want_y)),
                  std::string::npos) << entry(key);
        EXPECT_EQ(DFMoveFlag, 0);
    }
    TinyButtons = 0;
}

TEST_F(DeskFileProcedure, AProfileThatCannotBeWrittenIsReported)
{
    HWND b = make("Kept", "a.exe", "c:\\", "", 100, 100);
    std::string before = entry("Kept");
    // Without its owner's write bit the profile is read-only and is not replaced.
    fs::permissions(tree.windows() / "tolvar.ini", fs::perms::owner_write, fs::perm_options::remove);
    drag_by(b, 60, 0);
    ASSERT_GE(box_count(), 1u);
    EXPECT_EQ(last_box().text, "The DeskFile could not be saved in TOLVAR.INI!");
    EXPECT_EQ(entry("Kept"), before);

    // A new DeskFile whose entry cannot be written does not stay on the screen.
    DeskFileData data{};
    strcpy(data.Name, "b.exe");
    strcpy(data.Path, "c:\\");
    strcpy(data.Icon, "c:\\b.exe");
    strcpy(data.Lock, "OFF");
    strcpy(data.Cap, "OFF");
    EXPECT_EQ(CreateDFWindow(program_instance, "New", &data), -1);
    ASSERT_TRUE(pump());
    EXPECT_EQ(button("New"), (HWND)0);
    EXPECT_EQ(buttons(), 1);
    fs::permissions(tree.windows() / "tolvar.ini", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(DeskFileProcedure, ALockedButtonStaysButStartsOnADoubleClick)
{
    file("docs/tool.exe");
    HWND b = make("Zip", "tool.exe", "c:\\docs\\", "/q", 200, 200, "", false, true);
    drag_by(b, 60, 60);
    EXPECT_EQ(place(b).left, 200);
    EXPECT_NE(entry("Zip").find("X=200 Y=200"), std::string::npos);

    desk->double_click(210, 210);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_EQ(execs().size(), 1u);
    EXPECT_EQ(execs()[0], "exec\tc:\\\\docs\\\\tool.exe\t/q\tc:\\\\docs\\\\\t5");
    char current[130];
    ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
    EXPECT_STREQ(current, "c:\\docs") << "the icon's directory is current, not the caption";
}

TEST_F(DeskFileProcedure, IconsFromAFolderWindowBecomeArgumentsOfAProgram)
{
    file("docs/a.txt");
    file("docs/b.txt");
    file("docs/edit.exe");
    HWND b = make("Edit", "edit.exe", "c:\\docs\\", "/p", 560, 440);
    HWND docs = open(open_c(), "docs");
    drag_selection(docs, { "b.txt", "a.txt" }, POINT{ 570, 450 });
    ASSERT_EQ(execs().size(), 1u);
    EXPECT_EQ(execs()[0], "exec\tc:\\\\docs\\\\edit.exe\t/p c:\\\\docs\\\\a.txt c:\\\\docs\\\\b.txt\tc:\\\\docs\\\\\t5");
    EXPECT_EQ(std::string(icon(b, 0).Args), "/p");
    EXPECT_NE(entry("Edit").find("Args=[/p]"), std::string::npos);
    EXPECT_EQ(hDropWnd, (HWND)0) << "the drag's drop window is gone";
    EXPECT_EQ(DragMouse, 0);

    // A drive from the drive window: appended once, as its path alone.
    HWND drives = drive_window();
    drag_selection(drives, { "c:" }, POINT{ 570, 450 });
    ASSERT_EQ(execs().size(), 2u);
    EXPECT_EQ(execs()[1], "exec\tc:\\\\docs\\\\edit.exe\t/p c:\tc:\\\\docs\\\\\t5");
}

TEST_F(DeskFileProcedure, IconsDroppedOnADirectoryMoveIntoItAndWithCtrlAreCopied)
{
    fs::path a = file("docs/a.txt", 3);
    fs::path b = file("docs/b.txt", 5);
    fs::path backup = dir("backup");
    make("Backup", "backup", "c:\\", "", 560, 440);
    HWND docs = open(open_c(), "docs");
    drag_selection(docs, { "a.txt" }, POINT{ 570, 450 });   // with Ctrl: a copy
    EXPECT_TRUE(fs::exists(a));
    EXPECT_EQ(fs::file_size(backup / "a.txt"), 3u);

    POINT from = on_icon(docs, index_of(docs, "b.txt"));
    desk->drag(from.x, from.y, 570, 450, 6);                // a move
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(fs::file_size(backup / "b.txt"), 5u);
    EXPECT_TRUE(execs().empty()) << "nothing is started";
    EXPECT_EQ(hDropWnd, (HWND)0);
}

TEST_F(DeskFileProcedure, AMoveOntoADirectoryShowsInBothWindowsAtOnce)
{
    // The file-change hook, as start-up installs it.
    FreeChangeList();
    FileChangeCount = LastChangeCount = DoneChangeCount = 0;
    InstallFileCdr(FILECDRPROC);
    struct PutBack {
        ~PutBack() { PutBackPrev(); }
    } put_back;
    file("docs/report.txt", 4);
    file("docs/notes.txt", 2);
    dir("backup");
    make("Backup", "backup", "c:\\", "", 560, 440);
    HWND root = open_c();
    HWND docs = open(root, "docs"), backup = open(root, "backup");
    MoveWindow(root, 10, 240, 300, 180, TRUE);
    MoveWindow(docs, 10, 10, 300, 220, TRUE);
    MoveWindow(backup, 330, 10, 300, 220, TRUE);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_EQ(names(backup), "..");
    // Both windows show the move when the drop has been handled, with no tick of the refresh's
    // timer in between.
    POINT from = on_icon(docs, index_of(docs, "report.txt"));
    desk->drag(from.x, from.y, 570, 450, 6);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_TRUE(fs::exists(tree.drive_c() / "backup/report.txt"));
    EXPECT_EQ(names(docs), ".. notes.txt");
    EXPECT_EQ(names(backup), ".. report.txt");
}

TEST_F(DeskFileProcedure, NamesThatDoNotFitAreLeftOutAndTheUserIsTold)
{
    file("docs/edit.exe");
    make("Edit", "edit.exe", "c:\\docs\\", std::string(100, 'a'), 300, 300);
    host_drop(button("Edit"), { "c:\\docs\\a.txt", "c:\\" + std::string(130, 'l'), "c:\\b.txt",
                                "c:\\docs\\more\\c.txt" });
    ASSERT_EQ(execs().size(), 1u);
    EXPECT_EQ(execs()[0], "exec\tc:\\\\docs\\\\edit.exe\t" + std::string(100, 'a') +
                          " c:\\\\docs\\\\a.txt c:\\\\b.txt\tc:\\\\docs\\\\\t5");
    int notes = 0;
    for (const auto& b : answers->boxes())
        notes += b.caption == "Note";
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(std::string(icon(button("Edit"), 0).Args), std::string(100, 'a'));
    EXPECT_EQ(tolvar::shell::unfinished_drops(), 0u);
}

TEST_F(DeskFileProcedure, FilesDroppedFromAnotherProgram)
{
    file("docs/edit.exe");
    file("docs/read.txt");
    make("Edit", "edit.exe", "c:\\docs\\", "", 300, 300);
    make("Read", "read.txt", "c:\\docs\\", "", 360, 300);
    host_drop(button("Edit"), { "c:\\docs\\read.txt", "c:\\windows" });
    host_drop(button("Read"), { "c:\\docs\\edit.exe" });
    ASSERT_EQ(execs().size(), 1u) << "a document takes no files";
    // Each name follows a blank, also after empty arguments.
    EXPECT_EQ(execs()[0], "exec\tc:\\\\docs\\\\edit.exe\t c:\\\\docs\\\\read.txt c:\\\\windows\tc:\\\\docs\\\\\t5");
    EXPECT_EQ(tolvar::shell::unfinished_drops(), 0u) << "every drop is finished";

    // Onto the bare desktop (the owner of the DeskFiles takes it): new DeskFiles.
    SetCursorPos(259, 119);
    ASSERT_TRUE(pump());
    host_drop(DFPwnd, { "c:\\docs\\read.txt", "c:\\docs", "c:\\" });
    EXPECT_EQ(keys(), "Edit|Read|read.txt|docs|c:");
    EXPECT_EQ(entry("read.txt"), "Name=read.txt Path=c:\\docs\\ Args=[] Icon=c:\\docs\\read.txt INum=0 "
                                  "Lock=OFF Cap=OFF X=240 Y=100");
    EXPECT_EQ(entry("c:"), "Name=c: Path=c: Args=[] Icon=c:\\ INum=0 Lock=OFF Cap=OFF X=240 Y=100");
    EXPECT_EQ(record(button("docs")).Type, WIN_DFFOLDER);
    EXPECT_EQ(record(button("c:")).Type, WIN_DFFOLDER);
}

TEST_F(DeskFileProcedure, ADirectoryDeskFileOpensItsFolderWindow)
{
    dir("docs");
    dir("tools");
    HWND docs = make("Docs", "docs", "c:\\", "", 300, 300);
    HWND tools = make("Tools", "tools", "c:\\", "", 360, 300);
    ASSERT_EQ(record(docs).Type, WIN_DFFOLDER);
    desk->double_click(310, 310);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_NE(FindTLWindow("c:\\docs"), (HWND)0);
    host_drop(tools, { "c:\\windows\\win.ini" });   // the names play no part
    EXPECT_NE(FindTLWindow("c:\\tools"), (HWND)0);
    EXPECT_TRUE(execs().empty()) << "the shell is never called";
    EXPECT_EQ(tolvar::shell::unfinished_drops(), 0u);
}

TEST_F(DeskFileProcedure, CaptionsSitCentredUnderTheButtonAndFollowIt)
{
    for (int tiny = 0; tiny < 2; tiny++) {
        SCOPED_TRACE(tiny);
        TinyButtons = (WORD)tiny;
        std::string key = tiny ? "A rather long caption" : "Hi";
        HWND b = make(key, "a.exe", "c:\\", "", 100, 100, "", true);
        HWND caption = record(b).hCapWnd;
        ASSERT_TRUE(IsWindow(caption));
        HDC dc = GetDC(b);
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        DWORD extent = GetTextExtent(dc, key.c_str(), (int)key.size());
        ReleaseDC(b, dc);
        int size = tiny ? 26 : 40, w = LOWORD(extent);
        RECT c = place(caption);
        EXPECT_EQ(c.left, 100 + (size - w) / 2);
        EXPECT_EQ(c.top, 100 + size);
        EXPECT_EQ(c.right - c.left, w);

        drag_by(b, 40, 20);
        c = place(caption);
        EXPECT_EQ(place(b).left, tiny ? 130 : 140);
        EXPECT_EQ(c.left, place(b).left + (size - w) / 2) << "the caption follows a move";
        EXPECT_EQ(c.top, place(b).bottom);

        SendMessage(b, WM_COMMAND, DFC_HIDECAPTION, 0);
        EXPECT_FALSE(IsWindow(caption));
        EXPECT_EQ(record(b).hCapWnd, (HWND)0);
    }
    TinyButtons = 0;
}

TEST_F(DeskFileProcedure, QuickLabelsFollowThePointerOverButtonsWithoutACaption)
{
    QuickLabelsOn = 1;
    make("Label", "a.exe", "c:\\", "", 100, 100);
    make("Edge", "a.exe", "c:\\", "", 600, 100);
    make("Captioned", "a.exe", "c:\\", "", 100, 300, "", true);

    desk->move(110, 110);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(QLwnd && IsWindow(QLwnd));
    EXPECT_EQ(place(QLwnd).left, 125);
    EXPECT_EQ(place(QLwnd).top, 110);

    desk->move(300, 200);   // off the button: the label goes
    ASSERT_TRUE(pump());
    EXPECT_EQ(QLwnd, (HWND)0);
    EXPECT_EQ(GetCapture(), (HWND)0);

    desk->move(620, 110);   // 20 pixels from the right edge: left of the pointer and the button
    ASSERT_TRUE(pump());
    ASSERT_TRUE(QLwnd && IsWindow(QLwnd));
    RECT l = place(QLwnd);
    EXPECT_EQ(l.right, 600 - 5) << "the label keeps clear of its button's bevel";
    EXPECT_EQ(l.top, 110);
    EXPECT_EQ(leftovers(), "");
    desk->move(300, 200);
    ASSERT_TRUE(pump());

    desk->move(110, 310);   // a captioned button shows no label
    ASSERT_TRUE(pump());
    EXPECT_EQ(QLwnd, (HWND)0);
    QuickLabelsOn = 0;
}

} // namespace
} // namespace deskfile_test

namespace deskfile_test {
namespace {

// A window's place in the stacking of top-level windows, 0 the topmost.
int stacking(HWND hWnd)
{
    int n = 0;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), n++)
        if (h == hWnd)
            return n;
    return -1;
}

// Buttons and their captions lie behind the folder windows, through activation, paints and
// drags of the buttons; what the screen shows is what a repaint of everything draws.
TEST_F(DeskFileProcedure, ButtonsAndTheirCaptionsStayBehindFolderWindows)
{
    HWND b = make("Captioned", "a.exe", "c:\\", "", 100, 100, "", true);
    HWND caption = record(b).hCapWnd;
    ASSERT_TRUE(IsWindow(caption));
    HWND c = open_c();
    MoveWindow(c, 60, 60, 300, 200, TRUE);
    ASSERT_TRUE(pump());
    auto behind = [&](const char* when) {
        EXPECT_GT(stacking(b), stacking(c)) << when << ": the button";
        EXPECT_GT(stacking(caption), stacking(c)) << when << ": the caption";
        EXPECT_EQ(leftovers(), "") << when;
    };
    behind("made before the window");

    // Dragged out from under the window and back under it.
    ASSERT_TRUE(desk->advance(1000));
    drag_by(b, 300, 200);
    behind("dragged out");
    ASSERT_TRUE(desk->advance(1000));
    drag_by(b, -300, -200);
    behind("dragged back");
    InvalidateRect(b, nullptr, TRUE);   // painted again: its caption is shown again
    ASSERT_TRUE(pump());
    behind("painted again");

    // A button made while the window is open comes up behind it, its caption too, and the
    // window stays active.
    SetActiveWindow(c);
    ASSERT_TRUE(pump());
    b = make("Later", "a.exe", "c:\\", "", 140, 140, "", true);
    caption = record(b).hCapWnd;
    ASSERT_TRUE(IsWindow(caption));
    behind("made after the window");
    EXPECT_EQ(GetActiveWindow(), c);
}

// A button held down shows pressed: its face drawn sunken while the mouse button is down.
TEST_F(DeskFileProcedure, AButtonHeldDownShowsPressed)
{
    HWND b = make("Locked", "a.exe", "c:\\", "", 100, 100, "", false, true);
    RECT r = place(b);
    std::vector<uint32_t> up;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            up.push_back(desk->pixel(x, y));
    auto now = [&] {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                out.push_back(desk->pixel(x, y));
        return out;
    };
    ASSERT_TRUE(desk->advance(1000));
    desk->press(mouse_button::left, r.left + 20, r.top + 20);
    ASSERT_TRUE(pump());
    std::vector<uint32_t> down = now();
    EXPECT_NE(down, up) << "pressed";
    // The top-left corner shows the shadow colour when pressed.
    EXPECT_EQ(desk->pixel(r.left + 1, r.top + 1), 0x808080u);
    desk->release(mouse_button::left, r.left + 20, r.top + 20);
    ASSERT_TRUE(pump());
    EXPECT_EQ(now(), up) << "up again after the release";
    EXPECT_EQ(leftovers(), "");

    // A movable one is pressed while the press that may move it is held.
    HWND m = make("Movable", "a.exe", "c:\\", "", 200, 100);
    r = place(m);
    up.clear();
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            up.push_back(desk->pixel(x, y));
    ASSERT_TRUE(desk->advance(1000));
    bool seen = false;
    desk->when_waiting([&] {
        seen = true;
        EXPECT_EQ(desk->pixel(r.left + 1, r.top + 1), 0x808080u) << "pressed while held";
        desk->release(mouse_button::left, r.left + 20, r.top + 20);
    });
    desk->press(mouse_button::left, r.left + 20, r.top + 20);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_TRUE(seen);
    EXPECT_EQ(place(m).left, r.left) << "not moved";
    EXPECT_EQ(now(), up) << "up again after the release";
    EXPECT_EQ(leftovers(), "");
}

} // namespace
} // namespace deskfile_test
