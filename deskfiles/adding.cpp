/* Adding to the desktop: a new DeskFile for every selected icon of a window ("Add to Desktop",
 * icons dragged onto the bare desktop), and for every file or directory that another program
 * drops onto the bare desktop. */
#include <string.h>

#include <dos.h>

#include "deskfiles/deskfiles.h"
#include "startup/tolvar.h"

short DFAddCount;

/* A free key for a name: the name, else the name followed by the next number of the run. FALSE
 * when the check cannot be made, so nothing is added under a key that may be taken. */
static BOOL FreeKey(LPCSTR lpName, LPSTR lpKey)
{
    char Number[12];
    int Taken;

    strcpy(lpKey, lpName);
    while ((Taken = DeskFileExists(lpKey)) != 0) {
        if (Taken == -1)
            return FALSE;
        DFAddCount++;
        itoa(DFAddCount, Number, 10);
        strcpy(lpKey, lpName);
        strcat(lpKey, Number);
    }
    return TRUE;
}

/* Makes one DeskFile at a point, snapped down to a multiple of 20. */
static int AddOne(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpPath, LPCSTR lpIconFile,
                  POINT Where)
{
    DeskFileData Data;
    char Key[32];

    if (!FreeKey(lpName, Key))
        return -1;
    memset(&Data, 0, sizeof(Data));
    DFCopy(Data.Name, lpName, sizeof(Data.Name));
    DFCopy(Data.Caption, Key, sizeof(Data.Caption));
    DFCopy(Data.Path, lpPath, sizeof(Data.Path));
    DFCopy(Data.Icon, lpIconFile, sizeof(Data.Icon));
    Data.INum = 0;
    strcpy(Data.Lock, "OFF");
    strcpy(Data.Cap, "OFF");
    Data.X = (short)(Where.x / 20 * 20);
    Data.Y = (short)(Where.y / 20 * 20);
    CreateDFWindow(hInstance, Key, &Data);
    return 0;
}

/* AddDesktopFile: a DeskFile for every selected icon of a window, at the cursor. Gives the
 * number of selection entries taken, or -1 when an entry could not be reached or a key could
 * not be checked (the DeskFiles made before stay). */
int AddDesktopFile(LPWindowMem lpWin)
{
    HINSTANCE hInstance = (HINSTANCE)GetWindowWord(lpWin->hWnd, GWW_HINSTANCE);
    HGLOBAL hSel = lpWin->hFirstSel;
    int Count = 0;

    if (!hInstance)
        hInstance = hInst;
    while (hSel) {
        LPSelEntry lpSel;
        HGLOBAL hNext, hIcon;
        LPIconRecord lpIcon;
        char Name[13], Path[128], IconFile[150];
        POINT Where;

        Count++;
        lpSel = (LPSelEntry)GlobalLock(hSel);
        if (!lpSel)
            return -1;
        hNext = lpSel->hNextSel;
        hIcon = GetIconHandle(lpWin, lpSel->IconIndex);
        GlobalUnlock(hSel);
        lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
        if (lpIcon) {
            strcpy(Name, lpIcon->Name);
            strcpy(Path, lpIcon->Path);
            strcpy(IconFile, lpIcon->Path);
            if (lpWin->Type == WIN_DISK)
                strcat(IconFile, "\\");
            else
                strcat(IconFile, lpIcon->Name);
            GlobalUnlock(hIcon);
            GetCursorPos(&Where);
            if (AddOne(hInstance, Name, Path, IconFile, Where) == -1)
                return -1;
        }
        hSel = hNext;
    }
    return Count;
}

/* AddDroppedDesktopFiles: a DeskFile for every file or directory of a drop from another
 * program, at the drop's point; the drop is finished. Gives the number made, or -1 when a key
 * could not be checked. */
int AddDroppedDesktopFiles(HINSTANCE hInstance, HDROP hDrop, POINT Where)
{
    UINT Count = DragQueryFile(hDrop, 0xFFFF, NULL, 0), i;
    int Made = 0;

    for (i = 0; i < Count; i++) {
        char File[128], Name[13], Path[128], IconFile[150];
        char *Last;
        size_t Length;

        if (DragQueryFile(hDrop, i, NULL, 0) > 127)
            continue;
        DragQueryFile(hDrop, i, File, sizeof(File));
        strlwr(File);
        Length = strlen(File);
        if (Length == 3 && File[1] == ':' && File[2] == '\\') {
            /* A drive's root is a drive record: name and path both the drive. */
            File[2] = '\0';
            strcpy(Name, File);
            strcpy(Path, File);
            strcpy(IconFile, File);
            strcat(IconFile, "\\");
        } else {
            if (Length > 3 && File[Length - 1] == '\\')
                File[--Length] = '\0';
            Last = strrchr(File, '\\');
            if (!Last || strlen(Last + 1) == 0 || strlen(Last + 1) > 12)
                continue;
            strcpy(Name, Last + 1);
            memcpy(Path, File, (size_t)(Last + 1 - File));
            Path[Last + 1 - File] = '\0';
            strcpy(IconFile, File);
        }
        if (AddOne(hInstance, Name, Path, IconFile, Where) == -1) {
            DragFinish(hDrop);
            return -1;
        }
        Made++;
    }
    DragFinish(hDrop);
    return Made;
}
