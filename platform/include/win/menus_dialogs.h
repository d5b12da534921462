/* USER: menus, dialogs, the controls that dialogs hold, and message boxes.
 *
 * Our own declarations. Constants keep their Windows 3.1 values: the control messages are
 * numbered from WM_USER as in Windows 3.1, so STM_SETICON, BM_GETCHECK and EM_GETSEL are all
 * the first user message. BM_CLICK, which Windows 3.1 lacks, has its later number.
 * WM_COMMAND from a control carries the identifier in the low word of wParam, the
 * notification code in the high word and the control in lParam (see win/types.h). */
#ifndef TOLVAR_WIN_MENUS_DIALOGS_H
#define TOLVAR_WIN_MENUS_DIALOGS_H

#include "win/types.h"
#include "win/user.h"

/* ---- Menus ---- */
#define MF_INSERT       0x0000
#define MF_CHANGE       0x0080
/* MF_APPEND shares 0x0100 with MF_OWNERDRAW, and MF_CHANGE shares 0x0080 with MF_HILITE. The first
   of each pair is an operation code of the old ChangeMenu call; the second describes an item. */
#define MF_APPEND       0x0100
#define MF_DELETE       0x0200
#define MF_REMOVE       0x1000
/* MF_BYCOMMAND, MF_ENABLED, MF_STRING and MF_UNCHECKED are all zero, so they cannot be tested with
   &. A plain 0 passed to EnableMenuItem therefore means: find the item by identifier and enable
   it. */
#define MF_BYCOMMAND    0x0000
#define MF_BYPOSITION   0x0400
#define MF_SEPARATOR    0x0800
#define MF_ENABLED      0x0000
#define MF_GRAYED       0x0001
#define MF_DISABLED     0x0002
#define MF_UNCHECKED    0x0000
#define MF_CHECKED      0x0008
#define MF_STRING       0x0000
#define MF_BITMAP       0x0004
#define MF_OWNERDRAW    0x0100
#define MF_POPUP        0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK    0x0040
#define MF_HILITE       0x0080
#define MF_UNHILITE     0x0000

#define TPM_LEFTBUTTON  0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN   0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN  0x0008

HMENU WINAPI CreatePopupMenu(void);
HMENU WINAPI CreateMenu(void);
BOOL  WINAPI DestroyMenu(HMENU hmenu);
BOOL  WINAPI IsMenu(HMENU hmenu);
BOOL  WINAPI AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
BOOL  WINAPI InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
BOOL  WINAPI ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
BOOL  WINAPI DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags);
BOOL  WINAPI RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags);
BOOL  WINAPI EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable);
BOOL  WINAPI CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck);
/* Windows answers -1 for an item that does not exist. As a UINT that has all bits set, so compare
   with (UINT)-1 before testing MF_CHECKED or MF_GRAYED, or a missing item looks checked and
   greyed. */
UINT  WINAPI GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags);
int   WINAPI GetMenuItemCount(HMENU hmenu);
UINT  WINAPI GetMenuItemID(HMENU hmenu, int pos);
int   WINAPI GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags);
/* x and y are screen coordinates, so a mouse position in client coordinates goes through
   ClientToScreen first. The choice reaches hwnd as WM_COMMAND; the return value does not name it. */
BOOL  WINAPI TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int nReserved, HWND hwnd,
                            LPCRECT lprc);
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert);

/* ---- Dialogs ---- */
typedef BOOL (CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define DS_ABSALIGN     0x01L
#define DS_SYSMODAL     0x02L
#define DS_LOCALEDIT    0x20L
#define DS_SETFONT      0x40L
#define DS_MODALFRAME   0x80L
#define DS_NOIDLEMSG    0x100L

#define DM_GETDEFID     (WM_USER + 0)
#define DM_SETDEFID     (WM_USER + 1)
/* The high word of the DM_GETDEFID result when a default button exists; the low word is its
   identifier. Default button 1 gives 0x534B0001. Test the high word first, since a result of 0
   means no default button. */
#define DC_HASDEFID     0x534B

#define DLGC_WANTARROWS      0x0001
#define DLGC_WANTTAB         0x0002
#define DLGC_WANTALLKEYS     0x0004
#define DLGC_WANTMESSAGE     0x0004
#define DLGC_HASSETSEL       0x0008
#define DLGC_DEFPUSHBUTTON   0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON     0x0040
#define DLGC_WANTCHARS       0x0080
#define DLGC_STATIC          0x0100
#define DLGC_BUTTON          0x2000

/* A window class that uses DefDlgProc as its procedure must reserve at least this many bytes in
   cbWndExtra; a program's own extra data starts after them, at offset 30. */
#define DLGWINDOWEXTRA 30

/* Dialog and message-box command identifiers. */
#define IDOK     1
#define IDCANCEL 2
#define IDABORT  3
#define IDRETRY  4
#define IDIGNORE 5
#define IDYES    6
#define IDNO     7

/* Overloaded on the callback type, so code holding a plain FARPROC needs no cast. A literal 0 for
   dlgprc converts to both types and is ambiguous. The result is the number given to EndDialog, or
   -1 if the dialog could not be created. */
int   WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
int   WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, FARPROC dlgprc);
int   WINAPI DialogBoxParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                            LPARAM lParamInit);
int   WINAPI DialogBoxParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, FARPROC dlgprc,
                            LPARAM lParamInit);
