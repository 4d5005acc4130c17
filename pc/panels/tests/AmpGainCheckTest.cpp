/*
 * Sets up a page of amplifier and gain rows, runs AmpGainCheck over it and compares the warning
 * text, the colours and tooltips of the gain fields and the headroom values written into the legs.
 * The amplifiers come from the saved list, which outlives a test, so the fixture empties it before
 * and after. A page reads that list once, when it is built, so an amplifier must be saved first
 * and is then chosen by name. run() changes the page's legs in place, which is where the tests
 * read the results.
 */
#include "panels/AmpGainCheck.h"

#include "devices/processor/AmplifierSpec.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QVBoxLayout>

#include "testing/QtTextPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;

// The leg rows of a Sablink page as the check sees them: an amplifier choice and a
// gain field per leg, and the warning under them.
class GainPage
{
public:
    // There are eight rows whatever the number of legs, so a page can have rows without a leg
    // behind them.
    explicit GainPage(int legCount) : legs(std::size_t(legCount))
    {
        auto* layout = new QVBoxLayout(&page);
        std::vector<AmpGainCheck::Row> rows;
        for (int i = 0; i < rowCount; ++i) {
            auto* amplifier = new QComboBox(&page);
            // The first item becomes current by itself, so a row starts with the empty name, which
            // stands for no amplifier.
            amplifier->addItem(QStringLiteral("None"), QString());
            for (const AmplifierSpec& amp : loadAmplifierList())
                amplifier->addItem(amp.name, amp.name);
            auto* gain = new QDoubleSpinBox(&page);
            gain->setRange(0.0, 60.0);
            layout->addWidget(amplifier);
            layout->addWidget(gain);
            rows.push_back({amplifier, gain});
        }
        warning = new QLabel(&page);
        layout->addWidget(warning);
        check = std::make_unique<AmpGainCheck>(rows, warning);
        this->rows = rows;
        // A child widget counts as visible only inside a shown window, and the tests ask whether
        // the warning is visible.
        page.show();
    }

    // The name must be in the list the page was built from; an unknown one gives index -1 and
    // clears the choice.
    void setLeg(int row, const QString& amp, double gain)
    {
        QComboBox* box = rows[std::size_t(row)].amplifier;
        box->setCurrentIndex(box->findData(amp));
        rows[std::size_t(row)].gain->setValue(gain);
    }

    QString run() { return check->check(legs); }

    QColor base(int row) const { return rows[std::size_t(row)].gain->palette().color(QPalette::Base); }
    QString tooltip(int row) const { return rows[std::size_t(row)].gain->toolTip(); }

    static constexpr int rowCount = 8;
    QWidget page;
    std::vector<AmpGainCheck::Row> rows;
    QLabel* warning = nullptr;
    std::vector<SablinkLegSetup> legs;
    std::unique_ptr<AmpGainCheck> check;
};

AmplifierSpec ampWithVoltage(const QString& name, double voltage)
{
    AmplifierSpec spec;
    spec.name = name;
    spec.voltage = voltage;
    return spec;
}

class AmpGainCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeSavedAmplifiers();
        projectAmplifiers().clear();
        saveAmplifier(ampWithVoltage(QStringLiteral("Amp80"), 80.0));
        // This one has markup in its name, which the warning must show escaped.
        saveAmplifier(ampWithVoltage(QStringLiteral("<i>Amp40</i>"), 40.0));
    }
    void TearDown() override { removeSavedAmplifiers(); }
};

