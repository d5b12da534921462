// pixart: turns the program's picture sources (text pixel art under resources/images/) into the
// .ico, .cur and .bmp files that the resource compiler takes, and draws contact sheets (PNG) of
// them for review.
//
//   pixart SOURCE OUTPUT.ico|OUTPUT.cur|OUTPUT.bmp
//   pixart --sheet OUTPUT.png SCALE SOURCE...
//   pixart --scaled OUTPUT.png SIZE SOURCE   an icon drawn SIZE by SIZE with smooth edges
//                                            (the desktop's icon theme sizes)
//
// A source holds comment lines starting with '#', one header line, then the rows:
//   icon W H              16-colour icon; one character a pixel, from the palette below
//   cursor W H HX HY      monochrome cursor with its hot spot; '.' clear, 'K' black, 'W' white,
//                         '~' inverted
//   bitmap W H            16-colour bitmap; one character a pixel, from the palette below (no
//                         clear pixels)
//   tiles W H             monochrome strip of tiles side by side, one tile a line, given as H
//                         bytes in hexadecimal (bit 7 the leftmost pixel, a 0 bit black)
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The standard 16 colours, in palette order, with the character that names each.
struct colour {
    // Case matters: 'R' is the dark red and 'r' the bright one.
    char name;
    uint8_t red, green, blue;
};
// The position is the pixel value written to the files, so the order must not change. The
// monochrome formats also rely on black at 0 and white at 15.
const colour palette[16] = {
    {'K', 0x00, 0x00, 0x00}, {'R', 0x80, 0x00, 0x00}, {'G', 0x00, 0x80, 0x00},
    {'O', 0x80, 0x80, 0x00}, {'N', 0x00, 0x00, 0x80}, {'P', 0x80, 0x00, 0x80},
    {'T', 0x00, 0x80, 0x80}, {'S', 0xC0, 0xC0, 0xC0}, {'D', 0x80, 0x80, 0x80},
    {'r', 0xFF, 0x00, 0x00}, {'g', 0x00, 0xFF, 0x00}, {'y', 0xFF, 0xFF, 0x00},
    {'b', 0x00, 0x00, 0xFF}, {'m', 0xFF, 0x00, 0xFF}, {'c', 0x00, 0xFF, 0xFF},
    {'W', 0xFF, 0xFF, 0xFF},
};
// Both special values are negative, so a test for a value below 0 catches them before they can
// index the palette.
const int clear_pixel = -1;
const int inverted_pixel = -2;

enum class kind { icon, cursor, tiles, bitmap };

// After a successful read, pixels holds width * height values, and the pixel at x, y stands at y *
// width + x. The hot spot stays 0, 0 for anything but a cursor.
struct picture {
    kind what = kind::icon;
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<int> pixels;   // palette index, clear_pixel or inverted_pixel; row 0 at the top
};

