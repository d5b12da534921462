/* The end of the program's windows: every window of the list with its record and caption
 * window, the DeskFiles' hidden owner, and the shared images. */
#include "deskfiles/deskfiles.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

/* Cleanup: at the end of the program, destroys the shared images, every window of the list with
 * its record and caption window. Gives 0. */
int Cleanup(void)
{
    HGLOBAL hWinMem = hFirstWin;

    DestroyImages();
    while (hWinMem) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        HWND hWnd, hCapWnd;

        if (!lpWin)
            break;
        hWnd = lpWin->hWnd;
        hCapWnd = lpWin->hCapWnd;
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);

        if (hCapWnd) {
            HGLOBAL hCapMem = (HGLOBAL)GetWindowLong(hCapWnd, 0);
            if (hCapMem) {
                GlobalUnlock(hCapMem);
                GlobalFree(hCapMem);
                SetWindowLong(hCapWnd, 0, 0);
            }
            DestroyWindow(hCapWnd);
        }
        if (FreeWindowMem(hWinMem) == -1)
            break;
        DestroyWindow(hWnd);
        hWinMem = hNext;
    }
    DestroyDFParent();
    return 0;
}
