#pragma once

#include <cstdint>

// The icons' monochrome pictures as plain images (format 0x870C: one bit a
// pixel, rows running on, set bits black).

enum UiIconPicture {
    UI_PICTURE_PORT_P1,
    UI_PICTURE_PORT_S1,
    UI_PICTURE_PORT_P2,
    UI_PICTURE_PORT_S2,
    UI_PICTURE_TRIANGLE_UP,
    UI_PICTURE_TRIANGLE_DOWN,
    UI_PICTURE_LAMP,
    UI_PICTURE_ARROW_UP,
    UI_PICTURE_ARROW_DOWN,
    UI_PICTURE_ARROWS_BOTH,
    UI_PICTURE_MUTE,
    UI_PICTURE_LOGO,
    // The menu's scroll marks of 8 × 10: set bits around a triangle.
    UI_PICTURE_MENU_UP,
    UI_PICTURE_MENU_DOWN,
    UI_PICTURES
};

const uint8_t* UI_IconPicture(UiIconPicture picture);
