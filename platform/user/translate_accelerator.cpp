// TranslateAccelerator: the message loop's hand-off from keys to commands.
#include <windows.h>

#include "resources/accelerators.h"

using namespace tolvar::resources;

/* TranslateAccelerator: when the message is a key that the table maps to a command, sends
 * WM_COMMAND to hWnd (the command in the low word of wParam, 1 in the high word, lParam 0) and
 * returns 1; otherwise returns 0 and the message is left for TranslateMessage and
 * DispatchMessage. */
int WINAPI TranslateAccelerator(HWND hWnd, HACCEL hAccTable, struct tagMSG FAR* lpMsg)
{
    if (!hWnd || !lpMsg)
        return 0;
    const std::vector<accelerator>* table = accelerator_table(hAccTable);
    if (!table)
        return 0;
    key_states states;
    states.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    states.control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    states.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    int command = match_accelerator(*table, lpMsg->message, lpMsg->wParam, states);
    if (command < 0)
        return 0;
    SendMessage(hWnd, WM_COMMAND, MAKELONG(command, 1), 0);
    return 1;
}
