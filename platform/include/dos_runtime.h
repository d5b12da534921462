/* The DOS run-time library of the stand-in, without the renaming macros.
 *
 * Our own declarations of what Borland C++ 3.1's dos.h and dir.h offer the program: directory
 * search, attributes, directories, drives, free space, dates and the file-name helpers. The
 * DOS names that libc also has are declared here as dos_remove, dos_rename, dos_mkdir,
 * dos_rmdir, dos_chdir and dos_getcwd; <dos.h> and <dir.h> map the plain names onto them for
 * the program. Structure layouts keep Borland's field names; sizes and dates are the DOS forms.
 * The stand-in's own code includes this header, never <dos.h> or <dir.h>. */
#ifndef TOLVAR_DOS_RUNTIME_H
#define TOLVAR_DOS_RUNTIME_H

#include <stdint.h>

/* Attribute bits of directory entries. FA_LINK is our own: a symbolic link (no DOS search
 * tests it). */
#define FA_NORMAL 0x00
#define FA_RDONLY 0x01
#define FA_HIDDEN 0x02
#define FA_SYSTEM 0x04
#define FA_LABEL  0x08
#define FA_DIREC  0x10
#define FA_ARCH   0x20
#define FA_LINK   0x40

/* The same bits under the names of the _dos_ functions. */
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID  0x08
#define _A_SUBDIR 0x10
#define _A_ARCH   0x20

/* Path limits of fnsplit and fnmerge, each with room for its NUL. */
#define MAXPATH  80
#define MAXDRIVE 3
#define MAXDIR   66
#define MAXFILE  9
#define MAXEXT   5

/* What fnsplit found. */
#define WILDCARDS 0x01
#define EXTENSION 0x02
#define FILENAME  0x04
#define DIRECTORY 0x08
#define DRIVE     0x10

/* One directory entry found by findfirst/findnext. ff_reserved holds the search's state. */
struct ffblk {
    char           ff_reserved[21];
    char           ff_attrib;
    unsigned short ff_ftime;   /* DOS packed time: hours << 11 | minutes << 5 | seconds / 2 */
    unsigned short ff_fdate;   /* DOS packed date: (year - 1980) << 9 | month << 5 | day */
    int32_t        ff_fsize;   /* bytes, at most 2 GiB - 1 */
    char           ff_name[13];
};

/* Free space of a drive: clusters of df_sclus sectors of df_bsec bytes. */
struct dfree {
    unsigned int df_avail;
    unsigned int df_total;
    unsigned int df_bsec;
    unsigned int df_sclus;
};

struct date {
    int  da_year;
    char da_day;
    char da_mon;
};

struct time {
    unsigned char ti_min;
    unsigned char ti_hour;
    unsigned char ti_hund;
    unsigned char ti_sec;
};

/* The DOS error code of the last failing call (2 file not found, 3 path not found, 5 access
 * denied, 17 not the same device, 18 no more files, ...). errno keeps the host's numbers. */
extern int _doserrno;

int findfirst(const char* pathname, struct ffblk* ffblk, int attrib);
int findnext(struct ffblk* ffblk);

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext);

int dos_mkdir(const char* path);
int dos_rmdir(const char* path);
int dos_chdir(const char* path);
char* dos_getcwd(char* buf, int buflen);
int dos_remove(const char* path);
int dos_rename(const char* oldname, const char* newname);
int getcurdir(int drive, char* directory);
int getdisk(void);
int setdisk(int drive);

unsigned _dos_getfileattr(const char* path, unsigned* attribp);
unsigned _dos_setfileattr(const char* path, unsigned attrib);

void getdfree(unsigned char drive, struct dfree* dtable);
/* getdfree of the file system that holds a directory (a mount inside a drive's tree counts as
 * its own disk). */
void dos_getdfree_path(const char* path, struct dfree* dtable);
void getdate(struct date* datep);
void gettime(struct time* timep);

/* Extensions of the stand-in for the copy, move and delete routines: host identities of DOS
 * paths (device and inode), mount points, and the host names and dates a copy carries over
 * from its source. */
int dos_same_item(const char* a, const char* b);
int dos_item_within(const char* outer, const char* inner);
int dos_is_mount_point(const char* path);
int dos_mkdir_like(const char* dest, const char* source);
int dos_copy_time(const char* dest, const char* source);
int dos_item_key(const char* path, unsigned long long* device, unsigned long long* inode);
/* The whole size in bytes of the file a DOS path names, where a search gives at most 2 GiB - 1. */
int dos_file_size(const char* path, unsigned long long* size);

