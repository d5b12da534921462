/* DeskFile entries of [deskfiles] in "tolvar.ini": reading one item, writing a whole entry, and
 * whether a key is taken.
 *
 * An entry reads
 *   Name=notepad.exe Path=c:\windows\ Args=[] Icon=c:\windows\notepad.exe INum=0 Lock=OFF
 *   Cap=ON X=120 Y=40
 * on one line. The writer puts the items in that order, so the reader takes them in that order,
 * each after the end of the one before: an argument text such as /X=5 or one holding "]" can then
 * never stand in for another item. Args ends at the last "]" that is followed by " Icon=". An entry
 * whose items do not stand in that order (edited by hand, or lacking an item) is read by the first
 * occurrence of each tag outside the Args brackets instead. */
#include <stdlib.h>
#include <string.h>

#include <dos.h>

#include "deskfiles/deskfiles.h"
#include "startup/tolvar.h"

/* The items in the order they are written, with their tags and the sizes of their fields. */
typedef struct tagDFTag {
    WORD   Item;
    LPCSTR Tag;        /* as it stands in the ordered form, with its leading blank */
    LPCSTR Bare;       /* as the tag search looks for it */
    int    Size;       /* field size with the NUL */
} DFTag;

static const DFTag Tags[] = {
    { DFI_NAME, "Name=",   "Name=",  13 },
    { DFI_PATH, " Path=",  "Path=",  128 },
    { DFI_ARGS, " Args=[", "Args=[", 128 },
    { DFI_ICON, " Icon=",  "Icon=",  150 },
    { DFI_INUM, " INum=",  "INum=",  20 },
    { DFI_LOCK, " Lock=",  "Lock=",  20 },
    { DFI_CAP,  " Cap=",   "Cap=",   20 },
    { DFI_X,    " X=",     "X=",     20 },
    { DFI_Y,    " Y=",     "Y=",     20 },
};
#define TAG_COUNT ((int)(sizeof(Tags) / sizeof(Tags[0])))

static const DFTag *FindTag(WORD Item)
{
    int i;

    for (i = 0; i < TAG_COUNT; i++)
        if (Tags[i].Item == Item)
            return &Tags[i];
    return NULL;
}

/* Copies Length characters of Source into a field of Size bytes, cut to fit. */
static void CopyItem(LPSTR lpOut, int Size, const char *Source, size_t Length)
{
    if (Length > (size_t)(Size - 1))
        Length = (size_t)(Size - 1);
    memcpy(lpOut, Source, Length);
    lpOut[Length] = '\0';
}

/* Reads the value in the written order. Starts[i] and Lengths[i] give item i of Tags. FALSE when
 * any tag does not stand where the one before ended. */
static BOOL ReadOrdered(const char *Value, const char *Starts[], size_t Lengths[])
{
    const char *At = Value;
    int i;

    for (i = 0; i < TAG_COUNT; i++) {
        size_t TagLength = strlen(Tags[i].Tag);
        const char *End;

        if (strncmp(At, Tags[i].Tag, TagLength) != 0)
            return FALSE;
        At += TagLength;
        if (Tags[i].Item == DFI_ARGS) {
            /* The items after Args hold no blank, so the last "] Icon=" ends it, whatever
             * the arguments hold. */
            End = NULL;
            for (const char *Next = strstr(At, "] Icon="); Next; Next = strstr(Next + 1, "] Icon="))
                End = Next;
            if (!End)
                return FALSE;
            Starts[i] = At;
            Lengths[i] = (size_t)(End - At);
            At = End + 1;
        } else if (Tags[i].Item == DFI_Y) {
            Starts[i] = At;
            Lengths[i] = strlen(At);
            At += Lengths[i];
        } else {
            End = strchr(At, ' ');
            if (!End)
                return FALSE;
            Starts[i] = At;
            Lengths[i] = (size_t)(End - At);
            At = End;
        }
    }
    return TRUE;
}

/* FindOutsideArgs: the first occurrence of an item's tag in a value whose items do not stand in
 * the written order. Args runs from the first "Args=[" to the first "]" after it (to the end of
 * the value when there is none); the other tags are looked for only outside that text. */
static const char *FindOutsideArgs(const char *Value, const DFTag *Tag)
{
    const char *ArgsFrom = strstr(Value, "Args=[");
    const char *ArgsTo, *Found;

    if (Tag->Item == DFI_ARGS || !ArgsFrom)
        return strstr(Value, Tag->Bare);
    ArgsFrom += strlen("Args=[");
    ArgsTo = strchr(ArgsFrom, ']');
    if (!ArgsTo)
        ArgsTo = ArgsFrom + strlen(ArgsFrom);
    for (Found = strstr(Value, Tag->Bare); Found; Found = strstr(Found + 1, Tag->Bare))
        if (Found < ArgsFrom || Found >= ArgsTo)
            return Found;
    return NULL;
}

/* GetDFData: one item of the entry lpKey, as text, into lpOut (a buffer of the item's field
 * size). Gives 0, or -1 when the entry is missing or empty or the item's tag is absent
 * ("Incompatible TOLVAR.INI!"). */
