/* The program's message boxes: no owner window, the text, the caption and the style given. */
#include "startup/tolvar.h"

/* ShowMessage: shows a message box owned by no window and gives the button pressed. */
int ShowMessage(LPCSTR lpText, LPCSTR lpCaption, UINT Style)
{
    return MessageBox(0, lpText, lpCaption, Style);
}
