/* The program's message boxes: no owner window, the text, the caption and the style given. */
#include <string.h>

#include "startup/startup.h"

MessageSeen LastMessage;

/* ShowMessage: shows a message and gives the answer.
 * FIXME: message boxes come with the dialogs; until then the message is only kept in
 * LastMessage and answered with IDOK. */
int ShowMessage(LPCSTR lpText, LPCSTR lpCaption, UINT Style)
{
    strncpy(LastMessage.Text, lpText, sizeof(LastMessage.Text) - 1);
    LastMessage.Text[sizeof(LastMessage.Text) - 1] = '\0';
    strncpy(LastMessage.Caption, lpCaption, sizeof(LastMessage.Caption) - 1);
    LastMessage.Caption[sizeof(LastMessage.Caption) - 1] = '\0';
    LastMessage.Style = Style;
    LastMessage.Count++;
    return IDOK;
}
