/* trash.h: the Trashcan, a 40 by 40 button on the desktop that stands for the directory
 * "trash" inside the Windows directory, and recycling, which empties that directory. */
#ifndef TOLVAR_TRASH_H
#define TOLVAR_TRASH_H

#include <windows.h>

#include "windows/folders.h"

#define TRASH_GRID 10            /* its place is always a multiple of this */

/* The profile keys of recycling, in the section "options". "LastRecycle" keeps the day of the
 * month, as older profiles have it; "LastRecycleDate" the whole date (YYYY-MM-DD). */
#define KEY_LASTRECYCLE     "LastRecycle"
#define KEY_LASTRECYCLEDATE "LastRecycleDate"
#define KEY_RECYCLEDELAY    "RecycleDelay"

extern ATOM TrashWin;            /* class "TLTrash", 0 before it is registered */
extern WORD TrashCount;          /* entries in the trash at the last paint, or files of a drop */
extern WORD DFMoveFlag;          /* set while a DeskFile or the Trashcan is dragged */

int ShowTrash(HINSTANCE hInstance);
LRESULT CALLBACK TRASHPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);

/* TrashPath: the trash directory's path (the Windows directory, "\trash") into a buffer of 128
 * characters. Gives 0, or -1 when the Windows directory is too long for the trash's paths: a
 * trash path, a backslash and an 8.3 name must fit 127 characters. */
int TrashPath(LPSTR lpPath);

/* Moving items into the trash. */
int MoveSelToTrash(LPWindowMem lpSource);
int MoveDropToTrash(HDROP hDrop);

/* Recycling. */
short EmptyTrash(WORD Ask, WORD Auto);
long  GetRecycleDate(void);
short RecycleDelay(void);
BOOL  RecycleDue(int Year, int Month, int Day);
int   MonthLength(int Year, int Month);

#endif
