/* GDI: device contexts, objects, drawing, text, bitmaps, icons and cursors. */
#ifndef TOLVAR_WIN_GDI_H
#define TOLVAR_WIN_GDI_H

#include "win/types.h"

#endif
