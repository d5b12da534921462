// The host's entry point: the stand-in starts the host and then the program's WINMAIN.
#include <windows.h>

#include "start/start.h"

int PASCAL WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

int main(int argc, char** argv)
{
    return tolvar::start::run_program(argc, argv, WINMAIN, "tolvar_core");
}
