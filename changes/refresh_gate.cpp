/* Stands in for the file operations' busy count until it exists: the refresh waits while
 * icons are dragged, and while a dialog, message box or pop-up menu runs its own loop. */
#include "changes/changes.h"

/* RefreshMayRun: FALSE during a drag or while a modal loop is up. */
BOOL RefreshMayRun(void)
{
    if (DragMouse == 1 && MoveIcon == 1)
        return FALSE;
    if (FindWindow("#32770", NULL) || FindWindow("#32768", NULL))
        return FALSE;
    return TRUE;
}
