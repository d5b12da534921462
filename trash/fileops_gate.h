/* fileops_gate.h: the file operations the Trashcan uses, declared here until the copy, move and
 * delete routines and the program-wide busy count are declared by the file operations
 * themselves (with the host identities of DOS paths). */
#ifndef TOLVAR_TRASH_FILEOPS_GATE_H
#define TOLVAR_TRASH_FILEOPS_GATE_H

#include <windows.h>

/* The program-wide busy count. */
#define BUSY_DRAG      1
#define BUSY_OPERATION 2
int  BeginBusy(int kind);
void EndBusy(int kind);

/* The answer of the replace question: 1 replace, 2 replace all, 3 do not replace, 4 stop. */
extern WORD ReplaceFile;

short FileCopy(LPSTR lpSource, LPSTR lpDest);
short DirCopy(LPCSTR lpSource, LPCSTR lpDest);
short DirDelete(LPCSTR lpTop);
short VerFileDelete(LPCSTR lpPath);

/* Host identities of DOS paths: the same item under two spellings; an item inside (or equal
 * to) a directory; two items on one host file system. */
BOOL dos_same_item(LPCSTR lpA, LPCSTR lpB);
BOOL dos_item_within(LPCSTR lpOuter, LPCSTR lpInner);
BOOL dos_same_device(LPCSTR lpA, LPCSTR lpB);

#endif