TEST_F(AmpGainCheckTest, OneAmplifierGivesTheRangeBelowItsVoltage)
{
    // 80 / 0.775 is 40.28 dB; less 6 dB this gives 34.28, and the range reaches 6 dB further down,
    // to 28.28. The change from yellow to red lies between 27 and 25.
    const double optimum = 20.0 * std::log10(80.0 / 0.775) - 6.0;
    EXPECT_NEAR(AmpGainCheck::optimalGain(80.0), 34.28, 0.005);
    struct Case
    {
        double gain;
        Qt::GlobalColor colour;
        const char* text;
    };
    const Case cases[] = {
        {30.0, Qt::green, ""},
        {28.28, Qt::green, ""},
        {27.0, Qt::yellow, "<b>Warning:</b> Amp gain is low on leg 1. Optimal amp gain is between 28.28dB and 34.28dB. "},
        {25.0, Qt::red,
         "<b>Warning:</b> <font color='red'>Amp gain is too low on leg 1 and processor will clip.</font> Optimal amp "
         "gain is between 28.28dB and 34.28dB. "},
        {35.0, Qt::yellow, "<b>Warning:</b> Amp gain is high on leg 1. Optimal amp gain is between 28.28dB and 34.28dB. "},
    };
    for (const Case& c : cases) {
        GainPage page(1);
        page.legs[0].excursionOn = true;
        page.legs[0].excursion1 = 1.0; // c
        page.legs[0].excursion3 = 3.0; // d
        page.legs[0].excursion2 = 2.0; // e
        page.setLeg(0, QStringLiteral("Amp80"), c.gain);
        EXPECT_EQ(page.run(), QLatin1String(c.text)) << c.gain;
        EXPECT_EQ(page.warning->text(), QLatin1String(c.text));
        EXPECT_EQ(page.warning->isVisible(), *c.text != '\0') << c.gain;
        EXPECT_EQ(page.tooltip(0), "Optimal: 28.28dB to 34.28dB");
        EXPECT_EQ(page.base(0), QColor(c.colour)) << c.gain;
        EXPECT_NEAR(page.legs[0].headroomGain, optimum - c.gain, 1e-9);
        // With the limiter values the sum is 1 + 3 = 4, below 34.28 + 6 + 2 = 42.28, so the limit
        // is 4 - 34.28 = -30.28.
        EXPECT_NEAR(page.legs[0].headroomLimit, std::min(1.0 + 3.0, optimum + 6.0 + 2.0) - optimum, 1e-9);
    }

    // Without the limiter flag its values count as 0, whatever they hold.
    GainPage page(1);
    page.legs[0].excursion1 = 50.0;
    page.setLeg(0, QStringLiteral("Amp80"), 30.0);
    page.run();
    // The smaller of 0 and 40.28 is 0, which leaves -34.28; counted in, the 50 would have given
    // 40.28 - 34.28 = 6.
    EXPECT_NEAR(page.legs[0].headroomLimit, 0.0 - optimum, 1e-9);
}

// Half the voltage is 6.02 dB less: 40 V gives 22.26 to 28.26, for the stronger leg too. A gain of
// 25 is red for Amp80 alone and green here. Both orders are run, so the result can't depend on
// which leg comes first.
TEST_F(AmpGainCheckTest, TheWeakestAmplifierSetsTheRangeOfEveryLeg)
{
    for (bool weakFirst : {false, true}) {
        GainPage page(2);
        page.setLeg(weakFirst ? 1 : 0, QStringLiteral("Amp80"), 25.0);
        page.setLeg(weakFirst ? 0 : 1, QStringLiteral("<i>Amp40</i>"), 25.0);
        const QString text = page.run();
        EXPECT_EQ(page.tooltip(0), "Optimal: 22.26dB to 28.26dB");
        EXPECT_EQ(page.tooltip(1), "Optimal: 22.26dB to 28.26dB");
        EXPECT_EQ(page.base(0), QColor(Qt::green));
        EXPECT_NEAR(page.legs[0].headroomGain, 28.26 - 25.0, 0.005);
        EXPECT_NEAR(page.legs[1].headroomGain, 28.26 - 25.0, 0.005);
        EXPECT_TRUE(text.isEmpty()) << "both gains lie in the range";

        // Leg 1 keeps its amplifier and goes to 30, above 28.26, so a warning appears and names
        // the limiting amplifier.
        page.setLeg(0, weakFirst ? QStringLiteral("<i>Amp40</i>") : QStringLiteral("Amp80"), 30.0);
        // The name is the user's text, shown as it is.
        EXPECT_TRUE(page.run().endsWith(" (limited by &lt;i&gt;Amp40&lt;/i&gt;). ")) << page.warning->text().toStdString();
    }

    // Amplifiers of one voltage limit nothing.
    GainPage page(2);
    page.setLeg(0, QStringLiteral("Amp80"), 36.0);
    page.setLeg(1, QStringLiteral("Amp80"), 36.0);
    EXPECT_EQ(page.run(), "<b>Warning:</b> Amp gain is high on leg 1, 2. Optimal amp gain is between 28.28dB and 34.28dB. ");
}

