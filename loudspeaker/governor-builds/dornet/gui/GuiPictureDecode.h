#pragma once

#include "governor-builds/dornet/gui/GuiBitmap.h"

#include <cstddef>
#include <cstdint>

// The pixel decoders shared by in-memory images and D4L files: elements
// (bytes or 32-bit words) come from a source, optionally run-length coded,
// and turn into colours by the format's encoding.

struct GuiElementSource {
    // False when the source has no element left.
    bool (*fetch)(GuiElementSource* source, uint32_t* element);
    unsigned elementBytes;
    const uint8_t* data;
    size_t length;
    size_t at;
    void* file;
};

struct GuiDecoder {
    GuiElementSource* source;
    uint32_t encoding;
    bool runLength;
    bool greyed;
    const uint16_t* palette;
    size_t paletteEntries;
    uint32_t element;
    uint32_t previous;
    bool havePrevious;
    uint32_t run;
    unsigned bit;
};

// Pictures from outside whose sides exceed this are not drawn.
const uint16_t GUI_OUTSIDE_PICTURE_MAX_SIDE = 1024;
const size_t GUI_PALETTE_MAX_ENTRIES = 256;

bool gui_EncodingSupported(uint32_t format);
// The bytes of one element of the format's encoding.
unsigned gui_ElementBytes(uint32_t format);
void gui_DecoderStart(GuiDecoder* decoder, GuiElementSource* source, uint32_t format, const uint16_t* palette,
                      size_t paletteEntries, bool greyed);
// The window (x, y) and the picture's pixels, black where the source ends.
void gui_DecodeInto(GuiDecoder* decoder, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
// The box with its diagonals that stands for a picture of another format.
void gui_DrawPlaceholder(uint16_t x, uint16_t y, uint16_t width, uint16_t height, bool diagonals);
bool gui_FetchFromMemory(GuiElementSource* source, uint32_t* element);
GuiColor gui_Rgb332(uint8_t value);
GuiColor gui_Rgb24(uint32_t value);
// The framework's one 64-byte buffer for file names, headers and chunks.
uint8_t* gui_SharedBuffer(void);
