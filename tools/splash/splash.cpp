// splash: draws the About box's picture, 505 by 356 pixels, and writes it as an uncompressed
// 8-bit (256-colour) BMP; with a second name it also writes a PNG of it for review.
//
//   splash OUTPUT.bmp [PREVIEW.png]
//
// Everything is drawn here from shapes and a small block font, so the picture is reviewed as
// this file: a night-blue sky over a horizon, the name in bevelled gold blocks, a little
// desktop of folder windows with the Trashcan, and the version on a grey band. Colours are
// mapped to a fixed palette (the 16 standard colours, a 6x6x6 cube and 24 greys) with an
// ordered dither.
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int W = 505, H = 356;

struct rgb {
    double r, g, b;
};

std::vector<rgb> canvas(W * H, rgb{0, 0, 0});

void put(int x, int y, rgb c)
{
    if (x >= 0 && y >= 0 && x < W && y < H)
        canvas[y * W + x] = c;
}

void blend(int x, int y, rgb c, double a)
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return;
    rgb& p = canvas[y * W + x];
    p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
}

rgb mix(rgb a, rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void fill(int x0, int y0, int w, int h, rgb c)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            put(x, y, c);
}

// A raised or sunken 3D edge, one pixel wide, as the dialogs of the time draw them.
void bevel(int x0, int y0, int w, int h, rgb light, rgb dark)
{
    for (int x = x0; x < x0 + w; x++) {
        put(x, y0, light);
        put(x, y0 + h - 1, dark);
    }
    for (int y = y0; y < y0 + h; y++) {
        put(x0, y, light);
        put(x0 + w - 1, y, dark);
    }
}

void frame(int x0, int y0, int w, int h, rgb c) { bevel(x0, y0, w, h, c, c); }

const rgb black{0, 0, 0}, white{255, 255, 255}, grey{192, 192, 192}, dark_grey{128, 128, 128},
    navy{0, 0, 128}, yellow{255, 255, 0}, gold{255, 200, 40}, teal{0, 128, 128};

// The block font: 5 by 7 cells, '#' a block.
struct glyph {
    char c;
    const char* rows[7];
};
const glyph font[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'v', {".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

const glyph* find_glyph(char c)
{
    for (const glyph& g : font)
        if (g.c == c)
            return &g;
    return nullptr;
}

int text_width(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale - scale; }

// Plain text: each block a filled square of `scale` pixels.
bool text(const std::string& s, int x, int y, int scale, rgb c)
{
    for (char ch : s) {
        const glyph* g = find_glyph(ch);
        if (!g) {
            std::fprintf(stderr, "splash: no glyph for '%c'\n", ch);
            return false;
        }
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++)
                if (g->rows[row][col] == '#')
                    fill(x + col * scale, y + row * scale, scale, scale, c);
        x += 6 * scale;
    }
    return true;
}

// The name: each block a bevelled tile shaded from gold at the top to orange at the bottom,
// over a soft shadow.
bool logo(const std::string& s, int x, int y, int scale)
{
    for (int pass = 0; pass < 2; pass++) {
        int cx = x;
        for (char ch : s) {
            const glyph* g = find_glyph(ch);
            if (!g)
                return false;
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++) {
                    if (g->rows[row][col] != '#')
                        continue;
                    int bx = cx + col * scale, by = y + row * scale;
                    if (pass == 0) {
                        for (int j = 0; j < scale; j++)
                            for (int i = 0; i < scale; i++)
                                blend(bx + i + 6, by + j + 6, black, 0.55);
                        continue;
                    }
                    for (int j = 0; j < scale; j++) {
                        double t = (row * scale + j) / double(7 * scale);
                        rgb face = mix(rgb{255, 236, 120}, rgb{230, 110, 10}, t);
                        for (int i = 0; i < scale; i++)
                            put(bx + i, by + j, face);
                    }
                    bevel(bx, by, scale, scale, rgb{255, 255, 210}, rgb{140, 50, 0});
                    bevel(bx + 1, by + 1, scale - 2, scale - 2, rgb{255, 245, 170}, rgb{190, 80, 0});
                }
            cx += 6 * scale;
        }
    }
    return true;
}

