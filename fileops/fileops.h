/* fileops.h: file operations.
 *
 * The path and string helpers that several subsystems share (fileops/paths/paths.h, included
 * here), copy, move and delete with their dialogs, and the program-wide busy count. Paths are DOS paths of at most 127 characters;
 * positions are 0-based; results are 16-bit, 0 for success and -1 for failure. */
#ifndef TOLVAR_FILEOPS_H
#define TOLVAR_FILEOPS_H

#include <windows.h>

#include "fileops/paths/paths.h"

/* MakePath and ValidDir for paths the user types, whose levels may be long (host) names:
 * createdir.cpp. */
short MakeTypedPath(LPCSTR Path);
short TypedDirExists(LPCSTR Path);

/* Dialog placement (PlaceDialog modes): centred over the window CurrentWindow stands for, its
 * place clamped at 0, or centred on the whole screen without clamping. */
#define PLACE_OVER_WINDOW 1
#define PLACE_ON_SCREEN   2
void PlaceDialog(HWND hDlg, WORD Where);

/* RunFileDialog: runs a dialog of the file operations, owned by hOwner, through a callable
 * instance of its procedure. Gives the dialog's result, or -1 when it could not be made. */
int RunFileDialog(HWND hOwner, LPCSTR lpTemplate, DLGPROC lpProc);

/* Rename, create directory and attributes: the dialogs work on CurrentWindow. */
struct tagWindowMem;
short FileRename(struct tagWindowMem FAR *lpWin, LPCSTR lpNewName);
BOOL CALLBACK NEWNAMEPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK CREATEDIRPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK ATTRIBPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

/* The answer of the replace question (1 replace, 2 replace all, 3 do not replace, 4 stop) and
 * the mode the Copy dialog passes on (1 move, 2 copy). */
extern WORD ReplaceFile;
extern WORD CopyMode;

/* Copy and move. FileCopy's destination buffer holds 128 characters and may be rewritten. */
struct tagWindowMem;
int  MoveFile(struct tagWindowMem FAR *lpSource, struct tagWindowMem FAR *lpDest, short x, short y,
              WORD Mode);
int  FileCopy(LPCSTR lpSource, LPSTR lpDest);
int  DirCopy(LPCSTR lpSource, LPCSTR lpDest);
BOOL CALLBACK COPYPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK REPLACEPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
/* Opens "Copy_Dlg" for CurrentWindow with CopyMode (commands 5 and 19). */
int  CopyDialog(HWND hOwner, WORD Mode);

/* Delete. */
int  DeleteFile(struct tagWindowMem FAR *lpWin);
int  DirDelete(LPCSTR lpDir);
int  VerFileDelete(LPCSTR lpFile);

/* The delete questions about a protected item (read-only, hidden, system, in that order; the
 * first No ends them), from attributes already read: 1 when it may go, 0 when the user said
 * No. Nothing is changed on the item. */
int  AskDelete(LPCSTR lpItem, unsigned Attrib);
/* Removes the tree of the open directory hDir (a dos_dir_open or dos_dir_enter handle, closed
 * here) whose path is lpDir, and the directory itself. 0, or -1 when something stays. */
int  RemoveTree(int hDir, LPCSTR lpDir);

/* The replace question about an existing destination, as ReplaceFile stands (Yes to All asks
 * no more): TRUE to replace it. */
BOOL AskReplace(LPCSTR lpDest);

/* Moving one item of a move of the user's: renamed where one rename reaches, else copied and
 * then removed exactly as far as it is still what was copied. */
#define MOVE_DONE      0
#define MOVE_FAILED    (-1)     /* nothing moved, or the copy failed (its messages shown) */
#define MOVE_DECLINED  (-2)     /* the user declined or cancelled: what is moved stays moved */
#define MOVE_KEPT      (-3)     /* copied, but the source (or part of it) stays */
int  MoveItem(LPCSTR lpSource, LPCSTR lpDest, BOOL Directory);

/* The busy count: one for every drag, file operation, and dialog or question that works on a
 * selection. While an operation holds it, the program's other windows take no input and no
 * second operation starts; while anything holds it, the window refresh waits. */
#define BUSY_DRAG      1
#define BUSY_OPERATION 2
int  BeginBusy(WORD Kind);          /* 0, or -1 when an operation already runs (nothing held) */
void EndBusy(WORD Kind);
BOOL RefreshMayRun(void);
BOOL OperationRunning(void);
/* Closing the drive window and ending the session wait for the operation: they ask here,
 * and are posted again (or the session ended) by EndBusy when the operation has stopped. */
BOOL DeferUntilIdle(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);

/* Long operations: the message loop runs between items and within large files; after half a
 * second a progress window with Cancel shows the item at hand. */
void ProgressBegin(void);
BOOL ProgressStep(LPCSTR lpItem);   /* FALSE once Cancel was pressed */
BOOL ProgressCancelled(void);
void ProgressEnd(void);

/* "Path too long!", caption "Error": a path that would pass 127 characters. */
void PathTooLong(void);

#endif
