/* dos_watch.h: what the DOS services need to know to follow the folders a program shows.
 *
 * Changes by other programs reach the kernel's file-change slot through watches on listed
 * directories. A program that shows directories in windows names them here once a second or
 * so: their watches are kept before any other, and those that cannot have one (the host's
 * watches ran out) or lie on a remote drive, whose changes from other machines the host never
 * reports, are polled every few seconds instead, by their change time and entry count. */
#ifndef TOLVAR_DOS_WATCH_H
#define TOLVAR_DOS_WATCH_H

/* _dos_showndirs: the directories (DOS paths; "c:" or "c:\" for a root) shown now, replacing
 * the previous list. Sets again[i] to 1 for each one that must be read again (its polled state
 * moved, or its watch was lost), else 0. Gives the number set. */
int _dos_showndirs(const char* const* dirs, int count, unsigned char* again);

#endif
