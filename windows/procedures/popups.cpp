/* The two pop-up menus of folder windows and the drive window: the icon menu of the client
 * area and the window menu of the caption and frame. Which items a window offers, and which of
 * them are greyed or checked, is decided here; the menu itself is made and tracked at the mouse
 * cursor and gives its choice as a command. */
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

static int AddItem(PopupItem *lpItems, int Count, LPCSTR lpText, WORD Command, WORD Flags)
{
    lpItems[Count].Text = lpText;
    lpItems[Count].Command = Command;
    lpItems[Count].Flags = Flags;
    return Count + 1;
}

/* PopupItems: fills lpItems (room for POPUP_MAX items) with the items of the icon menu
 * (Caption FALSE) or the window menu (TRUE) of a window, top to bottom. Gives their number. */
int PopupItems(LPWindowMem lpWin, BOOL Caption, PopupItem *lpItems)
{
    LONG Selected = SelIconCount(lpWin);
    WORD Greyed = (Selected <= 0 || lpWin->IconCount == 0) ? POPUP_GREYED : 0;
    int Count = 0;

    if (Caption) {
        if (lpWin->Type == WIN_FOLDER && lpWin->IconCount >= 2) {
            static const char *Sorts[] = { "Sort by Name", "Sort by Date", "Sort by Size",
                                           "Sort by Extension" };
            WORD Sort;
            for (Sort = SORT_NAME; Sort <= SORT_EXT; Sort++)
                Count = AddItem(lpItems, Count, Sorts[Sort], (WORD)(CMD_SORTNAME + Sort),
                                lpWin->Sort == Sort ? POPUP_CHECKED : 0);
            Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
        }
        Count = AddItem(lpItems, Count, "Save Window", CMD_SAVEWINDOW, 0);
        Count = AddItem(lpItems, Count, "Unsave Window", CMD_UNSAVEWIN, 0);
        Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
        Count = AddItem(lpItems, Count, "Preferences...", CMD_PREFERENCES, 0);
        Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
    } else if (lpWin->Type == WIN_FOLDER) {
        Count = AddItem(lpItems, Count, "Copy...", CMD_COPY, Greyed);
        Count = AddItem(lpItems, Count, "Move...", CMD_MOVE, Greyed);
        Count = AddItem(lpItems, Count, "Delete", CMD_DELETE, Greyed);
        Count = AddItem(lpItems, Count, "Rename...", CMD_RENAME, Greyed);
        Count = AddItem(lpItems, Count, "Attributes...", CMD_ATTRIBUTES, Greyed);
        Count = AddItem(lpItems, Count, "Create Directory...", CMD_CREATEDIR, 0);
        Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
        Count = AddItem(lpItems, Count, "Update", CMD_UPDATE, 0);
        Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
        Count = AddItem(lpItems, Count, "Change Icon...", CMD_CHANGEICON,
                        Selected == 1 ? 0 : POPUP_GREYED);
        Count = AddItem(lpItems, Count, "Add to Desktop", CMD_ADDDESKTOP, Greyed);
        Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
    } else {
        Count = AddItem(lpItems, Count, "Add to Desktop", CMD_ADDDESKTOP, Greyed);
        Count = AddItem(lpItems, Count, NULL, 0, POPUP_SEPARATOR);
    }
    Count = AddItem(lpItems, Count, "Help...", CMD_HELP, 0);
    Count = AddItem(lpItems, Count, "About...", CMD_ABOUT, 0);
    return Count;
}

/* TrackIconMenu: shows the icon menu or the window menu of a window at the mouse cursor,
 * centred on it and answering to either button; the choice arrives as a command. Gives 0. */
int TrackIconMenu(HWND hWnd, LPWindowMem lpWin, BOOL Caption)
{
    PopupItem Items[POPUP_MAX];
    int Count = PopupItems(lpWin, Caption, Items), i;
    HMENU hMenu = CreatePopupMenu();
    POINT Cursor;

    if (!hMenu)
        return 0;
    for (i = 0; i < Count; i++) {
        if (Items[i].Flags & POPUP_SEPARATOR) {
            AppendMenu(hMenu, MF_SEPARATOR, 0, NULL);
            continue;
        }
        AppendMenu(hMenu, MF_STRING | ((Items[i].Flags & POPUP_GREYED) ? MF_GRAYED : 0)
                              | ((Items[i].Flags & POPUP_CHECKED) ? MF_CHECKED : 0),
                   Items[i].Command, Items[i].Text);
    }
    GetCursorPos(&Cursor);
    TrackPopupMenu(hMenu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, Cursor.x, Cursor.y, 0, hWnd, NULL);
    DestroyMenu(hMenu);
    return 0;
}
