/* KERNEL: memory blocks, atoms, modules and tasks, version, profile files, selectors. */
#ifndef TOLVAR_WIN_KERNEL_H
#define TOLVAR_WIN_KERNEL_H

#include "win/types.h"

#endif
