/* procedures.h: the windows of the three classes "Tolvar", "Directory" and "Drop Window":
 * opening them, their window procedure, pop-up menus, keys and the host name's quick label,
 * and the end of every window of the list. Their records are in windows/folders.h. */
#ifndef TOLVAR_WINDOWS_PROCEDURES_H
#define TOLVAR_WINDOWS_PROCEDURES_H

#include <windows.h>

#include "windows/folders.h"

/* Window classes. */
extern ATOM DiskWin;
extern ATOM DirWin;
extern ATOM DropWin;

/* Pop-up menus: their items, top to bottom. */
#define POPUP_MAX       20
#define POPUP_GREYED    0x0001
#define POPUP_CHECKED   0x0002
#define POPUP_SEPARATOR 0x0004
typedef struct tagPopupItem {
    LPCSTR Text;           /* NULL for a separator */
    WORD   Command;
    WORD   Flags;
} PopupItem;
int PopupItems(LPWindowMem lpWin, BOOL Caption, PopupItem *lpItems);
int TrackIconMenu(HWND hWnd, LPWindowMem lpWin, BOOL Caption);

/* Opening windows. */
HWND    CreateDiskWindow(HINSTANCE hInstance);
HWND    OpenDirWindow(LPWindowMem lpWin, LONG IconNum);
HWND    OpenDropWindow(HINSTANCE hInstance);

/* The window procedure of folder windows, the drive window and the drop window. */
LRESULT CALLBACK WNDPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
void OpenIcon(HWND hWnd, LPWindowMem lpWin, LONG IconNum, BOOL CtrlOnly);

/* Keys and characters in folder windows and the drive window; TRUE when used. */
BOOL IconKey(HWND hWnd, LPWindowMem lpWin, UINT Key);
BOOL IconChar(HWND hWnd, LPWindowMem lpWin, unsigned Char, DWORD Time);
BOOL IconWheel(LPWindowMem lpWin, int Delta);

/* The host name's quick label over folder-window icons. */
void HostNameMessage(HWND hWnd, LPWindowMem lpWin, UINT Message, WPARAM wParam, LPARAM lParam);
void HideHostName(void);

/* Cleanup: at the end of the program, destroys the shared images, every window of the list with
 * its record and caption window. Gives 0. */
int Cleanup(void);

#endif
