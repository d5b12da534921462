/* Resources: finding and loading resources, icons, cursors, bitmaps, accelerators, strings.
 *
 * Types and names are MAKEINTRESOURCE numbers, "#number" strings or names, compared without
 * regard to case. An instance finds the resources that were compiled into its program. */
#ifndef TOLVAR_WIN_RESOURCES_H
#define TOLVAR_WIN_RESOURCES_H

#include "win/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Resource types. */
#define RT_CURSOR       MAKEINTRESOURCE(1)
#define RT_BITMAP       MAKEINTRESOURCE(2)
#define RT_ICON         MAKEINTRESOURCE(3)
#define RT_MENU         MAKEINTRESOURCE(4)
#define RT_DIALOG       MAKEINTRESOURCE(5)
#define RT_STRING       MAKEINTRESOURCE(6)
#define RT_FONTDIR      MAKEINTRESOURCE(7)
#define RT_FONT         MAKEINTRESOURCE(8)
#define RT_ACCELERATOR  MAKEINTRESOURCE(9)
#define RT_RCDATA       MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON   MAKEINTRESOURCE(14)

/* The system's own images, for LoadIcon(NULL, ...) and LoadCursor(NULL, ...). */
/* win/user.h gives the same values; whichever comes first defines them. */
#ifndef IDI_APPLICATION
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND        MAKEINTRESOURCE(32513)
#define IDI_QUESTION    MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK    MAKEINTRESOURCE(32516)
#endif

#ifndef IDC_ARROW
#define IDC_ARROW       MAKEINTRESOURCE(32512)
#define IDC_IBEAM       MAKEINTRESOURCE(32513)
#define IDC_WAIT        MAKEINTRESOURCE(32514)
#define IDC_CROSS       MAKEINTRESOURCE(32515)
#define IDC_UPARROW     MAKEINTRESOURCE(32516)
#define IDC_SIZE        MAKEINTRESOURCE(32640)
#define IDC_ICON        MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE    MAKEINTRESOURCE(32642)
#define IDC_SIZENESW    MAKEINTRESOURCE(32643)
#define IDC_SIZEWE      MAKEINTRESOURCE(32644)
#define IDC_SIZENS      MAKEINTRESOURCE(32645)
#endif

/* Accelerator flags, as a compiled accelerator table stores them. */
#define FVIRTKEY  0x01
#define FNOINVERT 0x02
#define FSHIFT    0x04
#define FCONTROL  0x08
#define FALT      0x10

struct tagMSG;

HRSRC   WINAPI FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HINSTANCE hInstance, HRSRC hResInfo);
void FAR* WINAPI LockResource(HGLOBAL hResData);
BOOL    WINAPI UnlockResource(HGLOBAL hResData);
BOOL    WINAPI FreeResource(HGLOBAL hResData);
DWORD   WINAPI SizeofResource(HINSTANCE hInstance, HRSRC hResInfo);
int     WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);

HICON   WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);

HACCEL  WINAPI LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
int     WINAPI TranslateAccelerator(HWND hWnd, HACCEL hAccTable, struct tagMSG FAR* lpMsg);

#ifdef __cplusplus
}
#endif

#endif
