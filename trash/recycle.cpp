/* Recycling: emptying the trash directory, on the user's word ("Recycle Trash") or, with
 * automatic recycling on, as the program ends once the delay in days has run out.
 *
 * The day of the month of the last recycling stays in "LastRecycle", as older profiles keep
 * it; the whole date goes into "LastRecycleDate" beside it, and when that is present it
 * decides: the days between it and today, a today before it meaning not due. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <dos.h>
#include <dir.h>

#include "fileops/fileops.h"
#include "startup/tolvar.h"
#include "trash/trash.h"

int MonthLength(int Year, int Month)
{
    static const int Days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    BOOL Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;

    if (Month < 1 || Month > 12)
        return 31;
    return Month == 2 && Leap ? 29 : Days[Month - 1];
}

/* GetRecycleDate: "LastRecycle" read as a number; a missing key reads as 0, and so does a value
 * that is no day of a month (outside 1 to 31), which would otherwise make the delay run out
 * early. */
long GetRecycleDate(void)
{
    char Text[128];
    long Day;

    GetPrivateProfileString("options", KEY_LASTRECYCLE, "", Text, sizeof(Text), PROFILE);
    Day = atol(Text);
    return Day >= 1 && Day <= 31 ? Day : 0;
}

/* RecycleDelay: "RecycleDelay" as a number of days from 0 to 32767: anything that is not a
 * number reads as 0, a negative number as 0, a larger one as 32767. */
short RecycleDelay(void)
{
    char Text[32];
    long Delay = 0;
    const char *p;

    GetPrivateProfileString("options", KEY_RECYCLEDELAY, "", Text, sizeof(Text), PROFILE);
    p = Text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == '-')
        return 0;
    if (*p == '+')
        p++;
    for (; *p >= '0' && *p <= '9'; p++) {
        Delay = Delay * 10 + (*p - '0');
        if (Delay > 32767)
            return 32767;
    }
    return (short)Delay;
}

/* Days from 1 March of year 0 of a proleptic calendar, for differences between dates. */
static long DayNumber(int Year, int Month, int Day)
{
    long y = Year - (Month <= 2 ? 1 : 0);
    long m = Month <= 2 ? Month + 9 : Month - 3;

    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + (Day - 1);
}

/* The whole date of the last recycling, when "LastRecycleDate" holds a valid one. */
static BOOL LastRecycleDate(int *lpYear, int *lpMonth, int *lpDay)
{
    char Text[32], Rest;

    GetPrivateProfileString("options", KEY_LASTRECYCLEDATE, "", Text, sizeof(Text), PROFILE);
    if (sscanf(Text, "%4d-%2d-%2d%c", lpYear, lpMonth, lpDay, &Rest) != 3)
        return FALSE;
    return *lpYear >= 1 && *lpMonth >= 1 && *lpMonth <= 12 && *lpDay >= 1
           && *lpDay <= MonthLength(*lpYear, *lpMonth);
}

/* RecycleDue: TRUE when the delay has run out on the given day. */
BOOL RecycleDue(int Year, int Month, int Day)
{
    long Delay = RecycleDelay(), Elapsed;
    int LastYear, LastMonth, LastDay;

    if (LastRecycleDate(&LastYear, &LastMonth, &LastDay)) {
        Elapsed = DayNumber(Year, Month, Day) - DayNumber(LastYear, LastMonth, LastDay);
        return Elapsed >= 0 && Elapsed >= Delay;
    }
    /* Only the day of the month is known: the last recycling is taken to lie in this month
     * or, when its day is later than today's, in the month before, counted by the length of
     * this one. */
    LastDay = (short)GetRecycleDate();
    if (Day >= LastDay)
        Elapsed = Day - LastDay;
    else
        Elapsed = Day + MonthLength(Year, Month) - LastDay;
    return Elapsed >= Delay;
}

/* TRUE when two DOS paths lie on one host file system (neither is another one mounted there). */
static BOOL SameFileSystem(LPCSTR lpA, LPCSTR lpB)
{
    unsigned long long DeviceA, DeviceB, Inode;

    return dos_item_key(lpA, &DeviceA, &Inode) == 0 && dos_item_key(lpB, &DeviceB, &Inode) == 0
           && DeviceA == DeviceB;
}

