/* COMMDLG: the colour chooser.
 *
 * Our own declarations; the structure and the flags keep their Windows 3.1 layout and values
 * (the handles and pointers take the host's sizes, see win/types.h). */
#ifndef TOLVAR_COMMDLG_H
#define TOLVAR_COMMDLG_H

#include <windows.h>

typedef UINT (CALLBACK *LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagCHOOSECOLOR {
    DWORD        lStructSize;
    HWND         hwndOwner;
    HWND         hInstance;
    COLORREF     rgbResult;
    COLORREF FAR *lpCustColors;
    DWORD        Flags;
    LPARAM       lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR       lpTemplateName;
} CHOOSECOLOR, FAR *LPCHOOSECOLOR;

#define CC_RGBINIT              0x00000001L
#define CC_FULLOPEN             0x00000002L
#define CC_PREVENTFULLOPEN      0x00000004L
#define CC_SHOWHELP             0x00000008L
#define CC_ENABLEHOOK           0x00000010L
#define CC_ENABLETEMPLATE       0x00000020L
#define CC_ENABLETEMPLATEHANDLE 0x00000040L

#define CDERR_STRUCTSIZE     0x0001
#define CDERR_INITIALIZATION 0x0002

BOOL  WINAPI ChooseColor(LPCHOOSECOLOR lpcc);
DWORD WINAPI CommDlgExtendedError(void);

#endif
