// WNDPROC through the real input path: clicks with Shift and Ctrl, double clicks with
// CloseParent, the drag with its cursors and the drop window, the pop-up menus' items and
// greying, the shortened title, activation, commands, starting documents and closing.
#include "folder_fixture.h"

#include <cctype>
#include <cstring>

#include "deskfiles/deskfiles.h"
#include "dos_runtime.h"
#include "resources/ids.h"

using namespace folder_test;

namespace {

// Each test starts with p showing c:\p. Icon numbers count from 0 in the order given in SetUp: 0
// is "..", 1 sub, 2 a.txt and 6 e.txt. The tests use these bare numbers, so an entry added here
// renumbers the icons.
class Procedure : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // The files are made before the window opens, since it lists what it finds on opening; a
        // file added later shows only after CMD_UPDATE.
        for (const char* name : { "a.txt", "b.txt", "c.txt", "d.txt", "e.txt" })
            file(std::string("p/") + name);
        dir("p/sub");
        p = open(open_c(), "p");   // .. sub a.txt b.txt c.txt d.txt e.txt
        // A fatal failure here makes googletest skip the test body, so no test runs with a null p.
        ASSERT_NE(p, 0u);
    }

    // Lets the double-click time pass, so that the next click is a click of its own.
    void settle() { ASSERT_TRUE(desk->advance(1000)) << desk->failure(); }

    // Clicks icon n with real mouse and key events. The ASSERT macros return only from the helper
    // they stand in, so a failure here is recorded but does not stop the calling test.
    void click(HWND hWnd, LONG n, bool ctrl = false, bool shift = false)
    {
        settle();
        // The point is worked out anew for each click, because scrolling, sorting or an update can
        // move the icon.
        POINT at = on_icon(hWnd, n);
        if (ctrl)
            desk->key_down(VK_CONTROL);
        if (shift)
            desk->key_down(VK_SHIFT);
        // The modifier keys are handled before the button arrives, so the click finds them down
        // already.
        ASSERT_TRUE(pump());
        desk->click(at.x, at.y);
        // The keys go up before the last pump, so they are not left held for the next click.
        if (shift)
            desk->key_up(VK_SHIFT);
        if (ctrl)
            desk->key_up(VK_CONTROL);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    // Like click, but without Shift: settle first keeps an earlier click from joining the pair.
    void double_click(HWND hWnd, LONG n, bool ctrl = false)
    {
        settle();
        POINT at = on_icon(hWnd, n);
        if (ctrl)
            desk->key_down(VK_CONTROL);
        ASSERT_TRUE(pump());
        desk->double_click(at.x, at.y);
        if (ctrl)
            desk->key_up(VK_CONTROL);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    // Puts the item list of PopupItems into one string without opening a menu: items are joined by
    // "|", "-" is a separator, "~" marks a greyed item and "*" a checked one. A greyed Copy, a
    // separator and Update give "~Copy...|-|Update".
    std::string items(HWND hWnd, BOOL caption)
    {
        PopupItem list[POPUP_MAX];
        std::string out;
        with_record(hWnd, [&](LPWindowMem lpWin) {
            int n = PopupItems(lpWin, caption, list);
            for (int i = 0; i < n; i++) {
                out += i ? "|" : "";
                // A separator adds its dash alone; its text and other flags are not looked at.
                if (list[i].Flags & POPUP_SEPARATOR) {
                    out += "-";
                    continue;
                }
                out += (list[i].Flags & POPUP_GREYED) ? "~" : "";
                out += (list[i].Flags & POPUP_CHECKED) ? "*" : "";
                out += list[i].Text;
            }
        });
        return out;
    }

    // A test that closes c:\p has to find the window again by its path, since this handle is stale
    // from then on.
    HWND p = 0;
};

// Lets the tests compare DOS paths whatever the case they come back in.
std::string lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Follows one drag through the globals it leaves its state in: DragMouse is set after the first
// move, hDropWnd and MoveIcon after the second, and all three are zero again after the release.
TEST_F(Procedure, PressAndReleaseSelectsAndTheDragNeedsTwoMoves)
{
    POINT at = on_icon(p, 2);
    desk->click(at.x, at.y);
    ASSERT_TRUE(pump());
    EXPECT_EQ(selection(p), "2");
    EXPECT_EQ(hDropWnd, 0u);
    EXPECT_EQ(MoveIcon, 0);

    // Without this pause the press would follow the click at the same point closely enough to
    // count as a double click.
    settle();
    desk->press(mouse_button::left, at.x, at.y);
    desk->move(at.x + 5, at.y);
    ASSERT_TRUE(pump());
    EXPECT_EQ(hDropWnd, 0u) << "the first move after the press never starts a drag";
    EXPECT_EQ(DragMouse, 1);
    desk->move(at.x + 10, at.y);
    ASSERT_TRUE(pump());
    EXPECT_NE(hDropWnd, 0u);
    EXPECT_EQ(MoveIcon, 1);
    EXPECT_EQ(GetCursor(), hMove);
    // The handle is kept because hDropWnd is zero after the release, and the test still has to ask
    // whether that window is gone.
    HWND drop = hDropWnd;
    EXPECT_EQ(record(drop).Type, WIN_DROP);
    desk->release(mouse_button::left, at.x + 10, at.y);
    ASSERT_TRUE(pump());
    EXPECT_EQ(hDropWnd, 0u);
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(DragMouse, 0);
    EXPECT_EQ(MoveIcon, 0);
    EXPECT_EQ(GetCursor(), hArrow);
    EXPECT_EQ(selection(p), "2");

    // A press without a hit clears the selection.
    settle();
    // The test relies on no icon covering the client point 5, 5.
    POINT empty = screen(p, 5, 5);
    desk->click(empty.x, empty.y);
    ASSERT_TRUE(pump());
    EXPECT_EQ(selection(p), "");
}

TEST_F(Procedure, TheDropWindowTakesTheBareDesktopAndShiftScrolls)
{
    // Released over the bare desktop, the drag ends on the drop window.
    click(p, 2);
    POINT at = on_icon(p, 2);
    settle();
    desk->press(mouse_button::left, at.x, at.y);
    desk->move(at.x + 5, at.y);
    desk->move(at.x + 10, at.y);
    ASSERT_TRUE(pump());
    ASSERT_NE(hDropWnd, 0u);
    HWND drop = hDropWnd;
    EXPECT_EQ(GetTopWindow(0), p) << "the dragging window is on top, the drop window under all";
    // The point 630, 470 has to lie outside the folder windows, so that only the drop window is
    // under the pointer.
    desk->move(630, 470);
    ASSERT_TRUE(pump());
    EXPECT_EQ(hDropWnd, drop) << "the drag goes on over the drop window";
    desk->release(mouse_button::left, 630, 470);
    ASSERT_TRUE(pump());
    EXPECT_EQ(hDropWnd, 0u);
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(DragMouse, 0);
    EXPECT_EQ(selection(p), "2");

    // With Shift held, a drag near the bottom edge scrolls a line down and moves the pointer 2
    // pixels up; the move that makes scrolls again until the pointer leaves the 11-pixel band
    // (from 5 pixels above the bottom: at 5, 7 and 9).
    for (int i = 0; i < 12; i++)
        file("p/more" + std::to_string(i) + ".txt");
    // The new files sort after e.txt, so numbers 0 to 6 stay as they were, while the list becomes
    // long enough to scroll.
    PostMessage(p, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    // The count of scrolled lines below starts from this 1.
    ASSERT_EQ(record(p).ScrollPos, 1);
    click(p, 2);
    // Looked up again, since the longer list may have moved the icon.
    at = on_icon(p, 2);
    WindowMem w = record(p);
    POINT low = screen(p, 60, w.Height - SBMargin - 5);
    settle();
    // Icon 2 is already the oldest selected one, so the press with Shift adds no range to the
    // selection.
    desk->key_down(VK_SHIFT);
    ASSERT_TRUE(pump());
    desk->press(mouse_button::left, at.x, at.y);
    // This move only arms the drag; the next one starts it and lands in the scrolling band.
    desk->move(at.x + 5, at.y);
    desk->move(low.x, low.y);
    ASSERT_TRUE(pump());
    // From 1, the scrolls at 5, 7 and 9 pixels above the bottom give 4. The next place, 11 pixels
    // up, is outside the band and ends the chain, so a single pump runs all of it.
    EXPECT_EQ(record(p).ScrollPos, 4);
    desk->release(mouse_button::left, low.x, low.y);
    desk->key_up(VK_SHIFT);
    ASSERT_TRUE(pump());
}

// Uses three selected icons to reach the cursors for several icons, hCopyM and hMoveM, where a
// single one gives hMove.
TEST_F(Procedure, DragCursorsFollowTheCountAndTheCtrlKey)
{
    click(p, 2);
    click(p, 3, true);
    click(p, 4, true);
    // The helper lists the newest selected icon first, so clicks on 2, 3 and 4 read "4 3 2".
    ASSERT_EQ(selection(p), "4 3 2");

    POINT at = on_icon(p, 3);
    settle();
    desk->key_down(VK_CONTROL);
    desk->press(mouse_button::left, at.x, at.y);   // Ctrl on a selected icon: deselected only at the release
    desk->move(at.x + 5, at.y + 5);
    desk->move(at.x + 10, at.y + 60);
    ASSERT_TRUE(pump());
    EXPECT_EQ(CopyFile, 1);
    EXPECT_EQ(GetCursor(), hCopyM) << "three icons copied";
    // No mouse move comes between the key and the checks, so the cursor has to change on the key
    // message itself.
    desk->key_up(VK_CONTROL);
    ASSERT_TRUE(pump());
    EXPECT_EQ(CopyFile, 0);
    EXPECT_EQ(GetCursor(), hMoveM) << "Ctrl released during the drag";
    // The release falls on an empty spot of the same window, where a plain click would have
    // cleared the selection.
    POINT empty = screen(p, 5, 5);
    desk->release(mouse_button::left, empty.x, empty.y);
    ASSERT_TRUE(pump());
    EXPECT_EQ(selection(p), "4 3 2") << "dragged with the others, not deselected";

    click(p, 3, true);
    EXPECT_EQ(selection(p), "4 2") << "Ctrl+click and release without moving deselects";
}

// The range of a Shift+click runs from the oldest selected icon to the clicked one, so the order
// of the clicks decides the result, not just which icons are selected.
TEST_F(Procedure, ShiftAndCtrlClicks)
{
    click(p, 4, false, true);
    EXPECT_EQ(selection(p), "") << "Shift+click with nothing selected changes nothing";

    click(p, 3);
    click(p, 5, true);
    // The pause in click matters here: two quick clicks on the same icon would make a double
    // click.
    click(p, 5, true);   // deselects 5 at its release
    EXPECT_EQ(selection(p), "3");
    click(p, 6, false, true);
    EXPECT_EQ(selection(p), "6 5 4 3") << "from the oldest up to the clicked one; nothing deselected";
    // The oldest is still 3, so the new range is 1 and 2, while 4 to 6 stay selected from the
    // click before.
    click(p, 1, false, true);
    EXPECT_EQ(selection(p), "2 1 6 5 4 3") << "downwards from the oldest minus 1";

    // Shift+click on the oldest selected icon itself: the range is empty.
    click(p, 6);
    // The plain click before this one cut the six selected icons down to 6 alone, which makes it
    // the oldest.
    click(p, 6, false, true);
    EXPECT_EQ(selection(p), "6") << "nothing beyond the oldest is added";
    click(p, 2);
    click(p, 5, true);
    // Icon 2 is the oldest, so the range is empty again, and 5 stays selected although it lies
    // outside.
    click(p, 2, false, true);
    EXPECT_EQ(selection(p), "5 2");

    // The drive window keeps single selection only.
    HWND drives = drive_window();
    click(drives, 0);
    click(drives, 0, true);
    EXPECT_EQ(selection(drives), "0") << "Ctrl+click is ignored";
}

// Compares whole item lists, so a change in an item's text, order or greying shows up here. Two
// selected icons differ from one only in Change Icon, which needs a single icon.
TEST_F(Procedure, PopupItemsAndTheirGreying)
{
    struct {
        const char* context;
        const char* selected;   // icons to select, newest last
        const char* items;
    } cases[] = {
        { "nothing selected", "",
          "~Copy...|~Move...|~Delete|~Rename...|~Attributes...|Create Directory...|-|Update|-|"
          "~Change Icon...|~Add to Desktop|-|Help...|About..." },
        { "one selected", "2",
          "Copy...|Move...|Delete|Rename...|Attributes...|Create Directory...|-|Update|-|"
          "Change Icon...|Add to Desktop|-|Help...|About..." },
        { "two selected", "23",
          "Copy...|Move...|Delete|Rename...|Attributes...|Create Directory...|-|Update|-|"
          "~Change Icon...|Add to Desktop|-|Help...|About..." },
    };
    for (const auto& c : cases) {
        // The selection is made on the record directly, so these cases do not depend on the mouse
        // handling.
        with_record(p, [&](LPWindowMem lpWin) {
            // Each case starts from an empty selection; otherwise the icon of "one selected" would
            // still be there in the next case.
            RemAllSelIcons(lpWin);
            // Each digit is one icon number, so "23" selects 2 and then 3; numbers above 9 cannot
            // be written this way.
            for (const char* n = c.selected; *n; n++)
                SelectIcon(lpWin, *n - '0', SEL_ADD);
        });
        EXPECT_EQ(items(p, FALSE), c.items) << c.context;
    }
    EXPECT_EQ(items(drive_window(), FALSE), "~Add to Desktop|-|Help...|About...");

    // Only the field is set and no sort runs, as the check mark depends on the field alone.
    with_record(p, [](LPWindowMem lpWin) { lpWin->Sort = SORT_SIZE; });
    EXPECT_EQ(items(p, TRUE), "Sort by Name|Sort by Date|*Sort by Size|Sort by Extension|-|Save Window|"
                              "Unsave Window|-|Preferences...|-|Help...|About...");
    EXPECT_EQ(items(drive_window(), TRUE), "Save Window|Unsave Window|-|Preferences...|-|Help...|About...");
    dir("one");
    // The root window has to read its directory again before the new directory can be opened from
    // it.
    PostMessage(FindTLWindow("c:"), WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    HWND one = open(FindTLWindow("c:"), "one");   // only ".."
    EXPECT_EQ(items(one, TRUE), "Save Window|Unsave Window|-|Preferences...|-|Help...|About...")
        << "sort items need two icons";
}

TEST_F(Procedure, MenusOfTheCaptionAndTheClientArea)
{
    RECT outer;
    GetWindowRect(p, &outer);
    // The answer is queued before the click, because the menu opens and has to be answered while
    // pump is still running.
    answers->menu("Sort by Size");
    settle();
    desk->click(outer.left + 60, outer.top + 10, mouse_button::right);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(record(p).Sort, SORT_SIZE);
    ASSERT_EQ(answers->menus_seen().size(), 1u);
    // The mark is still on Name: the list was built before the chosen command changed the record
    // to size.
    EXPECT_EQ(answers->menus_seen()[0], "*Sort by Name|Sort by Date|Sort by Size|Sort by Extension|-|"
                                        "Save Window|Unsave Window|-|Preferences...|-|Help...|About...");

    // With one icon selected nothing in the client menu is greyed, which the list expected below
    // depends on.
    click(p, 2);
    answers->menu("Update");
    POINT at = screen(p, 5, 5);
    desk->click(at.x, at.y, mouse_button::right);
    ASSERT_TRUE(pump()) << desk->failure();
    ASSERT_EQ(answers->menus_seen().size(), 2u);
    // The ungreyed items prove that icon 2 was still selected when the menu opened, although the
    // right click fell on an empty spot.
    EXPECT_EQ(answers->menus_seen()[1], "Copy...|Move...|Delete|Rename...|Attributes...|Create Directory...|-|"
                                        "Update|-|Change Icon...|Add to Desktop|-|Help...|About...");
    EXPECT_EQ(selection(p), "") << "Update ran; the right button itself changes no selection";
}

// Ctrl reverses CloseParent for one double click: the parent closes when exactly one of the two is
// set, as the four cases spell out.
TEST_F(Procedure, DoubleClicksAndCloseParent)
{
    struct {
        WORD close_parent;
        bool ctrl;
        bool closes;
    } cases[] = {
        { 0, false, false },
        { 0, true, true },
        { 1, false, true },
        { 1, true, false },
    };
    for (const auto& c : cases) {
        std::string context = "CloseParent " + std::to_string(c.close_parent) + (c.ctrl ? " with Ctrl" : "");
        CloseParent = c.close_parent;
        // A case that closed the parent leaves no c:\p window, so the next one opens it again from
        // the root; p itself may be stale by then.
        HWND from = FindTLWindow("c:\\p");
        if (!from)
            from = open(FindTLWindow("c:"), "p");
        double_click(from, index_of(from, "sub"), c.ctrl);
        EXPECT_NE(FindTLWindow("c:\\p\\sub"), 0u) << context;
        EXPECT_EQ(FindTLWindow("c:\\p") == 0, c.closes) << context;
        EXPECT_EQ(DragMouse, 0) << context;
        // The child is closed after each case; otherwise the next search for c:\p\sub would find
        // the old window and prove nothing.
        SendMessage(FindTLWindow("c:\\p\\sub"), WM_CLOSE, 0, 0);
        ASSERT_TRUE(pump());
    }

    // The drive window never closes this way.
    CloseParent = 1;
    // With the root window closed first, finding it afterwards shows that the double click on the
    // drive opened it.
    SendMessage(FindTLWindow("c:"), WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump());
    double_click(drive_window(), 0);
    EXPECT_NE(FindTLWindow("c:"), 0u);
    EXPECT_TRUE(IsWindow(TLWnd));
    // CloseParent is a global, so it is put back before the rest of the test runs.
    CloseParent = 0;

    // A double click without a hit does nothing.
    LONG windows = 0;
    // Counts the records along hNextWin. The next handle is read before the unlock, since the
    // pointer may be used only while the block is locked.
    for (HGLOBAL h = hFirstWin; h; windows++) {
        auto* w = static_cast<LPWindowMem>(GlobalLock(h));
        HGLOBAL next = w->hNextWin;
        GlobalUnlock(h);
        h = next;
    }
    settle();
    POINT empty = screen(FindTLWindow("c:"), 5, 5);
    desk->double_click(empty.x, empty.y);
    ASSERT_TRUE(pump());
    LONG after = 0;
    for (HGLOBAL h = hFirstWin; h; after++) {
        auto* w = static_cast<LPWindowMem>(GlobalLock(h));
        HGLOBAL next = w->hNextWin;
        GlobalUnlock(h);
        h = next;
    }
    // An equal count means that the double click neither opened nor closed a window.
    EXPECT_EQ(after, windows);
}

TEST_F(Procedure, DocumentsAndProgramsStartThroughTheShell)
{
    // Both extensions have an entry, but nothere.exe does not exist, which brings about the failed
    // start further down.
    tree.write_windows_file("win.ini", "[extensions]\ntxt=notepad.exe ^.txt\nzqx=nothere.exe ^.zqx\n");
    WriteProfileString("tests", "touch", NULL);
    file("tools/run.bat");
    PostMessage(FindTLWindow("c:"), WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    HWND tools = open(FindTLWindow("c:"), "tools");
    // Clicks go to screen positions, so p has to lie above the tools window just opened.
    BringWindowToTop(p);
    // Drive 0 is a:, so the 2 found later, c:, can only come from the start of the document.
    setdisk(0);
    size_t messages = box_count();
    double_click(p, index_of(p, "b.txt"));
    auto execs = trace_lines("exec");
    ASSERT_EQ(execs.size(), 1u);
    // The trace doubles backslashes and parts its fields with tabs: here the document, an empty
    // field, the window's directory with its closing backslash, and a 5.
    EXPECT_EQ(execs[0], "exec\tc:\\\\p\\\\b.txt\t\tc:\\\\p\\\\\t5");
    EXPECT_EQ(getdisk(), 2) << "the window's drive is current";
    char cwd[80];
    dos_getcwd(cwd, sizeof cwd);
    EXPECT_EQ(lower(cwd), "c:\\p");
    EXPECT_EQ(GetCursor(), hArrow);
    EXPECT_EQ(box_count(), messages) << "a start that worked shows nothing";

    // A document whose program is missing.
    file("p/odd.zqx");
    PostMessage(p, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    double_click(p, index_of(p, "odd.zqx"));
    EXPECT_EQ(last_box().text, "Could not execute application.");
    EXPECT_EQ(last_box().caption, "Error");
    EXPECT_EQ(last_box().style, (UINT)(MB_OK | MB_ICONEXCLAMATION));

    // RunProgram on a directory opens its window and never calls the shell.
    size_t before = trace_lines("exec").size();
    with_record(tools, [](LPWindowMem lpWin) { EXPECT_EQ(RunProgram(lpWin, 0), 0); });   // ".."
    ASSERT_TRUE(pump());
    EXPECT_EQ(trace_lines("exec").size(), before);
    // An icon number of -1, for no icon, is handed back as it is.
    with_record(tools, [](LPWindowMem lpWin) { EXPECT_EQ(RunProgram(lpWin, -1), -1); });
}

TEST_F(Procedure, SizeShortensTheTitleAndActivationMakesTheFolderCurrent)
{
    file("windows/system/x.dll");
    HWND system = open(open(FindTLWindow("c:"), "windows"), "system");
    // The path has 17 characters, and the title is shortened when (width - 75) / 12 is smaller.
    // Width 100 would give 2, but a minimized window keeps the whole path; width 40 gives -2,
    // which is not taken as a length.
    struct {
        WPARAM type;
        int width;
        const char* title;
    } cases[] = {
        { SIZE_RESTORED, 200, "c:\\...\\system" },   // (200 - 75) / 12 = 10 < 17
        { SIZE_RESTORED, 278, "c:\\...\\system" },   // 16
        { SIZE_RESTORED, 279, "c:\\windows\\system" },   // 17: the whole path fits
        { SIZE_MINIMIZED, 100, "c:\\windows\\system" },
        { SIZE_RESTORED, 40, "c:\\windows\\system" },   // a negative quotient never shortens
    };
    for (const auto& c : cases) {
        // The message is sent by hand and the window keeps its real size, so the procedure has to
        // take the width from lParam.
        SendMessage(system, WM_SIZE, c.type, MAKELPARAM(c.width, 200));
        char title[64];
        GetWindowText(system, title, sizeof title);
        EXPECT_STREQ(title, c.title) << "client width " << c.width;
        EXPECT_EQ(record(system).Width, c.width);
    }
    EXPECT_STREQ(record(system).Path, "c:\\windows\\system") << "the record keeps the whole path";

    // Activating the folder window of d:\data.
    fs::path d = tree.root() / "d";
    fs::create_directories(d / "data");
    ASSERT_TRUE(tolvar::dos::add_drive('d', d.string(), tolvar::dos::drive_kind::fixed));
    HWND data = 0;
    {
        // Works on a copy of the root's record whose icon list is replaced by one made-up
        // directory, d:\data. OpenDirWindow can then open it as icon 0, and the real window's list
        // stays untouched.
        WindowMem w = record(FindTLWindow("c:"));
        IconRecord r{};
        std::strcpy(r.Name, "data");
        std::strcpy(r.Path, "d:\\");
        r.Kind = KIND_CONTAINER;
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
        *static_cast<LPIconRecord>(GlobalLock(h)) = r;
        GlobalUnlock(h);
        w.hFirstIcon = h;
        w.IconCount = 1;
        // Called because the list was put together by hand, and again after the GlobalFree, when
        // the handle is no longer valid.
        IconListChanged();
        data = OpenDirWindow(&w, 0);
        GlobalFree(h);
        IconListChanged();
    }
    ASSERT_NE(data, 0u);
    // Another window is activated first, so that activating data is a real change even if opening
    // it had made it active.
    SetActiveWindow(system);
    ASSERT_TRUE(pump());
    SetActiveWindow(data);
    ASSERT_TRUE(pump());
    // Drives count from 0 for a:, so 3 is d: and the 2 below is c:.
    EXPECT_EQ(getdisk(), 3);
    char cwd[80];
    dos_getcwd(cwd, sizeof cwd);
    EXPECT_EQ(lower(cwd), "d:\\data");
    SetActiveWindow(FindTLWindow("c:"));
    ASSERT_TRUE(pump());
    EXPECT_EQ(getdisk(), 2);
    dos_getcwd(cwd, sizeof cwd);
    EXPECT_EQ(lower(cwd), "c:\\") << "a root gets its backslash";
}

TEST_F(Procedure, SortUpdateAndSaveCommands)
{
    write_profile("[options]\nAutoSave=yes\n");
    // The options are read again, since writing the profile alone does not change the values the
    // program holds.
    ReadOptions();
    file("p/big.txt", 500);
    PostMessage(p, WM_COMMAND, CMD_UPDATE, 0);   // read again
    ASSERT_TRUE(pump());
    EXPECT_EQ(names(p), ".. sub a.txt b.txt big.txt c.txt d.txt e.txt");
    click(p, 2);
    PostMessage(p, WM_COMMAND, CMD_SORTSIZE, 0);
    ASSERT_TRUE(pump());
    EXPECT_EQ(record(p).Sort, SORT_SIZE);
    // The first 15 characters are enough to show that the directories stay in front and the
    // 500-byte file leads the rest; the order of the others is left open.
    EXPECT_EQ(names(p).substr(0, 15), ".. sub big.txt ");
    // Number 2 was a.txt before the sort and is big.txt now, so the selection stays with the place
    // and not with the file.
    EXPECT_EQ(selection(p), "2") << "the selection keeps its numbers";
    char sort[16];
    // The section is named after the window's path. The empty default makes a missing key fail the
    // comparison.
    GetPrivateProfileString("c:\\p", "Sort", "", sort, sizeof sort, PROFILE);
    EXPECT_STREQ(sort, "Size") << "AutoSave";

    PostMessage(p, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump());
    EXPECT_EQ(selection(p), "") << "Update clears the selection";

    // Ctrl sets CopyFile while it is down.
    SetFocus(p);
    // No button is down here, so the key alone sets CopyFile, outside a drag as well as during
    // one.
    desk->key_down(VK_CONTROL);
    ASSERT_TRUE(pump());
    EXPECT_EQ(CopyFile, 1);
    desk->key_up(VK_CONTROL);
    ASSERT_TRUE(pump());
    EXPECT_EQ(CopyFile, 0);
}

TEST_F(Procedure, ClosingFoldersAndTheDriveWindow)
{
    // The handle of the record is read from the window's extra bytes while the window still
    // exists; it could not be asked for after the close.
    HGLOBAL record_of_p = (HGLOBAL)GetWindowLong(p, 0);
    SendMessage(p, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump());
    EXPECT_FALSE(IsWindow(p));
    EXPECT_EQ(FindTLWindow("c:\\p"), 0u);
    EXPECT_EQ(GlobalFlags(record_of_p), GMEM_INVALID_HANDLE) << "the record was freed";

    HWND drives = drive_window();
    // No pump follows, because it could take the WM_QUIT that the loop below has to find in the
    // queue.
    SendMessage(drives, WM_CLOSE, 0, 0);
    EXPECT_EQ(hFirstWin, 0u) << "every record freed";
    EXPECT_FALSE(IsWindow(drives));
    EXPECT_FALSE(IsWindow(FindTLWindow("c:")));
    MSG msg;
    bool quit = false;
    // Removes messages without dispatching them until WM_QUIT comes, the queue is empty or 1000
    // have been read, so a missing WM_QUIT fails the test instead of hanging it.
    for (int guard = 0; !quit && guard < 1000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); guard++)
        quit = msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
    // The drive window is gone, so its handle is cleared before code that runs after the test can
    // use it.
    TLWnd = 0;
    LoadImages(program_instance);   // Cleanup destroyed the shared images
}
