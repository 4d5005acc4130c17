/*
 * Reports faults to the health screen and checks its text lines, colour scheme and page turns on
 * the manual clock. A report carries a source, a severity and three texts; severity 2 shows as an
 * error and 1 as a warning. Item pages follow the order in which the sources first reported, while
 * the summary lists its numbers sorted. Time moves only through run, one pass a millisecond, so
 * the tests can check just before and just after a page is due. The last test reaches the same
 * screens through the hooks the governor's modules use.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/DornetReadings.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "governor/MandolinMeters.h"
#include "governor/ParamStore.h"

#include <cstdlib>
#include <filesystem>
#include <map>

// The health screen: the summary and one page per fault, turned by the
// clock and the encoder, coloured by the worst severity, and what the
// governor's modules show through the panel's hooks.

namespace {

const uint16_t healthGreen = 0x0400, healthRed = 0x8000, healthBlack = 0x0000;

class PanelHealthScreen : public PanelHarness {
protected:
    HealthScreen& health() { return manager().health; }
    static std::string text(const GuiObject* object) { return UI_LabelText(object); }
    static bool shown(const GuiObject* object) { return object->state->flags & GUI_OBJ_VISIBLE; }
    std::string lines()
    {
        return text(health().Verdict()) + "|" + text(health().Line(1)) + "|" + text(health().Line(2)) + "|"
               + text(health().Line(3));
    }
    void showHealth()
    {
        // The screen's first page waits for its period from the start.
        if (tick() < HealthScreen::AUTO_PERIOD_MS)
            run(int(HealthScreen::AUTO_PERIOD_MS - tick()));
        manager().SwitchTo(SCREEN_MENU);
        manager().SwitchTo(SCREEN_HEALTH);
        run(5);
    }
    // Reported out of numerical order and with mixed severities, so that page order, sorting and
    // the choice of the worst severity can be told apart.
    void reportThree()
    {
        UI_SetHealthItem(3, 2, "DSP 3", "TIMEOUT", "");
        UI_SetHealthItem(1, 2, "DSP 1", "PROTECT", "61*");
        UI_SetHealthItem(2, 1, "DSP 2", "TEMP", "80*");
    }
};

TEST_F(PanelHealthScreen, WithoutFaultsTheScreenSaysAllOkInGreen)
{
    showHealth();
    EXPECT_EQ(lines(), "ALL OK|||");
    EXPECT_FALSE(shown(health().Line(1)));
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &UI_SchemeGreen);
    EXPECT_EQ(health().Verdict()->height, 44);
    EXPECT_TRUE(inked(4, 47, 120, 44, healthGreen)) << "ALL OK";
    EXPECT_GT(textWidth("ALL OK", 12), textWidth("ALL OK", 6));
    savePicture("health-all-ok");
    // Two page periods long: with no items there is nothing to turn to.
    run(4000);
    EXPECT_EQ(lines(), "ALL OK|||");
}

TEST_F(PanelHealthScreen, ErrorsAreListedInRedThenEachFaultInTurn)
{
    reportThree();
    showHealth();
    // Only the sources at the worst severity are listed, so DSP 2 with its warning is missing here
    // but still has its own page.
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 3|");
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &UI_SchemeRed);
    EXPECT_TRUE(inked(4, 47, 120, 44, healthRed)) << "ERROR";
    EXPECT_TRUE(inked(4, 91, 120, 22, healthRed)) << "DSP: 1, 3";
    savePicture("health-errors");

    // showHealth has already run 5 ms, so this stops at 1995 and the next 10 ms cross the 2000 ms
    // period.
    run(1990);
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 3|");
    run(10);
    EXPECT_EQ(lines(), "|DSP 3|TIMEOUT|");
    EXPECT_TRUE(shown(health().Line(1)));
    run(2000);
    EXPECT_EQ(lines(), "|DSP 1|PROTECT|61*");
    run(2000);
    EXPECT_EQ(lines(), "|DSP 2|TEMP|80*");
    // An item's page takes the colour of its own severity, not that of the worst fault.
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &UI_SchemeOrange);
    run(2000);
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 3|");

    // Only warnings: listed in orange.
    UI_SetHealthItem(3, 1, "DSP 3", "TEMP", "70*");
    // Severity 0 withdraws the fault, so DSP 1 must vanish from the summary.
    UI_SetHealthItem(1, 0, "DSP 1", "", "");
    run(8000);
    EXPECT_EQ(lines(), "WARN||DSP: 2, 3|");
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &UI_SchemeOrange);
}

TEST_F(PanelHealthScreen, TheEncoderStepsAtOnceAndTheClockWaitsFiveSecondsAfter)
{
    reportThree();
    showHealth();
    ASSERT_EQ(lines(), "ERROR||DSP: 1, 3|");
    // The pages form a ring: one step back from the summary is the last item, and one step on from
    // there is the summary again.
    manager().EncoderDec();
    EXPECT_EQ(lines(), "|DSP 2|TEMP|80*") << "the last item";
    manager().EncoderInc();
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 3|");
    manager().EncoderInc();
    EXPECT_EQ(lines(), "|DSP 3|TIMEOUT|");
    manager().EncoderDec();
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 3|") << "from the first item";
    // The wait counts from the last encoder turn: still the same page after 4990 ms, the next one
    // at 5000, and then the usual 2000 ms period again.
    run(4990);
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 3|");
    run(10);
    EXPECT_EQ(lines(), "|DSP 3|TIMEOUT|");
    run(2000);
    EXPECT_EQ(lines(), "|DSP 1|PROTECT|61*");
}

TEST_F(PanelHealthScreen, AReportReplacesItsSourcesItemInPlaceAndAnEmptyTitleHidesLineOne)
{
    reportThree();
    UI_SetHealthItem(2, 2, "", "TIMEOUT", "");
    ASSERT_EQ(health().Items().size(), 3u);
    // Source 2 was the third to report and stays at index 2; its new severity adds it to the
    // summary's errors.
    EXPECT_EQ(health().Items()[2].source, 2);
    EXPECT_EQ(health().Items()[2].fault, "TIMEOUT");
    showHealth();
    EXPECT_EQ(lines(), "ERROR||DSP: 1, 2, 3|");
    manager().EncoderDec();
    EXPECT_EQ(lines(), "||TIMEOUT|");
    EXPECT_FALSE(shown(health().Line(1)));

    // Leaving puts the normal scheme back; the page survives re-entering.
    manager().EncoderSW();
    run(5);
    EXPECT_NE(manager().GetCurrentId(), SCREEN_HEALTH);
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &UI_SchemeNormal);
    const int index = health().Index();
    manager().SwitchTo(SCREEN_HEALTH);
    EXPECT_EQ(health().Index(), index);
}

TEST_F(PanelHealthScreen, TheGovernorsModulesShowThroughTheHooks)
{
    const DornetShowHooks* hooks = DORNET_ShowHooks();
    ASSERT_NE(hooks, nullptr);
    const uint8_t mac[6] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    hooks->macAddress(mac);
    EXPECT_STREQ(UI_LabelText(manager().settings.Mac()), "A1:B2:C3:D4:E5:F6");
    hooks->danteMacAddress(mac);
    EXPECT_STREQ(manager().debug.Text(DebugScreen::MAC_LINE), "D. MAC: A1:B2:C3:D4:E5:F6");
    EXPECT_STREQ(UI_LabelText(manager().settings.DanteMac()), "A1:B2:C3:D4:E5:F6");
    hooks->healthItem(2, 2, "DSP 2", "TIMEOUT", "");
    ASSERT_EQ(health().Items().size(), 1u);
    EXPECT_EQ(health().Items()[0].title, "DSP 2");

    // DSP1's reading 1 moves the idle meter; below its minimum the meter
    // is empty.
    MANDOLIN_SetDspParameter(&g_PortSharc1, 1, prm_FloatToWord(-10.0f));
    EXPECT_GT(UI_BarValue(manager().idle.Meter()), 0);
    // The reading before this one raised the bar, so the 0 below shows that it really falls. The
    // stored reading is held at the minimum: -50 is kept as -40.
    MANDOLIN_SetDspParameter(&g_PortSharc1, 1, prm_FloatToWord(-50.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[1], prm_FloatToWord(-40.0f));
    EXPECT_EQ(UI_BarValue(manager().idle.Meter()), 0);
}

} // namespace
