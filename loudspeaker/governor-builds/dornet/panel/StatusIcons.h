#pragma once

#include "governor-builds/dornet/gui/GuiKinds.h"

#include <cstdint>

// The icon objects the pages share: each icon is a set of Picture objects
// that draw one monochrome picture, its clear bits in the colour of palette
// entry 0 and its set bits in black (entry 1); showing one variant and
// hiding the others picks the colour.

enum UiIconColour : GuiColor {
    UI_ICON_DARK_GREY = 0x2104,
    UI_ICON_GREEN = 0x07E0,
    UI_ICON_ORANGE = 0xFB62,
    UI_ICON_RED = 0xF800,
    UI_ICON_LIGHT_GREY = 0x9CD3,
    UI_ICON_YELLOW = 0xFF27,
    UI_ICON_BLACK = 0x0000
};

enum {
    UI_PORT_ICONS = 4,
    UI_PORT_VARIANTS = 4,
    UI_LAMP1_VARIANTS = 4,
    UI_LAMP2_VARIANTS = 5,
    // The neighbour table: triangles up and down, arrows up, down and both,
    // each in green, orange, light grey and yellow; both arrows in black and
    // dark grey; both triangles in dark grey.
    UI_NEIGHBOUR_COLOURS = 4,
    UI_NEIGHBOUR_UPPER = 0,
    UI_NEIGHBOUR_LOWER = 4,
    UI_NEIGHBOUR_UP_ARROW = 8,
    UI_NEIGHBOUR_DOWN_ARROW = 12,
    UI_NEIGHBOUR_BOTH_ARROWS = 16,
    UI_NEIGHBOUR_BOTH_BLACK = 20,
    UI_NEIGHBOUR_BOTH_DARK_GREY = 21,
    UI_NEIGHBOUR_UPPER_DARK_GREY = 22,
    UI_NEIGHBOUR_LOWER_DARK_GREY = 23,
    UI_NEIGHBOUR_PICTURES = 24
};

// The objects of the idle page (port icons and triangles) and of the other
// pages' status bar (lamps and arrows), each list null-terminated.
extern GuiObject* const UI_IdlePageIcons[];
extern GuiObject* const UI_StatusBarIcons[];

GuiObject* UI_PortIcon(int port, int variant);
GuiObject* UI_LampIcon(int lamp, int variant);
GuiObject* UI_NeighbourIcon(int entry);
// The icon states as at load: the page mode 1, everything else 0.
void UI_StatusIconsInit(void);
