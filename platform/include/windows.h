/* windows.h: the Windows 3.1 interface of the stand-in, in one header.
 *
 * Our own declarations of the KERNEL, USER and GDI subset the program uses. Constants and
 * structure layouts keep their Windows 3.1 values and names; handles are 32 bits wide and
 * LPARAM, LRESULT and window longs are pointer-sized (see win/types.h). */
#ifndef TOLVAR_WINDOWS_H
#define TOLVAR_WINDOWS_H

#include "win/types.h"
#include "win/kernel.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/menus_dialogs.h"
#include "win/resources.h"

#endif
