/*
 * Fixes the exact text an equalizer writes for its settings: switches first, then delay and gain,
 * then four lines for a band, with parametric bands before filters. Two tests compare whole
 * strings, so line order, six decimals and the caller's prefix are part of the contract.
 */
#include "assistant/services/EQData.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

TEST(EQDataSettingsText, FiltersOnlyGiveThirteenLinesInOrder)
{
    // Without parametric bands the PEQsEnable line is left out: five general lines plus two
    // filters of four lines give thirteen.
    const EQData data(0, true);
    const QString expected = QStringLiteral(
        "OUTPUT1_EQData_Enable true\n"
        "OUTPUT1_EQData_Mute false\n"
        "OUTPUT1_EQData_Invert false\n"
        "OUTPUT1_EQData_Delay 0.000000\n"
        "OUTPUT1_EQData_Gain 0.000000\n"
        "OUTPUT1_EQData_HPF0_Type FilterT(HPF,0)\n"
        "OUTPUT1_EQData_HPF0_Gain 0.000000\n"
        "OUTPUT1_EQData_HPF0_Freq 50.000000\n"
        "OUTPUT1_EQData_HPF0_Q 2.000000\n"
        "OUTPUT1_EQData_LPF1_Type FilterT(LPF,1)\n"
        "OUTPUT1_EQData_LPF1_Gain 0.000000\n"
        "OUTPUT1_EQData_LPF1_Freq 10000.000000\n"
        "OUTPUT1_EQData_LPF1_Q 2.000000\n");
    EXPECT_EQ(data.writeSettingsText(QStringLiteral("OUTPUT1_")), expected);
}

TEST(EQDataSettingsText, ParametricBandsAndSwitchesWithDecimals)
{
    EQData data(1, false);
    data.setPEQAllEnabled(false);
    data.setMuted(true);
    data.setInvert(true);
    data.setDelay(12.5f);
    data.setGain(-3.25f);
    data.setPEQFreq(0, 1234.5f);
    // The line name follows the list and the printed type follows the band, so this shelf is
    // written as PEQ0 with FilterT(HSF,0).
    data.setPEQType(0, 3u, 7u);
    data.addShelfBand(8);
    // Switching the delay off leaves the stored 12.5 alone, and the text carries that stored
    // value.
    data.setDelayEnabled(false);

    const QString expected = QStringLiteral(
        "EQData_Enable true\n"
        "EQData_PEQsEnable false\n"
        "EQData_Mute true\n"
        "EQData_Invert true\n"
        "EQData_Delay 12.500000\n"
        "EQData_Gain -3.250000\n"
        "EQData_PEQ0_Type FilterT(HSF,0)\n"
        "EQData_PEQ0_Gain 0.000000\n"
        "EQData_PEQ0_Freq 1234.500000\n"
        "EQData_PEQ0_Q 2.000000\n"
        "EQData_LSF0_Type FilterT(LSF,0)\n"
        "EQData_LSF0_Gain 0.000000\n"
        "EQData_LSF0_Freq 30.000000\n"
        "EQData_LSF0_Q 12.000000\n");
    EXPECT_EQ(data.writeSettingsText(QString()), expected);
}

TEST(EQDataSettingsText, KindsBeyondTheShelvesHaveNoPrefixName)
{
    EQData data(0, false);
    BandValues* notch = data.addFilterBand(6, 0);
    // NOTCH contributes an empty name, which leaves the bare position 0 between the underscores.
    notch->type.setInt(6u);
    const QString text = data.writeSettingsText(QStringLiteral("X_"));
    EXPECT_TRUE(text.contains(QStringLiteral("X_EQData_0_Type FilterT(NOTCH,0)\n"))) << qPrintable(text);
}

} // namespace
} // namespace zok
