/* tolvar.h: the program's common header: its entry point, its program-wide settings and shared
 * images, and the rules by which the profile file "tolvar.ini" is read. */
#ifndef TOLVAR_PROGRAM_H
#define TOLVAR_PROGRAM_H

#include <windows.h>

#define PROFILE "tolvar.ini"

/* The instance of the program, for making windows and loading resources. */
extern HINSTANCE hInst;

/* On/off settings, 0 or 1, read at start and changed by the preferences dialog. */
extern WORD ShowHidden;
extern WORD UseDPattern;
extern WORD StatusBarOn;
extern WORD TrashOn;
extern WORD CloseParent;
extern WORD AutoSave;
extern WORD TinyButtons;
extern WORD QuickLabelsOn;
extern WORD ARecycle;
extern WORD ShellMode;

/* Colours of labels, windows and the window pattern; the pattern number. */
extern COLORREF TextForeClr;
extern COLORREF TextBackClr;
extern COLORREF SelTxtForeClr;
extern COLORREF SelTxtBackClr;
extern COLORREF PatternClr;
extern short    DefPatternNum;

extern HWND hDTWnd;           /* the desktop window */
extern HWND TLWnd;            /* the drive window, the program's main window */
extern char AboutDlg[20];     /* "AboutSF_Dlg" or "About_Dlg" */
extern WORD InitDeskFiles;    /* 1 while the stored DeskFiles are made */
extern HACCEL hAccTable;      /* "TLKeys" */

/* Shared images, loaded once; records that show them do not own them. */
extern HICON   DSK_Img, APP_Img, EXE_Img, DIR_Img, PAR_Img, TXT_Img, HLP_Img, GEN_Img, GRF_Img,
               WAV_Img, MID_Img, Batch_Img, FNT_Img, Floppy_Img, HD_Img, Network_Img, CD_Img,
               TrashE_Img, TrashF_Img;
extern HCURSOR hMove, hMoveM, hCopy, hCopyM, hArrow;

int PASCAL WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

/* Settings and images. */
void ReadOptions(void);
void LoadImages(HINSTANCE hInstance);
void DestroyImages(void);
BOOL SharedImage(HICON hIcon);

/* Reading the profile. */
WORD     OptionOnIfYes(LPCSTR lpKey);
WORD     OptionOffIfNo(LPCSTR lpKey);
COLORREF ReadColor(LPCSTR lpKey, LPCSTR lpDefault);
short    ReadNumber(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, int Size);
int      UnsaveWindow(LPCSTR lpSection);
int      RemoveIconChoice(LPCSTR lpSection);

/* The shell commands. */
#define SHELL_LINE_SIZE 256   /* the "load" and "run" lines of win.ini, with the NUL */
BOOL  SessionMayEnd(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
short EndWindows(WORD Command);
BOOL  ShellModeClose(void);
void  GoToDos(void);
void  ShowHelp(HWND hWnd, LPCSTR lpWindowsDir);
/* Posted to the drive window when the help program that started ended with a failure. */
#define WM_HELPFAILED (WM_USER + 27)
BOOL  StartTool(WORD Command, LPCSTR lpWindowsDir);
short RunLoad(LPCSTR lpLoad, LPCSTR lpRun);
void  ReadShellLine(LPCSTR lpKey, LPSTR lpLine);

/* Directory searches. READFLAGS is the attribute mask of every directory search of the folder
 * windows: read-only, directory and archive, with hidden and system added while hidden files
 * are shown; SetReadFlags sets it from ShowHidden, the one place that rule is written.
 * SEARCH_ALL finds every entry, hidden or not, whatever is shown. The masks are made of the
 * attribute bits of <dos.h>, which their users include. */
#define SEARCH_PLAIN       (FA_RDONLY | FA_DIREC | FA_ARCH)
#define SEARCH_WITH_HIDDEN (SEARCH_PLAIN | FA_HIDDEN | FA_SYSTEM)
#define SEARCH_ALL         SEARCH_WITH_HIDDEN
extern WORD READFLAGS;
void SetReadFlags(void);

/* Every message box of the program: no owner window, the text, caption and style given. */
int ShowMessage(LPCSTR lpText, LPCSTR lpCaption, UINT Style);

#endif
