/* USER: classes, windows, messages, input, timers, painting, scroll bars. */
#ifndef TOLVAR_WIN_USER_H
#define TOLVAR_WIN_USER_H

#include "win/types.h"

#endif
