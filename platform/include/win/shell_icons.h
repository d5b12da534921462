/* ExtractIcon. */
#ifndef TOLVAR_WIN_SHELL_ICONS_H
#define TOLVAR_WIN_SHELL_ICONS_H

#include "win/types.h"

#endif
