// The display's colours. The desktop is a 16-colour VGA display unless the host asks for an
// SVGA one (256 colours: the 20 static colours of the system palette and a 6 by 6 by 6 colour
// cube) or true colour. Pixels stay 0x00RRGGBB in every surface; on a palette display they are
// always colours of the palette, and raster operations combine their palette indexes.
#pragma once

#include <cstdint>

namespace tolvar::gdi {

enum class colour_depth { vga16, palette256, true_colour };

void set_display_depth(colour_depth depth);
colour_depth display_depth();

// Bits per pixel of the images the display shows in full: 4, 8 or 32.
int display_colour_bits();

// The display palette: 16 or 256 entries (0 in true colour); entries no colour uses are black
// and never chosen.
int palette_size();
uint32_t palette_entry(int index);

// The index of the palette colour nearest a pixel (the least sum of squared differences of
// red, green and blue; on a tie a static colour of the 256-colour palette, else the lower
// index). -1 in true colour.
int nearest_index(uint32_t pixel);

// The pixel the display shows for a colour: the nearest palette colour, or the colour itself
// in true colour.
uint32_t device_pixel(uint32_t pixel);

// Whether a solid brush of this colour is dithered (a 16-colour display, a colour it lacks).
bool dithered(uint32_t pixel);

// The 4 by 4 ordered dither of a colour over the 16 colours, as an 8 by 8 tile (the 4 by 4
// cell twice across and down): sixteen cells whose mean comes near the colour, from dark to
// light in the order of the matrix's thresholds.
void dither_tile(uint32_t pixel, uint32_t tile[64]);

// The ordered 4 by 4 threshold matrix, row by row.
extern const uint8_t dither_matrix[16];

// A raster operation (the ROP code's third byte) as the display applies it: bitwise on
// palette indexes on a palette display, on the pixels in true colour. The result is a
// display pixel.
uint32_t device_rop(unsigned index, uint32_t p, uint32_t s, uint32_t d);

// A pixel inverted as the display inverts it (DSTINVERT).
uint32_t device_invert(uint32_t pixel);

} // namespace tolvar::gdi
