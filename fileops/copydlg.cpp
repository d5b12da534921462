/* The dialogs of copy and move: "Copy_Dlg" with COPYPROC, which asks for the destination of the
 * "Copy..." and "Move..." commands, and "Replace_Dlg" with REPLACEPROC, the replace question.
 *
 * The destination typed may hold long (host) names: levels that exist are taken by their 8.3
 * names, missing levels with long names are made through the long-name call, and a new long
 * name for the one item copied or moved is given to it once it is in place. */
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>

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

/* Dest followed by a backslash and Name, into a buffer of 128; FALSE when it does not fit. */
static BOOL JoinPath(LPSTR lpOut, LPCSTR lpDir, LPCSTR lpName)
{
    size_t Length = strlen(lpDir);
    BOOL   Separator = Length == 0 || lpDir[Length - 1] != '\\';

    if (Length + (Separator ? 1 : 0) + strlen(lpName) > 127)
        return FALSE;
    if (lpOut != lpDir)
        strcpy(lpOut, lpDir);
    if (Separator && lpName[0])
        strcat(lpOut, "\\");
    strcat(lpOut, lpName);
    return TRUE;
}

/* The typed destination lpPath (128 bytes) in the form the copy routines take. Levels that exist,
 * long names included, become their 8.3 names; when every missing level is a plain DOS name the
 * rest stays as typed, for the copy to ask about and make as DOS makes names. Missing levels with
 * long names are made here, after the question the copy would ask. A last level with a long name
 * and no backslash after it is, for one item, the new name of that item: lpPath then gives the
 * directory, lpLong the whole long path, and the result is 1; for several items it is one more
 * directory to make. Gives 0 or 1, -2 when the user declined, -1 after a failure (shown). */
