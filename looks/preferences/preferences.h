/* preferences.h: the preferences dialog, which changes the settings of every subsystem and
 * shows the change in their windows at once. */
#ifndef TOLVAR_LOOKS_PREFERENCES_H
#define TOLVAR_LOOKS_PREFERENCES_H

#include <windows.h>

/* The preferences dialog "TolvarOptions_Dlg". ShowPreferences copies the record of hWnd (a
 * folder window, the drive window or the Trashcan) into CurrentWindow and runs the dialog
 * owned by it; gives 0, or -1 when the dialog could not be made (after a message).
 * HiddenToggled is set once Show Hidden Files has been clicked, and never cleared: from then
 * on every OK makes the folder windows read their directories again. */
extern WORD HiddenToggled;
int  ShowPreferences(HWND hWnd);
BOOL CALLBACK TLOPSPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