// A little folder window: frame, navy caption, white client with folder icons in rows.
void folder_window(int x, int y, int w, int h, bool active, int icons)
{
    fill(x + 4, y + 4, w, h, rgb{0, 0, 40});   // shadow on the sky
    fill(x, y, w, h, grey);
    frame(x, y, w, h, black);
    fill(x + 2, y + 2, w - 4, 9, active ? navy : rgb{255, 255, 255});
    frame(x + 2, y + 2, w - 4, 9, black);
    fill(x + 3, y + 3, 7, 7, grey);              // system-menu box
    fill(x + 4, y + 6, 5, 1, black);
    fill(x + w - 10, y + 3, 7, 7, grey);         // maximise box
    bevel(x + w - 10, y + 3, 7, 7, white, dark_grey);
    fill(x + 2, y + 12, w - 4, h - 14, rgb{192, 192, 192});
    frame(x + 2, y + 12, w - 4, h - 14, black);
    int cols = (w - 10) / 22;
    for (int n = 0; n < icons; n++) {
        int ix = x + 7 + (n % cols) * 22, iy = y + 16 + (n / cols) * 20;
        if (iy + 14 > y + h - 3)
            break;
        // A folder: tab and body, in yellow with a dark outline.
        fill(ix, iy + 2, 6, 2, rgb{230, 200, 0});
        fill(ix, iy + 4, 14, 9, yellow);
        frame(ix, iy + 4, 14, 9, rgb{128, 96, 0});
        fill(ix + 2, iy + 15, 10, 2, navy);        // its label
    }
}

// The Trashcan: a grey can with a lid and ribs.
void trashcan(int x, int y)
{
    fill(x + 3, y + 3, 30, 38, rgb{0, 0, 40});
    fill(x - 2, y - 2, 34, 5, dark_grey);
    frame(x - 2, y - 2, 34, 5, black);
    fill(x + 11, y - 6, 8, 4, dark_grey);
    frame(x + 11, y - 6, 8, 4, black);
    for (int j = 3; j < 38; j++) {
        int inset = (j - 3) / 10;
        for (int i = inset; i < 30 - inset; i++)
            put(x + i, y + j, mix(rgb{230, 230, 230}, rgb{120, 120, 120}, i / 30.0));
        put(x + inset, y + j, black);
        put(x + 29 - inset, y + j, black);
    }
    for (int i = 3; i < 27; i++)
        put(x + i, y + 37, black);
    for (int rib = 7; rib < 24; rib += 8)
        for (int j = 7; j < 33; j++)
            put(x + rib, y + j, dark_grey);
}

bool draw()
{
    // Sky: deep blue at the top to a teal glow at the horizon, with a few stars.
    const int horizon = 232;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            if (y < horizon) {
                double t = y / double(horizon);
                put(x, y, mix(rgb{0, 0, 48}, rgb{20, 110, 170}, t * t));
            } else {
                // The floor: a grid in perspective, cyan lines on deep purple.
                double t = (y - horizon) / double(H - horizon);
                rgb floor = mix(rgb{40, 0, 70}, rgb{10, 0, 30}, t);
                put(x, y, floor);
            }
        }
    unsigned seed = 12345;
    for (int n = 0; n < 90; n++) {
        seed = seed * 1103515245u + 12345u;
        int x = static_cast<int>((seed >> 8) % W);
        seed = seed * 1103515245u + 12345u;
        int y = static_cast<int>((seed >> 8) % 150);
        put(x, y, n % 7 == 0 ? white : rgb{170, 190, 255});
    }
    for (int k = 1; k <= 8; k++) {   // lines across, closer together towards the horizon
        int y = horizon + static_cast<int>(std::pow(k / 8.0, 1.8) * (H - horizon));
        for (int x = 0; x < W; x++)
            blend(x, y, rgb{0, 255, 255}, 0.6);
    }
    for (int k = -12; k <= 12; k++) {   // lines towards the vanishing point
        double bottom = W / 2.0 + k * 60.0;
        for (int y = horizon; y < H; y++) {
            double t = (y - horizon) / double(H - horizon);
            int x = static_cast<int>(std::lround(W / 2.0 + (bottom - W / 2.0) * t));
            blend(x, y, rgb{0, 255, 255}, 0.6);
        }
    }
    for (int x = 0; x < W; x++)
        put(x, horizon, rgb{120, 255, 255});

    // The name and what it is.
    const int scale = 11;
    std::string name = "TOLVAR";
    if (!logo(name, (W - text_width(name, scale)) / 2, 22, scale))
        return false;
    std::string what = "DESKTOP SHELL";
    int wx = (W - text_width(what, 3)) / 2;
    if (!text(what, wx + 2, 124, 3, black) || !text(what, wx, 122, 3, rgb{200, 240, 255}))
        return false;

    // The little desktop standing on the horizon.
    folder_window(62, 158, 150, 92, false, 12);
    folder_window(178, 176, 150, 84, true, 10);
    folder_window(300, 156, 128, 74, false, 8);
    trashcan(440, 206);

    // The band with the version, raised like a dialog's panel.
    fill(0, 300, W, 56, grey);
    bevel(0, 300, W, 56, white, dark_grey);
    bevel(6, 306, W - 12, 44, dark_grey, white);
    std::string version = "VERSION 1.1";
    if (!text(version, 18, 318, 3, navy))
        return false;
    std::string short_version = "v1.1";
    if (!text(short_version, W - 18 - text_width(short_version, 3), 318, 3, teal))
        return false;
    return true;
}

