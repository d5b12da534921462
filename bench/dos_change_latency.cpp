// How long a change made by another program takes to reach the file-change slot through the
// message loop: a file is made in a listed directory, and the loop waits on the DOS services'
// inotify descriptor until the report arrives. The time runs from the host call that made the
// file to the slot's call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <dos_runtime.h>
#include <windows.h>

#include "testing/desktop.h"
#include "testing/host_tree.h"
#include "user/event_loop.h"

namespace {

bool reported;

HGLOBAL CALLBACK note_change(WORD action, LPCSTR)
{
    if (action == 0x3C00)
        reported = true;
    return 0;
}

void set_slot(FILECHANGEPROC procedure)
{
    auto* block = reinterpret_cast<unsigned char*>(GetProcAddress(GetModuleHandle("KERNEL"), "THHOOK"));
    std::memcpy(block + 254, &procedure, sizeof procedure);
}

void BM_OutsideChangeLatency(benchmark::State& state)
{
    tolvar::testing::host_tree tree;
    tolvar::testing::test_desktop desktop;
    std::filesystem::create_directory(tree.drive_c() / "inbox");
    struct ffblk found;
    findfirst("c:\\inbox\\*.*", &found, 0x37);
    set_slot(note_change);
    int n = 0;
    for (auto _ : state) {
        std::string name = (tree.drive_c() / "inbox" / ("f" + std::to_string(n++))).string();
        reported = false;
        auto start = std::chrono::steady_clock::now();
        int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        close(fd);
        while (!reported)
            tolvar::user::wait_outside(1000);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    set_slot(nullptr);
}
BENCHMARK(BM_OutsideChangeLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
