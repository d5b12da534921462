// The Task List dialog and its commands. The list is a small control of its own (the class
// "Task List Box"): one line a window, the chosen one highlighted, arrows and a double click.
#include "user/task_list.h"

#include <algorithm>
#include <cmath>

#include "user/dialog.h"
#include "user/host_programs.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

constexpr UINT id_list = 100, id_end_task = 101, id_cascade = 102, id_tile = 103, id_arrange = 104;
const char list_class[] = "Task List Box";
const char caption[] = "Task List";

// The one open Task List: its window, its lines, the chosen line and the first one shown.
struct list_state {
    HWND dialog = 0;
    std::vector<task_entry> entries;
    int chosen = 0;
    int top = 0;
};
list_state open_list;
// The host programs minimised so that the Task List could be seen: they come back when it
// closes, whatever was chosen, and cascade and tile place them as shown windows.
std::vector<host_window_id> hidden_for_list;

bool hidden_for_the_list(host_window_id id)
{
    return std::find(hidden_for_list.begin(), hidden_for_list.end(), id) != hidden_for_list.end();
}

int line_height(HWND list)
{
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, dialog_font(GetParent(list)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return std::max(1, static_cast<int>(tm.tmHeight));
}

int visible_lines(HWND list)
{
    RECT r;
    GetClientRect(list, &r);
    return std::max(1, static_cast<int>(r.bottom) / line_height(list));
}

void show_chosen(HWND list)
{
    int count = static_cast<int>(open_list.entries.size());
    int rows = visible_lines(list);
    open_list.chosen = std::clamp(open_list.chosen, 0, std::max(0, count - 1));
    if (open_list.chosen < open_list.top)
        open_list.top = open_list.chosen;
    if (open_list.chosen >= open_list.top + rows)
        open_list.top = open_list.chosen - rows + 1;
    open_list.top = std::clamp(open_list.top, 0, std::max(0, count - rows));
    SetScrollRange(list, SB_VERT, 0, std::max(0, count - rows), FALSE);
    SetScrollPos(list, SB_VERT, open_list.top, TRUE);
    InvalidateRect(list, nullptr, TRUE);
}

void paint_list(HWND list)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    RECT r;
    GetClientRect(list, &r);
    FillRect(dc, &r, sys_color_brush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, dialog_font(GetParent(list)));
    SetBkMode(dc, TRANSPARENT);
    int h = line_height(list);
    for (int i = open_list.top, y = 0; i < static_cast<int>(open_list.entries.size()) && y < r.bottom; ++i, y += h) {
        RECT line{0, y, r.right, y + h};
        bool chosen = i == open_list.chosen;
        if (chosen)
            FillRect(dc, &line, sys_color_brush(COLOR_HIGHLIGHT));
        SetTextColor(dc, sys_color(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{line.left + 2, line.top, line.right - 2, line.bottom};
        DrawText(dc, open_list.entries[static_cast<size_t>(i)].title.c_str(), -1, &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (chosen && GetFocus() == list)
            DrawFocusRect(dc, &line);
    }
    SelectObject(dc, old);
    EndPaint(list, &ps);
}

LRESULT CALLBACK list_proc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint_list(list);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(list);
        int line = open_list.top + static_cast<int16_t>(HIWORD(lParam)) / line_height(list);
        if (line < static_cast<int>(open_list.entries.size())) {
            open_list.chosen = line;
            show_chosen(list);
            if (msg == WM_LBUTTONDBLCLK)
                PostMessage(GetParent(list), WM_COMMAND, IDOK, 0);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int rows = visible_lines(list);
        switch (wParam) {
        case VK_UP:    --open_list.chosen; break;
        case VK_DOWN:  ++open_list.chosen; break;
        case VK_PRIOR: open_list.chosen -= rows; break;
        case VK_NEXT:  open_list.chosen += rows; break;
        case VK_HOME:  open_list.chosen = 0; break;
        case VK_END:   open_list.chosen = static_cast<int>(open_list.entries.size()) - 1; break;
        default:       return 0;
        }
        show_chosen(list);
        return 0;
    }
    case WM_VSCROLL: {
        int rows = visible_lines(list);
        int top = open_list.top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:        --top; break;
        case SB_LINEDOWN:      ++top; break;
        case SB_PAGEUP:        top -= rows; break;
        case SB_PAGEDOWN:      top += rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<int16_t>(HIWORD(wParam)); break;
        default:               return 0;
        }
        int count = static_cast<int>(open_list.entries.size());
        open_list.top = std::clamp(top, 0, std::max(0, count - rows));
        SetScrollPos(list, SB_VERT, open_list.top, TRUE);
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    }
    default:
        return DefWindowProc(list, msg, wParam, lParam);
    }
}

// What the dialog's buttons chose, done once the dialog has gone.
struct choice {
    UINT command = IDCANCEL;
    task_entry entry;
    bool has_entry = false;
};