// Returns false so that a caller can report and leave in one statement; main turns it into an exit
// code.
bool fail(const std::string& where, const std::string& why)
{
    std::fprintf(stderr, "pixart: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

// Gives the pixel value of a character, or -3 where the kind of picture does not allow it. A '.'
// is refused in a bitmap, and a cursor takes only '.', 'K', 'W' and '~'.
int pixel_of(kind what, char c)
{
    if (c == '.')
        return what == kind::bitmap ? -3 : clear_pixel;
    if (what == kind::cursor) {
        if (c == 'K')
            return 0;
        if (c == 'W')
            return 15;
        if (c == '~')
            return inverted_pixel;
        return -3;
    }
    for (int i = 0; i < 16; i++)
        if (palette[i].name == c)
            return i;
    return -3;
}

// Reads a source into a fresh picture: rows are appended to out.pixels, so one that already holds
// pixels would fail the count at the end. After a failure the picture may be partly filled.
bool read_picture(const std::string& path, picture& out)
{
    std::ifstream in(path);
    if (!in)
        return fail(path, "cannot be read");
    std::string line;
    int number = 0;
    bool have_header = false;
    int tiles = 0;
    std::vector<std::vector<int>> tile_rows;
    while (std::getline(in, line)) {
        number++;
        std::string where = path + ":" + std::to_string(number);
        // getline leaves the carriage return of a CRLF file on the line, where it would count as
        // one pixel too many.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Such lines are skipped between rows too. No pixel is written as '#', so no row is lost
        // this way.
        if (line.empty() || line[0] == '#')
            continue;
        if (!have_header) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "icon")
                out.what = kind::icon;
            else if (word == "cursor")
                out.what = kind::cursor;
            else if (word == "tiles")
                out.what = kind::tiles;
            else if (word == "bitmap")
                out.what = kind::bitmap;
            else
                return fail(where, "expected 'icon', 'cursor', 'bitmap' or 'tiles'");
            // A missing or malformed number puts the stream in a failed state, which the one test
            // of words below catches for all the numbers.
            words >> out.width >> out.height;
            if (out.what == kind::cursor)
                words >> out.hot_x >> out.hot_y;
            // The hot spot has to lie inside the picture: for a width of 32, HX runs from 0 to 31.
            if (!words || out.width <= 0 || out.height <= 0 || out.width > 256 || out.height > 256
                || out.hot_x < 0 || out.hot_y < 0 || out.hot_x >= out.width
                || out.hot_y >= out.height)
                return fail(where, "bad size or hot spot");
            // Each row of a tile is one byte, hence 8 pixels.
            if (out.what == kind::tiles && out.width != 8)
                return fail(where, "tiles are 8 pixels wide");
            have_header = true;
            continue;
        }
        if (out.what == kind::tiles) {
            // A tile line may end in a comment. Without a '#', find gives npos and substr takes
            // the whole line.
            std::string data = line.substr(0, line.find('#'));
            std::istringstream words(data);
            std::vector<int> rows;
            std::string byte;
            while (words >> byte) {
                char* end = nullptr;
                long value = std::strtol(byte.c_str(), &end, 16);
                // strtol has to use up both characters: "7F" gives 127, while "7G" stops at the G
                // and is refused.
                if (byte.size() != 2 || *end != '\0' || value < 0 || value > 255)
                    return fail(where, "'" + byte + "' is not a byte in hexadecimal");
                rows.push_back(static_cast<int>(value));
            }
            // Only blanks, perhaps with a comment after them, make no tile.
            if (rows.empty())
                continue;
            if (static_cast<int>(rows.size()) != out.height)
                return fail(where, "a tile needs " + std::to_string(out.height) + " rows");
            tile_rows.push_back(rows);
            tiles++;
            continue;
        }
        // Checking the width row by row reports the exact line, and leaves only the number of rows
        // to check at the end.
        if (static_cast<int>(line.size()) != out.width)
            return fail(where, "a row needs " + std::to_string(out.width) + " pixels");
        for (char c : line) {
            int value = pixel_of(out.what, c);
            if (value == -3)
                return fail(where, std::string("'") + c + "' is not a pixel of this kind of picture");
            out.pixels.push_back(value);
        }
    }
    if (!have_header)
        return fail(path, "no header line");
    if (out.what == kind::tiles) {
        if (tiles == 0)
            return fail(path, "no tiles");
        // Kept aside, because out.width changes from one tile to the whole strip: 4 tiles make it
        // 32.
        int tile_width = out.width;
        out.width = tile_width * tiles;
        out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
        // Tile t starts at column t * 8. A first byte of 0xA0 in tile 1 turns columns 8 and 10 of
        // row 0 white and leaves the rest of the tile's row black.
        for (int t = 0; t < tiles; t++)
            for (int y = 0; y < out.height; y++)
                for (int x = 0; x < tile_width; x++)
                    out.pixels[static_cast<size_t>(y) * out.width + t * tile_width + x] =
                        (tile_rows[t][y] >> (7 - x)) & 1 ? 15 : 0;
        return true;
    }
    // Each row had the right width, so a wrong total can only mean too few or too many rows.
    if (static_cast<int>(out.pixels.size()) != out.width * out.height)
        return fail(path, "needs " + std::to_string(out.height) + " rows");
    return true;
}

// Low byte first, as these formats want it: 0x1234 becomes 34 12. Bits above the 16th are dropped.
void put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// The low half goes first, which keeps all four bytes in little-endian order.
void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Bytes of one row of a bitmap with the given bits per pixel, padded to 32 bits.
int stride(int width, int bits)
{
    // Rounds up to whole 32-bit words: 32 pixels at 1 bit take 4 bytes, 33 take 8, and 10 pixels
    // at 4 bits, 40 bits in all, take 8.
    return (width * bits + 31) / 32 * 4;
}