int   WINAPI DialogBoxIndirectParam(HINSTANCE hinst, const void* lpTemplate, HWND hwndOwner,
                                    DLGPROC dlgprc, LPARAM lParamInit);
void  WINAPI EndDialog(HWND hwndDlg, int nResult);
LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT msg, WPARAM wParam, LPARAM lParam);
/* A nonzero result means the message has been handled, keyboard navigation included; passing it on
   to TranslateMessage and DispatchMessage would process it twice. */
BOOL  WINAPI IsDialogMessage(HWND hwndDlg, LPMSG lpmsg);
HWND  WINAPI GetDlgItem(HWND hwndDlg, int idControl);
void  WINAPI SetDlgItemText(HWND hwndDlg, int idControl, LPCSTR lpsz);
int   WINAPI GetDlgItemText(HWND hwndDlg, int idControl, LPSTR lpsz, int cbMax);
void  WINAPI SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned);
/* A result of 0 may be a typed zero or a failed conversion; *lpfTranslated tells them apart. With
   fSigned set, cast the result to int: -5 comes back as 0xFFFFFFFB. */
UINT  WINAPI GetDlgItemInt(HWND hwndDlg, int idControl, BOOL* lpfTranslated, BOOL fSigned);
LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, int idControl, UINT msg, WPARAM wParam, LPARAM lParam);
void  WINAPI CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck);
UINT  WINAPI IsDlgButtonChecked(HWND hwndDlg, int idButton);
void  WINAPI CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton, int idCheckButton);
HWND  WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
HWND  WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
/* Turns dialog units into pixels in place: x times base width over 4, y times base height over 8.
   With a base of 8 by 16, the point (10, 20) becomes (20, 40). */
void  WINAPI MapDialogRect(HWND hwndDlg, LPRECT lprc);
DWORD WINAPI GetDialogBaseUnits(void);
void  WINAPI DrawFocusRect(HDC hdc, LPCRECT lprc);

/* ---- Buttons ---- */
#define BS_PUSHBUTTON      0x00L
/* The button types are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bit of
   BS_DEFPUSHBUTTON (1). Mask the style with 0x0F and compare; BS_LEFTTEXT lies outside that mask
   and can be combined with a type. */
#define BS_DEFPUSHBUTTON   0x01L
#define BS_CHECKBOX        0x02L
#define BS_AUTOCHECKBOX    0x03L
#define BS_RADIOBUTTON     0x04L
#define BS_3STATE          0x05L
#define BS_AUTO3STATE      0x06L
#define BS_GROUPBOX        0x07L
#define BS_USERBUTTON      0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW       0x0BL
#define BS_LEFTTEXT        0x20L

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BM_CLICK    0x00F5

#define BST_UNCHECKED     0x0000
#define BST_CHECKED       0x0001
#define BST_INDETERMINATE 0x0002
/* BM_GETSTATE adds this bit and BST_FOCUS to the check state in the low two bits: 0x0009 is a
   checked button that has the focus. */
#define BST_PUSHED        0x0004
#define BST_FOCUS         0x0008

#define BN_CLICKED       0
#define BN_PAINT         1
#define BN_HILITE        2
#define BN_UNHILITE      3
#define BN_DISABLE       4
#define BN_DOUBLECLICKED 5

/* ---- Edit controls ---- */
#define ES_LEFT        0x0000L
#define ES_CENTER      0x0001L
#define ES_RIGHT       0x0002L
#define ES_MULTILINE   0x0004L
#define ES_UPPERCASE   0x0008L
#define ES_LOWERCASE   0x0010L
#define ES_PASSWORD    0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL   0x0100L
#define ES_OEMCONVERT  0x0400L
#define ES_READONLY    0x0800L
#define ES_WANTRETURN  0x1000L

#define EM_GETSEL         (WM_USER + 0)
/* Both ends travel in lParam as in Windows 3.1: MAKELPARAM(0, -1) packs to 0xFFFF0000 and selects
   all the text. */
