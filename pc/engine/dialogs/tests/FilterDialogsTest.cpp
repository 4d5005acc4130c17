/*
 * Checks how the filter chain's control dialogs carry edits into their controls: which values
 * snap, which stop at a limit, which are refused with a message, and which must survive an edit of
 * another field. No modal loop is needed, as Open fetches the control's dialog and initialises it
 * by hand, after which Type, Spin and PressEnter deliver input synchronously. Each test then
 * compares the control's own members with the dialog's texts. RecordingDialogs must be alive
 * throughout, since it collects the range messages that would otherwise open a blocking box.
 */
#include "RecordingDialogs.h"

#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterDynEQCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterLimiterCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/dialogs/FilterAirlossDlg.h"
#include "engine/dialogs/FilterAllpassDlg.h"
#include "engine/dialogs/FilterDelayDlg.h"
#include "engine/dialogs/FilterDynEQDlg.h"
#include "engine/dialogs/FilterGainDlg.h"
#include "engine/dialogs/FilterHPLPDlg.h"
#include "engine/dialogs/FilterLimiterDlg.h"
#include "engine/dialogs/FilterMuteDlg.h"
#include "engine/dialogs/FilterOnlineDlg.h"
#include "engine/dialogs/FilterPEQDlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The control's dialog, opened as the chain's editor opens it; pictured under the
// name, if one is given.
template <class Dialog> Dialog& Open(CFilterCtrl& control, const char* shot = nullptr)
{
    auto* dialog = dynamic_cast<Dialog*>(control.GetDialog(nullptr));
    EXPECT_TRUE(dialog);
    // Called by hand because the dialog is never run modally here. It reads the control's state,
    // so tests set the control's members before calling Open.
    dialog->OnInitDialog();
    if (shot)
        Shoot(*dialog, QLatin1String(shot));
    return *dialog;
}

// Sends the key straight to the dialog, so it needs neither focus nor a visible window, and the
// effect is complete on return.
void PressEnter(QWidget& dialog)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
}

// Presses one arrow of a spin button. The sign runs against the value: in the tests below -1
// raises it and 1 lowers it.
void Spin(EngineDialog& dialog, int control, int delta)
{
    auto* spin = dynamic_cast<SpinButton*>(dialog.Item(control));
    ASSERT_TRUE(spin) << control;
    spin->Press(delta);
}

}