TEST_F(AmpGainCheckTest, EachListOfLegsIsOneSentence)
{
    GainPage page(4);
    // Legs count from 1 in the text, and the sentences go by kind, not by leg: too low, low, then
    // high.
    page.setLeg(0, QStringLiteral("Amp80"), 10.0);
    page.setLeg(1, QStringLiteral("Amp80"), 27.0);
    page.setLeg(2, QStringLiteral("Amp80"), 10.0);
    page.setLeg(3, QStringLiteral("Amp80"), 40.0);
    EXPECT_EQ(page.run(),
              "<b>Warning:</b> <font color='red'>Amp gain is too low on leg 1, 3 and processor will clip.</font> Amp "
              "gain is low on leg 2. Amp gain is high on leg 4. Optimal amp gain is between 28.28dB and 34.28dB. ");
    EXPECT_EQ(page.base(2), QColor(Qt::red));
}

TEST_F(AmpGainCheckTest, RowsWithoutAnAmplifierAreLeftAlone)
{
    GainPage page(2);
    // All eight rows are marked, the six without a leg included. The check empties their tooltips
    // but leaves their colour as it was.
    for (const AmpGainCheck::Row& row : page.rows) {
        row.gain->setToolTip(QStringLiteral("old"));
        QPalette palette = row.gain->palette();
        palette.setColor(QPalette::Base, Qt::blue);
        row.gain->setPalette(palette);
    }
    page.legs[0].headroomGain = 7.0;
    page.legs[0].headroomLimit = 8.0;
    EXPECT_EQ(page.run(), "");
    EXPECT_FALSE(page.warning->isVisible());
    for (int row = 0; row < GainPage::rowCount; ++row) {
        EXPECT_EQ(page.tooltip(row), "") << row;
        EXPECT_EQ(page.base(row), QColor(Qt::blue)) << row;
    }
    EXPECT_EQ(page.legs[0].headroomGain, 7.0);
    EXPECT_EQ(page.legs[0].headroomLimit, 8.0);
}

TEST_F(AmpGainCheckTest, AnAmplifierWithoutVoltageIsSkipped)
{
    // A voltage of 0 would make the optimum minus infinity and the values written
    // into the legs, which go to the device, infinite.
    saveAmplifier(ampWithVoltage(QStringLiteral("Silent"), 0.0));
    // The logarithm of a negative ratio is not a number, so this voltage has to be skipped as
    // well.
    saveAmplifier(ampWithVoltage(QStringLiteral("Inverted"), -80.0));
    GainPage page(3);
    page.setLeg(0, QStringLiteral("Silent"), 30.0);
    page.setLeg(1, QStringLiteral("Amp80"), 36.0);
    page.setLeg(2, QStringLiteral("Inverted"), 30.0);
    page.legs[0].headroomGain = 7.0;
    page.legs[2].headroomLimit = 8.0;

    // No "limited by" follows, so a skipped amplifier doesn't count as the weakest either.
    EXPECT_EQ(page.run(), "<b>Warning:</b> Amp gain is high on leg 2. Optimal amp gain is between 28.28dB and 34.28dB. ");
    EXPECT_EQ(page.tooltip(0), "");
    EXPECT_EQ(page.tooltip(2), "");
    EXPECT_EQ(page.legs[0].headroomGain, 7.0);
    EXPECT_EQ(page.legs[2].headroomLimit, 8.0);
    EXPECT_TRUE(std::isfinite(page.legs[1].headroomGain));
    EXPECT_TRUE(std::isfinite(page.legs[1].headroomLimit));

    GainPage alone(1);
    alone.setLeg(0, QStringLiteral("Silent"), 30.0);
    EXPECT_EQ(alone.run(), "");
    EXPECT_EQ(alone.legs[0].headroomGain, 0.0);
}

} // namespace
