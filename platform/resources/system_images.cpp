// The system's own icons and cursors, as LoadIcon(NULL, ...) and LoadCursor(NULL, ...) give
// them, drawn as text pixel art in the manner of Windows 3.1. Icons are 16-colour pictures,
// their letters naming the standard colours as the picture sources under resources/images do:
// K black, R dark red, G dark green, O olive, N navy, P purple, T teal, S light grey, D dark
// grey, r red, g green, y yellow, b blue, m magenta, c cyan, W white; "." shows the screen
// through. The stop sign (IDI_HAND) is a red octagon with the word STOP, the exclamation
// mark stands in a yellow circle. Cursors: "." shows the screen, X black, O white, "~"
// inverts the screen. Pictures smaller than 32 by 32 lie in the top-left corner.
#include "resources/system_images.h"

#include <cstring>

namespace tolvar::resources {

namespace {

// Holds the system pictures as rows of text and turns them into pixel data on request. A caller
// looks up an id with system_icon_art or system_cursor_art, then passes the entry found to
// art_icon for 32-bit colours with a mask, or to art_cursor for two one-bit planes. Both
// converters start from a fully transparent 32 by 32 image and change only the pixels the art
// names. Each picture must end with a null row, since that is how a short one is recognised.
const char* const icon_hand[] = {
    "................................",
    "................................",
    "..........KKKKKKKKKKKK..........",
    ".........KWWWWWWWWWWWWK.........",
    "........KWrrrrrrrrrrrrWK........",
    ".......KWrrrrrrrrrrrrrrWK.......",
    "......KWrrrrrrrrrrrrrrrrWK......",
    ".....KWrrrrrrrrrrrrrrrrrrWK.....",
    "....KWrrrrrrrrrrrrrrrrrrrrWK....",
    "...KWrrrrrrrrrrrrrrrrrrrrrrWK...",
    "..KWrrrrrrrrrrrrrrrrrrrrrrrrWK..",
    "..KWrrrrrrrrrrrrrrrrrrrrrrrrWK..",
    "..KWrrrrrrrrrrrrrrrrrrrrrrrrWK..",
    "..KWrrrWWWrWWWWWrrWWrrWWWrrrWK..",
    "..KWrrWrrrrrrWrrrWrrWrWrrWrrWK..",
    "..KWrrWrrrrrrWrrrWrrWrWrrWrrWK..",
    "..KWrrrWWrrrrWrrrWrrWrWWWrrrWK..",
    "..KWrrrrrWrrrWrrrWrrWrWrrrrrWK..",
    "..KWrrrrrWrrrWrrrWrrWrWrrrrrWK..",
    "..KWrrWWWrrrrWrrrrWWrrWrrrrrWK..",
    "..KWrrrrrrrrrrrrrrrrrrrrrrrrWK..",
    "..KWrrrrrrrrrrrrrrrrrrrrrrrrWK..",
    "...KWrrrrrrrrrrrrrrrrrrrrrrWK...",
    "....KWrrrrrrrrrrrrrrrrrrrrWK....",
    ".....KWrrrrrrrrrrrrrrrrrrWK.....",
    "......KWrrrrrrrrrrrrrrrrWK......",
    ".......KWrrrrrrrrrrrrrrWK.......",
    "........KWrrrrrrrrrrrrWK........",
    ".........KWWWWWWWWWWWWK.........",
    "..........KKKKKKKKKKKK..........",
    "................................",
    "................................",
    nullptr,
};

// Case matters in the art: y is bright yellow, but a capital Y is not among the colour letters and
// would leave a transparent hole.
const char* const icon_exclamation[] = {
    "................................",
    "................................",
    "...........KKKKKKKKKK...........",
    ".........KKKyyyyyyyyKKK.........",
    ".......KKKyyyyyyyyyyyyKKK.......",
    "......KKyyyyyyyyyyyyyyyyKK......",
    ".....KKyyyyyyyKKKKyyyyyyyKK.....",
    "....KKyyyyyyyyKKKKyyyyyyyyKK....",
    "....KyyyyyyyyyKKKKyyyyyyyyyK....",
    "...KKyyyyyyyyyKKKKyyyyyyyyyKK...",
    "...KyyyyyyyyyyKKKKyyyyyyyyyyK...",
    "..KKyyyyyyyyyyKKKKyyyyyyyyyyKK..",
    "..KyyyyyyyyyyyKKKKyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KyyyyyyyyyyyyKKyyyyyyyyyyyyK..",
    "..KKyyyyyyyyyyyyyyyyyyyyyyyyKK..",
    "...KyyyyyyyyyyyyyyyyyyyyyyyyK...",
    "...KKyyyyyyyyyyKKyyyyyyyyyyKK...",
    "....KyyyyyyyyyKKKKyyyyyyyyyK....",
    "....KKyyyyyyyyKKKKyyyyyyyyKK....",
    ".....KKyyyyyyyyKKyyyyyyyyKK.....",
    "......KKyyyyyyyyyyyyyyyyKK......",
    ".......KKKyyyyyyyyyyyyKKK.......",
    ".........KKKyyyyyyyyKKK.........",
    "...........KKKKKKKKKK...........",
    "................................",
    "................................",
    nullptr,
};

// The balloon's inside is W, not ".", so it is painted white and hides the screen; only the area
// outside the outline shows through.
const char* const icon_question[] = {
    "................................",
    "................................",
    "..........KKKKKKKKKKKK..........",
    "........KKKWWWWWWWWWWKKK........",
    "......KKKWWWWWWWWWWWWWWKKK......",
    ".....KKWWWWWWWbbbbWWWWWWWKK.....",
    "....KKWWWWWWWbbWWbbWWWWWWWKK....",
    "...KKWWWWWWWWbbWWbbWWWWWWWWKK...",
    "...KWWWWWWWWWWWWWbbWWWWWWWWWK...",
    "..KKWWWWWWWWWWWWbbWWWWWWWWWWKK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KKWWWWWWWWWWWWWWWWWWWWWWWWKK..",
    "...KWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "...KKWWWWWWWWWWWWWWWWWWWWWWKK...",
    "....KKWWWWWWWWWWWWWWWWWWWWKK....",
    ".....KKWWWWWWWWWWWWWWWWWWKK.....",
    "......KKKWWWWWWWWWWWWWWKKK......",
    "........KKKWWWWWWWWWWKKK........",
    "..........KKKKKKKKKKKK..........",
    "........KWWK....................",
    "........KWWK....................",
    ".......KWWK.....................",
    ".......KWWK.....................",
    "......KK........................",
    "......KK........................",
    "................................",
    "................................",
    nullptr,
};

// Shares the balloon shape of icon_question, with a letter i in place of the question mark, so a
// change to the outline belongs in both.
const char* const icon_asterisk[] = {
    "................................",
    "................................",
    "..........KKKKKKKKKKKK..........",
    "........KKKWWWWWWWWWWKKK........",
    "......KKKWWWWWWWWWWWWWWKKK......",
    ".....KKWWWWWWWWbbWWWWWWWWKK.....",
    "....KKWWWWWWWWWbbWWWWWWWWWKK....",
    "...KKWWWWWWWWWWWWWWWWWWWWWWKK...",
    "...KWWWWWWWWWWbbbWWWWWWWWWWWK...",
    "..KKWWWWWWWWWWWbbWWWWWWWWWWWKK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWbbWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWbbbbWWWWWWWWWWWK..",
    "..KKWWWWWWWWWWWWWWWWWWWWWWWWKK..",
    "...KWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "...KKWWWWWWWWWWWWWWWWWWWWWWKK...",
    "....KKWWWWWWWWWWWWWWWWWWWWKK....",
    ".....KKWWWWWWWWWWWWWWWWWWKK.....",
    "......KKKWWWWWWWWWWWWWWKKK......",
    "........KKKWWWWWWWWWWKKK........",
    "..........KKKKKKKKKKKK..........",
    "........KWWK....................",
    "........KWWK....................",
    ".......KWWK.....................",
    ".......KWWK.....................",
    "......KK........................",
    "......KK........................",
    "................................",
    "................................",
    nullptr,
};

// The three blank rows at the top and bottom have to stay as strings of dots. A null there would
// end the picture early, and leaving the upper ones out would move the window up.
const char* const icon_application[] = {
    "................................",
    "................................",
    "................................",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
    "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
    "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
    "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
    "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "................................",
    "................................",
    "................................",
    nullptr,
};

// 12 by 19 pixels, with the tip at column 0, row 0, which is the hot spot in the cursors table.
// The black edge round a white body keeps it visible on light and dark screens alike.
const char* const cursor_arrow[] = {
    "X...........",
    "XX..........",
    "XOX.........",
    "XOOX........",
    "XOOOX.......",
    "XOOOOX......",
    "XOOOOOX.....",
    "XOOOOOOX....",
    "XOOOOOOOX...",
    "XOOOOOOOOX..",
    "XOOOOOXXXXX.",
    "XOOXOOX.....",
    "XOX.XOOX....",
    "XX..XOOX....",
    "X....XOOX...",
    ".....XOOX...",
    "......XOOX..",
    "......XOOX..",
    ".......XX...",
    nullptr,
};

// Drawn only with "~", so it has no colour of its own and inverts whatever text it stands over.
// The stem is column 3, which the hot spot 3, 8 relies on.
const char* const cursor_ibeam[] = {
    "~~~.~~~",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "~~~.~~~",
    nullptr,
};

// 15 columns by 22 rows. The hot spot 7, 11 falls in the narrow neck, on the middle column.
const char* const cursor_wait[] = {
    "XXXXXXXXXXXXXXX",
    "XOOOOOOOOOOOOOX",
    "XXXXXXXXXXXXXXX",
    ".XOOOOOOOOOOOX.",
    ".XOOOOOOOOOOOX.",
    ".XOXOXOXOXOXOX.",
    ".XOOXOXOXOXOOX.",
    "..XOOXOXOXOOX..",
    "...XOOXOXOOX...",
    "....XOOXOOX....",
    ".....XOOOX.....",
    ".....XOOOX.....",
    "....XOOOOOX....",
    "...XOOOXOOOX...",
    "..XOOOOOOOOOX..",
    ".XOOOOXOXOOOOX.",
    ".XOOOXOXOXOOOX.",
    ".XOOXOXOXOXOOX.",
    ".XOXOXOXOXOXOX.",
    "XXXXXXXXXXXXXXX",
    "XOOOOOOOOOOOOOX",
    "XXXXXXXXXXXXXXX",
    nullptr,
};

// The arms are plain white with no black edge, and the dots around the crossing leave a gap where
// the screen shows.
const char* const cursor_cross[] = {
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    ".................",
    "OOOOOOOO.OOOOOOOO",
    ".................",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    "........O........",
    nullptr,
};

// The tip is column 5 of row 0, matching the hot spot 5, 0; a column added on the left would need
// the hot spot moved as well.
const char* const cursor_uparrow[] = {
    ".....X.....",
    "....XOX....",
    "...XOOOX...",
    "..XOOOOOX..",
    ".XOOOOOOOX.",
    "XOOOOOOOOOX",
    "XXXXOOOXXXX",
    "...XOOOX...",
    "...XOOOX...",
    "...XOOOX...",
    "...XOOOX...",
    "...XOOOX...",
    "...XOOOX...",
    "...XOOOX...",
    "...XOOOX...",
    "...XXXXX...",
    nullptr,
};

// 21 by 21, an odd size, so there is a true middle pixel at 10, 10 for the hot spot.
const char* const cursor_size[] = {
    "..........X..........",
    ".........XOX.........",
    "........XOOOX........",
    ".......XOOOOOX.......",
    "......XXXXOXXXX......",
    ".........XOX.........",
    "....X....XOX....X....",
    "...XX....XOX....XX...",
    "..XOX....XOX....XOX..",
    ".XOOXXXXXXOXXXXXXOOX.",
    "XOOOOOOOOOOOOOOOOOOOX",
    ".XOOXXXXXXOXXXXXXOOX.",
    "..XOX....XOX....XOX..",
    "...XX....XOX....XX...",
    "....X....XOX....X....",
    ".........XOX.........",
    "......XXXXOXXXX......",
    ".......XOOOOOX.......",
    "........XOOOX........",
    ".........XOX.........",
    "..........X..........",
    nullptr,
};

// A hollow 16 by 16 frame: the dots inside let the screen show through, unlike the O pixels, which
// paint white.
const char* const cursor_icon[] = {
    "XXXXXXXXXXXXXXXX",
    "XOOOOOOOOOOOOOOX",
    "XOXXXXXXXXXXXXOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOX..........XOX",
    "XOXXXXXXXXXXXXOX",
    "XOOOOOOOOOOOOOOX",
    "XXXXXXXXXXXXXXXX",
    nullptr,
};

// Row 7 holds the shaft's white pixels in columns 6 to 8, so the hot spot 7, 7 sits in the middle
// of the stroke.
const char* const cursor_sizenwse[] = {
    "XXXXXXX.........",
    "XOOOOX..........",
    "XOOOX...........",
    "XOOOOX..........",
    "XOXOOOX.........",
    "XX.XOOOX........",
    "X...XOOOX.......",
    ".....XOOOX......",
    "......XOOOX...X.",
    ".......XOOOX.XX.",
    "........XOOOXOX.",
    ".........XOOOOX.",
    "..........XOOOX.",
    ".........XOOOOX.",
    "........XXXXXXX.",
    nullptr,
};

// The left-to-right mirror image of cursor_sizenwse, row for row; edit the two together to keep
// them a matching pair.
const char* const cursor_sizenesw[] = {
    ".........XXXXXXX",
    "..........XOOOOX",
    "...........XOOOX",
    "..........XOOOOX",
    ".........XOOOXOX",
    "........XOOOX.XX",
    ".......XOOOX...X",
    "......XOOOX.....",
    ".X...XOOOX......",
    ".XX.XOOOX.......",
    ".XOXOOOX........",
    ".XOOOOX.........",
    ".XOOOX..........",
    ".XOOOOX.........",
    ".XXXXXXX........",
    nullptr,
};

// 20 columns by 9 rows, with row 4 as the axis of the arrow; the hot spot 10, 4 lies on it.
const char* const cursor_sizewe[] = {
    "....X..........X....",
    "...XX..........XX...",
    "..XOXXXXXXXXXXXXOX..",
    ".XOOOOOOOOOOOOOOOOX.",
    "XOOOOOOOOOOOOOOOOOOX",
    ".XOOOOOOOOOOOOOOOOX.",
    "..XOXXXXXXXXXXXXOX..",
    "...XX..........XX...",
    "....X..........X....",
    nullptr,
};

// Only 9 columns wide; art_cursor stops at the end of each string, so the columns to the right
// stay transparent without being written out.
const char* const cursor_sizens[] = {
    "....X....",
    "...XOX...",
    "..XOOOX..",
    ".XOOOOOX.",
    "XXXOOOXXX",
    "..XOOOX..",
    "..XOOOX..",
    "..XOOOX..",
    "..XOOOX..",
    "..XOOOX..",
    "..XOOOX..",
    "..XOOOX..",
    "..XOOOX..",
    "XXXOOOXXX",
    ".XOOOOOX.",
    "..XOOOX..",
    "...XOX...",
    "....X....",
    nullptr,
};

// The two zeros are the hot spot, which art_icon does not read. Order is free, because lookup
// compares ids one by one.
const system_art icons[] = {
    { 32513, 0, 0, icon_hand },   // IDI_HAND
    { 32515, 0, 0, icon_exclamation },   // IDI_EXCLAMATION
    { 32514, 0, 0, icon_question },   // IDI_QUESTION
    { 32516, 0, 0, icon_asterisk },   // IDI_ASTERISK
    { 32512, 0, 0, icon_application },   // IDI_APPLICATION
};

// The middle numbers are the hot spot as column, then row, counted from the top-left of the art,
// and system_cursor hands them to CreateCursor unchanged. They must be adjusted whenever a picture
// is shifted.
const system_art cursors[] = {
    { 32512, 0, 0, cursor_arrow },   // IDC_ARROW
    { 32513, 3, 8, cursor_ibeam },   // IDC_IBEAM
    { 32514, 7, 11, cursor_wait },   // IDC_WAIT
    { 32515, 9, 9, cursor_cross },   // IDC_CROSS
    { 32516, 5, 0, cursor_uparrow },   // IDC_UPARROW
    { 32640, 10, 10, cursor_size },   // IDC_SIZE
    { 32641, 8, 8, cursor_icon },   // IDC_ICON
    { 32642, 7, 7, cursor_sizenwse },   // IDC_SIZENWSE
    { 32643, 7, 7, cursor_sizenesw },   // IDC_SIZENESW
    { 32644, 10, 4, cursor_sizewe },   // IDC_SIZEWE
    { 32645, 4, 10, cursor_sizens },   // IDC_SIZENS
};

} // namespace

// Gives a pointer into the static table, so the caller must not free it and may keep it. An
// unknown id gives null, which system_icon turns into a 0 handle.
const system_art* system_icon_art(uint16_t id)
{
    for (const system_art& art : icons)
        if (art.id == id)
            return &art;
    return nullptr;
}

// Separate from the icon lookup because the numbers overlap: 32513 is the stop sign there and the
// I-beam here.
const system_art* system_cursor_art(uint16_t id)
{
    for (const system_art& art : cursors)
        if (art.id == id)
            return &art;
    return nullptr;
}

// The span takes its length from the array, so a picture added to the table is included without a
// count to update.
std::span<const system_art> all_system_icons() { return icons; }
std::span<const system_art> all_system_cursors() { return cursors; }

namespace {

// The standard 16 colours in palette order, and the letter that names each in the art.
constexpr char colour_names[] = "KRGONPTSDrgybmcW";
// Runs parallel to colour_names, so the two must keep the same order and length: y is letter 11
// and entry 11 is 0xFFFF00. Red is in the high byte of the three, blue in the low one.
constexpr uint32_t colours16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                    0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

} // namespace

// Builds the colour pixels and the mask together, so that a pixel is opaque exactly when its
// letter names a colour.
icon_image art_icon(const system_art& art)
{
    icon_image image;
    image.width = icon_size;
    image.height = icon_size;
    // Sixteen colours need 4 bits, though the pixels themselves are stored as 32-bit values.
    image.source_bits = 4;
    const int stride = mono_stride(icon_size);
    image.colour.assign(icon_size * icon_size, 0);
    // A set mask bit keeps the screen, and colour 0 adds nothing to it, so pixels the art never
    // reaches stay transparent.
    image.and_mask.assign(static_cast<size_t>(stride) * icon_size, 0xFF);
    // The size test comes first, so a full 32-row picture stops before its null row is read; a
    // shorter one stops at the null.
    for (int y = 0; y < icon_size && art.rows[y]; ++y)
        for (int x = 0; x < icon_size && art.rows[y][x]; ++x) {
            // The loop condition has already ruled out the NUL character. strchr would find that
            // one at index 16, beyond the end of colours16.
            const char* at = std::strchr(colour_names, art.rows[y][x]);
            // An unknown letter is treated like "." and leaves the pixel transparent; without the
            // null test the subtraction below would have no valid index.
            if (art.rows[y][x] == '.' || !at)
                continue;
            // For r the index is 9, which gives 0xFF0000.
            uint32_t colour = colours16[at - colour_names];
            image.colour[static_cast<size_t>(y) * icon_size + x] = colour;
            // The leftmost pixel is the high bit: x = 10 is byte 1, bit 0x20, so that byte is
            // ANDed with 0xDF. Black needs this step most, since its colour is 0 like the
            // background's and only the mask tells them apart.
            image.and_mask[static_cast<size_t>(stride) * y + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
    return image;
}

// The screen is ANDed with the first plane, then XORed with the second. As mask and XOR bits, "."
// is 1 and 0, X is 0 and 0, O is 0 and 1, and "~" is 1 and 1.
void art_cursor(const system_art& art, std::vector<uint8_t>& and_mask, std::vector<uint8_t>& xor_plane)
{
    const int stride = mono_stride(icon_size);
    // assign replaces whatever the caller's vectors held, so they can be reused between cursors.
    and_mask.assign(static_cast<size_t>(stride) * icon_size, 0xFF);
    xor_plane.assign(static_cast<size_t>(stride) * icon_size, 0);
    for (int y = 0; y < icon_size && art.rows[y]; ++y)
        for (int x = 0; x < icon_size && art.rows[y][x]; ++x) {
            const char c = art.rows[y][x];
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            const size_t at = static_cast<size_t>(stride) * y + x / 8;
            // Black and white both blot out the screen first; "~" must keep its mask bit, or there
            // would be nothing left to invert.
            if (c == 'X' || c == 'O')
                and_mask[at] &= static_cast<uint8_t>(~bit);
            // On the I-beam's stem x is 3, so bit 0x10 is set here while the mask byte stays 0xFF.
            // Any other character leaves both planes as they were and so stays transparent.
            if (c == 'O' || c == '~')
                xor_plane[at] |= bit;
        }
}

} // namespace tolvar::resources
