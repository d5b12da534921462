/* items.h: what a file operation takes from a window when it starts, so that it works on its
 * own list whatever happens to the window under a question: the items' full paths, names and
 * kinds, and the window's handle. */
#ifndef TOLVAR_FILEOPS_ITEMS_H
#define TOLVAR_FILEOPS_ITEMS_H

#include <windows.h>
#include <dos.h>

#include "windows/folders.h"

typedef struct tagOpItem {
    char  Path[128];     /* full path: Path and Name of the icon, a drive record's Path alone */
    char  Name[13];
    short Kind;
    BOOL  Drive;         /* a drive icon of the drive window */
    BOOL  TooLong;       /* its full path would pass 127 characters: Path is empty */
} OpItem, FAR *LPOpItem;

/* The selected items of a window, in selection order: a block of OpItem, *lpCount of them;
 * 0 when there is no memory (or nothing selected: *lpCount 0). */
HGLOBAL TakeItems(LPWindowMem lpWin, DWORD FAR *lpCount);

/* lpDir, a backslash and lpName into lpOut (128 characters); FALSE when that passes 127. */
BOOL AppendName(LPSTR lpOut, LPCSTR lpDir, LPCSTR lpName);

/* Copies at most Size - 1 characters and a NUL. */
void CopyText(LPSTR lpTo, LPCSTR lpFrom, size_t Size);

/* The number of the icon of a window named Name, -1 when it has none. */
LONG FindIconByName(LPWindowMem lpWin, LPCSTR lpName);

/* VerFileDelete that also tells which attributes it cleared (0xFFFF when none), so that a
 * deletion that then fails can put them back. */
int  VerFileDeleteAttr(LPCSTR lpFile, WORD FAR *lpCleared);
void RestoreAttributes(LPCSTR lpFile, WORD Cleared);

/* The move's delete phase of one directory: removes what the copy copied (the list DirCopyList
 * made), never anything else. 0, or -1 when something stays. */
int  DeleteCopied(HGLOBAL hCopied, DWORD Count);
/* DirCopy that also lists what it copied, for a move (*lphCopied 0 when not wanted). */
int  DirCopyList(LPCSTR lpSource, LPCSTR lpDest, HGLOBAL FAR *lphCopied, DWORD FAR *lpCopied);
/* FileCopy that also gives the source's state as the copy read it (for a move). */
int  FileCopyState(LPCSTR lpSource, LPSTR lpDest, struct dos_item_state FAR *lpState);

/* MoveFile for a caller that already holds the busy count (the Copy dialog). */
int  MoveFileHeld(LPWindowMem lpSource, LPWindowMem lpDest, short x, short y, WORD Mode);

#endif
