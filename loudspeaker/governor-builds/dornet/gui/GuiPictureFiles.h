#pragma once

#include "governor-builds/dornet/gui/GuiPictureDecode.h"

#include <cstdint>

// The rows of the picture-format table for D4L and BMP files; the source is
// the file's name.

void gui_D4lDraw(uint16_t x, uint16_t y, const void* source, bool greyed);
uint16_t gui_D4lWidth(const void* source);
uint16_t gui_D4lHeight(const void* source);
void gui_BmpDraw(uint16_t x, uint16_t y, const void* source, bool greyed);
uint16_t gui_BmpWidth(const void* source);
uint16_t gui_BmpHeight(const void* source);

// Little-endian fields of a header.
uint32_t gui_Le16(const uint8_t* at);
uint32_t gui_Le32(const uint8_t* at);
// A source that reads the file's elements through the shared buffer.
void gui_FileSourceStart(GuiElementSource* source, void* file, unsigned elementBytes);
// Reads exactly count bytes (at most one buffer) or reports false.
bool gui_ReadExactly(void* file, uint8_t* buffer, size_t count);