int GetDFData(LPSTR lpOut, WORD Item, LPCSTR lpKey)
{
    char Value[DF_ENTRY_MAX + 1];
    const char *Starts[TAG_COUNT];
    size_t Lengths[TAG_COUNT];
    const DFTag *Tag = FindTag(Item);
    const char *Found, *End;
    int i;

    if (!Tag)
        return -1;
    if (GetPrivateProfileString(DF_SECTION, lpKey, "", Value, sizeof(Value), PROFILE) == 0)
        return -1;

    if (ReadOrdered(Value, Starts, Lengths)) {
        for (i = 0; i < TAG_COUNT; i++)
            if (Tags[i].Item == Item)
                CopyItem(lpOut, Tag->Size, Starts[i], Lengths[i]);
        return 0;
    }

    /* By tag: the first occurrence outside the Args brackets, since arguments may hold text
     * such as /X=5 that is no item of the entry. */
    Found = FindOutsideArgs(Value, Tag);
    if (!Found) {
        ShowMessage("Incompatible TOLVAR.INI!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    Found += strlen(Tag->Bare);
    if (Item == DFI_Y)
        End = Found + strlen(Found);
    else
        End = strchr(Found, Item == DFI_ARGS ? ']' : ' ');
    if (!End)
        End = Found;
    CopyItem(lpOut, Tag->Size, Found, (size_t)(End - Found));
    return 0;
}

/* FormatDFEntry: the value of a DeskFile's entry from its records, or -1 when it would be
 * longer than an entry may be (the reader takes 255 characters). */
int FormatDFEntry(LPSTR lpValue, int Size, LPWindowMem lpWin, LPIconRecord lpIcon)
{
    char Entry[600];
    char Number[3][12];

    itoa(lpIcon->IconNum, Number[0], 10);
    itoa(lpWin->X, Number[1], 10);
    itoa(lpWin->Y, Number[2], 10);
    /* Every field is NUL-terminated within its size, so this cannot overrun Entry. */
    strcpy(Entry, "Name=");
    DFAppend(Entry, lpIcon->Name, sizeof(Entry));
    strcat(Entry, " Path=");
    DFAppend(Entry, lpIcon->Path, sizeof(Entry));
    strcat(Entry, " Args=[");
    DFAppend(Entry, lpIcon->Args, sizeof(Entry));
    strcat(Entry, "] Icon=");
    DFAppend(Entry, lpIcon->IconFile, sizeof(Entry));
    strcat(Entry, " INum=");
    strcat(Entry, Number[0]);
    strcat(Entry, lpWin->Locked ? " Lock=ON" : " Lock=OFF");
    strcat(Entry, lpWin->CapOn ? " Cap=ON" : " Cap=OFF");
    strcat(Entry, " X=");
    strcat(Entry, Number[1]);
    strcat(Entry, " Y=");
    strcat(Entry, Number[2]);
    if (strlen(Entry) > DF_ENTRY_MAX || (int)strlen(Entry) >= Size)
        return -1;
    strcpy(lpValue, Entry);
    return 0;
}

/* UpdateDFData: writes the whole entry of a DeskFile under its key (the record's Path), unless
 * it reads so already. Gives 0, or -1 when the icon record cannot be reached, the entry would be
 * too long, or the profile could not be written; nothing is written then. */
int UpdateDFData(LPWindowMem lpWin)
{
    char Value[DF_ENTRY_MAX + 1], Stored[DF_ENTRY_MAX + 2];
    LPIconRecord lpIcon;
    int Result;

    if (!lpWin->hFirstIcon || !(lpIcon = (LPIconRecord)GlobalLock(lpWin->hFirstIcon)))
        return -1;
    Result = FormatDFEntry(Value, sizeof(Value), lpWin, lpIcon);
    GlobalUnlock(lpWin->hFirstIcon);
    if (Result == -1)
        return -1;
    /* An entry that already reads so is left alone: start-up then writes only the entries it
     * changes, not the whole file once per button. */
    GetPrivateProfileString(DF_SECTION, lpWin->Path, "", Stored, sizeof(Stored), PROFILE);
    if (strcmp(Stored, Value) == 0)
        return 0;
    if (!WritePrivateProfileString(DF_SECTION, lpWin->Path, Value, PROFILE))
        return -1;
    return 0;
}

/* DeskFileExists: 1 when [deskfiles] holds a non-empty value under the key, 0 when not, -1 when
 * no working memory could be had. */
int DeskFileExists(LPCSTR lpCaption)
{
    HGLOBAL hBuffer = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
    LPSTR lpBuffer;
    int Read;

    if (!hBuffer)
        return -1;
    lpBuffer = (LPSTR)GlobalLock(hBuffer);
    if (!lpBuffer) {
        GlobalFree(hBuffer);
        return -1;
    }
    Read = GetPrivateProfileString(DF_SECTION, lpCaption, "", lpBuffer, 1024, PROFILE);
    GlobalUnlock(hBuffer);
    GlobalFree(hBuffer);
    return Read > 0 ? 1 : 0;
}

/* DFCopy: a text into a field of Size bytes, cut to fit and always ended. */
void DFCopy(LPSTR lpOut, LPCSTR lpIn, size_t Size)
{
    size_t Length = strnlen(lpIn, Size - 1);

    memmove(lpOut, lpIn, Length);
    lpOut[Length] = '\0';
}

/* DFAppend: a text after the one in a buffer of Size bytes, cut to fit. */
void DFAppend(LPSTR lpOut, LPCSTR lpIn, size_t Size)
{
    size_t Have = strnlen(lpOut, Size - 1);

    DFCopy(lpOut + Have, lpIn, Size - Have);
}

/* SameKey: whether two keys are the same to the profile services, which compare without regard
 * to case. */
BOOL SameKey(LPCSTR lpA, LPCSTR lpB)
{
    char A[256], B[256];

    DFCopy(A, lpA, sizeof(A));
    DFCopy(B, lpB, sizeof(B));
    strlwr(A);
    strlwr(B);
    return strcmp(A, B) == 0;
}
