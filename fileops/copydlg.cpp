/* The dialogs of copy and move: "Copy_Dlg" with COPYPROC, which asks for the destination of the
 * "Copy..." and "Move..." commands, and "Replace_Dlg" with REPLACEPROC, the replace question. */
#include <string.h>

#include <windows.h>

#include "fileops/fileops.h"
#include "fileops/items.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

/* What the Copy dialog was given: the text of field 101 when OK was pressed. */
static char CopyText101[128];
static BOOL CopyConfirmed;

BOOL CALLBACK COPYPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (Message) {
    case WM_INITDIALOG:
        PlaceDialog(hDlg, PLACE_OVER_WINDOW);
        if (CopyMode == 1)
            SetWindowText(hDlg, "Move");
        SetFocus(GetDlgItem(hDlg, IDD_COPY_DEST));
        return FALSE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            GetDlgItemText(hDlg, IDD_COPY_DEST, CopyText101, sizeof(CopyText101));
            CopyConfirmed = TRUE;
            EndDialog(hDlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

BOOL CALLBACK REPLACEPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_INITDIALOG: {
        PlaceDialog(hDlg, PLACE_ON_SCREEN);
        SetDlgItemText(hDlg, IDD_REPLACE_TEXT, (LPCSTR)lParam);
        SetFocus(GetDlgItem(hDlg, IDD_REPLACE_NO));
        return FALSE;
    }
    case WM_COMMAND: {
        WORD Id = GET_WM_COMMAND_ID(wParam, lParam);
        WORD Answer;
        switch (Id) {
        case IDD_REPLACE_YES: Answer = 1; break;
        case IDD_REPLACE_ALL: Answer = 2; break;
        case IDD_REPLACE_NO:  Answer = 3; break;
        case IDCANCEL:        Answer = 4; break;
        default:  return FALSE;
        }
        EndDialog(hDlg, Id);
        ReplaceFile = Answer;
        return TRUE;
    }
    }
    return FALSE;
}

/* Builds the destination of the Copy dialog's text: a text with a drive is taken as it is
 * ("c:name" in that drive's current directory); any other is relative to the window's folder,
 * "\x" to its drive's root. FALSE when the result would pass 127 characters. */
static BOOL DialogDestination(LPCSTR lpText, LPSTR lpPath)
{
    const char *Folder = CurrentWindow.Path;

    if (strchr(lpText, ':')) {
        if (strlen(lpText) > 127)
            return FALSE;
        strcpy(lpPath, lpText);
    } else if (lpText[0] == '\\') {
        if (strlen(lpText) + 2 > 127)
            return FALSE;
        lpPath[0] = Folder[0];
        lpPath[1] = Folder[0] ? Folder[1] : '\0';
        lpPath[2] = '\0';
        strcat(lpPath, lpText);
    } else {
        if (strlen(Folder) + 1 + strlen(lpText) > 127)
            return FALSE;
        strcpy(lpPath, Folder);
        strcat(lpPath, "\\");
        strcat(lpPath, lpText);
    }
    return TRUE;
}

/* CopyDialog: the "Copy..." (Mode 2) and "Move..." (Mode 1) commands, CurrentWindow being
 * the window's record: asks for the destination and copies or moves the selection there. */
int CopyDialog(HWND hOwner, WORD Mode)
{
    FARPROC lpProc;
    int Result = 0;

    if (BeginBusy(BUSY_OPERATION) != 0)
        return -1;
    CopyMode = Mode;
    CopyConfirmed = FALSE;
    CopyText101[0] = '\0';
    lpProc = MakeProcInstance((FARPROC)COPYPROC, hInst);
    DialogBox(hInst, "Copy_Dlg", hOwner, (DLGPROC)lpProc);
    FreeProcInstance(lpProc);
    if (CopyConfirmed) {
        if (!CopyText101[0]) {
            ShowMessage("Invalid path!", "Error", MB_OK | MB_ICONEXCLAMATION);
        } else {
            WindowMem Dest;
            memset(&Dest, 0, sizeof(Dest));
            if (!DialogDestination(CopyText101, Dest.Path)) {
                PathTooLong();
                Result = -1;
            } else if (IsWindow(CurrentWindow.hWnd)) {
                Result = MoveFileHeld(&CurrentWindow, &Dest, 0, 0, CopyMode);
            }
        }
    }
    EndBusy(BUSY_OPERATION);
    return Result;
}
