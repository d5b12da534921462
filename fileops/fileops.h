/* fileops.h: file operations.
 *
 * The path and string helpers that several subsystems share: chrpos and strsub on strings,
 * ValidDir and MakePath on directories. Paths are DOS paths of at most 127 characters;
 * positions are 0-based; results are 16-bit, 0 for success and -1 for failure. */
#ifndef TOLVAR_FILEOPS_H
#define TOLVAR_FILEOPS_H

#include <windows.h>

/* chrpos modes */
#define CHR_FIRST 1
#define CHR_LAST  2

short chrpos(short Chr, LPCSTR Str, short Mode);
short strsub(LPSTR Dest, LPCSTR Source, short Start, short Count);
short ValidDir(LPCSTR Path);
short MakePath(LPCSTR Path);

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

#endif
