#pragma once

#include <cstdint>

// The drawing layer of the front-panel GUI: the display-driver table through
// which every pixel reaches the panel, the colour arithmetic, the colour
// schemes and the primitives. There is no picture of the panel here: each
// primitive opens one driver window per rectangle and streams exactly its
// width × height pixels into it. Coordinates are 16-bit and wrap; the driver
// clips windows to the panel.

// RGB565 in the low 16 bits.
typedef uint32_t GuiColor;

enum : GuiColor {
    GUI_BLACK = 0x0000,
    GUI_WHITE = 0xFFFF,
    GUI_RED = 0xF800,
    GUI_GREEN = 0x07E0
};

enum {
    GUI_WINDOW_WRITE = 0,
    GUI_WINDOW_READ = 1,
    // A pen argument of this value draws 2 pixels wide; any other 1.
    GUI_THICK = 1,
    GUI_BEVEL_RAISED = 1,
    GUI_BEVEL_SUNKEN = 2,
    GUI_BEVEL_SHADE_PERCENT = 33
};

enum {
    GUI_GRADIENT_DOWN_FROM_SECOND = 0,
    GUI_GRADIENT_DOWN_FROM_FIRST = 1,
    GUI_GRADIENT_ACROSS_FROM_FIRST = 2,
    GUI_GRADIENT_ACROSS_FROM_SECOND = 3
};

// The eight operations of a display, in table order.
struct GuiDisplayDriver {
    uint8_t (*init)(void);
    void (*setWindow)(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t mode);
    void (*setOrientation)(uint8_t orientation);
    void (*sendPixel)(GuiColor colour);
    // 0x00RRGGBB, 8 bits per channel.
    uint32_t (*readPixel)(void);
    void (*flush)(uint8_t phase);
    void (*reserved1)(void);
    void (*reserved2)(void);
};

// The driver the framework draws through: the panel's unless another was set.
const GuiDisplayDriver* Gui_DisplayDriver(void);
// Another display in place of the panel (null: the panel's again).
void Gui_SetDisplayDriver(const GuiDisplayDriver* driver);

enum {
    GUI_SCHEME_SCREEN_BACK = 0,
    GUI_SCHEME_SCREEN_FRAME = 1,
    GUI_SCHEME_HEADER = 2,
    GUI_SCHEME_TITLE = 3,
    GUI_SCHEME_EXIT_FORE = 4,
    GUI_SCHEME_EXIT_BACK = 5,
    GUI_SCHEME_BACK_NORMAL = 6,
    GUI_SCHEME_BACK_DISABLED = 7,
    GUI_SCHEME_BACK_FOCUSED = 8,
    GUI_SCHEME_BACK_CAPTURED = 9,
    GUI_SCHEME_FORE_NORMAL = 10,
    GUI_SCHEME_FORE_DISABLED = 11,
    GUI_SCHEME_FORE_FOCUSED = 12,
    GUI_SCHEME_FORE_CAPTURED = 13,
    GUI_SCHEME_PROGRESS_BACK = 22,
    GUI_SCHEME_PROGRESS_BASE = 23,
    GUI_SCHEME_PROGRESS_FULL = 24,
    GUI_SCHEME_COLOURS = 25
};

struct GuiColorScheme {
    GuiColor colours[GUI_SCHEME_COLOURS];
};

extern const GuiColorScheme Gui_BuiltInColorScheme;
const GuiColorScheme* Gui_GetDefaultColorScheme(void);
// Null puts the built-in scheme back.
void Gui_SetDefaultColorScheme(const GuiColorScheme* scheme);

// Channel expansion to 8 bits and packing back.
uint8_t Gui_Red8(GuiColor colour);
uint8_t Gui_Green8(GuiColor colour);
uint8_t Gui_Blue8(GuiColor colour);
GuiColor Gui_PackColor(uint32_t red8, uint32_t green8, uint32_t blue8);
// Quotients rounded by half the divisor: 8-bit and 16-bit results (0 for a
// divisor of 0).
uint32_t Gui_Q8(uint32_t a, uint32_t b, uint32_t c);
uint32_t Gui_Q16(uint32_t a, uint32_t b, uint32_t c);
GuiColor Gui_BlendColor(GuiColor a, GuiColor b, uint8_t ratio);
GuiColor Gui_BrightenColor(GuiColor colour, int percent);
GuiColor Gui_GreyColor(GuiColor colour);

// The framework-wide pen and orientation.
void Gui_MoveTo(uint16_t x, uint16_t y);
uint16_t Gui_PenX(void);
uint16_t Gui_PenY(void);
void Gui_SetOrientation(uint8_t orientation);
uint8_t Gui_GetOrientation(void);

void Gui_FillRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour);
void Gui_FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour);
void Gui_FillAt(uint16_t x, uint16_t y, uint16_t width, uint16_t height, GuiColor colour);
void Gui_DrawRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t thick, GuiColor colour);
void Gui_DrawRectAt(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t thick, GuiColor colour);
void Gui_FilledBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t thick, GuiColor outline,
                   GuiColor fill);
void Gui_FilledBoxAt(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t thick, GuiColor outline,
                     GuiColor fill);
void Gui_PutPixel(uint16_t x, uint16_t y, uint8_t thick, GuiColor colour);
void Gui_Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t thick, GuiColor colour);
void Gui_LineTo(uint16_t x, uint16_t y, uint8_t thick, GuiColor colour);
void Gui_GradientBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour1, GuiColor colour2,
                     uint8_t type);
void Gui_Bevel(uint16_t x, uint16_t y, uint16_t width, uint16_t height, GuiColor colour, uint8_t kind);
