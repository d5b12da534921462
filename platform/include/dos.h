/* dos.h: the DOS services of the run-time library (Borland C++ 3.1's names).
 *
 * Include it after every host header: it maps remove and rename (and, through dir.h, mkdir,
 * rmdir, chdir and getcwd) onto the DOS versions of the stand-in, after including the host
 * headers that declare the libc functions of those names. MK_FP builds the address behind a
 * selector and offset, as MAKELP of windows.h does. */
#ifndef TOLVAR_DOS_H
#define TOLVAR_DOS_H

#include <stdio.h>
#ifdef __cplusplus
#include <cstdio>
#endif

#include "dir.h"

#define remove dos_remove
#define rename dos_rename

#define MK_FP(seg, off) MAKELP((seg), (off))

#endif
