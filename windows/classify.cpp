/* Which image an icon shows and of which kind its item is: the file's own icon when it has one,
 * else one of the shared images, chosen by the path's text in a fixed order.
 *
 * The extension tests ask whether the path contains the text anywhere, not only at its end, and
 * the first row that matches wins. */
#include <string.h>

#include <shellapi.h>
#include <dos.h>

#include "fileops/paths/paths.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

static const char *HelpTexts[] = { ".hlp", NULL };
static const char *ProgramTexts[] = { ".exe", ".com", NULL };
static const char *FontTexts[] = { ".ttf", ".fot", ".fon", ".pfb", ".pfm", NULL };
static const char *BatchTexts[] = { ".bat", NULL };
static const char *SoundTexts[] = { ".wav", NULL };
static const char *MidiTexts[] = { ".mid", NULL };
static const char *PictureTexts[] = { ".bmp", ".tif", ".pcx", ".gif", ".wpg", ".wmf", ".eps",
                                      ".tga", ".cgm", NULL };
static const char *TextTexts[] = { ".txt", ".ini", NULL };

typedef struct tagClassRow {
    const char **Texts;    /* NULL: every path */
    HICON       *Image;
    short        Kind;
} ClassRow;

/* A file that is not a program or icon file, after the directory test. */
static const ClassRow NotAProgram[] = {
    { HelpTexts,    &HLP_Img,   KIND_FILE },
    { ProgramTexts, &EXE_Img,   KIND_PROGRAM },
    { FontTexts,    &FNT_Img,   KIND_FILE },
    { BatchTexts,   &Batch_Img, KIND_FILE },
    { SoundTexts,   &WAV_Img,   KIND_FILE },
    { MidiTexts,    &MID_Img,   KIND_FILE },
    { PictureTexts, &GRF_Img,   KIND_FILE },
    { TextTexts,    &TXT_Img,   KIND_FILE },
    { NULL,         &GEN_Img,   KIND_FILE },
};

/* A path in which no icon was found, after the drive and directory tests: the help, batch,
 * sound, MIDI, picture and text extensions are not looked at here. */
static const ClassRow NoIcon[] = {
    { ProgramTexts, &EXE_Img, KIND_PROGRAM },
    { FontTexts,    &FNT_Img, KIND_FILE },
    { NULL,         &GEN_Img, KIND_FILE },
};

static BOOL ContainsAny(LPCSTR lpPath, const char **Texts)
{
    for (; *Texts; Texts++)
        if (strstr(lpPath, *Texts))
            return TRUE;
    return FALSE;
}

static HICON ByTable(LPIconRecord lpIcon, LPCSTR lpPath, const ClassRow *Row)
{
    while (Row->Texts && !ContainsAny(lpPath, Row->Texts))
        Row++;
    lpIcon->Kind = Row->Kind;
    return *Row->Image;
}

/* GetIconImage: the image for the file lpPath (lower-cased in place) at index IconNum; sets the
 * record's Kind unless the image comes from the file itself. An extracted image belongs to the
 * record that stores it. */
HICON GetIconImage(HINSTANCE hInstance, LPIconRecord lpIcon, LPSTR lpPath, short IconNum)
{
    HICON hIcon;
    size_t Length;
    char Last;

    strlwr(lpPath);
    hIcon = ExtractIcon(hInstance, lpPath, (UINT)(WORD)IconNum);
    if ((UINT)hIcon > 1)
        return hIcon;

    Length = strlen(lpPath);
    Last = Length ? lpPath[Length - 1] : '\0';
    if (hIcon == 1) {
        if (Last == '\\' || ValidDir(lpPath)) {
            lpIcon->Kind = KIND_CONTAINER;
            return DIR_Img;
        }
        return ByTable(lpIcon, lpPath, NotAProgram);
    }

    if (Last == ':' || (Length >= 2 && lpPath[Length - 2] == ':')) {
        lpIcon->Kind = KIND_CONTAINER;
        return DSK_Img;
    }
    if (Last == '\\' || ValidDir(lpPath)) {
        lpIcon->Kind = KIND_CONTAINER;
        return Last == '.' ? PAR_Img : DIR_Img;
    }
    return ByTable(lpIcon, lpPath, NoIcon);
}
