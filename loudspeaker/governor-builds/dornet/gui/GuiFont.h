#pragma once

#include "governor-builds/dornet/gui/GuiDraw.h"

#include <cstdint>

// The bitmap fonts compiled into the program and the writing of texts with
// them: measuring, one line cut to a width with a trailing "...", and a text
// placed in a rectangle by its alignment.

enum {
    GUI_FONT_INDEXED = 0x1,
    GUI_FONT_SEARCHED = 0x2,
    GUI_FONT_PROPORTIONAL = 0x4,
    GUI_PACK_LSB_FIRST = 0x1,
    GUI_PACK_UNSUPPORTED = 0x2 | 0x4,
    GUI_PACK_STREAM = 0x8,
    GUI_FIRST_PRINTABLE = 32
};

enum : uint8_t {
    GUI_TEXT_TRANSPARENT = 0x10,
    GUI_ALIGN_LEFT = 0x0,
    GUI_ALIGN_RIGHT = 0x1,
    GUI_ALIGN_HCENTRE = 0x2,
    GUI_ALIGN_HORIZONTAL = 0x3,
    GUI_ALIGN_TOP = 0x0,
    GUI_ALIGN_BOTTOM = 0x4,
    GUI_ALIGN_VCENTRE = 0x8,
    GUI_ALIGN_VERTICAL = 0xC
};

// The background that a transparent text's glyph cells show.
const GuiColor GUI_TRANSPARENT_BACK = GUI_GREEN;

struct GuiFont {
    uint8_t version;
    uint8_t flags;
    uint8_t firstChar;
    uint8_t charCount;
    uint8_t defaultChar;
    uint8_t size;
    uint16_t glyphBytes;
    uint8_t baseline;
    uint8_t width;
    uint8_t height;
    uint8_t packing;
    const uint8_t* indexTable;
    const uint16_t* offsetTable;
    const uint8_t* widthTable;
    const uint8_t* glyphData;
};

struct GuiFontEntry {
    uint8_t id;
    const GuiFont* font;
    uint8_t xScale;
    uint8_t yScale;
    uint8_t charSpacing;
    uint8_t lineSpacing;
};

struct GuiTextProps {
    uint8_t fontProperties;
    uint8_t alignment;
};

struct GuiText {
    char* text;
    uint32_t bufferSize;
    uint8_t fontId;
    GuiTextProps* props;
    uint32_t printLength;
    uint32_t printOffset;
};

struct GuiTextRun {
    uint16_t x;
    uint16_t y;
    const char* text;
    const GuiFontEntry* font;
    const uint16_t* tabs;
    GuiColor foreground;
    GuiColor background;
    uint8_t fontProperties;
    uint32_t printLength;
    uint32_t printOffset;
    uint16_t maxWidth;
};

// The panel's table, ended by an entry without a font; and the one the
// framework searches (the panel's unless another was set, null restores it).
extern const GuiFontEntry Gui_PanelFonts[];
const GuiFontEntry* Gui_FontTable(void);
void Gui_SetFontTable(const GuiFontEntry* table);

const GuiFontEntry* Gui_FindFont(uint8_t id);
uint8_t Gui_FontHeight(uint8_t id);
uint8_t Gui_CharWidth(uint8_t id, uint8_t character);
uint8_t Gui_DrawChar(uint8_t character, GuiTextRun* run);
uint16_t Gui_TextWidth(const GuiText* text);
void Gui_DrawTextLine(GuiTextRun* run);
void Gui_DrawString(uint16_t x, uint16_t y, const GuiText* text, GuiColor foreground, GuiColor background);
void Gui_DrawTextRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, const GuiText* text,
                      GuiColor foreground, GuiColor background);
