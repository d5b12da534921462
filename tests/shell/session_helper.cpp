// Started by the shell tests to end its own session: "session_helper RECORD TRACE CODE..."
// appends one line per run to RECORD (its process id, its arguments, and the trace the run
// before it left), then calls ExitWindows with the CODE of this run (the first for the first
// run, the second after a restart, and so on). The first run also starts a short-lived
// program; the runs after it record how many started programs they took over and whether
// they collected them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>
#include <shellapi.h>

#include "host/process.h"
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
    if (runs == 0) {
        tolvar::host::start_process("/bin/sleep", { "sleep", "0.2" }, "");
    } else {
        size_t taken_over = tolvar::host::unreaped_children();
        for (int i = 0; i < 500 && tolvar::host::unreaped_children() > 0; ++i) {
            usleep(10000);
            tolvar::host::reap_children();
        }
        std::ofstream(record, std::ios::app) << "took over " << taken_over << ", left "
                                             << tolvar::host::unreaped_children() << '\n';
    }
    tolvar::host::open_trace(trace);
    ExitWindows(static_cast<DWORD>(std::strtoul(argv[3 + runs], nullptr, 0)), 0);
    return 5;   // ExitWindows came back: the session was not ended
}
