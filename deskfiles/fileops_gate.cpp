/* Stand-ins for copy and move and the busy count until the file operations take their place. */
#include "deskfiles/deskfiles.h"

static short BusyCount;

short MoveFile(LPWindowMem, LPWindowMem, short, short, short)
{
    return -1;
}

short BeginBusy(WORD Kind)
{
    if (Kind == BUSY_OPERATION && BusyCount > 0)
        return -1;
    BusyCount++;
    return 0;
}

void EndBusy(WORD)
{
    if (BusyCount > 0)
        BusyCount--;
}
