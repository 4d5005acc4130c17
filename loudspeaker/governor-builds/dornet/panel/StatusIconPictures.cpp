#include "governor-builds/dornet/panel/StatusIconPictures.h"

#include "governor-builds/dornet/gui/GuiBitmap.h"

#include <cstddef>

namespace {

const uint32_t ui_monoLittleEndian = GUI_FORMAT_MONO | GUI_FORMAT_LITTLE_ENDIAN;

template <int W, int H>
struct UiMonoImage {
    uint8_t bytes[GUI_PLAIN_HEADER_BYTES + (W * H + 7) / 8];
};

// The picture of a shape that tells which pixels are black.
template <int W, int H, typename Shape>
constexpr UiMonoImage<W, H> ui_Draw(Shape black)
{
    UiMonoImage<W, H> image{};
    const uint32_t header[3] = {uint32_t(W), uint32_t(H), ui_monoLittleEndian};
    for (int field = 0; field < 3; ++field) {
        image.bytes[2 * field] = uint8_t(header[field] & 0xFF);
        image.bytes[2 * field + 1] = uint8_t(header[field] >> 8);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (black(x, y)) {
                const int bit = y * W + x;
                image.bytes[GUI_PLAIN_HEADER_BYTES + bit / 8] |= uint8_t(0x80 >> (bit % 8));
            }
    return image;
}

// Glyphs of 5 × 7 for the port names.
const int ui_glyphWidth = 5, ui_glyphHeight = 7;
constexpr const char ui_glyphP[] = "####.#...##...#####.#....#....#....";
constexpr const char ui_glyphS[] = ".#####....#.....###.....#....#####.";
constexpr const char ui_glyph1[] = "..#...##....#....#....#....#...###.";
constexpr const char ui_glyph2[] = ".###.#...#....#...#...#...#...#####";

constexpr bool ui_GlyphAt(const char* glyph, int x, int y)
{
    return x >= 0 && x < ui_glyphWidth && y >= 0 && y < ui_glyphHeight && glyph[y * ui_glyphWidth + x] == '#';
}

// A circle of 24 with two glyphs inside; black around it and for the glyphs.
const int ui_portSide = 24, ui_portGlyphX = 6, ui_portGlyphY = 8, ui_portGlyphStep = 6;
constexpr UiMonoImage<ui_portSide, ui_portSide> ui_Port(const char* letter, const char* digit)
{
    return ui_Draw<ui_portSide, ui_portSide>([letter, digit](int x, int y) {
        // Doubled coordinates about the centre, so that the centre lies on a pixel corner.
        const int dx = 2 * x - (ui_portSide - 1), dy = 2 * y - (ui_portSide - 1);
        const int radius = ui_portSide - 1;
        if (dx * dx + dy * dy > radius * radius)
            return true;
        return ui_GlyphAt(letter, x - ui_portGlyphX, y - ui_portGlyphY)
               || ui_GlyphAt(digit, x - ui_portGlyphX - ui_portGlyphStep, y - ui_portGlyphY);
    });
}

// A triangle of 16 × 10 with its tip at the top (or bottom), black around it.
const int ui_triangleWidth = 16, ui_triangleHeight = 10;
constexpr UiMonoImage<ui_triangleWidth, ui_triangleHeight> ui_Triangle(bool up)
{
    return ui_Draw<ui_triangleWidth, ui_triangleHeight>([up](int x, int y) {
        const int row = up ? y : ui_triangleHeight - 1 - y;
        const int dx = 2 * x - (ui_triangleWidth - 1);
        // The half width grows from one pixel at the tip to the whole base.
        const int half = ((row + 1) * ui_triangleWidth) / ui_triangleHeight;
        return dx > half || -dx > half;
    });
}

// An 8 × 8 square whose corner pixels are black.
const int ui_lampSide = 8;
constexpr UiMonoImage<ui_lampSide, ui_lampSide> ui_Lamp()
{
    return ui_Draw<ui_lampSide, ui_lampSide>([](int x, int y) {
        return (x == 0 || x == ui_lampSide - 1) && (y == 0 || y == ui_lampSide - 1);
    });
}

// Arrows of 8 × 10: a head of four rows at one or both ends on a shaft of two
// columns; black around them.
const int ui_arrowWidth = 8, ui_arrowHeight = 10, ui_arrowHeadRows = 4;
constexpr bool ui_InHead(int x, int rowFromTip)
{
    const int dx = 2 * x - (ui_arrowWidth - 1);
    return rowFromTip >= 0 && rowFromTip < ui_arrowHeadRows && dx <= 2 * rowFromTip + 1 && -dx <= 2 * rowFromTip + 1;
}
constexpr UiMonoImage<ui_arrowWidth, ui_arrowHeight> ui_Arrow(bool up, bool down)
{
    return ui_Draw<ui_arrowWidth, ui_arrowHeight>([up, down](int x, int y) {
        const bool shaft = x == ui_arrowWidth / 2 - 1 || x == ui_arrowWidth / 2;
        const bool head = (up && ui_InHead(x, y)) || (down && ui_InHead(x, ui_arrowHeight - 1 - y));
        return !(shaft || head);
    });
}

// A loudspeaker crossed out: the output is muted.
constexpr auto ui_Mute()
{
    return ui_Draw<14, 14>([](int x, int y) {
        const bool body = x >= 1 && x <= 3 && y >= 5 && y <= 8;
        const bool cone = x >= 4 && x <= 7 && y >= 5 - (x - 3) && y <= 8 + (x - 3);
        const bool cross = x >= 9 && x <= 13 && y >= 4 && y <= 9 && (x - 9 == y - 4 || x - 9 == 9 - y);
        return body || cone || cross;
    });
}

// The cabinet's mark on the debug page: a speaker cone of rings in a
// square frame.
constexpr auto ui_Logo()
{
    return ui_Draw<64, 64>([](int x, int y) {
        const int dx = x - 32, dy = y - 32;
        const int r2 = dx * dx + dy * dy;
        const bool frame = x < 2 || y < 2 || x > 61 || y > 61;
        const bool outer = r2 >= 26 * 26 && r2 <= 28 * 28;
        const bool middle = r2 >= 16 * 16 && r2 <= 19 * 19;
        const bool dome = r2 <= 7 * 7;
        return frame || outer || middle || dome;
    });
}

// The menu's marks: a triangle of four rows, 2 to 8 pixels wide, at the top
// widening downward or at the bottom narrowing downward.
constexpr UiMonoImage<ui_arrowWidth, ui_arrowHeight> ui_MenuMark(bool up)
{
    return ui_Draw<ui_arrowWidth, ui_arrowHeight>([up](int x, int y) {
        const int row = up ? y : ui_arrowHeight - 1 - y;
        const int dx = 2 * x - (ui_arrowWidth - 1);
        return row >= ui_arrowHeadRows || dx > 2 * row + 1 || -dx > 2 * row + 1;
    });
}

constexpr auto ui_portP1 = ui_Port(ui_glyphP, ui_glyph1);
constexpr auto ui_portS1 = ui_Port(ui_glyphS, ui_glyph1);
constexpr auto ui_portP2 = ui_Port(ui_glyphP, ui_glyph2);
constexpr auto ui_portS2 = ui_Port(ui_glyphS, ui_glyph2);
constexpr auto ui_triangleUp = ui_Triangle(true);
constexpr auto ui_triangleDown = ui_Triangle(false);
constexpr auto ui_lamp = ui_Lamp();
constexpr auto ui_arrowUp = ui_Arrow(true, false);
constexpr auto ui_arrowDown = ui_Arrow(false, true);
constexpr auto ui_arrowsBoth = ui_Arrow(true, true);
constexpr auto ui_mute = ui_Mute();
constexpr auto ui_logo = ui_Logo();
constexpr auto ui_menuUp = ui_MenuMark(true);
constexpr auto ui_menuDown = ui_MenuMark(false);

const uint8_t* const ui_pictures[UI_PICTURES] = {
    ui_portP1.bytes,     ui_portS1.bytes,       ui_portP2.bytes, ui_portS2.bytes,   ui_triangleUp.bytes,
    ui_triangleDown.bytes, ui_lamp.bytes,       ui_arrowUp.bytes, ui_arrowDown.bytes, ui_arrowsBoth.bytes,
    ui_mute.bytes,       ui_logo.bytes,         ui_menuUp.bytes, ui_menuDown.bytes,
};

} // namespace

const uint8_t* UI_IconPicture(UiIconPicture picture)
{
    return picture >= 0 && picture < UI_PICTURES ? ui_pictures[picture] : nullptr;
}
