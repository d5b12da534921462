/* The program's entry point. */
#include <windows.h>

int PASCAL WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    if (hPrevInstance)
        return 0;
    return 0;
}