// A device-independent bitmap without its file header: the info header, the colour table and the
// image, bottom-up; for icons and cursors followed by the AND mask and with a doubled height.
std::string dib(const picture& p, int bits, bool with_mask)
{
    std::string out;
    // The row code below packs pixels at 1 or 4 bits only, so these are the depths a caller may
    // pass.
    int colours = 1 << bits;
    int image = stride(p.width, bits) * p.height;
    // The mask has 1 bit a pixel whatever the depth of the image. A 32 by 32 icon has 512 bytes of
    // image and 128 of mask.
    int mask = with_mask ? stride(p.width, 1) * p.height : 0;
    // The info header's own size, 40 bytes. The fields up to the colour table have a fixed order
    // and width, so none may be left out.
    put32(out, 40);
    put32(out, static_cast<uint32_t>(p.width));
    // Icon and cursor readers expect the height of image and mask together, so 32 rows are given
    // as 64.
    put32(out, static_cast<uint32_t>(with_mask ? p.height * 2 : p.height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(image + mask));
    // Resolution and colour counts stay 0; a count of 0 colours used means the full table of 2 or
    // 16 entries, which is what follows.
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int i = 0; i < colours; i++) {
        // With 1 bit the table has just black and white, so index 1 stands for palette entry 15.
        const colour& c = bits == 1 ? palette[i ? 15 : 0] : palette[i];
        // A table entry is blue, green, red and a zero byte, the reverse of the palette's order.
        out += static_cast<char>(c.blue);
        out += static_cast<char>(c.green);
        out += static_cast<char>(c.red);
        out += '\0';
    }
    // The bottom row comes first, as a positive height in the header demands.
    for (int y = p.height - 1; y >= 0; y--) {
        // The row starts out zeroed, so the padding and the bits not set below are defined.
        std::string row(static_cast<size_t>(stride(p.width, bits)), '\0');
        for (int x = 0; x < p.width; x++) {
            int value = p.pixels[static_cast<size_t>(y) * p.width + x];
            // A clear pixel is black under a set mask bit; an inverted one is white under it.
            int index = value == clear_pixel ? 0 : value == inverted_pixel ? 15 : value;
            // At 4 bits the left pixel of a pair takes the high half of the byte: 9 and then 12
            // give 0x9C. At 1 bit the index is 0 or 15 here, and anything but 0 sets the bit,
            // starting from the top one.
            if (bits == 4)
                row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? index : index << 4));
            else if (index)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out += row;
    }
    // The screen is ANDed with the mask and XORed with the image. A set bit keeps the screen,
    // which black leaves alone and white inverts; a clear bit makes way for the image's own
    // colour.
    if (with_mask) {
        for (int y = p.height - 1; y >= 0; y--) {
            std::string row(static_cast<size_t>(stride(p.width, 1)), '\0');
            for (int x = 0; x < p.width; x++) {
                int value = p.pixels[static_cast<size_t>(y) * p.width + x];
                if (value == clear_pixel || value == inverted_pixel)
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
            out += row;
        }
    }
    return out;
}

// One picture behind a 6-byte directory and a 16-byte entry. The entry has the same layout for
// both kinds, but two of its fields change their meaning.
std::string icon_or_cursor_file(const picture& p)
{
    bool cursor = p.what == kind::cursor;
    std::string image = dib(p, cursor ? 1 : 4, true);
    std::string out;
    put16(out, 0);
    // The type in the directory, 1 for icons and 2 for cursors; the 1 after it is the number of
    // pictures.
    put16(out, cursor ? 2 : 1);
    put16(out, 1);
    // Width and height have one byte each, so 256 does not fit and is written as 0, which the
    // format reads as 256.
    out += static_cast<char>(p.width == 256 ? 0 : p.width);
    out += static_cast<char>(p.height == 256 ? 0 : p.height);
    out += static_cast<char>(cursor ? 2 : 16);
    out += '\0';
    // These two fields hold the hot spot in a cursor, but the planes and the bits per pixel in an
    // icon.
    put16(out, cursor ? static_cast<unsigned>(p.hot_x) : 1);
    put16(out, cursor ? static_cast<unsigned>(p.hot_y) : 4);
    put32(out, static_cast<uint32_t>(image.size()));
    // The offset of the image, 6 + 16 bytes; a second entry would move it.
    put32(out, 22);
    return out + image;
}

