/* Resources: finding and loading resources, icons, cursors, bitmaps, accelerators. */
#ifndef TOLVAR_WIN_RESOURCES_H
#define TOLVAR_WIN_RESOURCES_H

#include "win/types.h"

#endif
