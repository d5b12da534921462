/* Creating a directory with all its missing levels: the dialog "Create_Dir". */
#include <string.h>

#include <windows.h>

#include "fileops/fileops.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

#define NAMELEN 128   /* a DOS path of 127 characters and its NUL */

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
    if (MakePath(Path) != 0 || ValidDir(Path) != 1)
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
