// Menus as records: creation, items, their states, and the system menu of each window.
#include "user/menu.h"

#include <cstring>
#include <map>

#include "host/trace.h"
#include "common/handle_table.h"
#include "user/modal.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

// A menu handle is a kind tag in the top four bits, an 8-bit generation and a 20-bit slot
// index plus one: the layout of resource handles, with a tag of the menus' own so that a menu
// handle is never taken for a window, a GDI object or a resource (those tags are 0xA to 0xC).
constexpr uint32_t menu_handle_tag = 0xD;

common::handle_table<menu>& menus()
{
    static common::handle_table<menu> table(common::handle_encoding{ 20, 8, menu_handle_tag });
    return table;
}

// Each window's own copy of the system menu, made on first use.
std::map<HWND, HMENU>& system_menus()
{
    static std::map<HWND, HMENU> table;
    return table;
}

void forget_gone_windows()
{
    auto& table = system_menus();
    for (auto it = table.begin(); it != table.end();) {
        if (!find(it->first)) {
            menus().remove(it->second);
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

// The item an MF_BYCOMMAND or MF_BYPOSITION reference names, or null.
menu_item* item_of(menu* m, UINT which, UINT flags)
{
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return which < m->items.size() ? &m->items[which] : nullptr;
    for (menu_item& it : m->items)
        if (!(it.flags & MF_SEPARATOR) && it.id == which)
            return &it;
    return nullptr;
}

menu_item make_item(UINT flags, UINT id, LPCSTR text)
{
    menu_item item;
    item.flags = flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.id = (flags & MF_SEPARATOR) ? 0 : id;
    if (!(flags & MF_SEPARATOR) && text && !(flags & (MF_BITMAP | MF_OWNERDRAW)))
        item.text = text;
    return item;
}

bool system_like(const window* w) { return w->style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX); }

HMENU default_system_menu(const window* w)
{
    HMENU h = CreatePopupMenu();
    if (system_like(w)) {
        AppendMenu(h, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenu(h, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(h, MF_STRING, SC_SIZE, "&Size");
        AppendMenu(h, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(h, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        AppendMenu(h, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        AppendMenu(h, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
    } else {
        // A dialog's frame cannot be sized, minimised or maximised.
        AppendMenu(h, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(h, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return h;
}

// The standard items follow the window's state each time the menu opens.
void update_system_items(HMENU h, const window* w)
{
    bool minimised = w->style & WS_MINIMIZE, maximised = w->style & WS_MAXIMIZE;
    auto set = [&](UINT id, bool enabled) { EnableMenuItem(h, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); };
    set(SC_RESTORE, minimised || maximised);
    set(SC_MOVE, !maximised);
    set(SC_SIZE, (w->style & WS_THICKFRAME) && !minimised && !maximised);
    set(SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !minimised);
    set(SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !maximised);
}

HMENU system_menu_of(HWND hwnd, bool make)
{
    forget_gone_windows();
    window* w = find(hwnd);
    if (!w)
        return 0;
    auto& table = system_menus();
    auto it = table.find(hwnd);
    if (it != table.end())
        return it->second;
    if (!make)
        return 0;
    HMENU h = default_system_menu(w);
    table[hwnd] = h;
    return h;
}

// Opens the system menu below the system-menu box (SC_MOUSEMENU) or for Alt+Space (SC_KEYMENU).
void open_system_menu(HWND hwnd, UINT command, LPARAM lParam)
{
    window* w = find(hwnd);
    if (!w || !(w->style & WS_SYSMENU))
        return;
    if ((command & 0xFFF0) == SC_KEYMENU && lParam != ' ')
        return;
    HMENU h = system_menu_of(hwnd, true);
    if (!(w = find(hwnd)))
        return;
    update_system_items(h, w);
    POINT at{w->rect.left, w->rect.bottom};
    if (has_caption(w)) {
        RECT c = caption_rect(w);
        at = POINT{c.left, c.bottom};
    } else if (w->style & WS_MINIMIZE) {
        at = POINT{w->rect.left, w->rect.top};
    }
    track_request r;
    r.hmenu = h;
    r.x = at.x;
    r.y = at.y;
    r.flags = TPM_LEFTALIGN | TPM_LEFTBUTTON;
    r.owner = hwnd;
    r.system = true;
    if ((w->style & WS_MINIMIZE) && (command & 0xFFF0) == SC_MOUSEMENU) {
        r.restore_on_press = w->rect;
        r.opened_ms = GetTickCount();
    }
    // The system-menu box is shown inverted while its menu is down.
    bool box = has_caption(w);
    if (box)
        set_caption_pressed(hwnd, HTSYSMENU);
    long chosen = track_menu(r);
    if (box)
        set_caption_pressed(hwnd, HTNOWHERE);
    if (chosen >= 0 && find(hwnd))
        PostMessage(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(chosen), 0);
}

// The system-menu box and Alt+Space reach the menu through the window manager's hook, set
// as soon as this file is part of the program.
const bool hook_installed = (set_system_menu_handler(&open_system_menu), true);

} // namespace

menu* find_menu(HMENU hmenu) { return menus().find(hmenu); }

std::string menu_trace_text(const menu& m)
{
    std::string out;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const menu_item& it = m.items[i];
        if (i)
            out += '|';
        if (it.flags & MF_SEPARATOR) {
            out += '-';
            continue;
        }
        std::string field;
        if (it.flags & MF_GRAYED)
            field += '~';
        if (it.flags & MF_CHECKED)
            field += '*';
        field += it.text;
        out += host::escape_trace_field(field);
    }
    return out;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* CreatePopupMenu, CreateMenu: an empty menu; 0 when no handle is left. */
HMENU WINAPI CreatePopupMenu(void) { return menus().add(menu{}); }
HMENU WINAPI CreateMenu(void) { return CreatePopupMenu(); }

/* DestroyMenu: frees a menu; FALSE for a stale handle. */
BOOL WINAPI DestroyMenu(HMENU hmenu)
{
    auto& table = system_menus();
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it->second == hmenu) {
            table.erase(it);
            break;
        }
    return menus().remove(hmenu) ? TRUE : FALSE;
}

/* IsMenu: TRUE for a live menu. */
BOOL WINAPI IsMenu(HMENU hmenu) { return find_menu(hmenu) != nullptr; }

/* AppendMenu: adds an item at the end: MF_STRING with its text (MF_GRAYED, MF_DISABLED and
 * MF_CHECKED as given) or MF_SEPARATOR. FALSE for a stale menu. */
BOOL WINAPI AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem)
{
    menu* m = find_menu(hmenu);
    if (!m)
        return FALSE;
    m->items.push_back(make_item(fuFlags, idNewItem, lpszNewItem));
    return TRUE;
}

/* InsertMenu: adds an item before the item named by idItem (by command or, with
 * MF_BYPOSITION, by place; at the end when there is none). */
BOOL WINAPI InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem)
{
    menu* m = find_menu(hmenu);
    if (!m)
        return FALSE;
    menu_item* before = item_of(m, idItem, fuFlags);
    size_t at = before ? static_cast<size_t>(before - m->items.data()) : m->items.size();
    m->items.insert(m->items.begin() + static_cast<long>(at), make_item(fuFlags, idNewItem, lpszNewItem));
    return TRUE;
}

/* ModifyMenu: replaces an item's flags, command and text. FALSE when there is no such item. */
BOOL WINAPI ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem)
{
    menu_item* it = item_of(find_menu(hmenu), idItem, fuFlags);
    if (!it)
        return FALSE;
    *it = make_item(fuFlags, idNewItem, lpszNewItem);
    return TRUE;
}

/* DeleteMenu, RemoveMenu: take an item out. FALSE when there is no such item. */
BOOL WINAPI DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags)
{
    menu* m = find_menu(hmenu);
    menu_item* it = item_of(m, idItem, fuFlags);
    if (!it)
        return FALSE;
    m->items.erase(m->items.begin() + (it - m->items.data()));
    return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags) { return DeleteMenu(hmenu, idItem, fuFlags); }

/* EnableMenuItem: MF_ENABLED, MF_GRAYED or MF_DISABLED for an item. Gives its previous state
 * (MF_GRAYED | MF_DISABLED bits), or -1 when there is no such item. */
BOOL WINAPI EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable)
{
    menu_item* it = item_of(find_menu(hmenu), idEnableItem, uEnable);
    if (!it)
        return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

/* CheckMenuItem: sets or clears an item's check mark. Gives the previous state (MF_CHECKED
 * or MF_UNCHECKED), or -1 when there is no such item. */
BOOL WINAPI CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck)
{
    menu_item* it = item_of(find_menu(hmenu), idCheckItem, uCheck);
    if (!it)
        return -1;
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return static_cast<BOOL>(old);
}

/* GetMenuState: an item's MF_ flags, or -1 (as UINT) when there is no such item. */
UINT WINAPI GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags)
{
    menu_item* it = item_of(find_menu(hmenu), idItem, fuFlags);
    return it ? it->flags : static_cast<UINT>(-1);
}

/* GetMenuItemCount: the number of items, -1 for a stale menu. */
int WINAPI GetMenuItemCount(HMENU hmenu)
{
    menu* m = find_menu(hmenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

/* GetMenuItemID: the command of the item at a place; 0 for a separator, -1 when there is none. */
UINT WINAPI GetMenuItemID(HMENU hmenu, int pos)
{
    menu* m = find_menu(hmenu);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size())
        return static_cast<UINT>(-1);
    return m->items[static_cast<size_t>(pos)].id;
}

/* GetMenuString: copies an item's text (at most cbMax - 1 characters and a NUL); gives the
 * number of characters copied, 0 when there is no such item. */
int WINAPI GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags)
{
    menu_item* it = item_of(find_menu(hmenu), idItem, fuFlags);
    if (!it || !lpsz || cbMax <= 0)
        return 0;
    size_t n = std::min(it->text.size(), static_cast<size_t>(cbMax - 1));
    std::memcpy(lpsz, it->text.data(), n);
    lpsz[n] = '\0';
    return static_cast<int>(n);
}

/* GetSystemMenu: the window's own copy of the system menu, made from the standard items
 * (Restore, Move, Size, Minimize, Maximize, Close, Switch To...) on first use; items the
 * program appends arrive as WM_SYSCOMMAND with their numbers. fRevert gives the window the
 * standard menu back and returns 0. */
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert)
{
    if (fRevert) {
        if (HMENU h = system_menu_of(hwnd, false)) {
            system_menus().erase(hwnd);
            menus().remove(h);
        }
        return 0;
    }
    (void)hook_installed;
    return system_menu_of(hwnd, true);
}

/* TrackPopupMenu: shows a pop-up menu at a screen point (TPM_LEFTALIGN: its left edge there,
 * TPM_CENTERALIGN: centred on it, TPM_RIGHTALIGN: its right edge), kept on the screen, and
 * runs it until an item is chosen or it is dismissed (a press outside it, Escape). The menu
 * answers the left button, or with TPM_RIGHTBUTTON either button; arrows, Enter, Escape and
 * the underlined letters work from the keyboard. The chosen item is posted to hwnd as
 * WM_COMMAND with its number. Gives FALSE for a stale menu or window, else TRUE. */
BOOL WINAPI TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int, HWND hwnd, LPCRECT)
{
    if (!find_menu(hmenu) || !find(hwnd))
        return FALSE;
    track_request r;
    r.hmenu = hmenu;
    r.x = x;
    r.y = y;
    r.flags = fuFlags;
    r.owner = hwnd;
    long chosen = track_menu(r);
    if (chosen >= 0 && find(hwnd))
        PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
    return TRUE;
}
