/* The shell commands: ending or restarting Windows with their questions, the DOS prompt, the
 * launcher keys, the help file, and the programs of the "load" and "run" lines of win.ini.
 * Everything is handed to Windows (ExitWindows, ShellExecute, WinExec); the end of the session
 * ends this program only, never the programs it started. */
#include <string.h>

#include <windows.h>
#include <shellapi.h>

#include "resources/ids.h"
#include "fileops/fileops.h"
#include "startup/tolvar.h"

/* The longest name RunLoad hands to WinExec. */
#define RUN_NAME_MAX 127

/* SessionMayEnd: whether the session may end (or the drive window close) now. This is the one
 * place where a running file operation holds the end back; with none running the answer is
 * TRUE. A FALSE answer means the request was kept, to be posted to hWnd again as Message,
 * wParam and lParam once the operation has stopped. */
BOOL SessionMayEnd(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    return !DeferUntilIdle(hWnd, Message, wParam, lParam);
}

/* Asks Windows to end (Code 0) or to restart (EW_RESTARTWINDOWS); a program that refuses is
 * reported. TRUE when the session was ended. */
static BOOL AskWindowsToEnd(UINT Code)
{
    if (ExitWindows(Code, 0))
        return TRUE;
    ShowMessage("One or more applications refuse to close.", "Note", MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

/* EndWindows: Restart Windows (system command 1) or Exit Windows (system command 2), after
 * the question. Gives 0. */
short EndWindows(WORD Command)
{
    BOOL Restart = Command == SYS_RESTART;

    if (ShowMessage(Restart ? "Are you sure you want to restart Windows?"
                            : "Are you sure you want to exit Windows?",
                    Restart ? "Restart Windows" : "Exit Windows",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    AskWindowsToEnd(Restart ? EW_RESTARTWINDOWS : 0);
    return 0;
}

/* ShellModeClose: the question before the drive window closes in shell mode. TRUE when the
 * drive window may close: the user agreed and Windows was ended. On No, or when a program
 * refuses to end, FALSE, and the drive window stays. A second close that arrives while the
 * question is open gives FALSE at once: only the first may clean up. */
BOOL ShellModeClose(void)
{
    static BOOL Asking;
    BOOL Ended;

    if (Asking)
        return FALSE;
    Asking = TRUE;
    Ended = ShowMessage("Are you sure you want to exit Windows?", "Exit Windows",
                        MB_YESNO | MB_ICONQUESTION) == IDYES
            && AskWindowsToEnd(0);
    Asking = FALSE;
    return Ended;
}

/* GoToDos: the DOS prompt in the Windows directory (system command 3). Failures are not
 * reported. */
void GoToDos(void)
{
    char WindowsDir[256];

    GetWindowsDirectory(WindowsDir, sizeof(WindowsDir));
    ShellExecute(hDTWnd, NULL, "dosprmpt.pif", NULL, WindowsDir, SW_SHOWNORMAL);
}

/* ShowHelp: the help file through the help program (command 11), in the Windows directory.
 * A help program that starts but then fails (nothing on the host can show the manual) is
 * reported too, once it has ended: the drive window is posted WM_HELPFAILED, and the message
 * loop goes on meanwhile. */
void ShowHelp(HWND hWnd, LPCSTR lpWindowsDir)
{
    HINSTANCE Result = ShellExecute(hWnd, NULL, "winhelp.exe", "tolvar.hlp", lpWindowsDir, SW_SHOW);

    if ((UINT)Result <= 32)
        ShowMessage("Could not execute help.", "Error", MB_OK | MB_ICONEXCLAMATION);
    else
        ShellWatchLastStart(TLWnd ? TLWnd : hWnd, WM_HELPFAILED);
}

/* StartTool: the program of a launcher key (commands 101 to 106) in the Windows directory.
 * Results are not checked. Gives FALSE for any other command. */
BOOL StartTool(WORD Command, LPCSTR lpWindowsDir)
{
    static const struct {
        WORD Command;
        const char *Program;
    } Tools[] = {
        { CMD_CONTROL, "control.exe" }, { CMD_DOSPROMPT, "dosprmpt.pif" },
        { CMD_FILEMANAGER, "winfile.exe" }, { CMD_CALCULATOR, "calc.exe" },
        { CMD_SETUP, "setup.exe" }, { CMD_NOTEPAD, "notepad.exe" },
    };
    size_t i;

    for (i = 0; i < sizeof(Tools) / sizeof(Tools[0]); i++)
        if (Tools[i].Command == Command) {
            ShellExecute(TLWnd, NULL, Tools[i].Program, NULL, lpWindowsDir, SW_SHOW);
            return TRUE;
        }
    return FALSE;
}

/* Starts every name of one line, in order, with the show state given. Names are separated by
 * single blanks and the line's end closes the last one. The line is read where it lies and
 * never changed; an empty name starts nothing, and a name longer than RUN_NAME_MAX characters
 * is skipped whole: a shortened name could start another program. */
static void StartNames(LPCSTR lpLine, int Show)
{
    char Name[RUN_NAME_MAX + 1];
    const char *Start = lpLine;

    for (;;) {
        const char *End = strchr(Start, ' ');
        size_t Length = End ? (size_t)(End - Start) : strlen(Start);

        if (Length > 0 && Length <= RUN_NAME_MAX) {
            memcpy(Name, Start, Length);
            Name[Length] = '\0';
            WinExec(Name, Show);
        }
        if (!End)
            break;
        Start = End + 1;
    }
}

/* RunLoad: the programs of the "load" line, minimised, then those of the "run" line, shown.
 * WinExec's results are not checked. Gives 0. */
short RunLoad(LPCSTR lpLoad, LPCSTR lpRun)
{
    StartNames(lpLoad, SW_MINIMIZE);
    StartNames(lpRun, SW_SHOW);
    return 0;
}

/* ReadShellLine: key lpKey of section "windows" of win.ini into lpLine (SHELL_LINE_SIZE
 * characters with the NUL, empty by default). A longer line ends at its last blank within
 * the buffer, so that no name is cut by the limit. */
void ReadShellLine(LPCSTR lpKey, LPSTR lpLine)
{
    char Whole[SHELL_LINE_SIZE + 1];
    size_t Length = GetProfileString("windows", lpKey, "", Whole, sizeof(Whole));

    if (Length >= SHELL_LINE_SIZE) {
        /* Whole[SHELL_LINE_SIZE - 1] is the first character beyond the buffer: a blank there
         * means that the last name in the buffer is complete. */
        size_t Cut = SHELL_LINE_SIZE - 1;
        while (Cut > 0 && Whole[Cut] != ' ')
            Cut--;
        Length = Cut;
    }
    memcpy(lpLine, Whole, Length);
    lpLine[Length] = '\0';
}
