#include "governor-builds/dornet/gui/LcdDriver.h"

#include "governor/Gpio.h"
#include "platform/PlatClock.h"

namespace {

struct LcdCommand {
    uint8_t command;
    uint8_t count;
    uint8_t data[4];
    unsigned pauseUs;
};

enum { LCD_DATA_FROM_STATE = 0xFF };

const unsigned lcd_resetLowUs = 15000;
const unsigned lcd_resetHighUs = 100000;
const unsigned lcd_wakeUs = 20000;
const unsigned lcd_stepUs = 1000;

// The set-up sequence; the access control byte is the one stored when it is
// sent, so that a colour order chosen before takes effect here.
const LcdCommand lcd_initSequence[] = {
    {LCD_CMD_SOFTWARE_RESET, 0, {}, lcd_wakeUs},
    {LCD_CMD_SLEEP_OUT, 0, {}, lcd_wakeUs},
    {LCD_CMD_GAMMA, 1, {0x04}, lcd_stepUs},
    {0xF2, 1, {0x00}, lcd_stepUs},
    {0xB1, 2, {0x0A, 0x14}, lcd_stepUs},
    {0xC0, 2, {0x0A, 0x00}, lcd_stepUs},
    {0xC1, 2, {0x00, 0x02}, lcd_stepUs},
    {0xC5, 2, {0x2F, 0x3E}, lcd_stepUs},
    {0xC7, 1, {0x40}, lcd_stepUs},
    {LCD_CMD_COLUMNS, 4, {0x00, 0x00, 0x00, LCD_COLUMNS - 1}, lcd_stepUs},
    {LCD_CMD_ROWS, 4, {0x00, 0x00, 0x00, LCD_ROWS - 1}, lcd_stepUs},
    {LCD_CMD_ACCESS_CONTROL, 1, {LCD_DATA_FROM_STATE}, lcd_stepUs},
    {LCD_CMD_PIXEL_FORMAT, 1, {0x05}, lcd_stepUs},
    {LCD_CMD_DISPLAY_ON, 0, {}, 0},
    {LCD_CMD_MEMORY_WRITE, 0, {}, lcd_stepUs},
};

// The rotation code of each orientation: 0 the upright portrait view, 1 the
// same turned by 180 degrees, 2 and 3 landscape.
const uint8_t lcd_rotationOf[] = {6, 0, 5, 3};

// The rectangle the framework streams into and the part of it the panel
// took: a window beyond the panel's edge is clipped on the controller, and
// the pixels past the clipped edge (or of a window ignored whole) are not
// sent, so they never wrap onto what the window already holds.
struct LcdStream {
    uint32_t width;
    uint32_t shownColumns;
    uint32_t shownRows;
    uint32_t column;
    uint32_t row;
};

LcdStream lcd_stream = {0, 0, 0, 0, 0};
uint8_t lcd_accessControl = LCD_ACCESS_AT_LOAD;
uint8_t lcd_initialised = 0;
LcdPause lcd_pause = nullptr;

void lcd_Pause(unsigned microseconds)
{
    if (lcd_pause)
        lcd_pause(microseconds);
    else
        PLAT_ClockSleepUs(microseconds);
}

void lcd_Strobe(void)
{
    GPIO_BankPinClear(LCD_BUS_BANK, LCD_WRITE_PIN);
    GPIO_BankPinSet(LCD_BUS_BANK, LCD_WRITE_PIN);
}

void lcd_Command(uint8_t command)
{
    GPIO_BankPinClear(LCD_BUS_BANK, LCD_DATA_COMMAND_PIN);
    GPIO_BankWriteLowByte(LCD_BUS_BANK, command);
    lcd_Strobe();
}

void lcd_Data(uint8_t data)
{
    GPIO_BankPinSet(LCD_BUS_BANK, LCD_DATA_COMMAND_PIN);
    GPIO_BankWriteLowByte(LCD_BUS_BANK, data);
    lcd_Strobe();
}

// Data lines must be inputs: the controller drives them while the read
// strobe is low, and they are sampled once it is high again.
uint8_t lcd_Read(void)
{
    GPIO_BankPinSet(LCD_BUS_BANK, LCD_DATA_COMMAND_PIN);
    GPIO_BankPinClear(LCD_BUS_BANK, LCD_READ_PIN);
    GPIO_BankPinSet(LCD_BUS_BANK, LCD_READ_PIN);
    return uint8_t(GPIO_BankReadLowByte(LCD_BUS_BANK));
}

void lcd_SendAccessControl(void)
{
    lcd_Command(LCD_CMD_ACCESS_CONTROL);
    lcd_Data(lcd_accessControl);
    lcd_Pause(lcd_stepUs);
}

void lcd_Nothing(void) {}

void lcd_Flush(uint8_t) {}

} // namespace

const GuiDisplayDriver LCD_DisplayDriver = {
    LCD_DriverInit, LCD_SetWindow, LCD_SetOrientation, LCD_SendPixel, LCD_ReadPixel, lcd_Flush, lcd_Nothing,
    lcd_Nothing,
};

