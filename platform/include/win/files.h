/* KERNEL file handles and drives: OpenFile, _lopen and friends, GetDriveType; WNetGetConnection. */
#ifndef TOLVAR_WIN_FILES_H
#define TOLVAR_WIN_FILES_H

#include "win/types.h"

#define HFILE_ERROR ((HFILE)-1)

/* OpenFile modes and actions; the low bits are also _lopen's access modes. */
#define OF_READ             0x0000
#define OF_WRITE            0x0001
#define OF_READWRITE        0x0002
#define OF_SHARE_COMPAT     0x0000
#define OF_SHARE_EXCLUSIVE  0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ  0x0030
#define OF_SHARE_DENY_NONE  0x0040
#define OF_PARSE            0x0100
#define OF_DELETE           0x0200
#define OF_VERIFY           0x0400
#define OF_CANCEL           0x0800
#define OF_CREATE           0x1000
#define OF_PROMPT           0x2000
#define OF_EXIST            0x4000
#define OF_REOPEN           0x8000

#define READ       0
#define WRITE      1
#define READ_WRITE 2

typedef struct tagOFSTRUCT {
    BYTE cBytes;            /* size of the structure */
    BYTE fFixedDisk;        /* non-zero for a file on a fixed disk */
    UINT nErrCode;          /* the DOS error code when the call failed */
    BYTE reserved[4];
    char szPathName[128];   /* the file's full DOS path */
} OFSTRUCT, *POFSTRUCT, *LPOFSTRUCT;

HFILE WINAPI OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle);
HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute);
UINT  WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
UINT  WINAPI _lwrite(HFILE hFile, LPCVOID lpBuffer, UINT uBytes);
LONG  WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin);
HFILE WINAPI _lclose(HFILE hFile);

/* GetDriveType: 0 is A:. */
#define DRIVE_UNKNOWN     0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE   2
#define DRIVE_FIXED       3
#define DRIVE_REMOTE      4
#define DRIVE_CDROM       5

UINT WINAPI GetDriveType(int nDrive);

/* Network results. */
#define WN_SUCCESS           0x0000
#define WN_NOT_SUPPORTED     0x0001
#define WN_NET_ERROR         0x0002
#define WN_MORE_DATA         0x0003
#define WN_BAD_POINTER       0x0004
#define WN_BAD_VALUE         0x0005
#define WN_BAD_PASSWORD      0x0006
#define WN_ACCESS_DENIED     0x0007
#define WN_FUNCTION_BUSY     0x0008
#define WN_WINDOWS_ERROR     0x0009
#define WN_BAD_USER          0x000A
#define WN_OUT_OF_MEMORY     0x000B
#define WN_CANCELLED         0x000C
#define WN_CONTINUE          0x000D
#define WN_NOT_CONNECTED     0x0030
#define WN_OPEN_FILES        0x0031
#define WN_BAD_NETNAME       0x0032
#define WN_BAD_LOCALNAME     0x0033
#define WN_ALREADY_CONNECTED 0x0034
#define WN_DEVICE_ERROR      0x0035
#define WN_CONNECTION_CLOSED 0x0036

UINT WINAPI WNetGetConnection(LPSTR lpLocalName, LPSTR lpRemoteName, UINT FAR* cbRemoteName);

#endif
