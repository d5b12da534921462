/* KERNEL: memory blocks, atoms, modules and tasks, version, profile files, selectors. */
#ifndef TOLVAR_WIN_KERNEL_H
#define TOLVAR_WIN_KERNEL_H

#include "win/types.h"

/* ---- Global memory blocks ---- */

#define GMEM_FIXED          0x0000
#define GMEM_MOVEABLE       0x0002
#define GMEM_NOCOMPACT      0x0010
#define GMEM_NODISCARD      0x0020
#define GMEM_ZEROINIT       0x0040
#define GMEM_MODIFY         0x0080
#define GMEM_DISCARDABLE    0x0100
#define GMEM_NOT_BANKED     0x1000
#define GMEM_LOWER          GMEM_NOT_BANKED
#define GMEM_SHARE          0x2000
#define GMEM_DDESHARE       0x2000
#define GMEM_NOTIFY         0x4000
#define GHND                (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR                (GMEM_FIXED | GMEM_ZEROINIT)

/* What GlobalFlags reports besides the lock count in its low byte. */
#define GMEM_DISCARDED      0x4000
#define GMEM_LOCKCOUNT      0x00FF
#define GMEM_INVALID_HANDLE 0x8000

HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc);
HGLOBAL WINAPI GlobalFree(HGLOBAL hglb);
void FAR* WINAPI GlobalLock(HGLOBAL hglb);
BOOL WINAPI GlobalUnlock(HGLOBAL hglb);
DWORD WINAPI GlobalSize(HGLOBAL hglb);
UINT WINAPI GlobalFlags(HGLOBAL hglb);
/* Takes the block's address (far pointers are host pointers here) rather than a selector. */
HGLOBAL WINAPI GlobalHandle(LPCVOID lpvMem);

#define GlobalDiscard(h) GlobalReAlloc((h), 0L, GMEM_MOVEABLE)

/* ---- Atoms ---- */

ATOM WINAPI GlobalAddAtom(LPCSTR lpszString);
ATOM WINAPI GlobalFindAtom(LPCSTR lpszString);
ATOM WINAPI GlobalDeleteAtom(ATOM atom);
UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR lpszBuffer, int cbBuffer);

/* ---- Modules, tasks, selectors, procedures ---- */

HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName);
FARPROC WINAPI GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName);
HTASK WINAPI GetCurrentTask(void);
DWORD WINAPI GetVersion(void);

/* The last valid offset of a selector's segment, 0 for a selector that is not in use. */
DWORD WINAPI GetSelectorLimit(UINT uSelector);
/* The host address behind a selector and offset, NULL for a selector that is not in use or an
 * offset past its segment. Module, task and segment handles are selectors below 65536. */
LPVOID WINAPI SelectorAddress(UINT uSelector, UINT uOffset);
#define MAKELP(sel, off) SelectorAddress((UINT)(WORD)(sel), (UINT)(WORD)(off))

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hinst);
void WINAPI FreeProcInstance(FARPROC lpProc);

/* The procedure in the kernel's file-change slot: called with the DOS function code (function
 * in the high byte, subfunction in the low byte) and the full DOS path of each change. */
typedef HGLOBAL (CALLBACK *FILECHANGEPROC)(WORD wAction, LPCSTR lpszPath);

/* ---- Error mode, directories, time ---- */

#define SEM_FAILCRITICALERRORS  0x0001
#define SEM_NOGPFAULTERRORBOX   0x0002
#define SEM_NOOPENFILEERRORBOX  0x8000

UINT WINAPI SetErrorMode(UINT fuErrorMode);
UINT WINAPI GetWindowsDirectory(LPSTR lpszSysPath, UINT cbSysPath);
UINT WINAPI GetSystemDirectory(LPSTR lpszSysPath, UINT cbSysPath);
DWORD WINAPI GetTickCount(void);
DWORD WINAPI GetCurrentTime(void);

/* ---- Profile files ---- */

int WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                   LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFilename);
UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault,
                                 LPCSTR lpszFilename);
BOOL WINAPI WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                                      LPCSTR lpszFilename);
int WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer);
UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
BOOL WINAPI WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString);

#endif