// Tiles become a 1-bit file and bitmaps a 4-bit one, both without a mask.
std::string bitmap_file(const picture& p)
{
    int bits = p.what == kind::bitmap ? 4 : 1;
    std::string image = dib(p, bits, false);
    std::string out = "BM";
    put32(out, static_cast<uint32_t>(14 + image.size()));
    put32(out, 0);
    // The pixels start after the 14-byte file header, the info header and the colour table: at 118
    // with 16 colours, at 62 with 2.
    put32(out, static_cast<uint32_t>(14 + 40 + 4 * (1 << bits)));
    return out + image;
}

// The bytes go to a ".part" file that takes the real name only once it is complete, so a failed
// write does not leave a cut-off output for a later build step.
bool write_file(const std::string& path, const std::string& bytes)
{
    std::string partial = path + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f)
        return fail(path, "cannot be written");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write. It also flushes the last
    // bytes, so its own failure counts as a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail(path, "cannot be written");
    }
    return true;
}

// The length is compared first, since the subtraction would wrap around for a text shorter than
// the ending. Case counts, so ".ICO" does not match ".ico".
bool ends_with(const std::string& text, const char* end)
{
    size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Writes RGB rows, or RGBA rows with `alpha`.
bool write_png(const std::string& path, const int width, const int height,
               const std::vector<uint8_t>& rgb, bool alpha = false)
{
    const int channels = alpha ? 4 : 3;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return fail(path, "cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // takes the clean-up branch. The variables used there are not changed after the setjmp, so
    // they still hold their values.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return fail(path, "cannot be written as PNG");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts at byte y * width * channels, so the caller has to supply height * width *
    // channels bytes.
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<uint8_t*>(&rgb[static_cast<size_t>(y) * width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A contact sheet: the pictures side by side on a light grey ground, each scaled up, clear pixels
// checkered so that they show.
bool write_sheet(const std::string& path, int scale, const std::vector<picture>& pictures)
{
    const int gap = 8;
    // Starts with one gap, and each picture adds its scaled width and another gap: two 32-pixel
    // pictures at scale 4 give 8 + 136 + 136 = 280. With no pictures a small piece of bare ground
    // is left.
    int width = gap, height = 0;
    for (const picture& p : pictures) {
        width += p.width * scale + gap;
        height = std::max(height, p.height * scale);
    }
    height += 2 * gap;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0xC0);
    int left = gap;
    for (const picture& p : pictures) {
        for (int y = 0; y < p.height * scale; y++) {
            for (int x = 0; x < p.width * scale; x++) {
                // The integer division repeats each picture pixel as a block of scale by scale.
                int value = p.pixels[static_cast<size_t>(y / scale) * p.width + x / scale];
                uint8_t r, g, b;
                if (value < 0) {
                    // The checks are 4 output pixels wide at any scale, counted from the picture's
                    // own corner.
                    bool dark = ((x / 4) + (y / 4)) % 2 == 0;
                    // An inverted pixel gets 0x40 in all three channels and then full red, so it
                    // stands apart from the checkered clear ones.
                    r = g = b = value == inverted_pixel ? 0x40 : dark ? 0xA8 : 0xD8;
                    if (value == inverted_pixel)
                        r = 0xFF;
                } else {
                    r = palette[value].red;
                    g = palette[value].green;
                    b = palette[value].blue;
                }
                // The gap moves the picture down, and left moves it past the ones already drawn.
                size_t at = (static_cast<size_t>(y + gap) * width + left + x) * 3;
                rgb[at] = r;
                rgb[at + 1] = g;
                rgb[at + 2] = b;
            }
        }
        left += p.width * scale + gap;
    }
    return write_png(path, width, height, rgb);
}

// An icon drawn size by size: each pixel the mean of 4 by 4 samples of the picture, clear
// samples lowering its opacity, so that any size keeps smooth edges.
bool write_scaled(const std::string& path, int size, const picture& p)
{
    const int samples = 4;
    // All zero is fully transparent, so a pixel without an opaque sample can be left as it is.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            unsigned red = 0, green = 0, blue = 0, opaque = 0;
            for (int sy = 0; sy < samples; sy++)
                for (int sx = 0; sx < samples; sx++) {
                    // The sample's place in the picture, at the centre of its sub-square.
                    int px = ((x * samples + sx) * 2 + 1) * p.width / (size * samples * 2);
                    // The doubled numbers keep the half-step to the centre in integers. For a
                    // 32-pixel icon at size 16, the first sample gives 1 * 32 / 128 = 0 and the
                    // last 127 * 32 / 128 = 31, so the index stays inside the picture.
                    int py = ((y * samples + sy) * 2 + 1) * p.height / (size * samples * 2);
                    int index = p.pixels[static_cast<size_t>(py) * p.width + px];
                    if (index < 0)
                        continue;
                    red += palette[index].red;
                    green += palette[index].green;
                    blue += palette[index].blue;
                    opaque++;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Also keeps the divisions below from dividing by zero.
            if (opaque) {
                // The mean is taken over the opaque samples alone, so clear ones do not darken the
                // edges.
                out[0] = static_cast<uint8_t>(red / opaque);
                out[1] = static_cast<uint8_t>(green / opaque);
                out[2] = static_cast<uint8_t>(blue / opaque);
                // Opacity is the share of opaque samples: 8 of 16 give 8 * 255 / 16 = 127, and all
                // 16 give 255.
                out[3] = static_cast<uint8_t>(opaque * 255 / (samples * samples));
            }
        }
    return write_png(path, size, size, rgba, true);
}

} // namespace

// Exit codes are 0 for success, 1 for a source or output that failed, and 2 for wrong arguments.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--sheet") {
        // atoi gives 0 for text that is not a number, which the range test then refuses.
        int scale = std::atoi(args[2].c_str());
        if (scale < 1 || scale > 16)
            return fail("--sheet", "the scale is 1 to 16"), 2;
        std::vector<picture> pictures;
        for (size_t i = 3; i < args.size(); i++) {
            picture p;
            // One source that cannot be read ends the run before any sheet is written.
            if (!read_picture(args[i], p))
                return 1;
            pictures.push_back(p);
        }
        return write_sheet(args[1], scale, pictures) ? 0 : 1;
    }
    if (args.size() == 4 && args[0] == "--scaled") {
        int size = std::atoi(args[2].c_str());
        if (size < 1 || size > 1024)
            return fail("--scaled", "the size is 1 to 1024"), 2;
        picture p;
        if (!read_picture(args[3], p))
            return 1;
        if (p.what != kind::icon)
            return fail(args[3], "only an icon is drawn scaled"), 1;
        return write_scaled(args[1], size, p) ? 0 : 1;
    }
    // Also reached by --sheet or --scaled with the wrong number of arguments, unless just two are
    // left; those are taken as a source and an output.
    if (args.size() != 2) {
        std::fputs("usage: pixart SOURCE OUTPUT.ico|.cur|.bmp\n"
                   "       pixart --sheet OUTPUT.png SCALE SOURCE...\n"
                   "       pixart --scaled OUTPUT.png SIZE SOURCE\n", stderr);
        return 2;
    }
    picture p;
    if (!read_picture(args[0], p))
        return 1;
    const std::string& out = args[1];
    // The kind comes from the source's header and has to suit the output's ending; neither is
    // converted to match the other.
    if (ends_with(out, ".ico") && p.what == kind::icon)
        return write_file(out, icon_or_cursor_file(p)) ? 0 : 1;
    if (ends_with(out, ".cur") && p.what == kind::cursor)
        return write_file(out, icon_or_cursor_file(p)) ? 0 : 1;
    if (ends_with(out, ".bmp") && (p.what == kind::tiles || p.what == kind::bitmap))
        return write_file(out, bitmap_file(p)) ? 0 : 1;
    // fail returns false, so this ends with exit code 1.
    return fail(out, "this kind of picture does not make this kind of file") ? 0 : 1;
}
