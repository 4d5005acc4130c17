#pragma once

#include "governor-builds/dornet/gui/GuiDraw.h"

#include <cstdint>

// The panel's 128 × 160 controller on its 8-bit bus of GPIO pins, clocked
// through the bank operations: a byte is taken on the write strobe's rising
// edge, as a command while data/command is low and as data while it is high.

enum {
    LCD_BUS_BANK = 1,
    LCD_READ_PIN = 24,
    LCD_WRITE_PIN = 25,
    LCD_DATA_COMMAND_PIN = 26,
    LCD_SELECT_PIN = 27,
    LCD_RESET_BANK = 3,
    LCD_RESET_PIN = 30,
    LCD_COLUMNS = 128,
    LCD_ROWS = 160
};

enum : uint8_t {
    LCD_CMD_SOFTWARE_RESET = 0x01,
    LCD_CMD_SLEEP_OUT = 0x11,
    LCD_CMD_GAMMA = 0x26,
    LCD_CMD_DISPLAY_ON = 0x29,
    LCD_CMD_COLUMNS = 0x2A,
    LCD_CMD_ROWS = 0x2B,
    LCD_CMD_MEMORY_WRITE = 0x2C,
    LCD_CMD_MEMORY_READ = 0x2E,
    LCD_CMD_ACCESS_CONTROL = 0x36,
    LCD_CMD_PIXEL_FORMAT = 0x3A,
    // The memory access control byte: rotation code in bits 5-7, BGR order.
    LCD_ACCESS_ROTATION_SHIFT = 5,
    LCD_ACCESS_BGR = 0x08,
    LCD_ACCESS_AT_LOAD = 0xC8
};

// The panel's entries of the display-driver table.
extern const GuiDisplayDriver LCD_DisplayDriver;

void LCD_Init(void);
uint8_t LCD_DriverInit(void);
void LCD_SetWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t mode);
void LCD_SetOrientation(uint8_t orientation);
void LCD_SendPixel(GuiColor colour);
uint32_t LCD_ReadPixel(void);
void LCD_SetRotation(uint8_t code);
void LCD_SetColorOrder(int rgb);
// The memory access control byte as stored, and whether the panel was set up.
uint8_t LCD_AccessControl(void);
int LCD_Initialised(void);

// The pause the driver takes after a command: the clock's sleep unless a
// test put a recording one in its place (null restores the clock's).
typedef void (*LcdPause)(unsigned microseconds);
void LCD_SetPause(LcdPause pause);
