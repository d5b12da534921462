/* DeskFile windows: the hidden owner of them all, one button made from a DeskFileData record,
 * every button stored in the profile, and the removal of one. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <dos.h>
#include <shellapi.h>

#include "deskfiles/deskfiles.h"
#include "fileops/fileops.h"
#include "startup/tolvar.h"

HWND DFPwnd;
ATOM PalWin;

/* IconFullPath: the file an icon record stands for, within Size bytes. */
void IconFullPath(LPIconRecord lpIcon, LPSTR lpOut, int Size)
{
    DFCopy(lpOut, lpIcon->Path, (size_t)Size);
    if (strcmp(lpIcon->Path, lpIcon->Name) != 0)
        DFAppend(lpOut, lpIcon->Name, (size_t)Size);
}

/* OpenDFPWindow: makes the hidden "Parent DeskFile" window. Gives 0, or -1 without it. */
int OpenDFPWindow(HINSTANCE hInstance)
{
    WNDCLASS Class;

    memset(&Class, 0, sizeof(Class));
    Class.lpfnWndProc = DFPPROC;
    Class.hInstance = hInstance;
    Class.lpszClassName = "Parent DeskFile";
    RegisterClass(&Class);
    DFPwnd = CreateWindow("Parent DeskFile", "Tolvar DeskFiles", WS_POPUP, -10, -10, 10, 10, 0,
                          0, hInstance, NULL);
    if (!DFPwnd)
        return -1;
    DragAcceptFiles(DFPwnd, TRUE);
    return 0;
}

/* DestroyDFParent: at the program's end, after every DeskFile is gone; a quick label that
 * still shows goes too. */
int DestroyDFParent(void)
{
    RemoveQuickLabel();
    if (DFPwnd && IsWindow(DFPwnd))
        DestroyWindow(DFPwnd);
    DFPwnd = 0;
    return 0;
}

/* DFPPROC: the parent never moves, sizes, restacks or becomes active. */
LRESULT CALLBACK DFPPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    if (Message == WM_WINDOWPOSCHANGING) {
        LPWINDOWPOS lpPos = (LPWINDOWPOS)lParam;
        lpPos->flags |= SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        return 0;
    }
    if (Message == WM_DROPFILES) {
        /* Files another program dropped onto the bare desktop. */
        POINT Where;
        GetCursorPos(&Where);
        AddDroppedDesktopFiles(hInst, (HDROP)wParam, Where);
        return 0;
    }
    return DefWindowProc(hWnd, Message, wParam, lParam);
}

static short ButtonSize(void)
{
    return TinyButtons ? DF_TINYSIZE : DF_SIZE;
}

/* Makes the button at (ShownX, ShownY) while its entry keeps the record's X and Y: start-up
 * pulls a button onto a smaller desktop without forgetting where it was left. */
