/* The order of the folder windows' exchange sort, found without its n squared comparisons.
 *
 * SortFiles compares every pair of places i < j and exchanges them when the item at j sorts
 * strictly before the item at i. Items with different keys end in key order; items with equal
 * keys end in an order that this procedure fixes and that users see (two files of one date).
 * Following the procedure pass by pass gives a rule for one group of equal keys e1 ... em (in
 * list order): for every item that sorts before the group, in list order, with c the number of
 * group items that stand before it in the list, the first c places of the group rotate left by
 * one. The counts never fall along the list, so the k items with count c make one rotation of
 * the first c places by k. Seen as a ring, step c puts e_c just before the ring's start and then
 * moves the start on by k mod c; the places of such insertions are found backwards with a
 * Fenwick tree of free slots. Everything is n log n. */
#include <stdlib.h>
#include <string.h>

#include "windows/folders.h"

/* A Fenwick tree over 1 ... Size. */
static void TreeAdd(LONG *Tree, LONG Size, LONG Place, LONG Amount)
{
    for (; Place <= Size; Place += Place & -Place)
        Tree[Place] += Amount;
}

static LONG TreeSum(const LONG *Tree, LONG Place)
{
    LONG Sum = 0;
    for (; Place > 0; Place -= Place & -Place)
        Sum += Tree[Place];
    return Sum;
}

/* The smallest place whose prefix sum reaches Wanted (Wanted >= 1 and at most the total). */
static LONG TreeFind(const LONG *Tree, LONG Size, LONG Wanted)
{
    LONG Place = 0, Step = 1;
    while (Step * 2 <= Size)
        Step *= 2;
    for (; Step > 0; Step /= 2) {
        if (Place + Step <= Size && Tree[Place + Step] < Wanted) {
            Place += Step;
            Wanted -= Tree[Place];
        }
    }
    return Place + 1;
}

/* Stable merge sort of the item numbers by key, so that equal keys keep their list order. */
static void MergeSort(LONG *Items, LONG *Spare, LONG Count, ORDERPROC Compare, void *lpContext)
{
    LONG Width, Left, *From = Items, *To = Spare;
    for (Width = 1; Width < Count; Width *= 2) {
        for (Left = 0; Left < Count; Left += 2 * Width) {
            LONG Middle = Left + Width < Count ? Left + Width : Count;
            LONG Right = Left + 2 * Width < Count ? Left + 2 * Width : Count;
            LONG a = Left, b = Middle, Out = Left;
            while (a < Middle && b < Right)
                To[Out++] = Compare(From[b], From[a], lpContext) < 0 ? From[b++] : From[a++];
            while (a < Middle)
                To[Out++] = From[a++];
            while (b < Right)
                To[Out++] = From[b++];
        }
        LONG *Swap = From;
        From = To;
        To = Swap;
    }
    if (From != Items)
        memcpy(Items, From, (size_t)Count * sizeof(LONG));
}

/* Orders one group of equal keys: Group holds its item numbers in list order (Count of them);
 * Before holds, for c = 1 ... Count, how many earlier-sorting items lie between the c-th and the
 * next group item in the list. Slots, Free and Spare are scratch of Count + 1 entries. */
static void OrderGroup(LONG *Group, LONG Count, const LONG *Before, LONG *Slots, LONG *Free,
                       LONG *Spare)
{
    LONG c, Start = 0;

    /* Slots[c] is the place in the ring, counted from its first-made item, where e_c goes. */
    Slots[1] = 0;
    for (c = 2; c <= Count; c++) {
        Slots[c] = Start;
        Start = (Start + 1 + Before[c] % c) % c;
    }

    /* The last insertion takes its place for good; going backwards, each earlier one takes the
     * free slot of its rank. */
    memset(Free, 0, (size_t)(Count + 1) * sizeof(LONG));
    for (c = 1; c <= Count; c++)
        TreeAdd(Free, Count, c, 1);
    for (c = Count; c >= 1; c--) {
        LONG Place = TreeFind(Free, Count, Slots[c] + 1);
        TreeAdd(Free, Count, Place, -1);
        Spare[Place - 1] = Group[c - 1];
    }

    /* The ring is read from its start. */
    for (c = 0; c < Count; c++)
        Group[c] = Spare[(c + Start) % Count];
}

/* ExchangeOrder: fills lpOrder[k] with the list number of the item that the exchange sort puts
 * at place k. Compare(a, b) is below 0 when item a sorts before item b, 0 when their keys are
 * equal. Gives 0, or -1 when no scratch memory can be had (lpOrder is then unchanged). */
int ExchangeOrder(LONG Count, ORDERPROC Compare, void *lpContext, LONG FAR *lpOrder)
{
    LONG *Scratch, *Spare, *Listed, *Before, *Slots, *Free;
    LONG First, Last, k;

    if (Count <= 0)
        return 0;
    Scratch = (LONG *)malloc((size_t)(Count + 1) * 6 * sizeof(LONG));
    if (!Scratch)
        return -1;
    Spare = Scratch;
    Listed = Spare + (Count + 1);
    Before = Listed + (Count + 1);
    Slots = Before + (Count + 1);
    Free = Slots + (Count + 1);
    memset(Listed, 0, (size_t)(Count + 1) * sizeof(LONG));

    for (k = 0; k < Count; k++)
        lpOrder[k] = k;
    MergeSort(lpOrder, Spare, Count, Compare, lpContext);

    /* Groups in key order; Listed counts, by list place, the items of the groups done so far,
     * which are exactly the items that sort before the current group. */
    for (First = 0; First < Count; First = Last) {
        Last = First + 1;
        while (Last < Count && Compare(lpOrder[First], lpOrder[Last], lpContext) == 0)
            Last++;
        if (Last - First > 1 && First > 0) {
            LONG m = Last - First, c;
            for (c = 1; c <= m; c++) {
                LONG From = lpOrder[First + c - 1] + 1;
                LONG To = c < m ? lpOrder[First + c] : Count;
                Before[c] = TreeSum(Listed, To) - TreeSum(Listed, From);
            }
            OrderGroup(lpOrder + First, m, Before, Slots, Free, Spare);
        }
        for (k = First; k < Last; k++)
            TreeAdd(Listed, Count, lpOrder[k] + 1, 1);
    }

    free(Scratch);
    return 0;
}
