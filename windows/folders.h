/* folders.h: the model of folder windows, the drive window and the drop window.
 *
 * The window records and their list, icon records, classification of files, sorting, the icon
 * grid, the selection and directory reading. Their windows, menus, keys and window procedure
 * are in windows/procedures/procedures.h.
 *
 * Every record lives in its own movable, zero-filled global block and is named by the block's
 * handle; it is locked for one message or one operation and unlocked at once, so no pointer to
 * a record is kept across messages. Counts and icon numbers are 32 bits wide, so that folders
 * of more than 32,767 items are shown right. */
#ifndef TOLVAR_FOLDERS_H
#define TOLVAR_FOLDERS_H

#include <windows.h>

/* Window types (WindowMem.Type). */
#define WIN_FOLDER    1   /* folder window, class "Directory" */
#define WIN_DFPROGRAM 2   /* DeskFile of a program or document, class "DeskFile" */
#define WIN_DFFOLDER  3   /* DeskFile of a directory, class "DeskFile" */
#define WIN_DROP      4   /* drop window, covers the desktop while icons are dragged */
#define WIN_DISK      5   /* drive window, the main window, class "Tolvar" */
#define WIN_TRASH     6   /* the Trashcan, class "TLTrash" */

/* Kinds of icon (IconRecord.Kind). */
#define KIND_OWNICON   0  /* image taken from the item's own file */
#define KIND_CONTAINER 1  /* directory, parent entry, drive, Trashcan, DeskFile of a directory */
#define KIND_PROGRAM   2  /* program without an icon of its own */
#define KIND_FILE      3  /* any other file */

/* Sort orders (WindowMem.Sort). */
#define SORT_NAME 0
#define SORT_DATE 1
#define SORT_SIZE 2
#define SORT_EXT  3

/* The icon grid, in pixels. */
#define CELL_WIDTH   110
#define CELL_HEIGHT  60
#define ICON_LEFT    42
#define ICON_TOP     8

/* The size a folder window opens at, and the Trashcan's square, in pixels. */
#define FOLDER_WIDTH  375
#define FOLDER_HEIGHT 310
#define TRASH_SIZE    40

/* The update timer of the drive window. */
#define UPDATE_TIMER 500

/* Selection modes of SelectIcon. */
#define SEL_ONLY   1
#define SEL_ADD    2
#define SEL_REDRAW 3

typedef struct tagWindowMem {
    char    Path[256];      /* window text when made; the profile section of the window */
    HWND    hWnd;
    HWND    hCapWnd;        /* DeskFile caption window, else 0 */
    short   X;
    short   Y;
    short   Width;          /* outer size when made, client size after the first move or size */
    short   Height;
    WORD    Type;
    WORD    Sort;
    WORD    CapOn;
    WORD    Locked;
    HGLOBAL hFirstIcon;
    HGLOBAL hFirstSel;
    LONG    ScrollPos;      /* first visible row, counted from 1 */
    LONG    IconCount;
    HGLOBAL hPrevWin;
    HGLOBAL hNextWin;
} WindowMem, FAR *LPWindowMem;

typedef struct tagIconRecord {
    char    Name[13];
    char    Path[128];      /* directory with trailing backslash; the drive for a drive record */
    char    Args[128];
    WORD    Date;           /* DOS packed date */
    LONG    Size;
    short   Kind;
    HICON   hIcon;
    char    IconFile[150];
    short   IconNum;
    short   IconX;
    short   IconY;
    HGLOBAL hPrevIcon;
    HGLOBAL hNextIcon;
} IconRecord, FAR *LPIconRecord;

typedef struct tagSelEntry {
    LONG    IconIndex;      /* 0-based position in the window's icon list */
    HGLOBAL hNextSel;
} SelEntry, FAR *LPSelEntry;

/* The window list and the copy dialogs work on. */
extern HGLOBAL   hFirstWin;
extern HGLOBAL   hLastWin;
extern WindowMem CurrentWindow;

/* The drop window, 0 while none exists. */
extern HWND hDropWnd;

/* The drag, shared with the DeskFile and trash window procedures. */
extern WORD DragMouse;
extern WORD MoveIcon;
extern WORD CopyFile;

/* Window record and window list. */
LPWindowMem LockWindow(HWND hWnd);
int  UnlockWindow(HWND hWnd);
int  GetWindowInfo(HWND hWnd, LPWindowMem lpCopy);
int  FreeWindowMem(HGLOBAL hWinMem);
HWND FindTLWindow(LPCSTR lpPath);

/* The lock a window procedure holds on its record for one message, given back early where the
 * record may be freed: ServeDefault gives it back before default processing, which may send the
 * window messages that end in its record being freed (Alt+F4 and the system menu's Close reach
 * WM_CLOSE and WM_DESTROY through WM_SYSCOMMAND), so the record is not used after it. */
typedef struct tagServing {
    HWND hWnd;
    BOOL Released;
} Serving;
void    ServeRelease(Serving *lpServing);
LRESULT ServeDefault(Serving *lpServing, UINT Message, WPARAM wParam, LPARAM lParam);

/* Icon records. */
int  FreeIconMem(LPWindowMem lpWin);
void IconListChanged(void);
void UnlinkIcon(LPWindowMem lpWin, HGLOBAL hIcon);

/* Classification. */
HICON GetIconImage(HINSTANCE hInstance, LPIconRecord lpIcon, LPSTR lpPath, short IconNum);

/* Sorting. */
int  SortFiles(LPWindowMem lpWin, WORD Sort);
typedef int (*ORDERPROC)(LONG a, LONG b, void *lpContext);
int  ExchangeOrder(LONG Count, ORDERPROC Compare, void *lpContext, LONG FAR *lpOrder);

/* Window records of new windows (InitWindow: 0 on failure), and saving their place. */
HGLOBAL InitWindow(HWND hWnd, WORD Type);
int     SaveWindow(LPWindowMem lpWin);

/* Directory reading, with the mask READFLAGS of the program's settings. */
int  GetDirList(LPWindowMem lpWin);
int  InitIcons(LPWindowMem lpWin);

/* Layout, painting and scrolling. SBMargin is the height kept free at the bottom of every
 * folder window's icon area while the status bar exists, else 0. */
extern int SBMargin;
int  PlaceIcons(LPWindowMem lpWin);
int  ShowIcons(LPWindowMem lpWin);
int  Scroll(LPWindowMem lpWin, WORD Code, WORD ThumbPos);
int  UpdateScrollBar(LPWindowMem lpWin);

/* Selection. */
LONG    GetSelectedIcon(LPWindowMem lpWin, LPARAM Point);
int     SelectIcon(LPWindowMem lpWin, LONG IconNum, WORD Mode);
int     DeselectIcon(LPWindowMem lpWin, LONG IconNum);
int     IconSelected(LPWindowMem lpWin, LONG IconNum);
int     AddSelIcon(LPWindowMem lpWin, LONG IconNum);
int     AddSelRange(LPWindowMem lpWin, LONG From, LONG To);
int     RemoveSelIcon(LPWindowMem lpWin, LONG IconNum);
int     RemAllSelIcons(LPWindowMem lpWin);
LONG    SelIconCount(LPWindowMem lpWin);
LONG    LastSelIcon(LPWindowMem lpWin);
HGLOBAL GetIconHandle(LPWindowMem lpWin, LONG IconNum);
int     GetIconType(LPWindowMem lpWin, LONG IconNum);

#endif
