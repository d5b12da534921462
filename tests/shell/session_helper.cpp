// Started by the shell tests to end its own session: "session_helper RECORD TRACE CODE..."
// appends one line per run to RECORD (its process id, its arguments, and the trace the run
// before it left), then calls ExitWindows with the CODE of this run (the first for the first
// run, the second after a restart, and so on).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>
#include <shellapi.h>

#include "host/trace.h"

int main(int argc, char** argv)
{
    if (argc < 4)
        return 3;
    std::string record = argv[1];
    std::string trace = argv[2];

    int runs = 0;
    {
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("run ", 0) == 0)
                ++runs;
    }
    std::ostringstream line;
    line << "run " << getpid();
    for (int i = 1; i < argc; ++i)
        line << ' ' << argv[i];
    std::ifstream previous(trace);
    for (std::string text; std::getline(previous, text);)
        line << "\ntrace " << text;
    previous.close();
    std::ofstream(record, std::ios::app) << line.str() << '\n';

    if (3 + runs >= argc)
        return 4;
    tolvar::host::open_trace(trace);
    ExitWindows(static_cast<DWORD>(std::strtoul(argv[3 + runs], nullptr, 0)), 0);
    return 5;   // ExitWindows came back: the session was not ended
}
