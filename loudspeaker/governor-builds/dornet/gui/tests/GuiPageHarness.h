/*
 * Runs the gui on a simulated panel while recording what it does, and builds the pages the tests
 * draw. GuiPageTest::SetUp installs the logging driver; from then on window and pixel calls reach
 * guiLogWindow and guiLogPixel, which pass them on to the bus functions and note them. Screens
 * made by GuiPage carry guiSeeMessage as their callback, which adds the messages. All of it lands
 * in the one log behind guiLog(), shared by the tests, so it has to be cleared before a
 * measurement.
 */
#pragma once

#include "governor-builds/dornet/gui/GuiKinds.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

// The panel model behind a driver that also logs every window with what was
// streamed into it, the flush phases and the messages a screen's
// OnObjectMsg sees; and test pages built from object records of the tests'
// own.
struct GuiWindowLog {
    uint16_t x1, y1, x2, y2;
    uint8_t mode;
    uint32_t pixels;
    // Meaningful once pixels is above 0; a window that got no pixels keeps first 0 and uniform
    // true.
    GuiColor first;
    bool uniform;
    uint32_t width() const { return uint32_t(x2 - x1) + 1; }
    uint32_t height() const { return uint32_t(y2 - y1) + 1; }
};

struct GuiSeenMessage {
    GuiObject* object;
    uint32_t id;
    uint8_t parameter;
};

// Three separate lists, so the order within a kind is kept but not how windows, flushes and
// messages interleave.
struct GuiPageLog {
    std::vector<GuiWindowLog> windows;
    std::vector<uint8_t> flushes;
    std::vector<GuiSeenMessage> messages;
    void clear()
    {
        windows.clear();
        flushes.clear();
        messages.clear();
    }
};

inline GuiPageLog& guiLog()
{
    static GuiPageLog log;
    return log;
}

inline void guiLogWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t mode)
{
    guiBusWindow(x1, y1, x2, y2, mode);
    guiLog().windows.push_back(GuiWindowLog{x1, y1, x2, y2, mode, 0, 0, true});
}

// Needs a window logged since the last clear, as back() on an empty vector is undefined. Red, red,
// blue leaves first red, pixels 3 and uniform false.
inline void guiLogPixel(GuiColor colour)
{
    guiBusPixel(colour);
    GuiWindowLog& window = guiLog().windows.back();
    if (window.pixels == 0)
        window.first = colour;
    else if (colour != window.first)
        window.uniform = false;
    ++window.pixels;
}

inline void guiLogFlush(uint8_t phase)
{
    guiLog().flushes.push_back(phase);
}

// Filled by position, so the order has to follow GuiDisplayDriver's members. Static, so the
// pointer handed out stays valid.
inline const GuiDisplayDriver* guiLogDriver()
{
    static const GuiDisplayDriver driver = {guiBusInit, guiLogWindow, guiBusOrientation, guiLogPixel,
                                            guiBusRead, guiLogFlush,  guiBusNothing,     guiBusNothing};
    return &driver;
}

inline uint8_t guiSeeMessage(GuiMessage* message)
{
    guiLog().messages.push_back(GuiSeenMessage{message->object, message->id, message->parameter});
    return 0;
}

