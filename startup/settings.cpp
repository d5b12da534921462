/* The program-wide settings and the shared images: read once at start, before the first window
 * exists. */
#include <stdlib.h>
#include <string.h>

#include <dos.h>
#include <tolvar_host.h>

#include "startup/tolvar.h"

HINSTANCE hInst;

WORD ShowHidden, UseDPattern, StatusBarOn, TrashOn, CloseParent, AutoSave, TinyButtons,
     QuickLabelsOn, ARecycle, ShellMode;
COLORREF TextForeClr, TextBackClr, SelTxtForeClr, SelTxtBackClr, PatternClr;
short DefPatternNum;

HWND   hDTWnd;
HWND   TLWnd;
char   AboutDlg[20] = "About_Dlg";
WORD   InitDeskFiles;
HACCEL hAccTable;

WORD READFLAGS = SEARCH_PLAIN;

HICON   DSK_Img, APP_Img, EXE_Img, DIR_Img, PAR_Img, TXT_Img, HLP_Img, GEN_Img, GRF_Img,
        WAV_Img, MID_Img, Batch_Img, FNT_Img, Floppy_Img, HD_Img, Network_Img, CD_Img,
        TrashE_Img, TrashF_Img;
HCURSOR hMove, hMoveM, hCopy, hCopyM, hArrow;

/* SetReadFlags: the folder windows' search mask for the ShowHidden setting. */
void SetReadFlags(void)
{
    READFLAGS = ShowHidden ? SEARCH_WITH_HIDDEN : SEARCH_PLAIN;
}

/* ReadOptions: the on/off options, shell mode, the colours and the pattern, in that order. */
void ReadOptions(void)
{
    char Shell[128];

    ShowHidden = OptionOnIfYes("ShowHidden");
    SetReadFlags();
    UseDPattern = OptionOnIfYes("DesktopPattern");
    StatusBarOn = OptionOffIfNo("StatusBar");
    TrashOn = OptionOffIfNo("Trashcan");
    CloseParent = OptionOnIfYes("CloseParent");
    AutoSave = OptionOnIfYes("AutoSave");
    TinyButtons = OptionOnIfYes("SmallButtons");
    QuickLabelsOn = OptionOnIfYes("QuickCaptions");
    ARecycle = OptionOnIfYes("AutoRecycle");

    GetPrivateProfileString("boot", "shell", "", Shell, sizeof(Shell), "system.ini");
    strlwr(Shell);
    ShellMode = strstr(Shell, "tolvar.exe") || tolvar_shell_requested() ? 1 : 0;

    TextForeClr = ReadColor("TextColor", "0");
    TextBackClr = ReadColor("WindowColor", "12632256");
    SelTxtForeClr = ReadColor("SelTextColor", "16777215");
    SelTxtBackClr = ReadColor("SelBackColor", "8388608");
    PatternClr = ReadColor("PatternColor", "8421504");
    DefPatternNum = ReadNumber("options", "Pattern", "0", 128);
}

/* LoadImages: the shared icons and cursors, then the accelerator table. A missing resource
 * leaves its handle 0, and drawing it shows nothing. */
void LoadImages(HINSTANCE hInstance)
{
    DSK_Img = LoadIcon(hInstance, "Disk_Icon");
    hMove = LoadCursor(hInstance, "Move_Cursor");
    hMoveM = LoadCursor(hInstance, "MoveM_Cursor");
    hCopy = LoadCursor(hInstance, "Copy_Cursor");
    hCopyM = LoadCursor(hInstance, "CopyM_Cursor");
    hArrow = LoadCursor(0, IDC_ARROW);
    APP_Img = LoadIcon(hInstance, "App_Icon");
    EXE_Img = LoadIcon(hInstance, "Executable_Icon");
    DIR_Img = LoadIcon(hInstance, "Directory_Icon");
    PAR_Img = LoadIcon(hInstance, "Parent_Icon");
    TXT_Img = LoadIcon(hInstance, "TextFile_Icon");
    HLP_Img = LoadIcon(hInstance, "Help_Icon");
    GEN_Img = LoadIcon(hInstance, "GenFile_Icon");
    GRF_Img = LoadIcon(hInstance, "Graphic_Icon");
    WAV_Img = LoadIcon(hInstance, "Sound_Icon");
    MID_Img = LoadIcon(hInstance, "MIDI_Icon");
    Batch_Img = LoadIcon(hInstance, "Batch_Icon");
    FNT_Img = LoadIcon(hInstance, "Font_Icon");
    Floppy_Img = LoadIcon(hInstance, "Floppy_Icon");
    HD_Img = LoadIcon(hInstance, "HD_Icon");
    Network_Img = LoadIcon(hInstance, "Network_Icon");
    CD_Img = LoadIcon(hInstance, "CD_Icon");
    TrashE_Img = LoadIcon(hInstance, "TrashEmpty_Icon");
    TrashF_Img = LoadIcon(hInstance, "TrashFull_Icon");
    hAccTable = LoadAccelerators(hInstance, "TLKeys");
}

static HICON *SharedIcons[] = {
    &DSK_Img, &APP_Img, &EXE_Img, &DIR_Img, &PAR_Img, &TXT_Img, &HLP_Img, &GEN_Img, &GRF_Img,
    &WAV_Img, &MID_Img, &Batch_Img, &FNT_Img, &Floppy_Img, &HD_Img, &Network_Img, &CD_Img,
    &TrashE_Img, &TrashF_Img,
};
#define SHARED_ICONS ((int)(sizeof(SharedIcons) / sizeof(SharedIcons[0])))

/* DestroyImages: the drag cursors and the shared icons, at the end of the program. The handles
 * keep their values, so that SharedImage still tells them from extracted images while the
 * records that show them are freed. */
void DestroyImages(void)
{
    int i;

    DestroyCursor(hMove);
    DestroyCursor(hMoveM);
    DestroyCursor(hCopy);
    DestroyCursor(hCopyM);
    for (i = 0; i < SHARED_ICONS; i++)
        if (*SharedIcons[i])
            DestroyIcon(*SharedIcons[i]);
}

/* SharedImage: whether an icon is one of the shared images (which no record owns). */
BOOL SharedImage(HICON hIcon)
{
    int i;

    for (i = 0; i < SHARED_ICONS; i++)
        if (*SharedIcons[i] == hIcon)
            return TRUE;
    return FALSE;
}
