/* lzexpand.h: the Windows 3.1 LZEXPAND library: copying a file, expanding it on the way when it
 * is in the compressed form that the COMPRESS utility writes. */
#ifndef TOLVAR_LZEXPAND_H
#define TOLVAR_LZEXPAND_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LZERROR_BADINHANDLE  (-1)
#define LZERROR_BADOUTHANDLE (-2)
#define LZERROR_READ         (-3)
#define LZERROR_WRITE        (-4)
#define LZERROR_GLOBALLOC    (-5)
#define LZERROR_GLOBLOCK     (-6)
#define LZERROR_BADVALUE     (-7)
#define LZERROR_UNKNOWNALG   (-8)
/* Our own: a copy stopped by its yield procedure. */
#define LZERROR_STOPPED      (-9)
/* Our own: a FIFO, socket or device node that cannot be made at the destination (no
 * permission there, or a file system that has no such nodes). */
#define LZERROR_SPECIAL      (-10)

/* Our own style bit for LZOpenFile with OF_CREATE: a destination that does not exist yet and
 * has its source's 8.3 name takes the source's host name (long name, letter case) and
 * last-write time when CopyLZFile puts it in place. */
#define OF_CARRYNAME 0x00010000

int   WINAPI LZStart(void);
void  WINAPI LZDone(void);
HFILE WINAPI LZOpenFile(LPSTR lpFileName, OFSTRUCT FAR* lpReOpenBuf, UINT wStyle);
LONG  WINAPI CopyLZFile(HFILE hfSource, HFILE hfDest);
void  WINAPI LZClose(HFILE hf);

/* An extension of the stand-in: a procedure that a long copy calls between blocks (so that the
 * message loop can run); when it gives FALSE, CopyLZFile stops with LZERROR_STOPPED and
 * nothing is put in place. NULL: none. */
typedef BOOL (CALLBACK *LZYIELDPROC)(void);
void  WINAPI LZSetYieldProc(LZYIELDPROC lpProc);

#ifdef __cplusplus
}
#endif

#endif
