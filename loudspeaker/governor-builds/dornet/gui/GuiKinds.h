#pragma once

#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "governor-builds/dornet/gui/GuiObject.h"

#include <cstdint>

// The four kinds of object the panel's screens are made of.

enum : uint32_t {
    GUI_PROGRESS_BY_SHAPE = 0,
    GUI_PROGRESS_VERTICAL = 1,
    GUI_PROGRESS_HORIZONTAL = 2,
    GUI_PROGRESS_FULL = 100,
    GUI_PROGRESS_START_COLOUR = 0x0400
};

enum : uint8_t {
    GUI_LABEL_ALIGNMENT = GUI_ALIGN_LEFT,
    GUI_PICTURE_ALIGNMENT = GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE,
    GUI_BUTTON_IMAGE_ALIGNMENT = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE,
    GUI_BUTTON_PRESSED = 0x1
};

struct GuiLabel {
    GuiText text;
};

struct GuiButton {
    GuiText caption;
    const GuiBitmap* image;
    // Drawn in place of the image while the button has the focus.
    const GuiBitmap* focusImage;
    uint8_t* state;
    void (*onClick)(GuiObject* object);
};

struct GuiPicture {
    const GuiBitmap* bitmap;
};

struct GuiProgressBarState {
    uint8_t value;
    uint32_t rising;
    GuiColor colour;
    uint32_t direction;
};

struct GuiProgressBar {
    GuiProgressBarState* state;
};

extern const GuiObjectKind GuiKind_Label;
extern const GuiObjectKind GuiKind_Button;
extern const GuiObjectKind GuiKind_Picture;
extern const GuiObjectKind GuiKind_ProgressBar;

// Values above 100 are taken as 100.
void GuiProgressBar_SetValue(GuiObject* object, uint8_t value);
void GuiProgressBar_SetDirection(GuiObject* object, uint32_t direction);
