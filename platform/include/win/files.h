/* KERNEL file handles and drives: OpenFile, _lopen and friends, GetDriveType; WNetGetConnection. */
#ifndef TOLVAR_WIN_FILES_H
#define TOLVAR_WIN_FILES_H

#include "win/types.h"

#endif
