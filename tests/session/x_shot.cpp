// x_shot: the X screen, or a part of it, as a PNG, for the session tests' pictures; or the
// colours of some of its pixels, as RRGGBB in hexadecimal, one a point.
//   x_shot FILE [X Y W H]
//   x_shot --pixels X Y [X Y]...
// Exit 0 when written, 1 when the screen cannot be read or the file written, 2 on a bad command
// line or without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    bool pixels = argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "--pixels") == 0;
    if (argc != 2 && argc != 6 && !pixels) {
        std::fprintf(stderr, "usage: x_shot FILE [X Y W H] | x_shot --pixels X Y [X Y]...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_shot: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    if (pixels) {
        for (int i = 2; i + 1 < argc; i += 2) {
            XImage* one = XGetImage(display, root, std::atoi(argv[i]), std::atoi(argv[i + 1]), 1, 1, AllPlanes, ZPixmap);
            if (!one)
                return 1;
            std::printf("%s%06lx", i > 2 ? " " : "", XGetPixel(one, 0, 0) & 0xFFFFFF);
            XDestroyImage(one);
        }
        std::printf("\n");
        XCloseDisplay(display);
        return 0;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    int x = 0, y = 0, w = attributes.width, h = attributes.height;
    if (argc == 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        w = std::atoi(argv[4]);
        h = std::atoi(argv[5]);
    }
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x_shot: the screen cannot be read\n");
        return 1;
    }
    FILE* out = std::fopen(argv[1], "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!out || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "x_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            unsigned long p = XGetPixel(image, i, j);
            row[static_cast<size_t>(i) * 3] = static_cast<png_byte>((p >> 16) & 0xFF);
            row[static_cast<size_t>(i) * 3 + 1] = static_cast<png_byte>((p >> 8) & 0xFF);
            row[static_cast<size_t>(i) * 3 + 2] = static_cast<png_byte>(p & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
