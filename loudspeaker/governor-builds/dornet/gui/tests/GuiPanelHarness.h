#pragma once

#include "governor-builds/dornet/gui/GuiFont.h"
#include "sim/loudspeaker/SimLcdPanel.h"

#include <cstdint>

// The panel's controller model behind an in-memory display driver that
// speaks its bus bytes as the LCD driver does (the same window clipping),
// initialised upright with BGR order. The driver also checks the framework's
// side of every window: exactly width × height pixels streamed into it.
struct GuiPanelBus {
    sim::SimLcdPanel* panel = nullptr;
    unsigned long windows = 0;
    // Windows whose stream ended short of, or ran past, the rectangle asked for.
    unsigned long badStreams = 0;
    // Windows the driver clipped to the panel.
    unsigned long clipped = 0;
    uint64_t expected = 0;
    uint64_t streamed = 0;
    bool open = false;
    uint32_t width = 0, shownColumns = 0, shownRows = 0, column = 0, row = 0;

    void close()
    {
        if (open && streamed != expected)
            ++badStreams;
        open = false;
    }
};

inline GuiPanelBus& guiBus()
{
    static GuiPanelBus bus;
    return bus;
}

inline void guiBusWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t mode)
{
    GuiPanelBus& bus = guiBus();
    bus.close();
    ++bus.windows;
    bus.open = mode == GUI_WINDOW_WRITE;
    // Coordinates wrap: a cell across 65535 is still its width wide.
    bus.width = uint32_t(uint16_t(x2 - x1)) + 1;
    bus.expected = uint64_t(bus.width) * (uint64_t(uint16_t(y2 - y1)) + 1);
    bus.streamed = 0;
    bus.shownColumns = bus.shownRows = bus.column = bus.row = 0;
    const uint16_t lastColumn = x2 < 127 ? x2 : 127;
    if (x1 > lastColumn || y1 > 159) {
        ++bus.clipped;
        return;
    }
    uint16_t lastRow = y2 < 159 ? y2 : 159;
    if (lastRow < y1)
        lastRow = y1;
    if (lastColumn != x2 || lastRow != y2)
        ++bus.clipped;
    bus.shownColumns = uint32_t(lastColumn - x1) + 1;
    bus.shownRows = uint32_t(lastRow - y1) + 1;
    sim::SimLcdPanel& panel = *bus.panel;
    panel.command(0x2A);
    for (uint8_t byte : {uint8_t(x1 >> 8), uint8_t(x1), uint8_t(0), uint8_t(lastColumn)})
        panel.data(byte);
    panel.command(0x2B);
    for (uint8_t byte : {uint8_t(y1 >> 8), uint8_t(y1), uint8_t(lastRow >> 8), uint8_t(lastRow)})
        panel.data(byte);
    panel.command(mode == GUI_WINDOW_WRITE ? 0x2C : 0x2E);
    if (mode != GUI_WINDOW_WRITE)
        panel.read();
}

inline void guiBusPixel(GuiColor colour)
{
    GuiPanelBus& bus = guiBus();
    ++bus.streamed;
    if (bus.column < bus.shownColumns && bus.row < bus.shownRows) {
        bus.panel->data(uint8_t(colour >> 8));
        bus.panel->data(uint8_t(colour));
    }
    if (++bus.column >= bus.width)
        bus.column = 0, ++bus.row;
}

inline uint32_t guiBusRead()
{
    uint32_t pixel = 0;
    for (int channel = 0; channel < 3; ++channel)
        pixel = pixel << 8 | guiBus().panel->read();
    return pixel;
}

inline uint8_t guiBusInit()
{
    return 1;
}
inline void guiBusOrientation(uint8_t) {}
inline void guiBusFlush(uint8_t) {}
inline void guiBusNothing() {}

inline const GuiDisplayDriver* guiBusDriver()
{
    static const GuiDisplayDriver driver = {guiBusInit, guiBusWindow,   guiBusOrientation, guiBusPixel,
                                            guiBusRead, guiBusFlush,    guiBusNothing,     guiBusNothing};
    return &driver;
}

// Puts a fresh, upright panel behind the framework.
inline void guiBusAttach(sim::SimLcdPanel& panel)
{
    guiBus() = GuiPanelBus();
    guiBus().panel = &panel;
    panel.hardwareReset();
    panel.command(0x36);
    panel.data(0xC8);
    panel.command(0x3A);
    panel.data(0x05);
    panel.command(0x29);
    Gui_SetDisplayDriver(guiBusDriver());
}

inline void guiBusDetach()
{
    guiBus().close();
    Gui_SetDisplayDriver(nullptr);
    guiBus().panel = nullptr;
}