// Objects and screens built at run time for the tests, with the records
// kept at fixed addresses as the panel's static ones are.
class GuiPage {
public:
    // The buffer starts as 32 zero bytes and at most 31 are copied, so the text stays terminated
    // even when strncpy cuts it. A null text gives a label with no text pointer at all.
    GuiObject* label(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const char* text, uint32_t init = 0x3,
                     uint8_t font = 0, uint8_t alignment = GUI_ALIGN_LEFT)
    {
        Record& record = add(x, y, w, h, init, &GuiKind_Label);
        record.textBuffer.assign(32, '\0');
        if (text)
            std::strncpy(&record.textBuffer[0], text, 31);
        record.props = GuiTextProps{0, alignment};
        record.label.text = GuiText{text ? &record.textBuffer[0] : nullptr, 32, font, &record.props, 1000, 0};
        record.object.parameter = &record.label;
        return &record.object;
    }
    GuiObject* button(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const char* caption, uint32_t init = 0x10050F)
    {
        Record& record = add(x, y, w, h, init, &GuiKind_Button);
        record.textBuffer.assign(32, '\0');
        std::strncpy(&record.textBuffer[0], caption, 31);
        record.props = GuiTextProps{0, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE};
        record.button = GuiButton{GuiText{&record.textBuffer[0], 32, 6, &record.props, 1000, 0}, nullptr, nullptr,
                                  &record.pressed, nullptr};
        record.object.parameter = &record.button;
        return &record.object;
    }
    GuiObject* picture(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const GuiBitmap* bitmap, uint32_t init = 0x3)
    {
        Record& record = add(x, y, w, h, init, &GuiKind_Picture);
        record.picture.bitmap = bitmap;
        record.object.parameter = &record.picture;
        return &record.object;
    }
    GuiObject* bar(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint32_t init = 0x50000003)
    {
        Record& record = add(x, y, w, h, init, &GuiKind_ProgressBar);
        record.barState = GuiProgressBarState{0, 0, GUI_PROGRESS_START_COLOUR, 0};
        record.bar.state = &record.barState;
        record.object.parameter = &record.bar;
        return &record.object;
    }
    // A screen over the objects made so far (or the ones given).
    GuiScreen* screen(std::vector<GuiObject*> objects = {}, const GuiColorScheme* scheme = nullptr)
    {
        if (objects.empty())
            for (Record& record : records_)
                objects.push_back(&record.object);
        screens_.emplace_back();
        ScreenRecord& screen = screens_.back();
        screen.list = objects;
        // The list ends with a null. It is appended before data() is taken, as growing the vector
        // may move its elements.
        screen.list.push_back(nullptr);
        screen.state = GuiScreenState{nullptr, 0};
        screen.screen = GuiScreen{screen.list.data(), nullptr, nullptr, nullptr, nullptr, guiSeeMessage,
                                  0, 0, 128, 160, 0, GuiText{nullptr, 0, 0, nullptr, 0, 0}, nullptr,
                                  GUI_SCREEN_BACKGROUND, scheme, &screen.state};
        return &screen.screen;
    }
    GuiProgressBarState& barState(GuiObject* object) { return *static_cast<GuiProgressBar*>(object->parameter)->state; }
    // Reaches the live record, so a test can change bufferSize in place. The object must be of a
    // kind with text, as the result is dereferenced unchecked.
    GuiText& text(GuiObject* object) { return *object->kind->textBuffer(object); }

private:
    // One struct serves the four kinds; a builder fills the parts its own kind uses. The members
    // point at one another, so a record must stay where it was made.
    struct Record {
        GuiObjectState state;
        GuiObject object;
        std::string textBuffer;
        GuiTextProps props;
        GuiLabel label;
        GuiButton button;
        uint8_t pressed = 0;
        GuiPicture picture;
        GuiProgressBarState barState;
        GuiProgressBar bar;
    };
    struct ScreenRecord {
        std::vector<GuiObject*> list;
        GuiScreenState state;
        GuiScreen screen;
    };
    Record& add(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint32_t init, const GuiObjectKind* kind)
    {
        records_.emplace_back();
        Record& record = records_.back();
        record.state = GuiObjectState{Gui_InitialState(init), nullptr};
        record.object = GuiObject{x, y, w, h, 0, nullptr, nullptr, kind, nullptr, nullptr, nullptr, init, nullptr,
                                  &record.state};
        return record;
    }
    // A deque, not a vector: adding at the end leaves references to existing elements valid, and
    // the GuiObject pointers handed out depend on it.
    std::deque<Record> records_;
    std::deque<ScreenRecord> screens_;
};

class GuiPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // guiBusAttach installs the plain bus driver, so the logging one has to be set after it,
        // and before Gui_Init, which refuses an incomplete driver.
        guiBusAttach(panel_);
        Gui_SetDisplayDriver(guiLogDriver());
        Gui_SetDefaultColorScheme(nullptr);
        ASSERT_EQ(Gui_Init(nullptr), 1);
        guiLog().clear();
    }
    void TearDown() override
    {
        // Detaching closes the last window, and a short or overlong stream is counted at that
        // close; reading badStreams first would miss it.
        guiBusDetach();
        EXPECT_EQ(guiBus().badStreams, 0u);
        EXPECT_EQ(panel_.faults().total(), 0u);
    }
    // Activates the screen and draws it; the log then starts empty.
    void show(GuiScreen* screen)
    {
        Gui_ActivateScreen(screen, true);
        Gui_Poll();
        guiLog().clear();
    }
    // Returns a copy, so a test can clear the log and keep what it had.
    std::vector<GuiWindowLog> windows() const { return guiLog().windows; }
    GuiColor entry(int index) const { return Gui_GetDefaultColorScheme()->colours[index]; }
    // Whether every pixel of the rectangle (inclusive corners) shows the colour.
    bool shows(int x1, int y1, int x2, int y2, GuiColor colour) const
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (panel_.visibleAt(x, y) != colour)
                    return false;
        return true;
    }

    // GoogleTest builds a new fixture per test, so panel and page start fresh, unlike guiLog().
    sim::SimLcdPanel panel_;
    GuiPage page_;
};
