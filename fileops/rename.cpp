/* Renaming the selected items of a folder window: the dialog "Rename_Dlg" and FileRename.
 *
 * A rename never replaces an existing item: the DOS services refuse a new name that exists,
 * also when it differs only in case, is another item's alias or is what the typed name becomes
 * when cut to 8.3. A typed name that is no 8.3 name becomes the item's host name through the
 * long-name call, and a wildcard takes the item's host name as its base, so that no long name
 * is lost. A renamed item's record is patched at once with the 8.3 name it then has, in lower
 * case as every record is; an item renamed into another directory leaves this window, so its
 * icon is removed. */
#include <errno.h>
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>
#include <dos_host_name.h>

#include "fileops/fileops.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

#define NAMELEN 128   /* a DOS path of 127 characters and its NUL */

/* All attributes: the record is patched from what the rename made, whatever its bits. */
#define ANY_ENTRY (FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH)

/* The destination of a wildcard name: G's text before its first '*', then the source's name
 * without extension (its host name where the code page can show it), then the typed name's
 * extension (from its first '.'). False when the result does not fit. */
static BOOL WildcardName(LPSTR lpDest, LPCSTR lpSource, LPCSTR lpTyped)
{
    char        Built[NAMELEN];
    char        Host[NAMELEN];
    const char *Star = strchr(lpDest, '*');
    const char *Base = strrchr(lpSource, '\\');
    const char *Dot;
    const char *Extension = strchr(lpTyped, '.');
    size_t      Prefix = (size_t)(Star - lpDest), BaseLength;

    Base = Base ? Base + 1 : lpSource;
    if (dos_host_name(lpSource, Host, sizeof(Host)) == 0)
        Base = Host;
    Dot = strchr(Base, '.');
    BaseLength = Dot ? (size_t)(Dot - Base) : strlen(Base);
    if (!Extension)
        Extension = "";
    if (Prefix + BaseLength + strlen(Extension) >= sizeof(Built))
        return FALSE;
    memcpy(Built, lpDest, Prefix);
    memcpy(Built + Prefix, Base, BaseLength);
    strcpy(Built + Prefix + BaseLength, Extension);
    strcpy(lpDest, Built);
    return TRUE;
}

/* The message of a rename that failed, by the error's class. */
static void RenameFailed(int Error)
{
    LPCSTR lpText;

    if (Error == ENOENT)
        lpText = "Error:  The source file could not be found.";
    else if (Error == EACCES)
        lpText = "Error renaming file!  The destination file already exists, or the path is invalid.";
    else if (Error == EXDEV)
        lpText = "Error renaming file!  The destination volume must "
                 "\t\t\t\t\t\t\t\t\t\t\tbe the same.";
    else
        lpText = "Error renaming file!";
    ShowMessage(lpText, "Error", MB_OK | MB_ICONEXCLAMATION);
}

/* Patches record lpIcon after F was renamed to G in its own directory: the 8.3 name the item
 * has now, as a search finds it, in lower case. */
static void PatchRecord(LPIconRecord lpIcon, LPCSTR lpDest)
{
    struct ffblk Found;
    char         Short[NAMELEN];
    char         Drive[MAXDRIVE], Name[MAXFILE], Extension[MAXEXT];

    if (dos_short_path(lpDest, Short, sizeof(Short)) == 0 && findfirst(Short, &Found, ANY_ENTRY) == 0) {
        strncpy(lpIcon->Name, Found.ff_name, sizeof(lpIcon->Name) - 1);
        lpIcon->Name[sizeof(lpIcon->Name) - 1] = 0;
    } else {
        fnsplit(lpDest, Drive, NULL, Name, Extension);
        strcpy(lpIcon->Name, Name);
        strncat(lpIcon->Name, Extension, sizeof(lpIcon->Name) - 1 - strlen(lpIcon->Name));
    }
    strlwr(lpIcon->Name);
}

/* Removes the icons marked with an empty name (items renamed into another directory) from the
 * window's own record and from the copy W; the selection, whose numbers they would shift, is
 * cleared first. */
