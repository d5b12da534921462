// ShellExecute and WinExec: the Win16 entry points over the start planner.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "host/trace.h"
#include "shell/launch.h"

namespace {

std::string_view text(LPCSTR s) { return s ? std::string_view(s) : std::string_view(); }

} // namespace

/* ShellExecute: opens `lpszFile` with the operation `lpszOp` (NULL or "open"). A program
 * starts with `lpszParams`, a document opens with the program win.ini's [extensions] names
 * for its extension or else with the host's program for its type, and a DOS program name that
 * is not a file starts the host command configured for it. `lpszDir` is the working directory
 * (NULL: the current one). Gives a value above 32 on success; 2 file not found, 3 path not
 * found, 5 access denied, 31 no association. */
HINSTANCE WINAPI ShellExecute(HWND hwnd, LPCSTR lpszOp, LPCSTR lpszFile, LPCSTR lpszParams,
                              LPCSTR lpszDir, int fsShowCmd)
{
    // FIXME: no host program we start takes a show state, so a minimised start shows normally;
    // the trace keeps the state asked for.
    tolvar::host::trace("exec", { text(lpszFile), text(lpszParams), text(lpszDir),
                                  std::to_string(fsShowCmd) });
    using namespace tolvar::shell;
    return carry_out(plan_shell_execute(text(lpszOp), text(lpszFile), text(lpszParams), text(lpszDir)));
}

/* WinExec: starts the program that the first word of `lpszCmdLine` names (".exe" is tried
 * when it has no extension), with the rest of the line as its parameters, in the current
 * directory. Documents are not programs (11). Gives a value above 32 on success, else the
 * error as ShellExecute does. */
UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow)
{
    tolvar::host::trace("winexec", { text(lpszCmdLine), std::to_string(fuCmdShow) });
    using namespace tolvar::shell;
    return carry_out(plan_win_exec(text(lpszCmdLine)));
}

/* ShellWatchLastStart: see win/shell_exec.h. */
BOOL WINAPI ShellWatchLastStart(HWND hwnd, UINT uMsg)
{
    return tolvar::shell::watch_last_start(hwnd, uMsg) ? TRUE : FALSE;
}
