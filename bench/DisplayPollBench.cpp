/*
 * Compares a full page redraw through the GUI framework's poll with a bare loop that makes the
 * same display calls. A recording driver first captures each window and pixel of one redraw; a
 * counting driver then stands in as the display for both sides, so neither pays for real output.
 * The framework holds one current driver, which must be set before anything draws and is detached
 * after each run. One benchmark alternates the two passes and reports their medians, and another
 * times the bare loop alone.
 */
#include "KernelTiming.h"
#include "governor-builds/dornet/gui/GuiKinds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
// Named apart from the other display bench, which shares its unity file.
namespace poll {

// A display that only counts what reaches it, so that the framework's own
// cost shows.
uint64_t pollSum = 0;

uint8_t pollInit()
{
    return 1;
}
void pollWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t)
{
    // Adding up the arguments gives each call a result that reaches DoNotOptimize. The sum is
    // never reset, so it serves as a sink and not as a count to compare.
    pollSum += uint64_t(x1) + y1 + x2 + y2;
}
void pollOrientation(uint8_t) {}
void pollPixel(GuiColor colour)
{
    pollSum += colour;
}
uint32_t pollRead()
{
    return 0;
}
void pollFlush(uint8_t) {}
void pollNothing() {}

const GuiDisplayDriver countingDriver = {pollInit, pollWindow, pollOrientation, pollPixel,
                                         pollRead, pollFlush,  pollNothing,     pollNothing};

// Every window of one redraw with every pixel's colour, recorded once so
// that the reference loop can make the same calls.
struct Window {
    uint16_t x1, y1, x2, y2;
    // An index and not a pointer, because the shared pixel list moves in memory as it grows.
    size_t firstPixel, pixels;
};
std::vector<Window> recordedWindows;
std::vector<GuiColor> recordedPixels;

void recordWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t)
{
    // The window starts where the pixels so far end: after one window of 52 x 12 pixels, the next
    // has firstPixel 624.
    recordedWindows.push_back(Window{x1, y1, x2, y2, recordedPixels.size(), 0});
}
void recordPixel(GuiColor colour)
{
    // A pixel belongs to the latest window, so a window must have been set first; back() on an
    // empty list is undefined.
    recordedPixels.push_back(colour);
    ++recordedWindows.back().pixels;
}
const GuiDisplayDriver recordingDriver = {pollInit, recordWindow, pollOrientation, recordPixel,
                                          pollRead, pollFlush,    pollNothing,     pollNothing};

const uint16_t iconColours[] = {0x0000, 0xFFFF};
const uint8_t iconBits[] = {0x3C, 0x42, 0x81, 0xA5, 0x81, 0x99, 0x42, 0x3C, 0x00, 0xFF};
const GuiTaggedImage icon = {{'R', 'T', 'E', 'P'}, 8, 10, 0x870C, iconBits};
const GuiBitmap iconBitmap = {&icon, {iconColours}};

// A status page of the panel's size: 25 labels, 12 pictures, a bar and two
// buttons, laid out in rows.
enum { LABELS = 25, PICTURES = 12, OBJECTS = LABELS + PICTURES + 3 };

// Holds everything the screen points to. The entries refer to each other by address, so a filled
// page must not be copied or moved. The list has one slot more for its closing null, and texts and
// props have two more for the buttons.
struct Page {
    GuiObjectState states[OBJECTS];
    GuiObject objects[OBJECTS];
    GuiObject* list[OBJECTS + 1];
    char texts[LABELS + 2][16];
    GuiTextProps props[LABELS + 2];
    GuiLabel labels[LABELS];
    GuiPicture pictures[PICTURES];
    GuiButton buttons[2];
    uint8_t pressed[2];
    GuiProgressBarState barState;
    GuiProgressBar bar;
    GuiScreenState screenState;
    GuiScreen screen;
};
Page page;

// Fills slot at in three parallel arrays: the object points to its state, and the list to the
// object. The same init value sets up the state and is kept in the object.
void addObject(int at, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint32_t init, const GuiObjectKind* kind,
               void* parameter)
{
    page.states[at] = GuiObjectState{Gui_InitialState(init), nullptr};
    page.objects[at] = GuiObject{x, y, w, h, 0, nullptr, parameter, kind, nullptr, nullptr, nullptr, init, nullptr,
                                 &page.states[at]};
    page.list[at] = &page.objects[at];
}

