/* ShellExecute, WinExec, ExitWindows and files dropped from other programs. */
#ifndef TOLVAR_WIN_SHELL_EXEC_H
#define TOLVAR_WIN_SHELL_EXEC_H

#include "win/types.h"

#endif
