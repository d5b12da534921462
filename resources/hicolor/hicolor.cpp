// hicolor: draws the program's icon picture (text pixel art, "icon W H" and its rows of palette
// characters, '.' clear) as a square RGBA PNG of any size, for the desktop's icon theme.
//
//   hicolor SOURCE SIZE OUTPUT.png
//
// Each output pixel is the average of 4 by 4 samples taken inside it from the picture, clear
// samples counting as transparent, so whole multiples of the picture's size come out as sharp
// enlargements and smaller sizes as smooth reductions.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The standard 16 colours, with the character that names each in the picture sources.
struct colour {
    char name;
    uint8_t red, green, blue;
};
const colour palette[16] = {
    {'K', 0x00, 0x00, 0x00}, {'R', 0x80, 0x00, 0x00}, {'G', 0x00, 0x80, 0x00},
    {'O', 0x80, 0x80, 0x00}, {'N', 0x00, 0x00, 0x80}, {'P', 0x80, 0x00, 0x80},
    {'T', 0x00, 0x80, 0x80}, {'S', 0xC0, 0xC0, 0xC0}, {'D', 0x80, 0x80, 0x80},
    {'r', 0xFF, 0x00, 0x00}, {'g', 0x00, 0xFF, 0x00}, {'y', 0xFF, 0xFF, 0x00},
    {'b', 0x00, 0x00, 0xFF}, {'m', 0xFF, 0x00, 0xFF}, {'c', 0x00, 0xFF, 0xFF},
    {'W', 0xFF, 0xFF, 0xFF},
};

int fail(const std::string& what)
{
    std::fprintf(stderr, "hicolor: %s\n", what.c_str());
    return 1;
}

// Reads the picture: -1 for a clear pixel, else a palette index; false on a malformed source.
bool read_picture(const char* path, int& width, int& height, std::vector<int>& pixels, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!header) {
            if (std::sscanf(line.c_str(), "icon %d %d", &width, &height) != 2 || width < 1 || height < 1
                || width > 256 || height > 256) {
                error = std::string(path) + ": not an icon picture";
                return false;
            }
            header = true;
            continue;
        }
        if (static_cast<int>(line.size()) != width) {
            error = std::string(path) + ": a row of the wrong width";
            return false;
        }
        for (char c : line) {
            int index = -2;
            if (c == '.')
                index = -1;
            for (int i = 0; i < 16; i++)
                if (palette[i].name == c)
                    index = i;
            if (index == -2) {
                error = std::string(path) + ": unknown colour '" + c + "'";
                return false;
            }
            pixels.push_back(index);
        }
    }
    if (!header || static_cast<int>(pixels.size()) != width * height) {
        error = std::string(path) + ": rows missing";
        return false;
    }
    return true;
}

bool write_png(const char* path, int size, const std::vector<uint8_t>& rgba)
{
    FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; y++)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * size * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: hicolor SOURCE SIZE OUTPUT.png");
    int size = std::atoi(argv[2]);
    if (size < 1 || size > 1024)
        return fail("the size is 1 to 1024");
    int width = 0, height = 0;
    std::vector<int> pixels;
    std::string error;
    if (!read_picture(argv[1], width, height, pixels, error))
        return fail(error);

    const int samples = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            unsigned red = 0, green = 0, blue = 0, opaque = 0;
            for (int sy = 0; sy < samples; sy++)
                for (int sx = 0; sx < samples; sx++) {
                    // The sample's place in the picture, at the centre of its sub-square.
                    int px = ((x * samples + sx) * 2 + 1) * width / (size * samples * 2);
                    int py = ((y * samples + sy) * 2 + 1) * height / (size * samples * 2);
                    int index = pixels[static_cast<size_t>(py) * width + px];
                    if (index < 0)
                        continue;
                    red += palette[index].red;
                    green += palette[index].green;
                    blue += palette[index].blue;
                    opaque++;
                }
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            if (opaque) {
                p[0] = static_cast<uint8_t>(red / opaque);
                p[1] = static_cast<uint8_t>(green / opaque);
                p[2] = static_cast<uint8_t>(blue / opaque);
                p[3] = static_cast<uint8_t>(opaque * 255 / (samples * samples));
            }
        }
    if (!write_png(argv[3], size, rgba))
        return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