TEST(FilterControlDialogs, EditsSnapToTheGridWhereTheControlKeepsOne)
{
    RecordingDialogs dialogs;
    CFilterHPLPCtrl highPass;
    highPass.m_bHighPass = true;
    auto& hplp = Open<CFilterHPLPDlg>(highPass, "filter-high-pass");
    EXPECT_EQ(hplp.Text(CFilterHPLPDlg::idLabel), "High-Pass Filter");
    EXPECT_EQ(hplp.Item<QComboBox>(CFilterHPLPDlg::idType)->count(), 13);
    Type(hplp, CFilterHPLPDlg::idCorner, "1234");
    // 1234 is not on the frequency grid, so the corner moves to the nearby grid point 1223.2.
    EXPECT_NEAR(highPass.m_dFc, 1223.2, 0.05);
    // Snapping a value already on the grid must not move it again.
    EXPECT_EQ(highPass.m_sdParam.SnapFrequency(highPass.m_dFc), highPass.m_dFc);

    // Past the grid's ends, zero and below included, the corner stops at the end.
    const SweepDef& corners = highPass.m_sdParam;
    // The lower end allows a small span, from the start frequency to where that frequency snaps.
    // The upper end has equal bounds, so 50000 must land exactly on the stop frequency.
    const struct {
        const char* text;
        double lowest;
        double highest;
    } beyond[] = {{"-1", corners.GetStartF(), corners.SnapFrequency(corners.GetStartF())}, {"0", corners.GetStartF(),
        corners.SnapFrequency(corners.GetStartF())}, {"50000", corners.GetStopF(), corners.GetStopF()}};
    for (const auto& c : beyond) {
        Type(hplp, CFilterHPLPDlg::idCorner, c.text);
        EXPECT_GE(highPass.m_dFc, c.lowest) << c.text;
        EXPECT_LE(highPass.m_dFc, c.highest) << c.text;
    }

    // A type the list does not offer survives an edit of the corner.
    CFilterHPLPCtrl lowPass;
    // The list holds 13 types, rows 0 to 12, so 14 has no row. An edit of the corner must not
    // write the list's current row back over it.
    lowPass.m_nFilterType = 14;
    auto& lowPassDialog = Open<CFilterHPLPDlg>(lowPass);
    EXPECT_EQ(lowPassDialog.Text(CFilterHPLPDlg::idLabel), "Low-Pass Filter");
    Type(lowPassDialog, CFilterHPLPDlg::idCorner, "200");
    EXPECT_EQ(lowPass.m_nFilterType, 14);
    lowPassDialog.Item<QComboBox>(CFilterHPLPDlg::idType)->setCurrentIndex(3);
    // The row number is the type number: row 3 gives type 3.
    EXPECT_EQ(lowPass.m_nFilterType, 3);

    CFilterGainCtrl gain;
    auto& gainDialog = Open<CFilterGainDlg>(gain, "filter-gain");
    Type(gainDialog, CFilterGainDlg::idValue, "1.3");
    // A typed gain is kept as typed, not moved to a step.
    EXPECT_EQ(gain.m_dGain, 1.3);
    Spin(gainDialog, CFilterGainDlg::idSpin, -1);
    // A spin moves by 0.5 from the present value, not to a multiple of it: 1.3 goes to 1.8 and
    // back to 1.3. The tolerance is for floating-point rounding.
    EXPECT_NEAR(gain.m_dGain, 1.8, 1e-12);
    Spin(gainDialog, CFilterGainDlg::idSpin, 1);
    EXPECT_NEAR(gain.m_dGain, 1.3, 1e-12);

    CFilterDelayCtrl delay;
    delay.m_dDelay = 0.0025;
    auto& delayDialog = Open<CFilterDelayDlg>(delay, "filter-delay");
    // The control holds seconds and the dialog shows milliseconds: 0.0025 reads "2.5", and a typed
    // "10" becomes 0.01.
    EXPECT_EQ(delayDialog.Text(CFilterDelayDlg::idDelay), "2.5");
    Type(delayDialog, CFilterDelayDlg::idDelay, "10");
    EXPECT_NEAR(delay.m_dDelay, 0.01, 1e-15);
    EXPECT_EQ(delay.m_sdParam.SnapFrequency(delay.m_dDelay), delay.m_dDelay);
    // The out-of-range corners above were limited silently; no message was raised for any edit in
    // this test.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(FilterControlDialogs, ATypedGainOrDistanceStaysOnItsGrid)
{
    RecordingDialogs dialogs;
    CFilterGainCtrl gain;
    gain.m_dGain = -3.0;
    auto& gainDialog = Open<CFilterGainDlg>(gain);
    // Unlike the filter corner, a gain out of range is refused rather than moved to the limit.
    // "nan" and "inf" do parse as numbers, so the range check has to catch them too.
    for (const char* text : {"7000", "-200.5", "nan", "inf"}) {
        Type(gainDialog, CFilterGainDlg::idValue, text);
        EXPECT_EQ(gain.m_dGain, -3.0) << text;
    }
    const QString gainRange = QStringLiteral("Please enter a number between -200 and 200.");
    EXPECT_EQ(dialogs.messages, QStringList({gainRange, gainRange, gainRange, gainRange}));
    // The limit itself is accepted.
    Type(gainDialog, CFilterGainDlg::idValue, "200");
    EXPECT_EQ(gain.m_dGain, 200.0);

    dialogs.messages.clear();
    CFilterAirlossCtrl air;
    air.m_dDistM = 30.0;
    auto& airDialog = Open<CFilterAirlossDlg>(air, "filter-air-loss");
    Type(airDialog, CFilterAirlossDlg::idValue, "5000");
    Type(airDialog, CFilterAirlossDlg::idValue, "-1");
    // Both refusals leave the old distance in place, and each raises its own message.
    EXPECT_EQ(air.m_dDistM, 30.0);
    const QString distanceRange = QStringLiteral("Please enter a number between 0 and 2000.");
    EXPECT_EQ(dialogs.messages, QStringList({distanceRange, distanceRange}));
    Type(airDialog, CFilterAirlossDlg::idValue, "1250.25");
    EXPECT_EQ(air.m_dDistM, 1250.25);
}

TEST(FilterControlDialogs, ASpinStopsAtTheEndOfItsGrid)
{
    RecordingDialogs dialogs;
    CFilterGainCtrl gain;
    // Starts exactly on the upper end, so the first press has nowhere to go.
    gain.m_dGain = gain.m_sdParam.GetStopF();
    auto& dialog = Open<CFilterGainDlg>(gain);
    Spin(dialog, CFilterGainDlg::idSpin, -1);
    EXPECT_EQ(gain.m_dGain, gain.m_sdParam.GetStopF());
    Spin(dialog, CFilterGainDlg::idSpin, 1);
    // The opposite press must still work from the end, so the value is not stuck there.
    EXPECT_LT(gain.m_dGain, gain.m_sdParam.GetStopF());
}

TEST(FilterControlDialogs, VariableQPassesShowTheQInDecibels)
{
    RecordingDialogs dialogs;
    CFilterPEQCtrl band;
    band.m_nID = 3;
    // A Q of 2 corresponds to 20 * log10(2) = 6.0206 dB, the gain expected once a variable-Q pass
    // type is picked.
    band.m_dQ = 2.0;
    auto& dialog = Open<CFilterPEQDlg>(band, "filter-peq");
    EXPECT_EQ(dialog.Text(CFilterPEQDlg::idLabel), "PEQ3");
    auto* types = dialog.Item<QComboBox>(CFilterPEQDlg::idType);
    ASSERT_EQ(types->count(), PEQTypeCount);
    // Looked up by its text so the test does not depend on the row order; the change of row is
    // what sets the type.
    types->setCurrentIndex(types->findText("Var-Q LoPass"));
    EXPECT_EQ(band.m_nEQType, CFilterPEQCtrl::VarQLoPass);
    EXPECT_NEAR(band.m_dBoostDB, 6.0206, 1e-4);
    EXPECT_NEAR(dialog.Text(CFilterPEQDlg::idGain).toDouble(), 6.0206, 1e-4);
    EXPECT_TRUE(dialog.Item(CFilterPEQDlg::idQ)->isEnabled());
    // The two stay coupled whichever is typed.
    Type(dialog, CFilterPEQDlg::idQ, "4");
    // Compared with the Q the control kept rather than with the typed 4, so the check holds even
    // if the Q was moved to its grid.
    EXPECT_NEAR(band.m_dBoostDB, 20.0 * std::log10(band.m_dQ), 1e-9);
    // No Q at or below zero: the Q stops at its grid's end, and the gain with it.
    Type(dialog, CFilterPEQDlg::idQ, "0");
    EXPECT_EQ(band.m_dQ, band.m_sdQ.GetStartF());
    EXPECT_NEAR(band.m_dBoostDB, 20.0 * std::log10(band.m_sdQ.GetStartF()), 1e-9);
    types->setCurrentIndex(types->findText("6dB LoShelf"));
    // This shelf type has no use for a Q, so its field is disabled, while the variable-Q pass
    // above left it enabled.
    EXPECT_FALSE(dialog.Item(CFilterPEQDlg::idQ)->isEnabled());
}

TEST(FilterControlDialogs, BadInputIsRefusedWithItsMessageAndChangesNothing)
{
    RecordingDialogs dialogs;
    CFilterGainCtrl gain;
    gain.m_dGain = 2.0;
    auto& dialog = Open<CFilterGainDlg>(gain);
    QStringList refusals;
    // Covers text that is no number, an empty field, an overflow of double (1e999), a trailing
    // unit, and values that parse but are not finite.
    for (const char* text : {"abc", "", "1e999", "3 dB", "inf", "-inf", "nan"}) {
        Type(dialog, CFilterGainDlg::idValue, text);
        EXPECT_EQ(gain.m_dGain, 2.0) << text;
        refusals << "Please enter a number between -200 and 200.";
    }
    // Comparing the whole list proves one message per bad input, with none missing and none
    // doubled.
    EXPECT_EQ(dialogs.messages, refusals);
}

TEST(FilterControlDialogs, AnInactiveControlOpensDisabledWithItsLabels)
{
    RecordingDialogs dialogs;
    CFilterPEQCtrl band;
    // Set before Open, because the dialog takes its enabled state from the control when it is
    // initialised.
    band.m_bActive = false;
    auto& peq = Open<CFilterPEQDlg>(band);
    EXPECT_FALSE(peq.Item(CFilterPEQDlg::idFrequency)->isEnabled());
    EXPECT_FALSE(peq.Item(CFilterPEQDlg::idType)->isEnabled());

    CFilterDynEQCtrl dynamic;
    dynamic.m_nID = 2;
    dynamic.m_bActive = false;
    auto& dyn = Open<CFilterDynEQDlg>(dynamic, "filter-dynamic-eq");
    EXPECT_EQ(dyn.Text(CFilterDynEQDlg::idLabel), "Dynamic EQ2");
    // Even the enable and activate boxes are disabled, so an inactive control can't be switched on
    // from its own dialog.
    for (int control : {CFilterDynEQDlg::idType, CFilterDynEQDlg::idRatio, CFilterDynEQDlg::idPeakMode,
             CFilterDynEQDlg::idEnable, CFilterDynEQDlg::idActivate})
        EXPECT_FALSE(dyn.Item(control)->isEnabled()) << control;
}

TEST(SwitchControlDialogs, TheLimiterThresholdStaysWithinItsGrid)
{
    RecordingDialogs dialogs;
    CFilterLimiterCtrl limiter;
    // 20 is the top of the threshold's grid and -20 the bottom; the presses beyond either end must
    // change nothing.
    limiter.m_dThreshold = 20.0;
    auto& dialog = Open<CFilterLimiterDlg>(limiter, "filter-limiter");
    EXPECT_EQ(dialog.Item<QComboBox>(CFilterLimiterDlg::idRatio)->count(), LimiterRatioCount);
    Spin(dialog, CFilterLimiterDlg::idThresholdSpin, -1);
    EXPECT_EQ(limiter.m_dThreshold, 20.0);
    limiter.m_dThreshold = -20.0;
    // The threshold was written directly into the control, so the dialog has to be refreshed
    // before the next press.
    dialog.UpdateFromControl();
    Spin(dialog, CFilterLimiterDlg::idThresholdSpin, 1);
    EXPECT_EQ(limiter.m_dThreshold, -20.0);
    Spin(dialog, CFilterLimiterDlg::idThresholdSpin, -1);
    // One press moves the threshold by 1, from -20 to -19.
    EXPECT_EQ(limiter.m_dThreshold, -19.0);
}

TEST(SwitchControlDialogs, EnterTogglesTheMuteAndOnlyRefreshesTheAllpass)
{
    RecordingDialogs dialogs;
    CFilterMuteCtrl mute;
    auto& muteDialog = Open<CFilterMuteDlg>(mute, "filter-mute");
    PressEnter(muteDialog);
    EXPECT_TRUE(mute.m_bMute);
    // The check box has to follow the control when the toggle comes from the keyboard.
    EXPECT_TRUE(muteDialog.Item<QCheckBox>(CFilterMuteDlg::idMute)->isChecked());
    PressEnter(muteDialog);
    EXPECT_FALSE(mute.m_bMute);

    CFilterAllpassCtrl allpass;
    allpass.m_dFreqHz = 100.0;
    auto& allpassDialog = Open<CFilterAllpassDlg>(allpass, "filter-allpass");
    // Only the text is set, with no focus-out event, so the edit is still uncommitted when Enter
    // arrives.
    allpassDialog.Item<QLineEdit>(CFilterAllpassDlg::idFrequency)->setText("200");
    PressEnter(allpassDialog);
    EXPECT_EQ(allpass.m_dFreqHz, 100.0);
    // Enter reloads the field from the control: the typed 200 is dropped and 100 shows again.
    EXPECT_EQ(allpassDialog.Text(CFilterAllpassDlg::idFrequency), "100");
}

TEST(SwitchControlDialogs, TheOnlineDialogHasNoMenuAndNoClipboard)
{
    RecordingDialogs dialogs;
    CFilterOnlineCtrl online;
    auto& dialog = Open<CFilterOnlineDlg>(online, "filter-online");
    EXPECT_EQ(dialog.FilterMenu(), nullptr);
    QApplication::clipboard()->setText("untouched");
    // The command is sent directly, so it reaches the dialog although there is no menu to pick it
    // from; copying must still leave the clipboard alone.
    dialog.OnCommand(CFilterDlg::idCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    QApplication::clipboard()->setText("ONLINE TRUE");
    dialog.OnCommand(CFilterDlg::idPaste);
    // Pasting is ignored as well: the text on the clipboard does not switch the control on.
    EXPECT_FALSE(online.m_bOnline);
}

TEST(SwitchControlDialogs, ADynamicEqRatioSurvivesAnotherFieldsChange)
{
    RecordingDialogs dialogs;
    CFilterDynEQCtrl band;
    // Set to 8 before opening, so the later edits can show whether the dialog writes the ratio
    // back unchanged.
    band.m_dRatio = 8.0;
    auto& dialog = Open<CFilterDynEQDlg>(band);
    EXPECT_EQ(dialog.Text(CFilterDynEQDlg::idRatio), "8");
    Type(dialog, CFilterDynEQDlg::idThreshold, "-6");
    EXPECT_EQ(band.m_dThreshold, -6.0);
    EXPECT_EQ(band.m_dRatio, 8.0);
    // Goes through the check box rather than a text field, a second way in which the ratio could
    // be overwritten.
    dialog.Item<QCheckBox>(CFilterDynEQDlg::idEnable)->click();
    EXPECT_FALSE(band.m_bEnable);
    EXPECT_EQ(dialog.Text(CFilterDynEQDlg::idRatio), "8");
}
