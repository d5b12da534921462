/* Creating a directory with all its missing levels: the dialog "Create_Dir". Every level typed
 * that is no 8.3 name (blanks, long, mixed case) becomes the host name of the directory made,
 * through the long-name call of the DOS services. */
#include <errno.h>
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>

#include "fileops/fileops.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

#define NAMELEN 128   /* a DOS path of 127 characters and its NUL */

/* TypedDirExists: 1 when the typed path names an existing directory, its long names read as
 * host names. */
short TypedDirExists(LPCSTR lpPath)
{
    char Short[NAMELEN];

    if (strlen(lpPath) == 2 && lpPath[1] == ':')
        return ValidDir(lpPath);
    return dos_short_path(lpPath, Short, sizeof(Short)) == 0 && ValidDir(Short) == 1;
}

/* MakeTypedPath: MakePath for a typed path: every missing level from the root down, the last
 * included, made through the long-name call. 0 when it got to the end, -1 when a level could not
 * be made for want of access or of the path; other failures are passed over, as MakePath does. */
short MakeTypedPath(LPCSTR lpPath)
{
    char   Prefix[NAMELEN + 1];
    size_t Length = strlen(lpPath);
    size_t i;

    if (Length > NAMELEN - 1)
        return -1;
    for (i = 0; i <= Length; i++) {
        BOOL End = i == Length || lpPath[i] == '\\';
        Prefix[i] = 0;
        if (End && i != 0 && lpPath[i - 1] != ':' && lpPath[i - 1] != '\\' && !TypedDirExists(Prefix)
            && dos_mkdir_long(Prefix) != 0 && (errno == EACCES || errno == ENOENT))
            return -1;
        Prefix[i] = lpPath[i];
    }
    return 0;
}

/* Creates the directory typed: a text with a colon is the whole path, any other is taken below
 * CurrentWindow's directory. A medium that takes nothing (read-only, full) can leave MakePath
 * without an error of its own classes, so the path is checked afterwards. */
static void CreateTyped(LPCSTR lpTyped)
{
    char Path[NAMELEN * 2];

    if (!lpTyped[0]) {
        ShowMessage("Invalid path!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (strchr(lpTyped, ':')) {
        strcpy(Path, lpTyped);
    } else {
        strcpy(Path, CurrentWindow.Path);
        strcat(Path, "\\");
        strcat(Path, lpTyped);
    }
    if (strlen(Path) >= NAMELEN) {
        ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MakeTypedPath(Path) != 0 || TypedDirExists(Path) != 1)
        ShowMessage("Error creating directory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
}

/* CREATEDIRPROC: the dialog "Create_Dir". */
BOOL CALLBACK CREATEDIRPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    char Typed[NAMELEN];

    switch (Message) {
    case WM_INITDIALOG:
        PlaceDialog(hDlg, PLACE_OVER_WINDOW);
        SetFocus(GetDlgItem(hDlg, IDC_NAMEFIELD));
        return FALSE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            GetDlgItemText(hDlg, IDC_NAMEFIELD, Typed, sizeof(Typed));
            EndDialog(hDlg, IDOK);
            CreateTyped(Typed);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