GuiScreen* buildPage()
{
    // Runs on through all the groups: labels take 0 to 24, pictures 25 to 36, the bar 37 and the
    // buttons 38 and 39.
    int at = 0;
    for (int label = 0; label < LABELS; ++label, ++at) {
        std::snprintf(page.texts[label], sizeof page.texts[label], "Value %d dB", label);
        page.props[label] = GuiTextProps{0, uint8_t(label % 3)};
        page.labels[label].text = GuiText{page.texts[label], sizeof page.texts[label], 0, &page.props[label], 1000, 0};
        // Two labels share a row, as the integer division comes first: label 7 lands at x = 64, y
        // = 36. Each is 52 wide, so the columns cover 12 to 116 and leave 12 on either side for
        // the pictures.
        const uint16_t x = label % 2 ? 64 : 12, y = uint16_t(label / 2 * 12);
        addObject(at, x, y, 52, 12, label == 3 ? 0x1 : 0x3, &GuiKind_Label, &page.labels[label]);
    }
    for (int picture = 0; picture < PICTURES; ++picture, ++at) {
        page.pictures[picture].bitmap = &iconBitmap;
        addObject(at, picture % 2 ? 116 : 0, uint16_t(picture * 12), 12, 12, 0x3, &GuiKind_Picture,
                  &page.pictures[picture]);
    }
    page.barState = GuiProgressBarState{60, 1, GUI_PROGRESS_START_COLOUR, 0};
    page.bar.state = &page.barState;
    addObject(at++, 4, 112, 120, 8, 0x50000003, &GuiKind_ProgressBar, &page.bar);
    for (int button = 0; button < 2; ++button, ++at) {
        // Button texts follow the label texts, at indexes 25 and 26.
        std::snprintf(page.texts[LABELS + button], sizeof page.texts[0], button ? "Cancel" : "OK");
        page.props[LABELS + button] = GuiTextProps{0, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE};
        page.buttons[button] = GuiButton{GuiText{page.texts[LABELS + button], sizeof page.texts[0], 6,
                                                 &page.props[LABELS + button], 1000, 0},
                                         nullptr, nullptr, &page.pressed[button], nullptr};
        addObject(at, uint16_t(4 + button * 62), 126, 58, 26, 0x10050F, &GuiKind_Button, &page.buttons[button]);
    }
    // Marks the end of the list.
    page.list[OBJECTS] = nullptr;
    page.screenState = GuiScreenState{nullptr, 0};
    page.screen = GuiScreen{page.list, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 128, 160, 0,
                            GuiText{nullptr, 0, 0, nullptr, 0, 0}, nullptr, GUI_SCREEN_BACKGROUND, nullptr,
                            &page.screenState};
    return &page.screen;
}

// Puts the page on the given driver and runs a first poll, so that the drawing due after Gui_Init
// is done before a caller records or times anything. The driver is set first because that poll
// draws through it. The page is built once and shared by later calls.
GuiScreen* showPage(const GuiDisplayDriver* driver)
{
    static GuiScreen* screen = buildPage();
    Gui_SetDisplayDriver(driver);
    Gui_Init(screen);
    Gui_Poll();
    return screen;
}

void recordRedraw()
{
    GuiScreen* screen = showPage(&recordingDriver);
    // Drops what the first poll recorded, leaving exactly one full redraw. Both lists are emptied
    // together, since firstPixel counts into the other.
    recordedWindows.clear();
    recordedPixels.clear();
    GuiScreen_Invalidate(screen, true);
    Gui_Poll();
    // Leaves no driver attached, so a caller must set one before it draws or calls referencePass.
    Gui_SetDisplayDriver(nullptr);
}

// The same windows and pixels through the same table from a plain loop,
// with the pixel operation and the counts held in locals, so that nothing
// is read again after each call.
void referencePass()
{
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    void (*send)(GuiColor) = driver->sendPixel;
    for (const Window& window : recordedWindows) {
        driver->setWindow(window.x1, window.y1, window.x2, window.y2, GUI_WINDOW_WRITE);
        const GuiColor* pixel = recordedPixels.data() + window.firstPixel;
        const GuiColor* end = pixel + window.pixels;
        for (; pixel != end; ++pixel)
            send(*pixel);
    }
}

// Reorders the caller's values and needs at least one. With an even count it takes the upper of
// the middle two: 4, 1, 3, 2 gives 3.
double median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The poll and the plain loop take turns pass by pass, so that whatever else
// the machine does at the time weighs on both alike; the ratio is of the
// medians, which leave out the passes that a preemption hit.
void BM_PollFullRedraw(benchmark::State& state)
{
    // Recording comes first because it ends by detaching the driver; showPage then attaches the
    // counting one, which both timed passes use.
    recordRedraw();
    GuiScreen* screen = showPage(&countingDriver);
    std::vector<double> polled, plain;
    double check = 0.0;
    for (auto _ : state) {
        const double poll = Seconds(
            [&] {
                // Marks the page for redrawing on each pass, with the same argument as the
                // recorded redraw, so that the poll has the same work to do.
                GuiScreen_Invalidate(screen, true);
                Gui_Poll();
                return double(pollSum);
            },
            check);
        benchmark::DoNotOptimize(check);
        const double reference = Seconds(
            [&] {
                referencePass();
                return double(pollSum);
            },
            check);
        benchmark::DoNotOptimize(check);
        // Only the poll is the benchmark's time; the plain pass shows up in the counters alone.
        state.SetIterationTime(poll);
        polled.push_back(poll);
        plain.push_back(reference);
    }
    Gui_SetDisplayDriver(nullptr);
    state.counters["windows"] = double(recordedWindows.size());
    state.counters["pixels"] = double(recordedPixels.size());
    const double pollMedian = median(polled), referenceMedian = median(plain);
    // Seconds to microseconds: 0.0004 becomes 400.
    state.counters["poll_us"] = pollMedian * 1e6;
    state.counters["reference_us"] = referenceMedian * 1e6;
    state.counters["x_reference"] = pollMedian / referenceMedian;
}
BENCHMARK(BM_PollFullRedraw)->UseManualTime();

// The plain loop without the poll in between, timed by the benchmark library's own clock, so its
// figure includes no manual timing.
void BM_PollReferenceLoop(benchmark::State& state)
{
    recordRedraw();
    // Needed before the loop, as referencePass reads the operations from the current driver.
    Gui_SetDisplayDriver(&countingDriver);
    for (auto _ : state) {
        referencePass();
        benchmark::DoNotOptimize(pollSum);
    }
    Gui_SetDisplayDriver(nullptr);
    state.counters["windows"] = double(recordedWindows.size());
}
BENCHMARK(BM_PollReferenceLoop);

} // namespace poll
} // namespace
