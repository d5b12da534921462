/* deskfiles.h: DeskFiles, the desktop's shortcut buttons, and starting what an icon stands for.
 *
 * Every DeskFile is one entry of the [deskfiles] section of "tolvar.ini", keyed by its caption
 * text; on screen it is a borderless "DeskFile" window owned by the hidden "Parent DeskFile"
 * window, with a WindowMem (Type 2 or 3) and a single IconRecord. */
#ifndef TOLVAR_DESKFILES_H
#define TOLVAR_DESKFILES_H

#include <windows.h>
#include <shellapi.h>

#include "windows/folders.h"

#define DF_SECTION "deskfiles"

/* Button sizes and the grid a dragged button snaps to. */
#define DF_SIZE       40
#define DF_TINYSIZE   26
#define DF_GRID       20
#define DF_TINYGRID   13

/* Private commands of a DeskFile window (WM_COMMAND). */
#define DFC_SHOWCAPTION 13
#define DFC_REMOVE      16
#define DFC_HIDECAPTION 17

/* Items of GetDFData. */
#define DFI_NAME  1
#define DFI_PATH  2
#define DFI_ICON  3
#define DFI_X     4
#define DFI_Y     5
#define DFI_LOCK  6
#define DFI_CAP   8
#define DFI_INUM  11
#define DFI_ARGS  12

/* The longest value of an entry, and of a caption typed in the options dialog. */
#define DF_ENTRY_MAX   255
#define DF_CAPTION_MAX 63

typedef struct tagDeskFileData {
    char  Name[13];
    char  Caption[128];
    char  Path[128];
    char  Args[128];
    char  Icon[150];
    short INum;
    char  Lock[20];
    char  Cap[20];
    short X;
    short Y;
} DeskFileData, FAR *LPDeskFileData;

typedef struct tagCaptionData {
    char        Text[256];
    short       X;
    short       Y;
    short       Width;
    short       Height;
    LPWindowMem Owner;
} CaptionData, FAR *LPCaptionData;

/* Globals of the DeskFiles. */
extern HWND DFPwnd;          /* the hidden owner of every DeskFile and caption */
extern ATOM PalWin;          /* class "DeskFile", 0 until made */
extern ATOM CapWin;          /* class "Caption" */
extern ATOM QLWin;           /* class "Quick Label" */
extern HWND QLwnd;           /* the quick label, 0 when none shows */
extern WORD DFMoveFlag;      /* a DeskFile (or the Trashcan) is being dragged */
extern HWND hDFWnd;          /* the DeskFile whose options dialog is open */
extern WORD DFOptionsOpen;   /* an options dialog is open */
extern short DFAddCount;     /* number given to a key already taken */

/* Entries. */
int GetDFData(LPSTR lpOut, WORD Item, LPCSTR lpKey);
int UpdateDFData(LPWindowMem lpWin);
int DeskFileExists(LPCSTR lpCaption);
BOOL SameKey(LPCSTR lpA, LPCSTR lpB);
void DFCopy(LPSTR lpOut, LPCSTR lpIn, size_t Size);
void DFAppend(LPSTR lpOut, LPCSTR lpIn, size_t Size);
/* The entry's value for a DeskFile's records, or -1 (and nothing written to lpValue) when it
 * would not fit the 255 characters of an entry. */
int FormatDFEntry(LPSTR lpValue, int Size, LPWindowMem lpWin, LPIconRecord lpIcon);

/* Windows. */
int OpenDFPWindow(HINSTANCE hInstance);
LRESULT CALLBACK DFPPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
int CreateDFWindow(HINSTANCE hInstance, LPCSTR lpKey, LPDeskFileData lpData);
int ShowDeskFiles(HINSTANCE hInstance);
int RemoveDeskFile(LPWindowMem lpWin);
int DestroyDFParent(void);
/* The file an icon record stands for: Path and Name, or Path alone for a drive record. */
void IconFullPath(LPIconRecord lpIcon, LPSTR lpOut, int Size);

/* The window procedure and adding. */
LRESULT CALLBACK DFPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
int AddDesktopFile(LPWindowMem lpWin);
/* Files dropped from other programs onto the bare desktop, at a screen point. */
int AddDroppedDesktopFiles(HINSTANCE hInstance, HDROP hDrop, POINT Where);

/* Captions and quick labels. */
int ShowDFCaption(LPWindowMem lpWin);
LRESULT CALLBACK CAPPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
int ShowQuickLabel(LPWindowMem lpWin);
LRESULT CALLBACK QLPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
int UpdateQuickIcons(HINSTANCE hInstance);
void DestroyCaption(LPWindowMem lpWin);
void RemoveQuickLabel(void);

/* Options and the icon chooser. */
int GetCmdLineInfo(LPCSTR lpLine, LPSTR lpDir, LPSTR lpName, LPSTR lpArgs);
BOOL CALLBACK DFOPTIONSPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK SELICONPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
/* The icon stepping of both dialogs: the index a scroll code gives. */
short StepIconIndex(short Index, short Count, WORD Code, WORD ThumbPos);
/* Checks the options dialog's texts before anything is written: NULL when they are fine, else
 * the message to show. */
LPCSTR CheckDFOptions(LPCSTR lpCaption, LPCSTR lpDir, LPCSTR lpName, LPCSTR lpArgs,
                      LPCSTR lpIconFile);

/* Starting. */
int RunProgram(LPWindowMem lpWin, LONG IconNum);

#endif
