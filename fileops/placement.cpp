/* Where the dialogs of the file operations appear, and how they run. */
#include "fileops/fileops.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

/* PlaceDialog: over CurrentWindow's window, x = (window width - dialog width) / 2 + its X and
 * y likewise, each division truncating towards zero and a negative place becoming 0; or centred
 * on the screen, not clamped. The dialog keeps its size. */
void PlaceDialog(HWND hDlg, WORD Where)
{
    RECT Dialog, Over;
    int  DialogWidth, DialogHeight, x, y;

    GetWindowRect(hDlg, &Dialog);
    DialogWidth = Dialog.right - Dialog.left;
    DialogHeight = Dialog.bottom - Dialog.top;
    if (Where == PLACE_ON_SCREEN) {
        x = (GetSystemMetrics(SM_CXSCREEN) - DialogWidth) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - DialogHeight) / 2;
    } else {
        if (!IsWindow(CurrentWindow.hWnd))
            return;
        GetWindowRect(CurrentWindow.hWnd, &Over);
        x = (Over.right - Over.left - DialogWidth) / 2 + CurrentWindow.X;
        y = (Over.bottom - Over.top - DialogHeight) / 2 + CurrentWindow.Y;
        if (x < 0)
            x = 0;
        if (y < 0)
            y = 0;
    }
    MoveWindow(hDlg, x, y, DialogWidth, DialogHeight, FALSE);
}

int RunFileDialog(HWND hOwner, LPCSTR lpTemplate, DLGPROC lpProc)
{
    FARPROC lpInstance = MakeProcInstance((FARPROC)lpProc, hInst);
    int     Result;

    /* The dialog works on the selection: no refresh, file operation or other input meanwhile. */
    if (BeginBusy(BUSY_OPERATION) != 0) {
        FreeProcInstance(lpInstance);
        return -1;
    }
    Result = DialogBox(hInst, lpTemplate, hOwner, lpInstance);
    EndBusy(BUSY_OPERATION);
    FreeProcInstance(lpInstance);
    return Result;
}