/* Long-name calls beside the 8.3 ones, for paths the user types: a component that is no plain
 * DOS name (blanks, more than 8 plus 3 characters, mixed letter case) is a host name in code
 * page 1252, and only "\\" separates components. What they make is seen under the 8.3 name
 * the listings give it; dos_short_path gives that path. dos_long_name tells whether one name is
 * taken as a host name (1), as a DOS name (0), or can be no name at all (-1). */
int dos_mkdir_long(const char* path);
int dos_rename_long(const char* oldname, const char* newname);
int dos_short_path(const char* long_path, char* short_path, int size);
int dos_long_name(const char* name);

/* What a copy read of an item, checked again before a move removes it: the host identity
 * (device and inode), size, and modification and change times of the item itself (a link being
 * itself). dos_item_state gives 0, or -1 with ENOENT; dos_same_state 1 when two states are the
 * same item unchanged, else 0. */
struct dos_item_state {
    unsigned long long device;
    unsigned long long inode;
    unsigned long long size;
    long long          modified_sec, modified_nsec;
    long long          changed_sec, changed_nsec;
    unsigned           mode;
};
int dos_item_state(const char* path, struct dos_item_state* state);
int dos_same_state(const struct dos_item_state* a, const struct dos_item_state* b);

/* dos_move_item: moves a file, link or whole directory to `dest` in one host rename, on any
 * drive over the same host file system. The new item keeps the source's host name when DOS sees
 * both under the same 8.3 name and that name is free. DOS_MOVE_REPLACE replaces an existing
 * file (never a directory, never a read-only file); without it an existing `dest` is refused.
 * DOS_MOVE_PLAIN refuses a file in the compressed form, which a move writes out expanded;
 * DOS_MOVE_TEST only tells whether the move would be one rename (nothing is moved).
 * Gives 0, or -1 with _doserrno 17 (another file system, or a compressed file with
 * DOS_MOVE_PLAIN), 5 (the destination exists or may not be replaced) or 2/3 (not found).
 * Reported as rename does. */
#define DOS_MOVE_REPLACE 0x0001
#define DOS_MOVE_PLAIN   0x0002
#define DOS_MOVE_TEST    0x0004
int dos_move_item(const char* source, const char* dest, unsigned flags);

/* dos_remove_if_same: removes the file or link `path` only when it is still the item `state`
 * describes, unchanged; dos_rmdir_if_same removes the empty directory `path` only when it is
 * still the directory of that identity (its times change as its entries go). 0, or -1 with
 * _doserrno 5 when it changed, or as remove and rmdir fail. */
int dos_remove_if_same(const char* path, const struct dos_item_state* state);
int dos_rmdir_if_same(const char* path, const struct dos_item_state* state);

/* Directory handles for removing trees: a directory is opened relative to its parent's
 * descriptor and never through a link, and its entries are removed relative to it, so an entry
 * that another program swaps for a link is removed as that link, never entered.
 * dos_dir_open opens a DOS path's directory (its last component not followed; a link, a file or
 * a mount point is refused with _doserrno 5); dos_dir_enter opens the subdirectory `name` that
 * the handle's last reading listed, only when it is still that directory and no mount point.
 * Both give a handle of 1 and up, or -1. dos_dir_read gives the next entry of a reading taken
 * at the first call after open, enter or dos_dir_rewind (every entry but "." and ".."; links
 * marked FA_LINK), 0, or -1 with _doserrno 18 at the end. dos_dir_remove removes a file or link
 * entry the reading listed (protected or not: the caller has asked), only when it is still that
 * item. dos_dir_close closes the handle; with `remove_it` it then removes the directory, now
 * empty, from its parent, only when it is still that directory: 0, or -1. */
int dos_dir_open(const char* path);
int dos_dir_enter(int dir, const char* name);
int dos_dir_read(int dir, struct ffblk* found);
void dos_dir_rewind(int dir);
int dos_dir_remove(int dir, const char* name);
int dos_dir_close(int dir, int remove_it);

/* Borland run-time extras. */
char* itoa(int value, char* string, int radix);
char* ltoa(int32_t value, char* string, int radix);
char* ultoa(uint32_t value, char* string, int radix);
char* strlwr(char* s);
char* strupr(char* s);

#endif
