/* shellapi.h: the Windows 3.1 SHELL subset: icons from files, starting programs, files
 * dropped from other programs. */
#ifndef TOLVAR_SHELLAPI_H
#define TOLVAR_SHELLAPI_H

#include <windows.h>

#include "win/shell_icons.h"
#include "win/shell_exec.h"

#endif
