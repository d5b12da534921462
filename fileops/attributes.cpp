/* The DOS attributes of the selected items: the dialogs "Attributes_Dlg" (fewer than two items)
 * and "AttributesM_Dlg" (two or more), both served by ATTRIBPROC.
 *
 * A box is clear when no item has its bit, checked when every item has it, and undetermined
 * (the third state) when some have it and some do not; an undetermined box leaves each item's
 * bit as it was. The parent entry ".." is passed over: its attributes are those of the folder
 * being viewed, which selecting everything must not change. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>

#include "fileops/fileops.h"
#include "looks/looks.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

/* The four boxes and their bits, in the order of the dialog. */
static const struct {
    int      Id;
    unsigned Bit;
} Boxes[4] = {
    { IDC_READONLY, FA_RDONLY },
    { IDC_HIDDEN, FA_HIDDEN },
    { IDC_ARCHIVE, FA_ARCH },
    { IDC_SYSTEM, FA_SYSTEM },
};

/* Calls Visit for each selected item of CurrentWindow but "..", with its full path, name and
 * kind; stops early when Visit gives FALSE. */
typedef BOOL (*ITEMPROC)(LPCSTR lpPath, LPCSTR lpName, short Kind, void *lpContext);
static void EachItem(ITEMPROC Visit, void *lpContext, BOOL WithParent)
{
    HGLOBAL hSel = CurrentWindow.hFirstSel;

    while (hSel) {
        LPSelEntry   lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL      hIcon, hNext;
        LPIconRecord lpIcon;
        char         Path[260], Name[13];
        short        Kind;

        if (!lpSel)
            return;
        hIcon = GetIconHandle(&CurrentWindow, lpSel->IconIndex);
        hNext = lpSel->hNextSel;
        GlobalUnlock(hSel);
        hSel = hNext;
        if (!hIcon || (lpIcon = (LPIconRecord)GlobalLock(hIcon)) == NULL)
            continue;
        snprintf(Path, sizeof(Path), "%s%s", lpIcon->Path, lpIcon->Name);
        memcpy(Name, lpIcon->Name, sizeof(Name));
        Name[sizeof(Name) - 1] = 0;
        Kind = lpIcon->Kind;
        GlobalUnlock(hIcon);
        if (!WithParent && strcmp(Name, "..") == 0)
            continue;
        if (!Visit(Path, Name, Kind, lpContext))
            return;
    }
}

typedef struct tagReadState {
    unsigned long long Total;
    unsigned Have;     /* bits at least one item has */
    unsigned Lack;     /* bits at least one item lacks */
} ReadState;

static BOOL ReadItem(LPCSTR lpPath, LPCSTR lpName, short Kind, void *lpContext)
{
    ReadState   *lpState = (ReadState *)lpContext;
    struct ffblk       Found;
    unsigned long long Size = 0;
    unsigned           Attrib = 0;
    int                i;

    (void)lpName;
    (void)Kind;
    if (GetFileBytes(lpPath, &Size) == 0)
        lpState->Total += Size;
    if (findfirst(lpPath, &Found, READFLAGS) == 0)
        Attrib = (unsigned char)Found.ff_attrib;
    for (i = 0; i < 4; i++) {
        if (Attrib & Boxes[i].Bit)
            lpState->Have |= Boxes[i].Bit;
        else
            lpState->Lack |= Boxes[i].Bit;
    }
    return TRUE;
}

/* The texts of one item: name, size, date and time. */
static BOOL ItemTexts(LPCSTR lpPath, LPCSTR lpName, short Kind, void *lpContext)
{
    HWND hDlg = (HWND)(uintptr_t)lpContext;
    char Size[GFI_TEXTLEN] = "", Date[GFI_TEXTLEN] = "", Time[GFI_TEXTLEN] = "";
    char Text[64];

    (void)Kind;
    if (GetFileInfo(lpPath, Size, NULL, Date, Time) != 0)
        Size[0] = Date[0] = Time[0] = 0;
    snprintf(Text, sizeof(Text), "Name: %s", lpName);
    SetDlgItemText(hDlg, IDC_FILETEXT, Text);
    snprintf(Text, sizeof(Text), "Size: %s bytes", Size);
    SetDlgItemText(hDlg, IDC_SIZETEXT, Text);
    snprintf(Text, sizeof(Text), "Date: %s", Date);
    SetDlgItemText(hDlg, IDC_DATETEXT, Text);
    snprintf(Text, sizeof(Text), "Time: %s", Time);
    SetDlgItemText(hDlg, IDC_TIMETEXT, Text);
    return FALSE;
}

static void StartDialog(HWND hDlg)
{
    LONG      Count = SelIconCount(&CurrentWindow);
    ReadState State = { 0, 0, 0 };
    char      Text[64];
    int       i;

    PlaceDialog(hDlg, PLACE_OVER_WINDOW);
    SetFocus(GetDlgItem(hDlg, IDCANCEL));
    EachItem(ReadItem, &State, FALSE);
    for (i = 0; i < 4; i++) {
        UINT Check = 0;
        if (State.Have & Boxes[i].Bit)
            Check = (State.Lack & Boxes[i].Bit) ? 2 : 1;
        CheckDlgButton(hDlg, Boxes[i].Id, Check);
    }
    if (Count == 1) {
        EachItem(ItemTexts, (void *)(uintptr_t)hDlg, TRUE);
    } else {
        snprintf(Text, sizeof(Text), "Total bytes selected: %llu", State.Total);
        SetDlgItemText(hDlg, IDC_FILETEXT, Text);
    }
}

typedef struct tagWriteState {
    UINT States[4];   /* 0 clear, 1 set, 2 as found */
} WriteState;

static BOOL WriteItem(LPCSTR lpPath, LPCSTR lpName, short Kind, void *lpContext)
{
    WriteState  *lpState = (WriteState *)lpContext;
    struct ffblk Found;
    unsigned     Attrib;
    int          i;

    (void)lpName;
    if (findfirst(lpPath, &Found, READFLAGS) != 0)
        return TRUE;
    Attrib = (unsigned char)Found.ff_attrib;
    for (i = 0; i < 4; i++) {
        if (lpState->States[i] == 1)
            Attrib |= Boxes[i].Bit;
        else if (lpState->States[i] == 0)
            Attrib &= ~Boxes[i].Bit;
    }
    if (Kind == KIND_CONTAINER)
        Attrib &= ~(unsigned)FA_DIREC;
    if (_dos_setfileattr(lpPath, Attrib) != 0)
        ShowMessage("Error setting attributes!", "Error", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

/* ATTRIBPROC: both attribute dialogs. */
BOOL CALLBACK ATTRIBPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    WriteState State;
    int        i;

    switch (Message) {
    case WM_INITDIALOG:
        StartDialog(hDlg);
        return FALSE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            for (i = 0; i < 4; i++)
                State.States[i] = IsDlgButtonChecked(hDlg, Boxes[i].Id);
            EachItem(WriteItem, &State, FALSE);
            EndDialog(hDlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
