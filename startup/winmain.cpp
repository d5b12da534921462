/* The program's entry point: one copy only, the Windows directory made current, every setting
 * read, the shared images loaded, the drive window made, as the system shell the programs of
 * win.ini started, then the one message loop until the drive window ends the program. */
#include <ctype.h>
#include <string.h>

#include <dos.h>
#include <dir.h>

#include "changes/changes.h"
#include "deskfiles/deskfiles.h"
#include "looks/looks.h"
#include "startup/tolvar.h"
#include "trash/trash.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

/* WINMAIN: gives 0 when another copy runs, 1 when the drive window cannot be made, else the
 * code of the quit message. The command line and the show state are not used. */
int PASCAL WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    char WindowsDir[144];
    char Load[SHELL_LINE_SIZE], Run[SHELL_LINE_SIZE];
    MSG Msg;
    HDC hDC;
    HWND hWnd;

    if (hPrevInstance)
        return 0;
    hInst = hInstance;

    GetWindowsDirectory(WindowsDir, sizeof(WindowsDir));
    if (isalpha((unsigned char)WindowsDir[0]) && WindowsDir[1] == ':')
        setdisk(tolower((unsigned char)WindowsDir[0]) - 'a');
    chdir(WindowsDir);

    hDTWnd = GetDesktopWindow();
    hDC = GetDC(hDTWnd);
    ChooseAboutDlg(hDC);
    ReleaseDC(hDTWnd, hDC);

    SetErrorMode(SEM_FAILCRITICALERRORS);
    ReadOptions();
    LoadImages(hInstance);

    /* Without its main window nothing could end the program, so it ends here. */
    hWnd = CreateDiskWindow(hInstance);
    if (!hWnd || hWnd == (HWND)-1) {
        Cleanup();
        return 1;
    }
    TLWnd = hWnd;

    InstallFileCdr((FILECHANGEPROC)MakeProcInstance((FARPROC)FILECDRPROC, hInstance));

    InitDeskFiles = 1;
    OpenDFPWindow(hInstance);
    ShowDeskFiles(hInstance);
    InitDeskFiles = 0;

    if (TrashOn == 1)
        ShowTrash(hInstance);

    SetFocus(TLWnd);
    if (ShellMode) {
        ReadShellLine("load", Load);
        ReadShellLine("run", Run);
        RunLoad(Load, Run);
    }
    while (GetMessage(&Msg, 0, 0, 0)) {
        if (!TranslateAccelerator(TLWnd, hAccTable, &Msg)) {
            TranslateMessage(&Msg);
            DispatchMessage(&Msg);
        }
    }
    return (int)Msg.wParam;
}
