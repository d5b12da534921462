/* looks.h: the look of folder windows (the background patterns and the status bar) and the
 * About box. The preferences dialog is in looks/preferences/preferences.h. */
#ifndef TOLVAR_LOOKS_H
#define TOLVAR_LOOKS_H

#include <windows.h>

struct tagWindowMem;

/* Modes of SetWindowPattern. */
#define PATTERN_PAINT   1   /* paint the client area once (the preview) */
#define PATTERN_INSTALL 2   /* install as the window class's background */

#define PATTERN_COUNT 20

int SetWindowPattern(WORD Mode, HWND hWnd, short PatternNum);

/* The single status bar: its window (0 when there is none) and the text it shows. While it
 * exists it keeps SBMargin (windows/folders.h) free at the bottom of every folder window. */
#define STATUSBAR_TEXTLEN 128
extern HWND    hStatusBar;
extern WNDPROCFN OldSBProc;
extern char    StatusBarText[STATUSBAR_TEXTLEN];

/* ShowStatusBar: non-zero Show shows or refreshes the status bar in the folder window of the
 * record, 0 removes it. Gives 0, or -1 when the record's window does not exist. The form that
 * takes a window handle locks the window's record for the call. */
int ShowStatusBar(struct tagWindowMem FAR *lpWin, WORD Show);
int ShowStatusBar(HWND hWnd, WORD Show);

/* GetFileInfo: the size, date and time texts of an item as the status bar shows them (the text
 * gives the whole size, also beyond 2 GiB), and its DOS size; every output may be NULL; each text buffer holds at least GFI_TEXTLEN characters.
 * Gives 0, or -1 when the item is not found (the outputs are then not written). */
#define GFI_TEXTLEN 24
int GetFileInfo(LPCSTR lpPath, LPSTR lpSizeText, LONG FAR *lpSize, LPSTR lpDateText,
                LPSTR lpTimeText);

/* GetFileBytes: an item's whole size in bytes, also beyond the 2 GiB - 1 that the DOS size
 * holds (0 for a directory and for ".."). Gives 0, or -1 when the item is not found. */
int GetFileBytes(LPCSTR lpPath, unsigned long long FAR *lpBytes);

/* The texts of a DOS date and time (the packed forms). */
void DateText(WORD Date, LPSTR lpText);
void TimeText(WORD Time, LPSTR lpText);

LRESULT CALLBACK SBPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);

/* The About box: ShowAbout runs the layout named by AboutDlg, owned by hOwner; gives 0, or -1
 * when the dialog could not be made (after a message). ChooseAboutDlg sets AboutDlg by the
 * height of the font selected in hDC (start-up passes the desktop's). */
int  ShowAbout(HWND hOwner);
void ChooseAboutDlg(HDC hDC);
BOOL CALLBACK ABOUTPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
