/* changes.h: change tracking. The file-change hook takes the kernel's file-change slot and
 * lists every reported change as a ChangedPath; the refresh, run from the drive window's
 * timer once a burst of changes has paused for a tick, turns the list into updates of the
 * open folder windows.
 *
 * The change number counts every reported change and only grows (32 bits, compared for
 * equality only, so its wrapping is harmless): the timer refreshes when it has not moved for
 * a tick and differs from the number the last refresh consumed, and at the latest 5 seconds
 * after the first change of a burst that goes on. */
#ifndef TOLVAR_CHANGES_H
#define TOLVAR_CHANGES_H

#include <windows.h>

#include "windows/folders.h"

#define CHANGE_PATH_SIZE 128   /* a recorded path and its NUL */

typedef struct tagChangedPath {
    char    Path[CHANGE_PATH_SIZE];  /* the full path as reported (lower-cased by the refresh) */
    short   Action;                  /* DOS function in the high byte, subfunction in the low */
    HGLOBAL hNextChange;             /* newer record, 0 for the newest */
    HGLOBAL hPrevChange;             /* older record, 0 for the oldest */
} ChangedPath, FAR *LPChangedPath;

/* The change list and the hook's slot. */
extern HGLOBAL        hFirstPath;        /* oldest record, 0 when the list is empty */
extern HGLOBAL        hPrevPath;         /* newest record, 0 when the list is empty */
extern HGLOBAL        hCPathList;        /* the record being built by the callback */
extern LPChangedPath  CPathList;
extern DWORD          FileChangeCount;   /* the change number: every reported change */
extern DWORD          LastChangeCount;   /* the change number seen at the previous tick */
extern DWORD          DoneChangeCount;   /* the change number the last refresh consumed */
extern DWORD          BurstStartTime;    /* when the first change since that refresh came (ms) */
extern FILECHANGEPROC lpfnCallbackOurs;
extern HTASK          hTaskOurs;
extern LPBYTE         lpTHH;
extern FILECHANGEPROC lpfnCallbackPrev;
extern HTASK          hTaskPrev;

/* The file-change hook. */
int     InstallFileCdr(FILECHANGEPROC lpfnCallback);
void    PutBackPrev(void);
void    GetSetFileCdr(WORD Write, FILECHANGEPROC FAR *lplpfnProc, HTASK FAR *lphTask);
LPBYTE  GetTHH(void);
int     IsATask(HTASK hTask);
HGLOBAL CALLBACK FILECDRPROC(WORD Action, LPCSTR lpPath);
/* Frees every record of the change list and empties it. */
void    FreeChangeList(void);

/* The refresh. */
int UpdateTLWindows(HGLOBAL hFirst);
int AddIcon(HGLOBAL hIcon, LPWindowMem lpWin);
int RemoveIcon(HGLOBAL hIcon, LPWindowMem lpWin);
/* The drive window's timer: the debounce, then the refresh; also the folders to read again
 * that the DOS services find by polling. */
void FileChangeTick(void);
/* The end of an own file operation: the command that ran it posts the drive window a WM_TIMER
 * of the id OWN_CHANGES_DONE (no timer is set with it), and the changes reported so far are
 * applied to the windows at once (no debounce) and painted before the next input. */
#define OWN_CHANGES_DONE 520
void ShowOwnChanges(void);

#endif
