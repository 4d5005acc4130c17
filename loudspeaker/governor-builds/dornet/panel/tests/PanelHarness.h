#pragma once

#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/LcdDriver.h"
#include "governor-builds/dornet/panel/DisplayManager.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelInput.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor-builds/dornet/tests/DornetBoardHarness.h"
#include "governor/Main.h"
#include "sim/loudspeaker/SimLcdPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The front panel in the test process as the daemon starts it, against the
// display line's simulated hardware: the input devices as FIFOs, the LCD on
// the pins, the backlight file and the accelerometer. Loop passes on the
// manual clock run the front-panel step after the modules, as the daemon's do.
class PanelHarness : public DornetBoardHarness {
protected:
    // The width a text takes in the font, as a label measures it.
    static uint16_t textWidth(const char* text, uint8_t font)
    {
        std::string copy = text;
        GuiTextProps props{};
        GuiText measured{&copy[0], uint32_t(copy.size() + 1), font, &props, 1000, 0};
        return Gui_TextWidth(&measured);
    }

    void SetUp() override
    {
        DornetBoardHarness::SetUp();
        DORNET_SetFrontPanelStep(UI_Process);
        startPrinted_ = start();
        screenshots() = 0;
        UI_SetScreenshotAction([] { ++screenshots(); });
    }
    void TearDown() override
    {
        UI_SetScreenshotAction(nullptr);
        UI_UseInputDescriptors(-1, -1);
        DornetBoardHarness::TearDown();
    }

    // The start as the daemon makes it: the panel, then the stored settings.
    static std::string start()
    {
        return printedBy([] {
            UI_Start();
            PRM_ApplyAllGlobalParameters();
        });
    }

    static int& screenshots()
    {
        static int count = 0;
        return count;
    }

    sim::SimFrontPanel& front() { return hardware_->frontPanel(); }
    sim::SimLcdPanel& lcd() { return hardware_->lcd(); }
    static ScreenManager& manager() { return *UI_Manager(); }
    // The panel once the pin controller has taken every store made before.
    uint16_t pixel(int x, int y)
    {
        GPIO_BankPinRead(0, 0);
        return lcd().visibleAt(x, y);
    }
    // The colours of a rectangle with their pixel counts.
    std::map<uint16_t, size_t> colours(int x, int y, int w, int h)
    {
        std::map<uint16_t, size_t> seen;
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                ++seen[pixel(column, row)];
        return seen;
    }
    // Text of one colour on one background, nothing else.
    testing::AssertionResult inked(int x, int y, int w, int h, uint16_t ink, uint16_t background = 0x0000)
    {
        const std::map<uint16_t, size_t> seen = colours(x, y, w, h);
        const size_t inkCount = seen.count(ink) ? seen.at(ink) : 0;
        const size_t backCount = seen.count(background) ? seen.at(background) : 0;
        if (inkCount == 0 || inkCount + backCount != size_t(w * h))
            return testing::AssertionFailure() << seen.size() << " colours, " << inkCount << " of the ink";
        return testing::AssertionSuccess();
    }
    // The panel's picture as a PNG for a person, into SONOPLEXIS_SCREENSHOTS
    // when it names a folder; returns the file's path.
    std::string savePicture(const std::string& name)
    {
        GPIO_BankPinRead(0, 0);
        EXPECT_TRUE(lcd().writeFrame());
        const char* folder = std::getenv("SONOPLEXIS_SCREENSHOTS");
        const std::string into = folder && *folder ? folder : root_.path();
        std::filesystem::create_directories(into);
        const std::string png = into + "/" + name + ".png";
        std::string error;
        EXPECT_TRUE(sim::SimPictureToPng(root_.path() + "/lcd.frame", png, &error)) << error;
        return png;
    }
    uint8_t accessControl()
    {
        GPIO_BankPinRead(0, 0);
        return lcd().accessControl();
    }
    // Milliseconds of loop passes, one a millisecond.
    std::string run(int ms) { return passes(ms); }
    static uint32_t tick() { return MAIN_TickGet(); }
    static const DisplayState& display() { return *UI_GetDisplayState(); }

    std::string startPrinted_;
};