choice* open_choice = nullptr;   // where the open Task List puts its choice

BOOL CALLBACK task_list_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        open_choice = reinterpret_cast<choice*>(lParam);
        open_list.dialog = dlg;
        if (window* w = find(dlg)) {
            // Placed where it will show: the programs over it make room now.
            RECT r = w->rect;
            hidden_for_list = make_room_for(r);
        }
        open_list.entries = task_entries();
        open_list.chosen = 0;
        open_list.top = 0;
        show_chosen(GetDlgItem(dlg, id_list));
        SetFocus(GetDlgItem(dlg, id_list));
        return FALSE;
    case WM_ACTIVATE:
        // As in Windows, the Task List goes away when another window is chosen.
        if (LOWORD(wParam) == WA_INACTIVE)
            EndDialog(dlg, IDCANCEL);
        return FALSE;
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        if (id != IDOK && id != IDCANCEL && id != id_end_task && id != id_cascade && id != id_tile && id != id_arrange)
            return FALSE;
        if (open_choice) {
            open_choice->command = id;
            if (open_list.chosen >= 0 && open_list.chosen < static_cast<int>(open_list.entries.size())) {
                open_choice->entry = open_list.entries[static_cast<size_t>(open_list.chosen)];
                open_choice->has_entry = true;
            }
        }
        EndDialog(dlg, static_cast<int>(id));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

dialog_template task_list_template()
{
    dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN;
    t.caption = caption;
    t.points = 8;
    t.face = "MS Sans Serif";
    t.cx = 184;
    t.cy = 108;
    // In the middle of the desktop: 6 by 13 pixel base units, 4 and 8 dialog units to them.
    const gdi::surface& fb = framebuffer();
    t.x = std::max(0, (fb.width - t.cx * 6 / 4) / 2 * 4 / 6);
    t.y = std::max(0, (fb.height - t.cy * 13 / 8) / 2 * 8 / 13);
    auto item = [&](const char* cls, const char* text, UINT id, DWORD style, int x, int y, int cx, int cy) {
        dialog_item_template i;
        i.cls = cls;
        i.text = text;
        i.id = id;
        i.style = WS_CHILD | WS_VISIBLE | style;
        i.x = x;
        i.y = y;
        i.cx = cx;
        i.cy = cy;
        t.items.push_back(i);
    };
    item(list_class, "", id_list, WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 4, 176, 58);
    item("BUTTON", "&Switch To", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 68, 56, 14);
    item("BUTTON", "&End Task", id_end_task, BS_PUSHBUTTON | WS_TABSTOP, 64, 68, 56, 14);
    item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 124, 68, 56, 14);
    item("BUTTON", "&Cascade", id_cascade, BS_PUSHBUTTON | WS_TABSTOP, 4, 88, 56, 14);
    item("BUTTON", "&Tile", id_tile, BS_PUSHBUTTON | WS_TABSTOP, 64, 88, 56, 14);
    item("BUTTON", "&Arrange Icons", id_arrange, BS_PUSHBUTTON | WS_TABSTOP, 124, 88, 56, 14);
    return t;
}

bool minimised_anything()
{
    for (HWND h : top_level_windows())
        if (window* w = find(h); w && (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE) && !is_host_icon(h))
            return true;
    for (const host_program& p : host_programs())
        if (p.minimised && !hidden_for_the_list(p.id))
            return true;
    return false;
}

// The windows cascade and tile place: those of the list that are not minimised, bottom first.
std::vector<task_entry> placeable()
{
    std::vector<task_entry> out;
    for (const task_entry& e : task_entries()) {
        if (e.hwnd) {
            window* w = find(e.hwnd);
            if (!w || (w->style & WS_MINIMIZE))
                continue;
        } else {
            auto& all = host_programs();
            auto it = std::find_if(all.begin(), all.end(), [&](const host_program& p) { return p.id == e.host; });
            if (it == all.end() || (it->minimised && !hidden_for_the_list(it->id)))
                continue;
        }
        out.push_back(e);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

void place_entry(const task_entry& e, const RECT& r)
{
    if (e.hwnd) {
        window* w = find(e.hwnd);
        if (!w)
            return;
        if (w->style & WS_MAXIMIZE)
            ShowWindow(e.hwnd, SW_RESTORE);
        bool sizable = (w = find(e.hwnd)) && (w->style & WS_THICKFRAME);
        SetWindowPos(e.hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sizable ? 0 : SWP_NOSIZE));
    } else if (host_actions().place) {
        host_actions().place(e.host, r);
    }
}

// The desktop less the row of icons, when anything is minimised.
RECT work_area()
{
    const gdi::surface& fb = framebuffer();
    RECT area{0, 0, fb.width, fb.height};
    if (minimised_anything())
        area.bottom -= GetSystemMetrics(SM_CYICONSPACING);
    return area;
}

} // namespace