static void RemoveMovedIcons(LPWindowMem W)
{
    LPWindowMem lpWin = LockWindow(W->hWnd);
    LPWindowMem lpList = lpWin ? lpWin : W;
    HGLOBAL     hIcon;

    RemAllSelIcons(lpList);
    IconListChanged();
    hIcon = lpList->hFirstIcon;
    while (hIcon) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL      hNext;

        if (!lpIcon)
            break;
        hNext = lpIcon->hNextIcon;
        if (lpIcon->Name[0]) {
            GlobalUnlock(hIcon);
            hIcon = hNext;
            continue;
        }
        if (lpIcon->hIcon && !SharedImage(lpIcon->hIcon))
            DestroyIcon(lpIcon->hIcon);
        GlobalUnlock(hIcon);
        UnlinkIcon(lpList, hIcon);
        GlobalFree(hIcon);
        hIcon = hNext;
    }
    W->hFirstIcon = lpList->hFirstIcon;
    W->IconCount = lpList->IconCount;
    W->hFirstSel = lpList->hFirstSel;
    if (lpWin)
        UnlockWindow(W->hWnd);
    InvalidateRect(W->hWnd, NULL, TRUE);
}

/* FileRename: renames every selected item of W to M, in the order of the selection list.
 * Gives 0, or -1 for an empty name or after the first failure (items renamed before it keep
 * their new names). */
short FileRename(LPWindowMem W, LPCSTR M)
{
    HGLOBAL hSel;
    BOOL    Moved = FALSE;
    short   Result = 0;

    if (!M || !M[0])
        return -1;
    for (hSel = W->hFirstSel; hSel && Result == 0;) {
        LPSelEntry   lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL      hIcon, hNext;
        LPIconRecord lpIcon;
        char         Source[NAMELEN * 2], Dest[NAMELEN * 2];
        size_t       PathLength;

        if (!lpSel)
            break;
        hIcon = GetIconHandle(W, lpSel->IconIndex);
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        hSel = hNext;
        if (!hIcon || (lpIcon = (LPIconRecord)GlobalLock(hIcon)) == NULL)
            continue;

        PathLength = strlen(lpIcon->Path);
        strcpy(Source, lpIcon->Path);
        strcat(Source, lpIcon->Name);
        if (strchr(M, ':')) {
            Dest[0] = 0;   /* a name with a drive is not taken: the rename fails */
        } else if (PathLength + strlen(M) < NAMELEN) {
            strcpy(Dest, lpIcon->Path);
            strcat(Dest, M);
        } else {
            GlobalUnlock(hIcon);
            ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
            Result = -1;
            break;
        }
        if (strchr(Dest, '*') && !WildcardName(Dest, Source, M)) {
            GlobalUnlock(hIcon);
            ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
            Result = -1;
            break;
        }

        if (strcmp(lpIcon->Name, "..") == 0) {
            GlobalUnlock(hIcon);
            ShowMessage("This directory cannot be renamed.", "Rename Directory",
                        MB_OK | MB_ICONINFORMATION);
            continue;
        }

        if ((Dest[0] ? dos_rename_long(Source, Dest) : rename(Source, Dest)) != 0) {
            int Error = errno;
            GlobalUnlock(hIcon);
            RenameFailed(Error);
            Result = -1;
            break;
        }
        if (Dest[0] && strchr(Dest + PathLength, '\\')) {
            lpIcon->Name[0] = 0;   /* gone from this directory: removed below */
            Moved = TRUE;
        } else {
            PatchRecord(lpIcon, Dest);
        }
        GlobalUnlock(hIcon);
    }
    if (Moved)
        RemoveMovedIcons(W);
    return Result;
}

/* NEWNAMEPROC: the dialog "Rename_Dlg". */
BOOL CALLBACK NEWNAMEPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    char NewName[NAMELEN];

    switch (Message) {
    case WM_INITDIALOG:
        PlaceDialog(hDlg, PLACE_OVER_WINDOW);
        SetFocus(GetDlgItem(hDlg, IDC_NAMEFIELD));
        return FALSE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            GetDlgItemText(hDlg, IDC_NAMEFIELD, NewName, sizeof(NewName));
            EndDialog(hDlg, IDOK);
            if (!NewName[0])
                ShowMessage("Invalid path!", "Error", MB_OK | MB_ICONEXCLAMATION);
            else
                FileRename(&CurrentWindow, NewName);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
