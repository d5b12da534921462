/* Reading "tolvar.ini": on/off words, numbers and colours with their defaults, and removing a
 * window's saved place or an icon choice without touching the other keys of a shared section.
 *
 * The file is named without a directory, so the profile services keep it in the Windows
 * directory. Nothing is cached here: every reading asks the profile services again. */
#include <stdlib.h>
#include <string.h>

#include <dos.h>

#include "startup/tolvar.h"

/* An option that is on only when its value is "yes", in any case; a missing key is off. */
WORD OptionOnIfYes(LPCSTR lpKey)
{
    char Value[128];

    GetPrivateProfileString("options", lpKey, "", Value, sizeof(Value), PROFILE);
    strlwr(Value);
    return strcmp(Value, "yes") == 0 ? 1 : 0;
}

/* An option that is off only when its value is "no", in any case; a missing key is on. */
WORD OptionOffIfNo(LPCSTR lpKey)
{
    char Value[128];

    GetPrivateProfileString("options", lpKey, "", Value, sizeof(Value), PROFILE);
    strlwr(Value);
    return strcmp(Value, "no") == 0 ? 0 : 1;
}

/* A colour of section "options": read into 10 characters, so at most 9 digits count, and kept
 * with all 32 bits. */
COLORREF ReadColor(LPCSTR lpKey, LPCSTR lpDefault)
{
    char Value[10];

    GetPrivateProfileString("options", lpKey, lpDefault, Value, sizeof(Value), PROFILE);
    return (COLORREF)(DWORD)atol(Value);
}

/* A number read like atol (leading blanks and a sign, up to the first non-digit, 0 without
 * digits) and used as a 16-bit signed number. */
short ReadNumber(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, int Size)
{
    char Value[128];

    if (Size > (int)sizeof(Value))
        Size = sizeof(Value);
    GetPrivateProfileString(lpSection, lpKey, lpDefault, Value, Size, PROFILE);
    return (short)atol(Value);
}

/* Deletes the section when no key is left in it. */
static void DropEmptySection(LPCSTR lpSection)
{
    char Keys[13];

    GetPrivateProfileString(lpSection, NULL, "", Keys, sizeof(Keys), PROFILE);
    if (Keys[0] == '\0')
        WritePrivateProfileString(lpSection, NULL, NULL, PROFILE);
}

/* UnsaveWindow: forgets a window's saved place, size, sort order and minimised state. A
 * directory's icon choice lives in the same section and stays. Gives 0. */
int UnsaveWindow(LPCSTR lpSection)
{
    static const char *Keys[] = { "X", "Y", "Sort", "Width", "Height", "Minimized" };
    int i;

    for (i = 0; i < (int)(sizeof(Keys) / sizeof(Keys[0])); i++)
        WritePrivateProfileString(lpSection, Keys[i], NULL, PROFILE);
    DropEmptySection(lpSection);
    return 0;
}

/* RemoveIconChoice: forgets the icon chosen for an item; a saved window place in the same
 * section stays. Gives 0. */
int RemoveIconChoice(LPCSTR lpSection)
{
    WritePrivateProfileString(lpSection, "IconName", NULL, PROFILE);
    WritePrivateProfileString(lpSection, "IconNum", NULL, PROFILE);
    DropEmptySection(lpSection);
    return 0;
}
