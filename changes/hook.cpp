/* The file-change hook: the kernel keeps one slot for a file-change procedure and its owner
 * task in its internal data block. At start the program puts its own procedure there and
 * keeps what was there before; at the end it puts that back, or leaves the slot empty when
 * the previous owner has ended meanwhile. The procedure only counts and lists each change:
 * it runs inside whatever DOS call made the change and never touches a window. */
#include <string.h>

#include "changes/changes.h"
#include "startup/tolvar.h"

HGLOBAL        hFirstPath;
HGLOBAL        hPrevPath;
HGLOBAL        hCPathList;
LPChangedPath  CPathList;
DWORD          FileChangeCount;
FILECHANGEPROC lpfnCallbackOurs;
HTASK          hTaskOurs;
LPBYTE         lpTHH;
FILECHANGEPROC lpfnCallbackPrev;
HTASK          hTaskPrev;

#define SLOT_OFFSET_31    254     /* Windows 3.1 and later */
#define SLOT_OFFSET_30    389     /* Windows 3.0 */
#define DATA_BLOCK_OFFSET 0x10    /* in the kernel's automatic data segment (3.0) */
#define TASK_SIGNATURE    0x4454  /* "TD" at offset 250 of a task database */

static WORD ReadWord(const BYTE FAR *lpAt)
{
    return (WORD)(lpAt[0] | (lpAt[1] << 8));
}

/* Windows 3.1 or later: the low word of GetVersion (major version in its low byte, minor in
 * its high byte) read as one number above 0x0A02. */
static BOOL Windows31(void)
{
    return LOWORD(GetVersion()) > 0x0A02;
}

/* GetTHH: the address of the kernel's data block, or 0. Under 3.1 the exported "THHOOK";
 * under 3.0 offset 0x10 of the kernel's automatic data segment, found through its module
 * database. Every offset read from the database is checked against its segment's limit. */
LPBYTE GetTHH(void)
{
    HMODULE hKernel = GetModuleHandle("KERNEL");
    const BYTE FAR *lpDatabase;
    DWORD Limit;
    WORD SegmentTable, DataSegment, Selector;
    DWORD Entry;

    if (!hKernel)
        return 0;
    if (Windows31())
        return (LPBYTE)GetProcAddress(hKernel, "THHOOK");

    if (hKernel > 0xFFFF)
        return 0;
    Limit = GetSelectorLimit(hKernel);
    lpDatabase = (const BYTE FAR *)MAKELP(hKernel, 0);
    if (!lpDatabase || Limit < 0x23 || ReadWord(lpDatabase) != 0x454E)
        return 0;
    SegmentTable = ReadWord(lpDatabase + 0x22);
    DataSegment = ReadWord(lpDatabase + 0x0E);
    if (DataSegment == 0)
        return 0;
    Entry = (DWORD)SegmentTable + (DWORD)(DataSegment - 1) * 10;
    if (Entry + 9 > Limit)
        return 0;
    Selector = ReadWord(lpDatabase + Entry + 8);
    if (GetSelectorLimit(Selector) < DATA_BLOCK_OFFSET)
        return 0;
    return (LPBYTE)MAKELP(Selector, DATA_BLOCK_OFFSET);
}

/* GetSetFileCdr: copies the slot into the two variables (Write 0) or the two variables into
 * the slot: the procedure's address, then the owner task right after it. Nothing happens
 * while the data block is unknown. */
void GetSetFileCdr(WORD Write, FILECHANGEPROC FAR *lplpfnProc, HTASK FAR *lphTask)
{
    LPBYTE lpSlot;

    if (!lpTHH)
        return;
    lpSlot = lpTHH + (Windows31() ? SLOT_OFFSET_31 : SLOT_OFFSET_30);
    if (Write) {
        memcpy(lpSlot, lplpfnProc, sizeof(*lplpfnProc));
        memcpy(lpSlot + sizeof(*lplpfnProc), lphTask, sizeof(*lphTask));
    } else {
        memcpy(lplpfnProc, lpSlot, sizeof(*lplpfnProc));
        memcpy(lphTask, lpSlot + sizeof(*lplpfnProc), sizeof(*lphTask));
    }
}