static int TypedDestination(LPSTR lpPath, LPSTR lpLong, LONG Items)
{
    char   Work[128], Short[128], Probe[128], Missing[128], Made[128];
    char  *LastName;
    size_t Length = strlen(lpPath), Cut;
    BOOL   Trailing = Length > 0 && lpPath[Length - 1] == '\\';
    BOOL   AnyLong = FALSE;
    char  *Part;

    lpLong[0] = '\0';
    strcpy(Work, lpPath);
    if (Trailing && !(Length == 3 && Work[1] == ':'))
        Work[--Length] = '\0';

    /* The deepest level that exists. */
    for (Cut = Length;;) {
        memcpy(Probe, Work, Cut);
        Probe[Cut] = '\0';
        if (Cut == 2 && Probe[1] == ':' && Work[2] == '\\')
            strcpy(Probe + 2, "\\");
        if (Cut > 0 && dos_short_path(Probe, Short, sizeof(Short)) == 0)
            break;
        while (Cut > 0 && Work[Cut - 1] != '\\')
            Cut--;
        if (Cut <= 1)
            return 0;                  /* nothing of it exists: the copy says what is wrong */
        Cut--;
    }
    strcpy(Missing, Work + Cut);
    if (!Missing[0]) {
        strcpy(lpPath, Short);
        if (Trailing && lpPath[strlen(lpPath) - 1] != '\\' && strlen(lpPath) < 127)
            strcat(lpPath, "\\");
        return 0;
    }

    /* Which of the missing levels are long names; a wildcard is the copy's own business. */
    LastName = strrchr(Missing, '\\') + 1;
    strcpy(Made, Missing);
    for (Part = strtok(Made, "\\"); Part; Part = strtok(NULL, "\\"))
        if (!strpbrk(Part, "*?") && dos_long_name(Part) != 0)
            AnyLong = TRUE;
    if (!AnyLong) {
        if (strlen(Short) + strlen(Missing) + (Trailing ? 1 : 0) > 127)
            return 0;
        strcpy(lpPath, Short);
        JoinPath(lpPath, lpPath, Missing + 1);
        if (Trailing)
            strcat(lpPath, "\\");
        return 0;
    }

    /* The levels to make: all of them, or all but a new name for the one item. */
    if (!Trailing && Items == 1 && dos_long_name(LastName) != 0 && !strpbrk(LastName, "*?")) {
        /* A name no file system takes is refused before anything is made. */
        if (dos_long_name(LastName) < 0) {
            ShowMessage("Could not copy/move file(s)!", "Error!", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        LastName[-1] = '\0';
    } else {
        LastName = NULL;
    }
    if (Missing[0]) {
        if (ShowMessage("Destination path does not exist.  Create it?", "File Copy", MB_YESNO) != IDYES)
            return -2;
        strcpy(Made, Short);
        if (!JoinPath(Made, Made, Missing + 1) || MakeTypedPath(Made) != 0 || TypedDirExists(Made) != 1
            || dos_short_path(Made, Short, sizeof(Short)) != 0) {
            ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
    }
    strcpy(lpPath, Short);
    if (!LastName) {
        if (lpPath[strlen(lpPath) - 1] != '\\')
            strcat(lpPath, "\\");
        return 0;
    }
    if (!JoinPath(lpLong, Short, LastName)) {
        PathTooLong();
        return -1;
    }
    return 1;
}

/* A name for the one item in directory lpDir that no entry there has: its own 8.3 name when
 * free, else one of ~tl00001 and on with its extension. FALSE when none is free. */
static BOOL FreeShortName(LPCSTR lpDir, LPCSTR lpName, LPSTR lpPath)
{
    char        Name[13], Probe[128];
    const char *Dot = strchr(lpName, '.');
    int         n;

    for (n = 0; n < 100; n++) {
        if (n == 0)
            strcpy(Name, lpName);
        else
            snprintf(Name, sizeof(Name), "~tl%05d%.4s", n, Dot ? Dot : "");
        if (!JoinPath(lpPath, lpDir, Name))
            return FALSE;
        if (dos_short_path(lpPath, Probe, sizeof(Probe)) != 0)
            return TRUE;
    }
    return FALSE;
}

/* The 8.3 name of the one selected item of CurrentWindow, into 13 bytes; FALSE for none. */
static BOOL SelectedName(LPSTR lpName)
{
    LPSelEntry   lpSel;
    HGLOBAL      hIcon = 0;
    LPIconRecord lpIcon;

    if (!CurrentWindow.hFirstSel || (lpSel = (LPSelEntry)GlobalLock(CurrentWindow.hFirstSel)) == NULL)
        return FALSE;
    hIcon = GetIconHandle(&CurrentWindow, lpSel->IconIndex);
    GlobalUnlock(CurrentWindow.hFirstSel);
    if (!hIcon || (lpIcon = (LPIconRecord)GlobalLock(hIcon)) == NULL)
        return FALSE;
    snprintf(lpName, 13, "%s", lpIcon->Name);
    GlobalUnlock(hIcon);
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
            char      LongName[128], LongCheck[128], Name[13], Placed[128];
            int       Typed = 0;
            memset(&Dest, 0, sizeof(Dest));
            if (!DialogDestination(CopyText101, Dest.Path)) {
                PathTooLong();
                Result = -1;
            } else if ((Typed = TypedDestination(Dest.Path, LongName, SelIconCount(&CurrentWindow))) < 0) {
                Result = Typed == -2 ? 0 : -1;
            } else if (Typed == 1 && (!SelectedName(Name) || !FreeShortName(Dest.Path, Name, Placed))) {
                ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
                Result = -1;
            } else if (IsWindow(CurrentWindow.hWnd)) {
                if (Typed == 1)
                    strcpy(Dest.Path, Placed);
                Result = MoveFileHeld(&CurrentWindow, &Dest, 0, 0, CopyMode);
                /* The one item, in place under a free 8.3 name, takes the long name typed. */
                if (Typed == 1 && Result == 0 && dos_short_path(Placed, LongCheck, sizeof(LongCheck)) == 0
                    && dos_rename_long(Placed, LongName) != 0) {
                    ShowMessage("Error renaming file!  The destination file already exists, or the path is invalid.",
                                "Error", MB_OK | MB_ICONEXCLAMATION);
                    Result = -1;
                }
            }
        }
    }
    EndBusy(BUSY_OPERATION);
    return Result;
}
