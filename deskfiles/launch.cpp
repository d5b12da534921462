/* Starting what an icon stands for: a folder window for a directory or drive, else the file
 * handed to the shell, which starts a program or opens a document with its program. */
#include <string.h>

#include <shellapi.h>
#include <dos.h>
#include <dir.h>

#include "deskfiles/deskfiles.h"
#include "fileops/fileops.h"
#include "startup/tolvar.h"
#include "windows/procedures/procedures.h"

/* RunProgram: starts icon n of a window. Gives -1 for a negative n, else 0 (also when the
 * start failed, which is reported). */
int RunProgram(LPWindowMem lpWin, LONG IconNum)
{
    char File[128], Directory[128], Params[128];
    HGLOBAL hIcon;
    LPIconRecord lpIcon;
    LPCSTR From;

    if (IconNum < 0)
        return -1;
    hIcon = GetIconHandle(lpWin, IconNum);
    lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
    if (!lpIcon)
        return 0;
    strncpy(File, lpIcon->Path, sizeof(File) - 1);
    File[sizeof(File) - 1] = '\0';
    if (strcmp(lpIcon->Path, lpIcon->Name) != 0)
        strncat(File, lpIcon->Name, sizeof(File) - 1 - strlen(File));
    strncpy(Directory, lpIcon->Path, sizeof(Directory) - 1);
    Directory[sizeof(Directory) - 1] = '\0';
    strncpy(Params, lpIcon->Args, sizeof(Params) - 1);
    Params[sizeof(Params) - 1] = '\0';
    GlobalUnlock(hIcon);

    if (ValidDir(File)) {
        OpenDirWindow(lpWin, IconNum);
        return 0;
    }

    SetCursor(LoadCursor(0, IDC_WAIT));
    /* A DeskFile's record holds its caption, not a directory: its icon's directory is made
     * current instead. */
    From = (lpWin->Type == WIN_DFPROGRAM || lpWin->Type == WIN_DFFOLDER) ? Directory : lpWin->Path;
    MakeCurrent(From);

    if ((UINT)ShellExecute(hDTWnd, NULL, File, Params, Directory, SW_SHOW) <= 32)
        ShowMessage("Could not execute application.", "Error", MB_OK | MB_ICONEXCLAMATION);
    SetCursor(hArrow);
    return 0;
}
