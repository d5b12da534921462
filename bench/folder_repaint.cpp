// A full repaint of a 640 by 480 desktop with the program's own windows: the drive window, the
// folder window of c: and five overlapping folder windows of 60 files each, cascaded as the
// program places them. The tree is made under $TMPDIR and removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <windows.h>

#include "resources/registry.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "looks/looks.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

namespace {

struct program_desktop {
    std::unique_ptr<tolvar::testing::host_tree> tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk;

    program_desktop()
    {
        tree = std::make_unique<tolvar::testing::host_tree>();
        for (int d = 1; d <= 5; ++d) {
            const auto dir = tree->drive_c() / ("d" + std::to_string(d));
            std::filesystem::create_directories(dir);
            for (int i = 0; i < 60; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "file%02d.txt", i);
                std::ofstream(dir / name) << "text";
            }
        }
        desk = std::make_unique<tolvar::testing::test_desktop>();
        if (!tolvar::resources::bind_instance(1, "tolvar_core"))
            std::abort();
        hInst = 1;
        ReadOptions();
        LoadImages(1);
        TLWnd = CreateDiskWindow(1);
        desk->pump();
        LPWindowMem drives = LockWindow(TLWnd);
        HWND root = OpenDirWindow(drives, 0);
        UnlockWindow(TLWnd);
        desk->pump();
        for (LONG n = 0; n < 5; ++n) {   // d1 to d5, the first icons of c:
            LPWindowMem lpWin = LockWindow(root);
            OpenDirWindow(lpWin, n);
            UnlockWindow(root);
            desk->pump();
        }
    }
    ~program_desktop()
    {
        Cleanup();
        desk.reset();
        tree.reset();
    }
};

program_desktop*& made()
{
    static program_desktop* desktop = nullptr;
    return desktop;
}

void BM_FullRepaint(benchmark::State& state)
{
    if (!made())
        made() = new program_desktop;
    for (auto _ : state) {
        RedrawWindow(0, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASENOW);
        made()->desk->pump();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete made();
    return 0;
}
