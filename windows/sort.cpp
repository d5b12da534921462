/* Sorting a window's icons by name, date, size or extension.
 *
 * The order is exactly the one the exchange sort gives: place i against every later place j,
 * exchanging the item data (Name, Date, Size, Kind, hIcon) when j sorts strictly before i. The
 * records keep their places, links and positions. The keys are built once, the order is found
 * by ExchangeOrder in n log n, and the data is written back in one walk; only when no scratch
 * memory can be had does the exchange sort itself run on the records. The items are kept in
 * pieces of SORT_PIECE, each a global block well inside the block limit, so that a folder of
 * any size is sorted the fast way; the order itself (4 bytes an icon) comes from the host heap,
 * as ExchangeOrder's own working arrays do. */
#include <stdlib.h>
#include <string.h>

#include "startup/tolvar.h"
#include "windows/folders.h"

/* The data that travels with an icon when the sort exchanges two. */
typedef struct tagSortItem {
    char  Name[13];
    WORD  Date;
    LONG  Size;
    short Kind;
    HICON hIcon;
    char  Key[28];     /* "!!" + name, or extension + name, or "!" + name */
} SortItem;

/* Items to a piece: a power of two, so that an item's piece is its number shifted. */
#define SORT_PIECE_SHIFT 16
#define SORT_PIECE       (1L << SORT_PIECE_SHIFT)

typedef struct tagSortPiece {
    HGLOBAL   hItems;
    SortItem *Items;
} SortPiece;

typedef struct tagSortRun {
    HGLOBAL    hTable;
    SortPiece *Pieces;
    LONG       PieceCount;
    WORD       Sort;
} SortRun;

static SortItem *RunItem(const SortRun *lpRun, LONG k)
{
    return &lpRun->Pieces[k >> SORT_PIECE_SHIFT].Items[k & (SORT_PIECE - 1)];
}

static void MakeKey(SortItem *lpItem, WORD Sort)
{
    const char *Dot = strchr(lpItem->Name, '.');
    size_t Prefix;

    if (lpItem->Kind == KIND_CONTAINER) {
        memcpy(lpItem->Key, "!!", Prefix = 2);
    } else if (Sort == SORT_NAME) {
        Prefix = 0;
    } else if (Dot) {
        Prefix = strlen(Dot);
        memcpy(lpItem->Key, Dot, Prefix);
    } else {
        memcpy(lpItem->Key, "!", Prefix = 1);
    }
    memcpy(lpItem->Key + Prefix, lpItem->Name, strlen(lpItem->Name) + 1);
}

/* Below 0 when a sorts before b: text keys ascending byte by byte, dates (unsigned 16 bits)
 * and sizes (signed 32 bits) descending. */
static int CompareItems(const SortItem *a, const SortItem *b, WORD Sort)
{
    switch (Sort) {
    case SORT_DATE:
        return a->Date > b->Date ? -1 : a->Date < b->Date ? 1 : 0;
    case SORT_SIZE:
        return a->Size > b->Size ? -1 : a->Size < b->Size ? 1 : 0;
    default:
        return strcmp(a->Key, b->Key) < 0 ? -1 : strcmp(a->Key, b->Key) > 0 ? 1 : 0;
    }
}

static int CompareRun(LONG a, LONG b, void *lpContext)
{
    SortRun *lpRun = (SortRun *)lpContext;
    return CompareItems(RunItem(lpRun, a), RunItem(lpRun, b), lpRun->Sort);
}

static void TakeItem(SortItem *lpItem, const IconRecord *lpIcon, WORD Sort)
{
    memcpy(lpItem->Name, lpIcon->Name, sizeof(lpItem->Name));
    lpItem->Name[sizeof(lpItem->Name) - 1] = '\0';
    lpItem->Date = lpIcon->Date;
    lpItem->Size = lpIcon->Size;
    lpItem->Kind = lpIcon->Kind;
    lpItem->hIcon = lpIcon->hIcon;
    /* Containers go first in the descending orders, and keep these values afterwards. */
    if (lpItem->Kind == KIND_CONTAINER && Sort == SORT_DATE)
        lpItem->Date = 32000;
    if (lpItem->Kind == KIND_CONTAINER && Sort == SORT_SIZE)
        lpItem->Size = 99999999L;
    if (Sort == SORT_NAME || Sort == SORT_EXT)
        MakeKey(lpItem, Sort);
}

static void PutItem(IconRecord *lpIcon, const SortItem *lpItem)
{
    memcpy(lpIcon->Name, lpItem->Name, sizeof(lpIcon->Name));
    lpIcon->Date = lpItem->Date;
    lpIcon->Size = lpItem->Size;
    lpIcon->Kind = lpItem->Kind;
    lpIcon->hIcon = lpItem->hIcon;
}

/* The exchange sort itself, record by record: every place i against every later place j, the
 * data exchanged when j sorts strictly before i. Needs no scratch memory. */
