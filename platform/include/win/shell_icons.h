/* ExtractIcon: icons from programs, libraries and icon files. */
#ifndef TOLVAR_WIN_SHELL_ICONS_H
#define TOLVAR_WIN_SHELL_ICONS_H

#include "win/types.h"

#ifdef __cplusplus
extern "C" {
#endif

HICON WINAPI ExtractIcon(HINSTANCE hInst, LPCSTR lpszExeFileName, UINT nIconIndex);

#ifdef __cplusplus
}
#endif

#endif
