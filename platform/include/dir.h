/* dir.h: directories and file names of the DOS run-time library (Borland C++ 3.1's names).
 *
 * Include it after every host header: it maps mkdir, rmdir, chdir and getcwd onto the DOS
 * versions (DOS paths, DOS error classes) of the stand-in, after including the host headers
 * that declare the libc functions of those names. */
#ifndef TOLVAR_DIR_H
#define TOLVAR_DIR_H

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __cplusplus
#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

#include "dos_runtime.h"

#define mkdir  dos_mkdir
#define rmdir  dos_rmdir
#define chdir  dos_chdir
#define getcwd dos_getcwd

#endif
