/* The status bar of the active folder window. */
#include "looks/looks.h"

int SBMargin;

/* ShowStatusBar: shows (1) or hides (0) the status bar for a window. Gives 0.
 * FIXME: the status bar itself comes later; until then nothing is shown and SBMargin stays 0. */
int ShowStatusBar(HWND hWnd, WORD Show)
{
    return 0;
}