static int CreateDFWindowAt(HINSTANCE hInstance, LPCSTR lpKey, LPDeskFileData lpData,
                            short ShownX, short ShownY)
{
    short Size = ButtonSize();
    HGLOBAL hIcon, hWinMem;
    LPIconRecord lpIcon;
    LPWindowMem lpWin;
    char IconFile[150], Full[128];
    WORD Type;
    HWND hWnd;
    int Written;

    hIcon = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
    if (!hIcon) {
        ShowMessage("Error allocating icon memory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    lpIcon = (LPIconRecord)GlobalLock(hIcon);
    if (!lpIcon) {
        GlobalFree(hIcon);
        ShowMessage("Error locking icon memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    DFCopy(lpIcon->Name, lpData->Name, sizeof(lpIcon->Name));
    DFCopy(lpIcon->Path, lpData->Path, sizeof(lpIcon->Path));
    DFCopy(lpIcon->Args, lpData->Args, sizeof(lpIcon->Args));
    DFCopy(lpIcon->IconFile, lpData->Icon, sizeof(lpIcon->IconFile));
    lpIcon->IconNum = lpData->INum < 0 ? 0 : lpData->INum;
    strcpy(IconFile, lpIcon->IconFile);
    lpIcon->hIcon = GetIconImage(hInstance, lpIcon, IconFile, lpIcon->IconNum);
    lpIcon->IconX = ICON_LEFT;
    lpIcon->IconY = ICON_TOP;

    if (!PalWin) {
        WNDCLASS Class;
        memset(&Class, 0, sizeof(Class));
        Class.style = CS_DBLCLKS;
        Class.lpfnWndProc = DFPROC;
        Class.cbWndExtra = 8;
        Class.hInstance = hInstance;
        Class.lpszClassName = "DeskFile";
        PalWin = RegisterClass(&Class);
    }

    /* Made hidden: it is shown at the bottom of the stacking, behind the windows, without
     * activation, once it has its record (a visible pop-up would come up active in front). */
    hWnd = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "DeskFile", lpData->Name, WS_POPUP, ShownX, ShownY,
                          Size, Size, DFPwnd, 0, hInstance, NULL);
    if (!hWnd) {
        if (lpIcon->hIcon && !SharedImage(lpIcon->hIcon))
            DestroyIcon(lpIcon->hIcon);
        GlobalUnlock(hIcon);
        GlobalFree(hIcon);
        return 1;
    }

    /* A drive's path ends in ":"; anything else is its directory and name. */
    strcpy(Full, lpIcon->Path);
    if (Full[0] == '\0' || Full[strlen(Full) - 1] != ':')
        DFAppend(Full, lpIcon->Name, sizeof(Full));
    Type = WIN_DFPROGRAM;
    if (ValidDir(Full)) {
        lpIcon->Kind = KIND_CONTAINER;
        Type = WIN_DFFOLDER;
    }
    GlobalUnlock(hIcon);

    hWinMem = InitWindow(hWnd, Type);
    lpWin = hWinMem ? (LPWindowMem)GlobalLock(hWinMem) : NULL;
    if (!lpWin) {
        /* A button without a record could do nothing: it goes again. */
        lpIcon = (LPIconRecord)GlobalLock(hIcon);
        if (lpIcon && lpIcon->hIcon && !SharedImage(lpIcon->hIcon))
            DestroyIcon(lpIcon->hIcon);
        if (lpIcon)
            GlobalUnlock(hIcon);
        GlobalFree(hIcon);
        if (hWinMem)
            FreeWindowMem(hWinMem);
        DestroyWindow(hWnd);
        return -1;
    }
    DFCopy(lpWin->Path, lpKey, 128);
    lpWin->hFirstIcon = hIcon;
    lpWin->X = lpData->X;
    lpWin->Y = lpData->Y;
    lpWin->Width = lpWin->Height = Size;
    lpWin->Locked = SameKey(lpData->Lock, "on");
    lpWin->CapOn = SameKey(lpData->Cap, "on");
    lpWin->IconCount = 1;
    IconListChanged();

    Written = UpdateDFData(lpWin);
    lpWin->X = ShownX;
    lpWin->Y = ShownY;
    GlobalUnlock(hWinMem);
    if (Written == -1 && DeskFileExists(lpKey) != 1) {
        /* A button whose entry could not be written would be gone at the next start. */
        ShowMessage("The DeskFile could not be saved in TOLVAR.INI!", "Error",
                    MB_OK | MB_ICONEXCLAMATION);
        FreeWindowMem(hWinMem);
        DestroyWindow(hWnd);
        return -1;
    }

    DragAcceptFiles(hWnd, TRUE);
    SetWindowPos(hWnd, HWND_BOTTOM, ShownX, ShownY, Size, Size, SWP_SHOWWINDOW);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    return 0;
}

/* CreateDFWindow: one DeskFile from a record, its entry written at once. Gives 0, 1 when the
 * window could not be made, -1 when the icon record could not be had. */
int CreateDFWindow(HINSTANCE hInstance, LPCSTR lpKey, LPDeskFileData lpData)
{
    return CreateDFWindowAt(hInstance, lpKey, lpData, lpData->X, lpData->Y);
}

/* ReadDeskFileKeys: every key of [deskfiles], each ended by a NUL, the list by a further NUL,
 * in a block that grows until the whole list fits. Gives the block (the caller frees it), or 0
 * when there is no key or no memory. */
static HGLOBAL ReadDeskFileKeys(void)
{
    DWORD Size = 1024;
    HGLOBAL hKeys = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Size);

    while (hKeys) {
        LPSTR lpKeys = (LPSTR)GlobalLock(hKeys);
        int Read;
        HGLOBAL hBigger;

        if (!lpKeys)
            break;
        Read = GetPrivateProfileString(DF_SECTION, NULL, "", lpKeys, (int)Size, PROFILE);
        GlobalUnlock(hKeys);
        if (Read == 0)
            break;
        /* A list cut at the buffer gives its size less 2. */
        if ((DWORD)Read != Size - 2)
            return hKeys;
        if (Size >= 0x4000000UL)
            break;
        Size *= 2;
        hBigger = GlobalReAlloc(hKeys, Size, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!hBigger)
            break;
        hKeys = hBigger;
    }
    if (hKeys)
        GlobalFree(hKeys);
    return 0;
}

/* ReadDeskFileEntry: the items of one entry into a record. FALSE when an item cannot be read
 * ("Incompatible TOLVAR.INI!" has been shown for a missing tag). */
static BOOL ReadDeskFileEntry(LPCSTR lpKey, LPDeskFileData lpData)
{
    static const WORD Order[] = { DFI_NAME, DFI_PATH, DFI_ARGS, DFI_X, DFI_Y, DFI_LOCK, DFI_CAP,
                                  DFI_ICON, DFI_INUM };
    char Item[DF_ENTRY_MAX + 1];
    size_t i;

    memset(lpData, 0, sizeof(*lpData));
    DFCopy(lpData->Caption, lpKey, sizeof(lpData->Caption));
    for (i = 0; i < sizeof(Order) / sizeof(Order[0]); i++) {
        if (GetDFData(Item, Order[i], lpKey) == -1)
            return FALSE;
        switch (Order[i]) {
        case DFI_NAME: DFCopy(lpData->Name, Item, sizeof(lpData->Name)); break;
        case DFI_PATH: DFCopy(lpData->Path, Item, sizeof(lpData->Path)); break;
        case DFI_ARGS: DFCopy(lpData->Args, Item, sizeof(lpData->Args)); break;
        case DFI_ICON: DFCopy(lpData->Icon, Item, sizeof(lpData->Icon)); break;
        case DFI_LOCK: DFCopy(lpData->Lock, Item, sizeof(lpData->Lock)); break;
        case DFI_CAP:  DFCopy(lpData->Cap, Item, sizeof(lpData->Cap)); break;
        case DFI_X:    lpData->X = (short)atoi(Item); break;
        case DFI_Y:    lpData->Y = (short)atoi(Item); break;
        case DFI_INUM: lpData->INum = (short)atoi(Item); break;
        }
    }
    /* An index of -1 would ask for the number of icons: a stored negative index is 0. */
    if (lpData->INum < 0)
        lpData->INum = 0;
    return TRUE;
}

/* ShowDeskFiles: a DeskFile for every entry of [deskfiles]. An entry that cannot be read is
 * passed over alone, with "Couldn't create DeskFile!" and its key on stderr; its line in the
 * profile stays as it is. Gives 0, or -1 when an entry was passed over or there is no entry or
 * no working memory. */
int ShowDeskFiles(HINSTANCE hInstance)
{
    RECT Desktop;
    HGLOBAL hKeys;
    LPSTR lpKeys, lpKey;
    short Size = ButtonSize();
    WORD Saved = InitDeskFiles;
    int Result = 0;

    GetClientRect(GetDesktopWindow(), &Desktop);
    hKeys = ReadDeskFileKeys();
    if (!hKeys)
        return -1;
    lpKeys = (LPSTR)GlobalLock(hKeys);
    if (!lpKeys) {
        GlobalFree(hKeys);
        return -1;
    }

    /* The moves of creation are no user's moves: none is written. */
    InitDeskFiles = 1;
    for (lpKey = lpKeys; *lpKey; lpKey += strlen(lpKey) + 1) {
        DeskFileData Data;
        short ShownX, ShownY;

        if (!ReadDeskFileEntry(lpKey, &Data)) {
            fprintf(stderr, "tolvar: the DeskFile \"%s\" of tolvar.ini could not be read\n", lpKey);
            ShowMessage("Couldn't create DeskFile!", "Error", MB_OK | MB_ICONEXCLAMATION);
            Result = -1;
            continue;
        }

        /* Shown on the desktop; the entry keeps the stored place until the user moves it. */
        ShownX = Data.X;
        ShownY = Data.Y;
        if (ShownX + Size > Desktop.right)
            ShownX = (short)(Desktop.right - Size);
        if (ShownY + Size > Desktop.bottom)
            ShownY = (short)(Desktop.bottom - Size);
        if (ShownX + Size <= Desktop.left)
            ShownX = (short)Desktop.left;
        if (ShownY + Size <= Desktop.top)
            ShownY = (short)Desktop.top;
        CreateDFWindowAt(hInstance, lpKey, &Data, ShownX, ShownY);
    }
    InitDeskFiles = Saved;
    GlobalUnlock(hKeys);
    GlobalFree(hKeys);
    return Result;
}

/* RemoveDeskFile: deletes the entry, then the caption, the records and the window. Gives 0, or
 * -1 when the entry could not be deleted (nothing else is touched) or the window has no
 * record. The caller holds no lock on the record. */
int RemoveDeskFile(LPWindowMem lpWin)
{
    HWND hWnd = lpWin->hWnd, hCapWnd = lpWin->hCapWnd;
    HGLOBAL hWinMem;

    if (!WritePrivateProfileString(DF_SECTION, lpWin->Path, NULL, PROFILE)) {
        ShowMessage("Error removing DeskFile!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (hCapWnd) {
        HGLOBAL hCapMem = (HGLOBAL)GetWindowLong(hCapWnd, 0);
        SetWindowLong(hCapWnd, 0, 0);
        DestroyWindow(hCapWnd);
        if (hCapMem)
            GlobalFree(hCapMem);
    }
    hWinMem = (HGLOBAL)GetWindowLong(hWnd, 0);
    if (!hWinMem) {
        ShowMessage("Error getting memory handle!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    {
        LPWindowMem lpLive = (LPWindowMem)GlobalLock(hWinMem);
        if (lpLive) {
            lpLive->hCapWnd = 0;
            GlobalUnlock(hWinMem);
        }
    }
    FreeWindowMem(hWinMem);
    DestroyWindow(hWnd);
    return 0;
}