// The fixed palette: the 16 standard colours first, then a 6x6x6 cube and 24 greys.
std::vector<rgb> make_palette()
{
    std::vector<rgb> p = {
        {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
        {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++)
                p.push_back({r * 51.0, g * 51.0, b * 51.0});
    for (int n = 0; n < 24; n++) {
        double v = 8 + n * 10;
        p.push_back({v, v, v});
    }
    return p;
}

int nearest(const std::vector<rgb>& p, rgb c)
{
    int best = 0;
    double best_d = 1e30;
    for (size_t i = 0; i < p.size(); i++) {
        double dr = p[i].r - c.r, dg = p[i].g - c.g, db = p[i].b - c.b;
        double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void le16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void le32(std::vector<uint8_t>& out, uint32_t v)
{
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

bool write_bmp(const char* path, const std::vector<rgb>& pal, const std::vector<uint8_t>& index)
{
    const uint32_t stride = (W + 3) & ~3u, image = stride * H, offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    le32(out, offset + image);
    le32(out, 0);
    le32(out, offset);
    le32(out, 40);   // BITMAPINFOHEADER
    le32(out, W);
    le32(out, H);    // bottom-up
    le16(out, 1);
    le16(out, 8);
    le32(out, 0);    // BI_RGB
    le32(out, image);
    le32(out, 3780);
    le32(out, 3780);
    le32(out, 256);
    le32(out, 0);
    for (const rgb& c : pal) {
        out.push_back(static_cast<uint8_t>(c.b));
        out.push_back(static_cast<uint8_t>(c.g));
        out.push_back(static_cast<uint8_t>(c.r));
        out.push_back(0);
    }
    for (int y = H - 1; y >= 0; y--) {
        for (int x = 0; x < W; x++)
            out.push_back(index[y * W + x]);
        for (uint32_t x = W; x < stride; x++)
            out.push_back(0);
    }
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

bool write_png(const char* path, const std::vector<rgb>& pal, const std::vector<uint8_t>& index)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(W * 3);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const rgb& c = pal[index[y * W + x]];
            row[x * 3] = static_cast<uint8_t>(c.r);
            row[x * 3 + 1] = static_cast<uint8_t>(c.g);
            row[x * 3 + 2] = static_cast<uint8_t>(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: splash OUTPUT.bmp [PREVIEW.png]\n");
        return 2;
    }
    if (!draw())
        return 1;
    std::vector<rgb> pal = make_palette();
    // A 4x4 ordered dither, spread over about one step of the cube.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> index(W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            double d = (bayer[y & 3][x & 3] / 16.0 - 0.47) * 40.0;
            rgb c = canvas[y * W + x];
            int exact = nearest(pal, c);
            const rgb& e = pal[exact];
            if (std::fabs(e.r - c.r) + std::fabs(e.g - c.g) + std::fabs(e.b - c.b) < 1.5) {
                index[y * W + x] = static_cast<uint8_t>(exact);   // flat colours stay flat
                continue;
            }
            rgb shifted{std::fmin(255, std::fmax(0, c.r + d)), std::fmin(255, std::fmax(0, c.g + d)),
                        std::fmin(255, std::fmax(0, c.b + d))};
            index[y * W + x] = static_cast<uint8_t>(nearest(pal, shifted));
        }
    if (!write_bmp(argv[1], pal, index)) {
        std::fprintf(stderr, "splash: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !write_png(argv[2], pal, index)) {
        std::fprintf(stderr, "splash: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
