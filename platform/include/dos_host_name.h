/* dos_host_name.h: our own extension of the DOS services (no DOS has it): the host name behind
 * a DOS path, for the one place where the program shows it.
 *
 * dos_host_name gives the host name of the last component of an existing DOS path, in code page
 * 1252, NUL-terminated in a buffer of `size` bytes, and 0. A host name that the code page cannot
 * show (characters it lacks, or no UTF-8) is never shown in part: the buffer then holds the 8.3
 * name the item is seen under, its alias, in lower case, and the result is 1. Gives -1 with
 * errno ENOENT when the path does not name an existing entry or names a drive root (which has no
 * name of its own), ERANGE when the name and its NUL do not fit (the buffer then holds an empty
 * string). */
#ifndef TOLVAR_DOS_HOST_NAME_H
#define TOLVAR_DOS_HOST_NAME_H

int dos_host_name(const char* path, char* buffer, unsigned size);

#endif
