// Start-up's DeskFiles: 1,000 stored buttons made from tolvar.ini (every key listed, every
// entry read and checked against its written form, a window each, all painted), and 200 and
// 2,000 to show the growth, against reading the same entries alone in the same run (target:
// 1,000 in under 0.5 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <windows.h>

#include "resources/registry.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "deskfiles/deskfiles.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

namespace {

constexpr HINSTANCE program_instance = 1;

// The profile of `count` buttons: programs, documents and folders of a home directory, keyed
// by captions like the ones users give.
std::string profile_of(long count)
{
    std::string text = "[options]\nTrashcan=NO\n\n[deskfiles]\n";
    char line[256];
    for (long n = 0; n < count; n++) {
        const char* kinds[] = { "Name=edit.exe Path=c:\\apps\\ Args=[/s] Icon=c:\\apps\\edit.exe",
                                "Name=report.txt Path=c:\\docs\\ Args=[] Icon=c:\\docs\\report.txt",
                                "Name=docs Path=c:\\ Args=[] Icon=c:\\docs" };
        std::snprintf(line, sizeof line, "Project button %05ld=%s INum=0 Lock=OFF Cap=OFF X=%ld Y=%ld\n", n,
                      kinds[n % 3], (n * 41) % 600, (n / 15) * 7 % 440);
        text += line;
    }
    return text;
}

struct desk_of_buttons {
    std::unique_ptr<tolvar::testing::host_tree> tree;
    std::unique_ptr<tolvar::testing::test_desktop> desk;

    desk_of_buttons()
    {
        tree = std::make_unique<tolvar::testing::host_tree>();
        if (!tree->ready())
            std::abort();
        std::filesystem::create_directories(tree->drive_c() / "apps");
        std::filesystem::create_directories(tree->drive_c() / "docs");
        std::FILE* f = std::fopen((tree->drive_c() / "docs" / "report.txt").c_str(), "w");
        if (f) {
            std::fputs("the quarter's figures\n", f);
            std::fclose(f);
        }
        desk = std::make_unique<tolvar::testing::test_desktop>();
        if (!tolvar::resources::bind_instance(program_instance, "tolvar_core"))
            std::abort();
        hInst = program_instance;
        ReadOptions();
        LoadImages(program_instance);
    }
    void write(long count)
    {
        tree->write_windows_file("tolvar.ini", profile_of(count));
        WritePrivateProfileString("bench", "touch", NULL, PROFILE);
    }
    // Every DeskFile and its records gone, as at the program's end.
    void clear()
    {
        Cleanup();
        hFirstWin = hLastWin = 0;
        desk->pump();
    }
};

desk_of_buttons& shared()
{
    static desk_of_buttons d;
    return d;
}

void DeskFilesStartUp(benchmark::State& state)
{
    desk_of_buttons& d = shared();
    const long count = state.range(0);
    long made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.write(count);
        OpenDFPWindow(program_instance);
        state.ResumeTiming();
        InitDeskFiles = 1;
        ShowDeskFiles(program_instance);
        InitDeskFiles = 0;
        d.desk->pump();
        state.PauseTiming();
        made = 0;
        for (HGLOBAL h = hFirstWin; h;) {
            auto* w = static_cast<LPWindowMem>(GlobalLock(h));
            HGLOBAL next = w->hNextWin;
            made += w->Type == WIN_DFPROGRAM || w->Type == WIN_DFFOLDER;
            GlobalUnlock(h);
            h = next;
        }
        d.clear();
        DestroyDFParent();
        state.ResumeTiming();
    }
    if (made != count)
        state.SkipWithError("not every button was made");
    state.counters["buttons"] = static_cast<double>(made);
}
BENCHMARK(DeskFilesStartUp)->Arg(1000)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The anchor: the same profile's reading alone, the key list and each entry's value once.
void DeskFilesStartUp_anchor(benchmark::State& state)
{
    desk_of_buttons& d = shared();
    const long count = state.range(0);
    std::string keys(64 * 1024, '\0');
    char value[256];
    long read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.write(count);
        state.ResumeTiming();
        GetPrivateProfileString(DF_SECTION, NULL, "", keys.data(), static_cast<int>(keys.size()), PROFILE);
        read = 0;
        for (const char* key = keys.data(); *key; key += std::strlen(key) + 1)
            read += GetPrivateProfileString(DF_SECTION, key, "", value, sizeof value, PROFILE) > 0;
        benchmark::DoNotOptimize(value);
    }
    if (read != count)
        state.SkipWithError("not every entry was read");
}
BENCHMARK(DeskFilesStartUp_anchor)->Arg(1000)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
