// What one folder window's paint costs GDI: a patterned background, 60 icons and 60
// centred labels over an opaque background, clipped to a window partly covered by another.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <windows.h>

#include "gdi/dc.h"

namespace {

struct scene {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(640 * 480, 0x00C0C0C0);
    tolvar::gdi::surface surface{pixels.data(), 640, 480, 640};
    HBRUSH pattern = 0;
    HICON icon = 0;

    scene()
    {
        uint8_t tile[16] = {0xFE, 0, 0xFD, 0, 0xFB, 0, 0xF7, 0, 0xEF, 0, 0xDF, 0, 0xBF, 0, 0x7F, 0};
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, tile);
        pattern = CreatePatternBrush(bm);
        DeleteObject(bm);
        std::vector<uint8_t> and_bits(4 * 32);
        std::vector<uint32_t> xor_bits(32 * 32);
        for (int i = 0; i < 32 * 32; ++i) {
            xor_bits[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFF;
            if ((i % 32) < 4 || (i % 32) > 27)
                and_bits[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
        icon = CreateIcon(0, 32, 32, 1, 32, and_bits.data(), xor_bits.data());
    }
    ~scene()
    {
        DeleteObject(pattern);
        DestroyIcon(icon);
    }
};

void paint_folder_window(benchmark::State& state)
{
    scene s;
    // A 560 by 400 client area at (40, 40) with a 200 by 150 window over its lower right.
    tolvar::gdi::region visible(RECT{40, 40, 600, 440});
    visible.subtract(RECT{420, 300, 620, 450});
    for (auto _ : state) {
        HDC dc = tolvar::gdi::create_surface_dc(&s.surface, POINT{40, 40}, visible);
        RECT client{0, 0, 560, 400};
        SetTextColor(dc, RGB(0, 0, 128));
        SetBkColor(dc, RGB(255, 255, 255));
        FillRect(dc, &client, s.pattern);
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        SetTextColor(dc, RGB(0, 0, 0));
        for (int i = 0; i < 60; ++i) {
            int x = 42 + (i % 5) * 110, y = 8 + (i / 5) * 60;
            DrawIcon(dc, x, y, s.icon);
            RECT label{x - 42, y + 36, x + 68, y + 56};
            std::string name = "file" + std::to_string(i) + ".txt";
            DrawText(dc, name.c_str(), -1, &label, DT_CENTER);
        }
        tolvar::gdi::delete_surface_dc(dc);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(paint_folder_window)->Unit(benchmark::kMicrosecond);

// The anchor: one plain fill of the whole 640 by 480 desktop.
void paint_folder_window_anchor(benchmark::State& state)
{
    scene s;
    tolvar::gdi::region all(RECT{0, 0, 640, 480});
    HDC dc = tolvar::gdi::create_surface_dc(&s.surface, POINT{0, 0}, all);
    RECT r{0, 0, 640, 480};
    for (auto _ : state) {
        FillRect(dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        benchmark::DoNotOptimize(s.pixels.data());
    }
    tolvar::gdi::delete_surface_dc(dc);
}
BENCHMARK(paint_folder_window_anchor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