/* IsATask: 1 when the handle is the selector of a live task database ("TD" at offset 250 of
 * a segment of at least 252 bytes), else 0. */
int IsATask(HTASK hTask)
{
    const BYTE FAR *lpDatabase;

    /* A selector is 16 bits: a larger handle would name another segment once cut. */
    if (hTask == 0 || hTask > 0xFFFF)
        return 0;
    if (GetSelectorLimit(hTask) < 252)
        return 0;
    lpDatabase = (const BYTE FAR *)MAKELP(hTask, 0);
    if (!lpDatabase)
        return 0;
    return ReadWord(lpDatabase + 250) == TASK_SIGNATURE ? 1 : 0;
}

/* InstallFileCdr: takes the slot for the given procedure and the program's task, keeping the
 * slot's previous contents. Without the data block, says so and tracks no changes. Gives 0. */
int InstallFileCdr(FILECHANGEPROC lpfnCallback)
{
    FILECHANGEPROC lpfnOurs;
    HTASK hOurs;

    lpfnCallbackOurs = lpfnCallback;
    hTaskOurs = GetCurrentTask();
    lpTHH = GetTHH();
    if (!lpTHH) {
        ShowMessage("Could not locate KERNEL's DGROUP.", "Error", MB_OK);
        return 0;
    }
    GetSetFileCdr(0, &lpfnCallbackPrev, &hTaskPrev);
    lpfnOurs = lpfnCallbackOurs;
    hOurs = hTaskOurs;
    GetSetFileCdr(1, &lpfnOurs, &hOurs);
    return 0;
}

/* PutBackPrev: gives the slot back to its previous owner, or empties it when that task has
 * ended; releases the program's procedure instance and the changes not yet shown. */
void PutBackPrev(void)
{
    if (!IsATask(hTaskPrev)) {
        lpfnCallbackPrev = 0;
        hTaskPrev = 0;
    }
    if (lpTHH)
        GetSetFileCdr(1, &lpfnCallbackPrev, &hTaskPrev);
    if (lpfnCallbackOurs)
        FreeProcInstance((FARPROC)lpfnCallbackOurs);
    lpfnCallbackOurs = 0;
    FreeChangeList();
}

/* FILECDRPROC: counts the change and links a new record for it behind the newest one. A path
 * of more than 127 characters is counted but not recorded: cut short it would name another
 * item. Gives the new record, or 0 when none was made. */
HGLOBAL CALLBACK FILECDRPROC(WORD Action, LPCSTR lpPath)
{
    size_t Length;

    FileChangeCount++;
    if (FileChangeCount == DoneChangeCount + 1)
        BurstStartTime = GetTickCount();
    if (!lpPath)
        return 0;
    Length = strlen(lpPath);
    if (Length > CHANGE_PATH_SIZE - 1)
        return 0;
    hCPathList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ChangedPath));
    if (!hCPathList)
        return 0;
    CPathList = (LPChangedPath)GlobalLock(hCPathList);
    if (!CPathList) {
        GlobalFree(hCPathList);
        hCPathList = 0;
        return 0;
    }
    if (!hFirstPath)
        hFirstPath = hCPathList;
    memcpy(CPathList->Path, lpPath, Length + 1);
    CPathList->Action = (short)Action;
    CPathList->hPrevChange = hPrevPath;
    CPathList->hNextChange = 0;
    GlobalUnlock(hCPathList);
    CPathList = NULL;
    if (hPrevPath) {
        LPChangedPath lpPrev = (LPChangedPath)GlobalLock(hPrevPath);
        if (lpPrev) {
            lpPrev->hNextChange = hCPathList;
            GlobalUnlock(hPrevPath);
        }
    }
    hPrevPath = hCPathList;
    return hCPathList;
}

/* FreeChangeList: frees every record from hFirstPath along the newer links. */
void FreeChangeList(void)
{
    HGLOBAL hChange = hFirstPath;

    while (hChange) {
        LPChangedPath lpChange = (LPChangedPath)GlobalLock(hChange);
        HGLOBAL hNext = lpChange ? lpChange->hNextChange : 0;

        if (lpChange)
            GlobalUnlock(hChange);
        GlobalFree(hChange);
        hChange = hNext;
    }
    hFirstPath = hPrevPath = 0;
}
