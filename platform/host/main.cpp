// The host's entry point: the stand-in's own options, the host set-up, then the program's WINMAIN.
#include <cstdio>

#include <windows.h>

#include "host/options.h"
#include "host/trace.h"

int PASCAL WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

int main(int argc, char** argv)
{
    using namespace tolvar::host;

    options given;
    std::string message;
    switch (parse_options(argc, argv, given, message)) {
    case parse_outcome::exit_success:
        std::fputs(message.c_str(), stdout);
        return 0;
    case parse_outcome::exit_usage:
        std::fputs(message.c_str(), stderr);
        return 2;
    case parse_outcome::run:
        break;
    }
    set_current_options(given);

    if (!given.trace_path.empty() && !open_trace(given.trace_path)) {
        std::fprintf(stderr, "tolvar: cannot write the trace file '%s'\n", given.trace_path.c_str());
        return 2;
    }

    char command_line[] = "";
    int code = WINMAIN(1, 0, command_line, 1 /* SW_SHOWNORMAL */);
    close_trace();
    return code;
}
