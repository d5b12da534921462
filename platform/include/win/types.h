/* Basic types, calling-convention words and the small macros of windows.h. */
#ifndef TOLVAR_WIN_TYPES_H
#define TOLVAR_WIN_TYPES_H

#include <stddef.h>
#include <stdint.h>

/* Calling conventions and memory models mean nothing on the host. */
#define FAR
#define NEAR
#define PASCAL
#define CDECL
#define WINAPI
#define CALLBACK
#define EXPORT
#define _export

#ifndef NULL
#define NULL 0
#endif
#define TRUE  1
#define FALSE 0
#define VOID  void

typedef int            BOOL;
typedef unsigned char  BYTE;
typedef uint16_t       WORD;
typedef uint32_t       DWORD;
typedef int32_t        LONG;
typedef unsigned int   UINT;
typedef char           CHAR;
typedef int            INT;

typedef char       *PSTR, *NPSTR, *LPSTR;
typedef const char *LPCSTR;
typedef BYTE       *LPBYTE;
typedef int        *LPINT;
typedef WORD       *LPWORD;
typedef LONG       *LPLONG;
typedef DWORD      *LPDWORD;
typedef void       *LPVOID;
typedef const void *LPCVOID;

/* Message parameters: WPARAM is 32 bits, LPARAM and LRESULT are pointer-sized, so that a
 * handle fits in wParam and a pointer in lParam. */
typedef uint32_t  WPARAM;
typedef intptr_t  LPARAM;
typedef intptr_t  LRESULT;

/* Every handle is 32 bits wide (a table index and a generation), so a folder of more than
 * 65,535 items still works. Handles are plain numbers: 0 is no handle. */
typedef uint32_t HANDLE;
typedef HANDLE   HGLOBAL, HLOCAL, HINSTANCE, HMODULE, HTASK, HWND, HMENU, HDC, HGDIOBJ,
                 HBRUSH, HPEN, HFONT, HBITMAP, HRGN, HPALETTE, HICON, HCURSOR, HRSRC,
                 HACCEL, HDROP, HFILE_HANDLE;
typedef HANDLE  *LPHANDLE;
typedef HANDLE   GLOBALHANDLE, LOCALHANDLE;
typedef int      HFILE;
typedef WORD     ATOM;
typedef DWORD    COLORREF;

typedef void (CALLBACK *FARPROC)(void);

typedef struct tagRECT  { int left, top, right, bottom; } RECT, *PRECT, *LPRECT;
typedef const RECT *LPCRECT;
typedef struct tagPOINT { int x, y; } POINT, *PPOINT, *LPPOINT;
typedef struct tagSIZE  { int cx, cy; } SIZE, *PSIZE, *LPSIZE;

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)((BYTE)(high))) << 8)))
#define MAKELONG(low, high) ((LONG)(((WORD)(low)) | (((DWORD)((WORD)(high))) << 16)))
#define LOWORD(l)  ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l)  ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w)  ((BYTE)((w) & 0xFF))
#define HIBYTE(w)  ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define MAKELRESULT(low, high) ((LRESULT)(DWORD)MAKELONG(low, high))
#define MAKEINTRESOURCE(i) ((LPSTR)(uintptr_t)((WORD)(i)))
#define MAKEINTATOM(i)     ((LPSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p)  (((uintptr_t)(p) >> 16) == 0)

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

#endif
