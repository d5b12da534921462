/* tolvar_host.h: our own extension (no Windows has it): what the host that runs the program
 * was asked for, for the one setting the program takes from it.
 *
 * tolvar_shell_requested gives non-zero when Tolvar was started as the desktop session's shell
 * (the host's --shell option), so that it runs in shell mode whatever system.ini says. */
#ifndef TOLVAR_HOST_H
#define TOLVAR_HOST_H

int tolvar_shell_requested(void);

#endif