std::vector<task_entry> task_entries()
{
    std::vector<task_entry> out;
    for (HWND h : top_level_windows()) {
        window* w = find(h);
        if (!w || !(w->style & WS_VISIBLE) || w->owner || is_host_icon(h) || (w->style & WS_CAPTION) != WS_CAPTION
            || w->title.empty() || h == open_list.dialog)
            continue;
        out.push_back(task_entry{h, 0, w->title});
    }
    for (const host_program& p : host_programs())
        out.push_back(task_entry{0, p.id, p.title});
    return out;
}

void switch_to(const task_entry& e)
{
    if (e.hwnd) {
        if (!IsWindow(e.hwnd))
            return;
        if (IsIconic(e.hwnd))
            ShowWindow(e.hwnd, SW_RESTORE);
        SetActiveWindow(e.hwnd);
        if (window* w = find(e.hwnd))
            make_room_for(w->rect);
    } else if (host_actions().activate) {
        host_actions().activate(e.host);
    }
}

void end_task(const task_entry& e)
{
    if (e.hwnd)
        PostMessage(e.hwnd, WM_CLOSE, 0, 0);
    else if (host_actions().close)
        host_actions().close(e.host);
}

void cascade_windows()
{
    std::vector<task_entry> all = placeable();
    RECT area = work_area();
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int n = static_cast<int>(all.size());
    int width = std::max((area.right - area.left) * 2 / 3, (area.right - area.left) - step * (n - 1));
    int height = std::max((area.bottom - area.top) * 2 / 3, (area.bottom - area.top) - step * (n - 1));
    for (int i = 0; i < n; ++i) {
        // The topmost window ends frontmost and furthest down: it is placed last.
        int offset = (step * i) % std::max(step, (area.bottom - area.top) - height + 1);
        RECT r{area.left + offset, area.top + offset, area.left + offset + width, area.top + offset + height};
        place_entry(all[static_cast<size_t>(i)], r);
    }
}

void tile_windows()
{
    std::vector<task_entry> all = placeable();
    int n = static_cast<int>(all.size());
    if (n == 0)
        return;
    RECT area = work_area();
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    int rows = (n + columns - 1) / columns;
    int width = (area.right - area.left) / columns, height = (area.bottom - area.top) / rows;
    // Topmost first, left to right and then down.
    for (int i = 0; i < n; ++i) {
        int k = n - 1 - i;
        int col = k % columns, row = k / columns;
        RECT r{area.left + col * width, area.top + row * height, area.left + (col + 1) * width,
               area.top + (row + 1) * height};
        place_entry(all[static_cast<size_t>(i)], r);
    }
}

void arrange_icons()
{
    // Every minimised window, Tolvar's and the host programs' icons, in the row from the left,
    // in the order they stand there now.
    std::vector<window*> icons;
    for (HWND h : top_level_windows())
        if (window* w = find(h); w && (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE))
            icons.push_back(w);
    std::sort(icons.begin(), icons.end(), [](const window* a, const window* b) {
        return a->rect.top != b->rect.top ? a->rect.top > b->rect.top : a->rect.left < b->rect.left;
    });
    std::vector<HWND> handles;
    for (window* w : icons) {
        w->has_icon_pos = false;
        handles.push_back(w->handle);
    }
    for (HWND h : handles) {
        window* w = find(h);
        if (!w)
            continue;
        arrange_icon(w);
        SetWindowPos(h, 0, w->icon_pos.x, w->icon_pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ask_for_task_list()
{
    HWND target = active_window();
    for (HWND h : top_level_windows())
        if (!target && IsWindowVisible(h))
            target = h;
    if (target)
        PostMessage(target, WM_SYSCOMMAND, SC_TASKLIST, 0);
}

void open_task_list()
{
    if (open_list.dialog && IsWindow(open_list.dialog)) {
        SetActiveWindow(open_list.dialog);
        return;
    }
    add_system_class(list_class, list_proc, CS_DBLCLKS, 0);
    choice chosen;
    run_modal_dialog(0, task_list_template(), 0, task_list_proc, reinterpret_cast<LPARAM>(&chosen), caption);
    open_list = list_state{};
    open_choice = nullptr;
    // What made room for the list comes back first, so that the choice acts on it as shown.
    for (host_window_id id : hidden_for_list)
        if (host_actions().activate && !(chosen.command == id_end_task && chosen.entry.host == id))
            host_actions().activate(id);
    switch (chosen.command) {
    case IDOK:
        if (chosen.has_entry)
            switch_to(chosen.entry);
        break;
    case id_end_task:
        if (chosen.has_entry)
            end_task(chosen.entry);
        break;
    case id_cascade:
        cascade_windows();
        break;
    case id_tile:
        tile_windows();
        break;
    case id_arrange:
        arrange_icons();
        break;
    default:
        break;
    }
    hidden_for_list.clear();
}

} // namespace tolvar::user
