/* looks.h: the look of folder windows: the background patterns and the status bar. */
#ifndef TOLVAR_LOOKS_H
#define TOLVAR_LOOKS_H

#include <windows.h>

/* Modes of SetWindowPattern. */
#define PATTERN_PAINT   1   /* paint the client area once (the preview) */
#define PATTERN_INSTALL 2   /* install as the window class's background */

#define PATTERN_COUNT 20

int SetWindowPattern(WORD Mode, HWND hWnd, short PatternNum);

/* The height of the single status bar while it is shown, else 0. */
extern int SBMargin;
int ShowStatusBar(HWND hWnd, WORD Show);

#endif