#define EM_SETSEL         (WM_USER + 1)
#define EM_GETMODIFY      (WM_USER + 8)
#define EM_SETMODIFY      (WM_USER + 9)
#define EM_LINELENGTH     (WM_USER + 17)
#define EM_REPLACESEL     (WM_USER + 18)
#define EM_LIMITTEXT      (WM_USER + 21)
#define EM_SETREADONLY    (WM_USER + 31)

#define EN_SETFOCUS  0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE    0x0300
#define EN_UPDATE    0x0400
#define EN_ERRSPACE  0x0500
#define EN_MAXTEXT   0x0501
#define EN_HSCROLL   0x0601

/* ---- Static controls ---- */
#define SS_LEFT           0x00L
#define SS_CENTER         0x01L
#define SS_RIGHT          0x02L
#define SS_ICON           0x03L
#define SS_BLACKRECT      0x04L
#define SS_GRAYRECT       0x05L
#define SS_WHITERECT      0x06L
#define SS_BLACKFRAME     0x07L
#define SS_GRAYFRAME      0x08L
#define SS_WHITEFRAME     0x09L
#define SS_SIMPLE         0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX       0x80L

#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

/* ---- Scroll-bar controls (SetScrollRange and friends take SB_CTL for them) ---- */
#define SBS_HORZ  0x0000L
#define SBS_VERT  0x0001L
/* What SetScrollPos, GetScrollPos, SetScrollRange and GetScrollRange send a scroll-bar
 * control for SB_CTL (the numbers later Windows gives these messages). */
#define SBM_SETPOS   0x00E0
#define SBM_GETPOS   0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3

/* ---- Combo boxes and list boxes ---- */
#define CBS_SIMPLE         0x0001L
#define CBS_DROPDOWN       0x0002L
#define CBS_DROPDOWNLIST   0x0003L
#define CBS_AUTOHSCROLL    0x0040L
#define CBS_SORT           0x0100L
#define CBS_HASSTRINGS     0x0200L

#define CB_ADDSTRING       (WM_USER + 3)
#define CB_DELETESTRING    (WM_USER + 4)
#define CB_GETCOUNT        (WM_USER + 6)
#define CB_GETCURSEL       (WM_USER + 7)
#define CB_GETLBTEXT       (WM_USER + 8)
#define CB_GETLBTEXTLEN    (WM_USER + 9)
#define CB_INSERTSTRING    (WM_USER + 10)
#define CB_RESETCONTENT    (WM_USER + 11)
#define CB_FINDSTRING      (WM_USER + 12)
#define CB_SELECTSTRING    (WM_USER + 13)
/* Setting the selection from code sends no CBN_SELCHANGE, so dependent controls have to be updated
   by the caller. A wParam of -1 clears the selection. */
#define CB_SETCURSEL       (WM_USER + 14)
#define CB_SHOWDROPDOWN    (WM_USER + 15)
#define CB_GETITEMDATA     (WM_USER + 16)
#define CB_SETITEMDATA     (WM_USER + 17)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
/* Row numbers start at 0, so 0 is a valid answer from CB_GETCURSEL or CB_FINDSTRING; compare with
   CB_ERR instead of testing for zero. */
#define CB_ERR    (-1)
#define CB_ERRSPACE (-2)

#define CBN_ERRSPACE  (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK    2
#define CBN_SETFOCUS  3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN  7
#define CBN_CLOSEUP   8

#define LB_ERR (-1)

/* ---- Message boxes ---- */
#define MB_OK               0x0000
#define MB_OKCANCEL         0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL      0x0003
#define MB_YESNO            0x0004
#define MB_RETRYCANCEL      0x0005
/* The style word packs fields of four bits: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124,
   and the masks give back 4, 0x0020 and 0x0100. Within the type field the values are numbers, so
   two types cannot be combined. */
#define MB_TYPEMASK         0x000F
#define MB_ICONHAND         0x0010
#define MB_ICONSTOP         MB_ICONHAND
#define MB_ICONQUESTION     0x0020
#define MB_ICONEXCLAMATION  0x0030
#define MB_ICONASTERISK     0x0040
#define MB_ICONINFORMATION  MB_ICONASTERISK
#define MB_ICONMASK         0x00F0
#define MB_DEFBUTTON1       0x0000
#define MB_DEFBUTTON2       0x0100
#define MB_DEFBUTTON3       0x0200
#define MB_DEFMASK          0x0F00
#define MB_APPLMODAL        0x0000
#define MB_SYSTEMMODAL      0x1000
#define MB_TASKMODAL        0x2000
#define MB_NOFOCUS          0x8000

int WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle);

#endif
