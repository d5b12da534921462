/* deskfiles.h: DeskFiles, the desktop's shortcut buttons, and starting what an icon stands for. */
#ifndef TOLVAR_DESKFILES_H
#define TOLVAR_DESKFILES_H

#include <windows.h>

#include "windows/folders.h"

int RunProgram(LPWindowMem lpWin, LONG IconNum);

#endif
