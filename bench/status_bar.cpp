// The status bar of a folder window of 100,000 icons with nothing selected (the walk over every
// icon record, the free space of the drive, the bar made again and painted), against walking
// the same icon list alone in the same run (target: under 20 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <windows.h>

#include "resources/registry.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "looks/looks.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

namespace {

constexpr HINSTANCE program_instance = 1;
constexpr LONG icons = 100000;

// The folder window of c: on the headless desktop, its record given 100,000 icon records
// (one in twenty a directory) in place of its own for the run.
struct big_window {
    std::unique_ptr<tolvar::testing::host_tree> tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk;
    std::vector<HGLOBAL> records;
    HWND folder = 0;
    HGLOBAL own_first = 0;
    LONG own_count = 0;

    big_window()
    {
        tree = std::make_unique<tolvar::testing::host_tree>();
        desk = std::make_unique<tolvar::testing::test_desktop>();
        if (!tolvar::resources::bind_instance(program_instance, "tolvar_core"))
            std::abort();
        hInst = program_instance;
        ReadOptions();
        LoadImages(program_instance);
        TLWnd = CreateDiskWindow(program_instance);
        desk->pump();
        LPWindowMem drives = LockWindow(TLWnd);
        folder = OpenDirWindow(drives, 0);
        UnlockWindow(TLWnd);
        desk->pump();

        std::mt19937 random(7);
        std::uniform_int_distribution<int> size(0, 1 << 20), kind(0, 19);
        HGLOBAL previous = 0, first = 0;
        for (LONG n = 0; n < icons; n++) {
            HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
            auto* icon = static_cast<LPIconRecord>(GlobalLock(handle));
            std::snprintf(icon->Name, sizeof(icon->Name), "f%07ld.txt", static_cast<long>(n));
            std::snprintf(icon->Path, sizeof(icon->Path), "c:\\");
            icon->Kind = kind(random) == 0 ? KIND_CONTAINER : KIND_FILE;
            icon->Size = icon->Kind == KIND_CONTAINER ? 0 : size(random);
            icon->hPrevIcon = previous;
            GlobalUnlock(handle);
            if (previous) {
                auto* before = static_cast<LPIconRecord>(GlobalLock(previous));
                before->hNextIcon = handle;
                GlobalUnlock(previous);
            } else {
                first = handle;
            }
            previous = handle;
            records.push_back(handle);
        }
        LPWindowMem window = LockWindow(folder);
        RemAllSelIcons(window);
        own_first = window->hFirstIcon;
        own_count = window->IconCount;
        window->hFirstIcon = first;
        window->IconCount = icons;
        UnlockWindow(folder);
        IconListChanged();
    }
    ~big_window()
    {
        LPWindowMem window = LockWindow(folder);
        window->hFirstIcon = own_first;
        window->IconCount = own_count;
        UnlockWindow(folder);
        IconListChanged();
        for (HGLOBAL h : records)
            GlobalFree(h);
        Cleanup();
        desk.reset();
        tree.reset();
    }
};

big_window& shared()
{
    static big_window window;
    return window;
}

void StatusBar(benchmark::State& state)
{
    big_window& big = shared();
    for (auto _ : state) {
        LPWindowMem window = LockWindow(big.folder);
        ShowStatusBar(window, 1);
        UnlockWindow(big.folder);
        benchmark::DoNotOptimize(StatusBarText[0]);
    }
    if (!hStatusBar)
        state.SkipWithError("no status bar was made");
    state.SetLabel(StatusBarText);
}
BENCHMARK(StatusBar)->Unit(benchmark::kMillisecond);

// The anchor: the same walk over the icon records, reading each one's kind and size.
void StatusBar_anchor(benchmark::State& state)
{
    big_window& big = shared();
    for (auto _ : state) {
        LPWindowMem window = LockWindow(big.folder);
        unsigned long long bytes = 0;
        long dirs = 0;
        for (HGLOBAL h = window->hFirstIcon; h;) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            if (icon->Kind == KIND_CONTAINER)
                dirs++;
            else
                bytes += static_cast<unsigned long long>(icon->Size);
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            h = next;
        }
        UnlockWindow(big.folder);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(dirs);
    }
}
BENCHMARK(StatusBar_anchor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
