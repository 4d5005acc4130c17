/*
 * Does the colour arithmetic for 16-bit colours with 5 bits of red, 6 of green and 5 of blue, and
 * holds the default colour scheme. Blending and brightening widen each channel to 8 bits, work on
 * it with rounded integer division and pack the result again.
 */
#include "governor-builds/dornet/gui/GuiDraw.h"

#include <cstdlib>

const GuiColorScheme Gui_BuiltInColorScheme = {{
    0x0000, 0x7BCF, 0xFCCC, 0xFFFF, 0xFFFF, 0x0000, 0xFFFF, 0x7BCF, 0x7BCF, 0x18C3, 0x0000, 0x18C3, 0xF800,
    0xF8E3, 0x9800, 0x0013, 0x3186, 0x0013, 0x07E0, 0xF800, 0xFFFF, 0x7BCF, 0x3186, 0x0400, 0xFFE0,
}};

namespace {

const GuiColorScheme* gui_defaultScheme = &Gui_BuiltInColorScheme;

const int gui_percentLimit = 100;
const uint32_t gui_channelMax = 255;

} // namespace

const GuiColorScheme* Gui_GetDefaultColorScheme(void)
{
    return gui_defaultScheme;
}

// The scheme is kept by pointer, so it must stay valid while it is the default. Null brings back
// the built-in one.
void Gui_SetDefaultColorScheme(const GuiColorScheme* scheme)
{
    gui_defaultScheme = scheme ? scheme : &Gui_BuiltInColorScheme;
}

uint8_t Gui_Red8(GuiColor colour)
{
    // Multiplying by 33 and shifting repeats the top bits at the bottom, so 31 becomes 255 and 16
    // becomes 132. Packing the widened value gives back the same five bits.
    return uint8_t((((colour >> 11) & 0x1F) * 33) >> 2);
}

uint8_t Gui_Green8(GuiColor colour)
{
    return uint8_t((((colour >> 5) & 0x3F) * 65) >> 4);
}

uint8_t Gui_Blue8(GuiColor colour)
{
    return uint8_t(((colour & 0x1F) * 33) >> 2);
}

GuiColor Gui_PackColor(uint32_t red8, uint32_t green8, uint32_t blue8)
{
    return ((red8 & 0xF8) << 8) | ((green8 & 0xFC) << 3) | ((blue8 & 0xFF) >> 3);
}

uint32_t Gui_Q8(uint32_t a, uint32_t b, uint32_t c)
{
    if (c == 0)
        return 0;
    // Adding c / 2 rounds to the nearest. The sum is cut to 16 bits before the division, which two
    // 8-bit factors over 255 never reach: 255 * 255 + 127 is 65152.
    return (((a * b + c / 2) % 65536) / c) % 256;
}

uint32_t Gui_Q16(uint32_t a, uint32_t b, uint32_t c)
{
    if (c == 0)
        return 0;
    return ((a * b + c / 2) / c) % 65536;
}

namespace {

uint32_t gui_BlendChannel(uint32_t a, uint32_t b, uint8_t ratio)
{
    // The values are unsigned, so the smaller is always subtracted from the larger. Ratio 0 gives
    // a and 255 gives b; from 200 to 100 at 128 the change is 50, giving 150.
    if (a >= b)
        return a - Gui_Q8(ratio, a - b, gui_channelMax);
    return a + Gui_Q8(ratio, b - a, gui_channelMax);
}

uint32_t gui_BrightenChannel(uint32_t channel, int percent)
{
    // The change is a share of the channel itself, so black stays black. At 50 percent, 100
    // becomes 150 and 200 stops at 255.
    const uint32_t change = Gui_Q8(uint32_t(std::abs(percent)), channel, 100);
    if (percent >= 1)
        return channel + change > gui_channelMax ? gui_channelMax : channel + change;
    return channel - change;
}

} // namespace

GuiColor Gui_BlendColor(GuiColor a, GuiColor b, uint8_t ratio)
{
    return Gui_PackColor(gui_BlendChannel(Gui_Red8(a), Gui_Red8(b), ratio),
                         gui_BlendChannel(Gui_Green8(a), Gui_Green8(b), ratio),
                         gui_BlendChannel(Gui_Blue8(a), Gui_Blue8(b), ratio));
}

GuiColor Gui_BrightenColor(GuiColor colour, int percent)
{
    // Beyond -100 percent the change could exceed the channel and the subtraction would wrap.
    if (percent > gui_percentLimit)
        percent = gui_percentLimit;
    if (percent < -gui_percentLimit)
        percent = -gui_percentLimit;
    return Gui_PackColor(gui_BrightenChannel(Gui_Red8(colour), percent),
                         gui_BrightenChannel(Gui_Green8(colour), percent),
                         gui_BrightenChannel(Gui_Blue8(colour), percent));
}

GuiColor Gui_GreyColor(GuiColor colour)
{
    const uint32_t sum = uint32_t(Gui_Red8(colour)) + Gui_Green8(colour) + Gui_Blue8(colour);
    // A third of the sum is the average; dividing by 8 or 4 more fits it to 5 or 6 bits. Pure red,
    // 0xF800, has the sum 255 and becomes 0x52AA.
    return ((sum / 24) << 11) | ((sum / 12) << 5) | (sum / 24);
}