void LCD_Init(void)
{
    GPIO_BanksInit();
    // The data lines may still be inputs from the processor's reset, and
    // then no byte of the sequence would reach the controller.
    GPIO_BankLowByteOutput(LCD_BUS_BANK);
    GPIO_BankPinClear(LCD_BUS_BANK, LCD_SELECT_PIN);
    GPIO_BankPinSet(LCD_BUS_BANK, LCD_READ_PIN);
    GPIO_BankPinClear(LCD_BUS_BANK, LCD_WRITE_PIN);
    GPIO_BankPinClear(LCD_RESET_BANK, LCD_RESET_PIN);
    lcd_Pause(lcd_resetLowUs);
    GPIO_BankPinSet(LCD_RESET_BANK, LCD_RESET_PIN);
    lcd_Pause(lcd_resetHighUs);
    for (const LcdCommand& step : lcd_initSequence) {
        lcd_Command(step.command);
        for (unsigned at = 0; at < step.count; ++at)
            lcd_Data(step.data[at] == LCD_DATA_FROM_STATE ? lcd_accessControl : step.data[at]);
        if (step.pauseUs)
            lcd_Pause(step.pauseUs);
    }
    lcd_initialised = 1;
}

uint8_t LCD_DriverInit(void)
{
    LCD_Init();
    return 1;
}

void LCD_SetWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t mode)
{
    const uint16_t lastColumn = x2 < LCD_COLUMNS - 1 ? x2 : uint16_t(LCD_COLUMNS - 1);
    lcd_stream = LcdStream{uint32_t(uint16_t(x2 - x1)) + 1, 0, 0, 0, 0};
    // A window starting below the last row would address memory the panel
    // does not show: it is ignored like one right of the last column.
    if (x1 > lastColumn || y1 > LCD_ROWS - 1)
        return;
    uint16_t lastRow = y2 < LCD_ROWS - 1 ? y2 : uint16_t(LCD_ROWS - 1);
    if (lastRow < y1)
        lastRow = y1;
    lcd_stream.shownColumns = uint32_t(lastColumn - x1) + 1;
    lcd_stream.shownRows = uint32_t(lastRow - y1) + 1;
    GPIO_BankLowByteOutput(LCD_BUS_BANK);
    lcd_Command(LCD_CMD_COLUMNS);
    lcd_Data(uint8_t(x1 >> 8));
    lcd_Data(uint8_t(x1 & 0xFF));
    lcd_Data(0);
    lcd_Data(uint8_t(lastColumn));
    lcd_Command(LCD_CMD_ROWS);
    lcd_Data(uint8_t(y1 >> 8));
    lcd_Data(uint8_t(y1 & 0xFF));
    lcd_Data(uint8_t(lastRow >> 8));
    lcd_Data(uint8_t(lastRow & 0xFF));
    if (mode == GUI_WINDOW_WRITE) {
        lcd_Command(LCD_CMD_MEMORY_WRITE);
        return;
    }
    lcd_Command(LCD_CMD_MEMORY_READ);
    GPIO_BankLowByteInput(LCD_BUS_BANK);
    lcd_Read();
}

void LCD_SetOrientation(uint8_t orientation)
{
    if (orientation < sizeof lcd_rotationOf)
        LCD_SetRotation(lcd_rotationOf[orientation]);
}

void LCD_SendPixel(GuiColor colour)
{
    LcdStream& stream = lcd_stream;
    if (stream.column < stream.shownColumns && stream.row < stream.shownRows) {
        lcd_Data(uint8_t(colour >> 8));
        lcd_Data(uint8_t(colour & 0xFF));
    }
    if (++stream.column >= stream.width) {
        stream.column = 0;
        ++stream.row;
    }
}

uint32_t LCD_ReadPixel(void)
{
    GPIO_BankLowByteInput(LCD_BUS_BANK);
    uint32_t pixel = 0;
    for (int channel = 0; channel < 3; ++channel)
        pixel = (pixel << 8) | lcd_Read();
    GPIO_BankLowByteOutput(LCD_BUS_BANK);
    return pixel;
}

void LCD_SetRotation(uint8_t code)
{
    lcd_accessControl = uint8_t((lcd_accessControl & 0x1F) | (code << LCD_ACCESS_ROTATION_SHIFT));
    lcd_SendAccessControl();
}

void LCD_SetColorOrder(int rgb)
{
    const uint8_t order = rgb ? uint8_t(lcd_accessControl & ~LCD_ACCESS_BGR)
                              : uint8_t(lcd_accessControl | LCD_ACCESS_BGR);
    if (order == lcd_accessControl)
        return;
    lcd_accessControl = order;
    if (lcd_initialised)
        lcd_SendAccessControl();
}

uint8_t LCD_AccessControl(void)
{
    return lcd_accessControl;
}

int LCD_Initialised(void)
{
    return lcd_initialised;
}

void LCD_SetPause(LcdPause pause)
{
    lcd_pause = pause;
}