static void ExchangeSort(LPWindowMem lpWin, WORD Sort)
{
    HGLOBAL hI, hJ;

    for (hI = lpWin->hFirstIcon; hI;) {
        LPIconRecord lpI = (LPIconRecord)GlobalLock(hI);
        HGLOBAL hNext;

        if (!lpI)
            return;
        for (hJ = lpI->hNextIcon; hJ;) {
            LPIconRecord lpJ = (LPIconRecord)GlobalLock(hJ);
            SortItem a, b;

            if (!lpJ)
                break;
            TakeItem(&a, lpI, Sort);
            TakeItem(&b, lpJ, Sort);
            PutItem(lpI, &a);
            PutItem(lpJ, &b);
            if (CompareItems(&b, &a, Sort) < 0) {
                PutItem(lpI, &b);
                PutItem(lpJ, &a);
            }
            hNext = lpJ->hNextIcon;
            GlobalUnlock(hJ);
            hJ = hNext;
        }
        hNext = lpI->hNextIcon;
        GlobalUnlock(hI);
        hI = hNext;
    }
}

/* What a walk over the icon list does with the k-th record (locked while it runs). */
typedef void (*IconVisit)(LPIconRecord lpIcon, LONG k, SortRun *lpRun, const LONG *Order);

/* Walks the first Max records of the list in order (all of them when Max is below 0), calling
 * Visit for each when it is not null. Gives the number of records walked: fewer than Max when
 * the list ends or a record cannot be locked. */
static LONG WalkIcons(LPWindowMem lpWin, LONG Max, IconVisit Visit, SortRun *lpRun, const LONG *Order)
{
    HGLOBAL hIcon = lpWin->hFirstIcon;
    LONG k;

    for (k = 0; hIcon && (Max < 0 || k < Max); k++) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;

        if (!lpIcon)
            break;
        if (Visit)
            Visit(lpIcon, k, lpRun, Order);
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hIcon);
        hIcon = hNext;
    }
    return k;
}

static void TakeVisit(LPIconRecord lpIcon, LONG k, SortRun *lpRun, const LONG *Order)
{
    (void)Order;
    TakeItem(RunItem(lpRun, k), lpIcon, lpRun->Sort);
}

static void PutVisit(LPIconRecord lpIcon, LONG k, SortRun *lpRun, const LONG *Order)
{
    PutItem(lpIcon, RunItem(lpRun, Order[k]));
}

/* Takes scratch for Count items: a table of pieces and the pieces, all global blocks, locked.
 * FALSE when any of them cannot be had (FreeRun then gives back what was taken). */
static BOOL MakeRun(SortRun *lpRun, LONG Count)
{
    LONG p;

    lpRun->PieceCount = (Count + SORT_PIECE - 1) >> SORT_PIECE_SHIFT;
    lpRun->hTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)lpRun->PieceCount * sizeof(SortPiece));
    lpRun->Pieces = lpRun->hTable ? (SortPiece *)GlobalLock(lpRun->hTable) : NULL;
    if (!lpRun->Pieces) {
        if (lpRun->hTable)
            GlobalFree(lpRun->hTable);
        lpRun->PieceCount = 0;
        return FALSE;
    }
    for (p = 0; p < lpRun->PieceCount; p++) {
        LONG Items = p + 1 < lpRun->PieceCount ? SORT_PIECE : Count - p * SORT_PIECE;
        lpRun->Pieces[p].hItems = GlobalAlloc(GMEM_MOVEABLE, (DWORD)Items * sizeof(SortItem));
        if (!lpRun->Pieces[p].hItems)
            return FALSE;
        lpRun->Pieces[p].Items = (SortItem *)GlobalLock(lpRun->Pieces[p].hItems);
        if (!lpRun->Pieces[p].Items)
            return FALSE;
    }
    return TRUE;
}

static void FreeRun(SortRun *lpRun)
{
    LONG p;

    if (!lpRun->Pieces)
        return;
    for (p = 0; p < lpRun->PieceCount; p++) {
        if (lpRun->Pieces[p].Items)
            GlobalUnlock(lpRun->Pieces[p].hItems);
        if (lpRun->Pieces[p].hItems)
            GlobalFree(lpRun->Pieces[p].hItems);
    }
    GlobalUnlock(lpRun->hTable);
    GlobalFree(lpRun->hTable);
    lpRun->Pieces = NULL;
}

/* SortFiles: puts a window's icons in the order of Sort (0 name, 1 date, 2 size, 3 extension);
 * any other code leaves them alone. Gives 0. */
int SortFiles(LPWindowMem lpWin, WORD Sort)
{
    SortRun Run;
    LONG *Order = NULL;
    LONG Count;
    BOOL Ready;

    SetCursor(LoadCursor(0, IDC_WAIT));
    Count = Sort <= SORT_EXT ? WalkIcons(lpWin, -1, NULL, NULL, NULL) : 0;
    /* A single record is compared with nothing, so even a container keeps its values. */
    if (Count < 2) {
        SetCursor(hArrow);
        return 0;
    }

    Run.Sort = Sort;
    Ready = MakeRun(&Run, Count);
    if (Ready)
        Order = (LONG *)malloc((size_t)Count * sizeof(LONG));
    if (Order)
        Count = WalkIcons(lpWin, Count, TakeVisit, &Run, NULL);
    if (Order && ExchangeOrder(Count, CompareRun, &Run, Order) == 0) {
        WalkIcons(lpWin, Count, PutVisit, &Run, Order);
    } else {
        ExchangeSort(lpWin, Sort);
    }
    free(Order);
    FreeRun(&Run);
    SetCursor(hArrow);
    return 0;
}
