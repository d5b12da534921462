// x_shot: the X screen, or a part of it, as a PNG, for the session tests' pictures.
//   x_shot FILE [X Y W H]
// Exit 0 when written, 1 when the screen cannot be read or the file written, 2 on a bad command
// line or without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: x_shot FILE [X Y W H]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_shot: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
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