/* TRUE when the trash is a real directory of its own inside the Windows directory: not a
 * link, not another file system mounted there, not the Windows directory under another name. */
static BOOL TrashIsSound(LPCSTR lpTrash)
{
    char WindowsDir[144];
    struct ffblk Found;

    GetWindowsDirectory(WindowsDir, sizeof(WindowsDir));
    if (findfirst(lpTrash, &Found, 0x37) != 0)
        return TRUE;   /* missing: an empty listing, nothing deleted */
    return (unsigned char)Found.ff_attrib & FA_DIREC && !((unsigned char)Found.ff_attrib & FA_LINK)
           && dos_item_within(WindowsDir, lpTrash) == 1 && dos_same_item(WindowsDir, lpTrash) == 0
           && SameFileSystem(WindowsDir, lpTrash);
}

/* EmptyTrash: deletes everything in the trash directory. With Ask the user is asked first;
 * with Auto only when the delay has run out. Gives 0 when the trash was emptied, the user
 * said No or it was not due; -1 when an entry stayed or the trash is not sound. Entries are
 * deleted where they lie: a link is removed as a link, and a directory on another file system
 * than the trash (a mount point) is left. */
short EmptyTrash(WORD Ask, WORD Auto)
{
    char Trash[128], Item[140], Number[24];
    struct date Today;
    struct ffblk Found;
    short Result = 0;
    int Done, hTrash;

    if (TrashPath(Trash) != 0) {
        ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (Ask && ShowMessage("All items in the trashcan will be deleted.  OK to proceed?", "Recycle Trash",
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    getdate(&Today);
    if (Auto && !RecycleDue(Today.da_year, Today.da_mon, Today.da_day))
        return 0;
    if (!TrashIsSound(Trash)) {
        ShowMessage("The trash is not a directory of its own inside the Windows directory; nothing was deleted.",
                    "Recycle Trash", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (BeginBusy(BUSY_OPERATION) < 0)
        return -1;

    WritePrivateProfileString("options", KEY_LASTRECYCLE, itoa(Today.da_day, Number, 10), PROFILE);
    snprintf(Number, sizeof(Number), "%04d-%02d-%02d", Today.da_year % 10000, Today.da_mon, Today.da_day);
    WritePrivateProfileString("options", KEY_LASTRECYCLEDATE, Number, PROFILE);

    /* The trash is walked through its open directory: an entry another program swaps for a
     * link under a question is removed as that link, or left when it is no longer what was
     * listed, and never entered. */
    hTrash = dos_dir_open(Trash);
    if (hTrash < 0) {
        if (_doserrno != 2 && _doserrno != 3)
            Result = -1;        /* missing: nothing to delete */
    }
    for (Done = hTrash < 0 ? -1 : dos_dir_read(hTrash, &Found); !Done; Done = dos_dir_read(hTrash, &Found)) {
        unsigned char Attributes = (unsigned char)Found.ff_attrib;

        strcpy(Item, Trash);
        strcat(Item, "\\");
        strcat(Item, Found.ff_name);
        if (!AskDelete(Item, Attributes)) {
            Result = -1;
            continue;
        }
        if ((Attributes & FA_DIREC) && !(Attributes & FA_LINK)) {
            int hDir = dos_dir_enter(hTrash, Found.ff_name);
            if (hDir < 0 || RemoveTree(hDir, Item) != 0)
                Result = -1;
        } else if (dos_dir_remove(hTrash, Found.ff_name) != 0) {
            Result = -1;
        }
    }
    if (hTrash >= 0 && _doserrno != 18)
        Result = -1;
    if (hTrash >= 0)
        dos_dir_close(hTrash, 0);
    /* Entries that stayed (mount points, items in use, a No) are said, not passed over as if
     * the trash were empty now. */
    if (Result != 0 && Ask)
        ShowMessage("Some items in the trash could not be deleted.", "Recycle Trash", MB_OK | MB_ICONEXCLAMATION);
    EndBusy(BUSY_OPERATION);
    return Result;
}
