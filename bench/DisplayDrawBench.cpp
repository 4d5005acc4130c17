#include "governor-builds/dornet/gui/GuiDraw.h"
#include "governor-builds/dornet/gui/GuiFont.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A display that only counts what reaches it, so that the framework's own
// cost shows: a window, and the pixels and a checksum of their colours.
struct DrawCounts {
    uint64_t windows = 0;
    uint64_t pixels = 0;
    uint64_t sum = 0;
};

DrawCounts drawCounts;

uint8_t countInit()
{
    return 1;
}
void countWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t)
{
    ++drawCounts.windows;
    drawCounts.sum += uint64_t(x1) + y1 + x2 + y2;
}
void countOrientation(uint8_t) {}
void countPixel(GuiColor colour)
{
    ++drawCounts.pixels;
    drawCounts.sum += colour;
}
uint32_t countRead()
{
    return 0;
}
void countFlush(uint8_t) {}
void countNothing() {}

const GuiDisplayDriver countingDriver = {countInit, countWindow, countOrientation, countPixel,
                                         countRead, countFlush,  countNothing,     countNothing};

// The calls one drawing makes, recorded once so that the reference loop can
// make the same ones.
struct Window {
    uint16_t x1, y1, x2, y2;
    uint32_t pixels;
    GuiColor colour;
};
std::vector<Window> recorded;

void recordWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t)
{
    recorded.push_back(Window{x1, y1, x2, y2, 0, 0});
}
void recordPixel(GuiColor colour)
{
    ++recorded.back().pixels;
    recorded.back().colour = colour;
}
const GuiDisplayDriver recordingDriver = {countInit, recordWindow, countOrientation, recordPixel,
                                          countRead, countFlush,   countNothing,     countNothing};

char textLines[10][32];
GuiTextProps textProps = {0, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE};

void drawPanel()
{
    Gui_FillRect(0, 0, 127, 159, 0x0000);
    for (int line = 0; line < 10; ++line) {
        GuiText text = {textLines[line], sizeof textLines[line], 6, &textProps, 1000, 0};
        Gui_DrawTextRect(0, uint16_t(line * 16), 128, 16, &text, 0xFFFF, 0x0000);
    }
}

std::vector<Window> recordPanel()
{
    for (int line = 0; line < 10; ++line)
        std::snprintf(textLines[line], sizeof textLines[line], "Line %d: -12.5 dB", line);
    recorded.clear();
    Gui_SetDisplayDriver(&recordingDriver);
    drawPanel();
    Gui_SetDisplayDriver(nullptr);
    return recorded;
}

void BM_PanelThroughFramework(benchmark::State& state)
{
    recordPanel();
    Gui_SetDisplayDriver(&countingDriver);
    for (auto _ : state) {
        drawPanel();
        benchmark::DoNotOptimize(drawCounts.sum);
    }
    Gui_SetDisplayDriver(nullptr);
    state.counters["windows"] = double(recorded.size());
}
BENCHMARK(BM_PanelThroughFramework);

// The same windows and pixel calls through the same table from a plain loop.
void BM_PanelReferenceLoop(benchmark::State& state)
{
    const std::vector<Window> windows = recordPanel();
    // Taken back from the framework, as the primitives take it, so that the
    // calls stay calls through the table.
    Gui_SetDisplayDriver(&countingDriver);
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    for (auto _ : state) {
        for (const Window& window : windows) {
            driver->setWindow(window.x1, window.y1, window.x2, window.y2, GUI_WINDOW_WRITE);
            for (uint32_t pixel = 0; pixel < window.pixels; ++pixel)
                driver->sendPixel(window.colour);
        }
        benchmark::DoNotOptimize(drawCounts.sum);
    }
    Gui_SetDisplayDriver(nullptr);
    state.counters["windows"] = double(windows.size());
}
BENCHMARK(BM_PanelReferenceLoop);

} // namespace
