// The display's colours: the 16 VGA colours, the 256-colour system palette, or true colour;
// nearest colours, the ordered dither of solid brushes, and raster operations on indexes.
#include "gdi/palette.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "gdi/raster.h"

namespace tolvar::gdi {

namespace {

// The standard 16 colours in the order of the VGA palette: black, the dark colours, light
// grey, dark grey, the bright colours, white. Inverting an index (XOR 15) turns light grey
// into dark grey and black into white.
constexpr uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The system palette of a 256-colour display: the 20 static colours at both ends (the first
// ten at 0..9, the last ten at 246..255, so that XOR 255 takes each to its complement), a
// 6 by 6 by 6 colour cube at 20..235 (again symmetric under XOR 255), the rest unused.
constexpr uint32_t static_low[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                     0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
constexpr uint32_t static_high[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                      0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int cube_base = 20;

struct palette_table {
    std::array<uint32_t, 256> colour{};
    std::array<bool, 256> used{};
    int size = 0;
};

palette_table make_palette(colour_depth depth)
{
    palette_table t;
    if (depth == colour_depth::vga16) {
        t.size = 16;
        for (int i = 0; i < 16; ++i) {
            t.colour[i] = vga[i];
            t.used[i] = true;
        }
    } else if (depth == colour_depth::palette256) {
        t.size = 256;
        for (int i = 0; i < 10; ++i) {
            t.colour[i] = static_low[i];
            t.colour[246 + i] = static_high[i];
            t.used[i] = t.used[246 + i] = true;
        }
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) {
                    int i = cube_base + r * 36 + g * 6 + b;
                    t.colour[i] = static_cast<uint32_t>(r * 51) << 16 | static_cast<uint32_t>(g * 51) << 8 |
                                  static_cast<uint32_t>(b * 51);
                    t.used[i] = true;
                }
    }
    return t;
}

colour_depth current = colour_depth::vga16;
palette_table table = make_palette(colour_depth::vga16);

// Nearest indexes found so far, direct-mapped by pixel.
constexpr size_t cache_size = 4096;
struct cache_entry {
    uint32_t pixel = 0xFFFFFFFF;   // no pixel has the top byte set
    int index = 0;
};
std::array<cache_entry, cache_size> nearest_cache;

std::unordered_map<uint32_t, std::array<uint32_t, 64>> dither_cache;

inline int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

int distance(uint32_t a, uint32_t b)
{
    int dr = channel(a, 16) - channel(b, 16), dg = channel(a, 8) - channel(b, 8), db = channel(a, 0) - channel(b, 0);
    return dr * dr + dg * dg + db * db;
}

int search_nearest(uint32_t pixel)
{
    // The static colours of a 256-colour palette come first, so that a colour both they and
    // the cube hold (black, white, the bright colours) takes the static entry: inverting it
    // (XOR 255) then gives its complement's static entry as well.
    int best = 0, best_distance = -1;
    for (int k = 0; k < table.size; ++k) {
        int i = table.size == 256 ? (k < 10 ? k : k < 20 ? 236 + k : k - 10) : k;
        if (!table.used[static_cast<size_t>(i)])
            continue;
        int d = distance(pixel, table.colour[static_cast<size_t>(i)]);
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

} // namespace

const uint8_t dither_matrix[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

void set_display_depth(colour_depth depth)
{
    current = depth;
    table = make_palette(depth);
    nearest_cache.fill(cache_entry{});
    dither_cache.clear();
}

colour_depth display_depth() { return current; }

int display_colour_bits()
{
    return current == colour_depth::vga16 ? 4 : current == colour_depth::palette256 ? 8 : 32;
}

int palette_size() { return table.size; }

uint32_t palette_entry(int index)
{
    return index >= 0 && index < table.size ? table.colour[static_cast<size_t>(index)] : 0;
}

int nearest_index(uint32_t pixel)
{
    if (table.size == 0)
        return -1;
    pixel &= 0x00FFFFFF;
    cache_entry& e = nearest_cache[(pixel ^ (pixel >> 12) ^ (pixel >> 20)) & (cache_size - 1)];
    if (e.pixel != pixel) {
        e.pixel = pixel;
        e.index = search_nearest(pixel);
    }
    return e.index;
}

uint32_t device_pixel(uint32_t pixel)
{
    pixel &= 0x00FFFFFF;
    return table.size ? table.colour[static_cast<size_t>(nearest_index(pixel))] : pixel;
}

bool dithered(uint32_t pixel)
{
    pixel &= 0x00FFFFFF;
    return current == colour_depth::vga16 && device_pixel(pixel) != pixel;
}

void dither_tile(uint32_t pixel, uint32_t tile[64])
{
    pixel &= 0x00FFFFFF;
    auto it = dither_cache.find(pixel);
    if (it == dither_cache.end()) {
        // Sixteen cells of the 16 colours whose mean comes nearest the colour, chosen one at a
        // time: each the colour that brings the mean of the cells so far nearest (the lower
        // index on a tie). Ordered from dark to light, the k-th goes to the cell whose
        // threshold in the ordered matrix is k.
        int plan[16];
        int sum[3] = {0, 0, 0};
        const int target[3] = {channel(pixel, 16), channel(pixel, 8), channel(pixel, 0)};
        for (int step = 0; step < 16; ++step) {
            int best = 0;
            long best_error = -1;
            for (int c = 0; c < 16; ++c) {
                long error = 0;
                for (int k = 0; k < 3; ++k) {
                    // Compared in sums, to stay in integers: (sum + c) against target * cells.
                    long diff = static_cast<long>(sum[k] + channel(vga[c], 16 - 8 * k)) - static_cast<long>(target[k]) * (step + 1);
                    error += diff * diff;
                }
                if (best_error < 0 || error < best_error) {
                    best = c;
                    best_error = error;
                }
            }
            plan[step] = best;
            for (int k = 0; k < 3; ++k)
                sum[k] += channel(vga[best], 16 - 8 * k);
        }
        auto luma = [](int c) {
            return 299 * channel(vga[c], 16) + 587 * channel(vga[c], 8) + 114 * channel(vga[c], 0);
        };
        std::stable_sort(plan, plan + 16, [&](int a, int b) { return luma(a) < luma(b); });
        std::array<uint32_t, 64> t{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t[static_cast<size_t>(y * 8 + x)] = vga[plan[dither_matrix[(y & 3) * 4 + (x & 3)]]];
        if (dither_cache.size() >= 4096)
            dither_cache.clear();
        it = dither_cache.emplace(pixel, t).first;
    }
    for (int i = 0; i < 64; ++i)
        tile[i] = it->second[static_cast<size_t>(i)];
}

uint32_t device_rop(unsigned index, uint32_t p, uint32_t s, uint32_t d)
{
    if (table.size == 0)
        return apply_rop(index, p, s, d);
    uint32_t mask = static_cast<uint32_t>(table.size - 1);
    uint32_t r = apply_rop(index, static_cast<uint32_t>(nearest_index(p)), static_cast<uint32_t>(nearest_index(s)),
                           static_cast<uint32_t>(nearest_index(d)));
    return table.colour[r & mask];
}

uint32_t device_invert(uint32_t pixel)
{
    if (table.size == 0)
        return (pixel ^ 0x00FFFFFF) & 0x00FFFFFF;
    return table.colour[static_cast<size_t>(nearest_index(pixel)) ^ static_cast<size_t>(table.size - 1)];
}

} // namespace tolvar::gdi
