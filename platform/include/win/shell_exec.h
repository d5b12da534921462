/* ShellExecute, WinExec, ExitWindows and files dropped from other programs. */
#ifndef TOLVAR_WIN_SHELL_EXEC_H
#define TOLVAR_WIN_SHELL_EXEC_H

#include "win/types.h"

/* Starting programs and opening documents. Results above 32 mean success; otherwise:
 * 0 out of memory, 2 file not found, 3 path not found, 5 access denied, 11 not a program,
 * 31 no program is associated with the document. */
HINSTANCE WINAPI ShellExecute(HWND hwnd, LPCSTR lpszOp, LPCSTR lpszFile, LPCSTR lpszParams,
                              LPCSTR lpszDir, int fsShowCmd);
UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow);

/* Our own extension (no Windows has it): right after a ShellExecute or WinExec that succeeded,
 * asks that hwnd be posted uMsg if the host program of that start ends with a failure (wParam:
 * its exit code, or 128 and the signal that ended it). Gives FALSE when the start made no
 * process (it failed, or the run records starts instead of making them). */
BOOL WINAPI ShellWatchLastStart(HWND hwnd, UINT uMsg);

/* Ending the session: a DOS return code, or a restart of Windows. */
#define EW_RESTARTWINDOWS 0x42
BOOL WINAPI ExitWindows(DWORD dwReturnCode, UINT reserved);

/* Files dropped from other programs arrive as WM_DROPFILES (win/user.h) with the drop handle
 * in wParam, at windows that accept them. */
void WINAPI DragAcceptFiles(HWND hwnd, BOOL fAccept);
UINT WINAPI DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb);
void WINAPI DragFinish(HDROP hDrop);

#endif
