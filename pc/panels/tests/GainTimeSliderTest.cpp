/*
 * Checks the gain and time sliders through the signals they emit, the position of their inner
 * QSlider and what they draw. The gain slider maps a handle position in tenths of a dB through a
 * taper to a value and holds it within optional limits; the time slider has one position per tick
 * and rounds a time down to one. Layout, painting and mouse tests need a shown widget of fixed
 * size, so a helper and a fixture see to that before anything is measured.
 */
#include "panels/GainSlider.h"
#include "panels/TimeSlider.h"

#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zok::processor_ui::GainSlider;
using zok::processor_ui::GainTick;
using zok::processor_ui::TimeSlider;

// Tick positions and hidden labels depend on the width, so it is fixed at 400 pixels.
std::unique_ptr<GainSlider> shownGainSlider(float low, float high, int taper, float exponent = 1.0f)
{
    auto slider = std::make_unique<GainSlider>(low, high);
    slider->taperMode = taper;
    slider->taperExponent = exponent;
    // The constructor already had this range; it is set again once the taper fields hold their
    // values, so that what follows from the range is worked out with the wanted taper.
    slider->setRange(low, high);
    slider->resize(400, slider->height());
    slider->show();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    return slider;
}

// NaN stands for "nothing was emitted". It fails the near and equal comparisons, so a missing
// signal cannot pass as a value.
double lastReported(const QSignalSpy& spy)
{
    return spy.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : spy.last().first().toDouble();
}

TEST(GainSliderTaper, ThePowerTaperReadsItsMiddleAndItsEnds)
{
    auto slider = shownGainSlider(-80, 0, GainSlider::PowerTaper, 0.7f);
    QSignalSpy reported(slider.get(), &GainSlider::valueChanged);
    slider->slider()->setValue(-400);
    // Position -400 is half of the travel from -800 to 0. Solving 1 - (dB / -80)^0.7 = 0.5 gives
    // dB = -80 * 0.5^(1/0.7), or about -29.72.
    EXPECT_NEAR(lastReported(reported), -80 * std::pow(0.5, 1 / 0.7), 0.01);
    EXPECT_NEAR(lastReported(reported), -29.72, 0.01);
    EXPECT_EQ(slider->positionForValue(-29.72), -400);
    EXPECT_FLOAT_EQ(slider->taperFraction(-80), 0.0f);
    EXPECT_FLOAT_EQ(slider->taperFraction(0), 1.0f);
}

// Tapers over a range that does not end at 0 dB run over the same travel.
TEST(GainSliderTaper, TapersWorkForATopOtherThanZero)
{
    for (int taper : {int(GainSlider::PowerTaper), int(GainSlider::LogarithmicTaper)}) {
        auto slider = shownGainSlider(-30, 15, taper, 0.7f);
        QSignalSpy reported(slider.get(), &GainSlider::valueChanged);
        EXPECT_FLOAT_EQ(slider->taperFraction(-30), 0.0f) << taper;
        EXPECT_FLOAT_EQ(slider->taperFraction(15), 1.0f) << taper;
        // Just below the top the fraction must already be near 1, so the curve may not jump at its
        // end.
        EXPECT_NEAR(slider->taperFraction(14.999), 1.0f, 1e-3) << taper;
        const float middle = slider->taperFraction(-7.5);
        EXPECT_GT(middle, 0.0f) << taper;
        EXPECT_LT(middle, 1.0f) << taper;
        slider->slider()->setValue(slider->slider()->maximum());
        EXPECT_NEAR(lastReported(reported), 15, 1e-6) << taper;
        slider->slider()->setValue(slider->slider()->minimum());
        EXPECT_NEAR(lastReported(reported), -30, 1e-6) << taper;
        // Round trip through the middle position.
        slider->slider()->setValue(75);
        const double mid = lastReported(reported);
        EXPECT_FALSE(std::isnan(mid)) << taper;
        EXPECT_GT(mid, -30) << taper;
        EXPECT_LT(mid, 15) << taper;
        // One position is a tenth of a dB, and the way back may miss by one through rounding.
        EXPECT_NEAR(slider->positionForValue(mid), 75, 1) << taper;
    }
    // With the top at 0 dB the power taper is 1 - (dB / lo) to the exponent.
    auto zeroTop = shownGainSlider(-80, 0, GainSlider::PowerTaper, 0.7f);
    // (20 / 80)^0.7 is about 0.38, so -20 dB sits at about 0.62 of the travel, against 0.75 on a
    // linear scale.
    EXPECT_NEAR(zeroTop->taperFraction(-20), 1 - std::pow(20.0 / 80, 0.7), 1e-5);
}

TEST(GainSliderTicks, LinearTicksHideOverlapsButKeepTheLast)
{
    auto slider = shownGainSlider(-40, 20, GainSlider::LinearTaper);
    std::vector<int> values;
    for (const GainTick& tick : slider->ticks())
        values.push_back(tick.value);
    // The range's own ends frame the multiples of 6. Hidden ticks stay in the list, so this holds
    // whatever the labels' width.
    EXPECT_EQ(values, (std::vector<int>{-40, -36, -30, -24, -18, -12, -6, 0, 6, 12, 18, 20}));
    EXPECT_FALSE(slider->ticks().back().hidden);
    // 18 and 20 are 2 of 60 dB apart, at most about 13 pixels here.
    EXPECT_TRUE(slider->ticks()[slider->ticks().size() - 2].hidden) << "18 crowds 20 and gives way";
    // Lies left of any label, so the first visible one passes. After that each must start beyond
    // the end of the one before it.
    float end = -1000;
    for (const GainTick& tick : slider->ticks()) {
        if (tick.hidden)
            continue;
        EXPECT_GT(tick.textX, end) << tick.value;
        end = tick.textX + QFontMetricsF(slider->font()).horizontalAdvance(tick.text);
    }

    auto tapered = shownGainSlider(-80, 0, GainSlider::PowerTaper, 0.7f);
    values.clear();
    for (const GainTick& tick : tapered->ticks())
        values.push_back(tick.value);
    EXPECT_EQ(values, (std::vector<int>{-80, -48, -24, -12, -6, -3, 0}));
}

TEST(GainSliderLimits, AnUpperLimitSnapsTheHandleBackAndShadesBeyond)
{
    auto slider = shownGainSlider(-80, 0, GainSlider::LinearTaper);
    QSignalSpy reported(slider.get(), &GainSlider::valueChanged);
    // -10 dB is position -100. Below it -200 is reported as it is; -50 lies beyond, so handle,
    // signal and readout all go to the limit.
    slider->setUpperLimit(-10);
    EXPECT_TRUE(slider->highLimitIsActive());
    slider->slider()->setValue(-200);
    EXPECT_DOUBLE_EQ(lastReported(reported), -20.0);
    slider->slider()->setValue(-50);
    EXPECT_EQ(slider->slider()->value(), -100);
    EXPECT_DOUBLE_EQ(lastReported(reported), -10.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->value(), -10.0);

    const QImage image = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect groove = slider->slider()->geometry();
    // Samples halfway between the limit's marker and the groove's right end, which keeps clear of
    // both edges.
    const int beyond = int(slider->highLimitMarker()) + (groove.right() - int(slider->highLimitMarker())) / 2;
    EXPECT_EQ(image.pixelColor(beyond, groove.top() + 2), slider->limitFill());

    // A lower limit keeps the handle above it; beyond the range the ends are reported.
    slider->setLowerLimit(-60);
    slider->slider()->setValue(-700);
    EXPECT_EQ(slider->slider()->value(), -600);
    EXPECT_DOUBLE_EQ(lastReported(reported), -60.0);
    // A NaN must leave the handle where the lower limit put it.
    slider->setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(slider->slider()->value(), -600);
}

TEST(GainSliderLook, TheHandleIsAccentRedOrGreyWhenDimmed)
{
    GainSlider slider(-80, 0);
    // Matches the style sheet as text, so the spelling without spaces and the colour's place as
    // the first property both count.
    EXPECT_TRUE(slider.slider()->styleSheet().contains("QSlider::handle:horizontal{background-color:#A6192E;"));
    slider.setDimmed(true);
    EXPECT_TRUE(slider.slider()->styleSheet().contains("QSlider::handle:horizontal{background-color:#777;"));
    slider.setDimmed(false);
    EXPECT_TRUE(slider.slider()->styleSheet().contains("background-color:#A6192E;"));
}

// Label and seconds for each tick, in rising order. A tick's index is its slider position.
const std::vector<std::pair<QString, int>> standbyTicks = {
    {"OFF", 0}, {"5", 300}, {"15", 900}, {"30", 1800}, {"60", 3600}};

class TimeSliderStandby : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.resize(500, 60);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }

    TimeSlider slider{"Standby Time", standbyTicks};
};

// The label shows the tick's time, not the one given: 600 lies between 300 and 900, so it lands on
// position 1 and reads 5:00. Values past either end take the end tick.
TEST_F(TimeSliderStandby, ValuesSitOnTheTickAtOrBelowThem)
{
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("OFF"));
    const struct
    {
        int seconds;
        int position;
        const char* shown;
    } cases[] = {{600, 1, "5:00 min"},  {3600, 4, "60:00 min"}, {5000, 4, "60:00 min"},
                 {-5, 0, "OFF"},        {900, 2, "15:00 min"},  {299, 0, "OFF"}};
    for (const auto& c : cases) {
        slider.setValue(c.seconds);
        EXPECT_EQ(slider.slider()->value(), c.position) << c.seconds;
        EXPECT_EQ(slider.valueLabel()->text(), QString::fromLatin1(c.shown)) << c.seconds;
    }
    // The last case, 299, left the slider at position 0, so 300 is a real move. 450 rounds down to
    // the same tick and stays silent.
    QSignalSpy changes(&slider, &TimeSlider::valueChanged);
    slider.setValue(300);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().toInt(), 300);
    slider.setValue(300);
    slider.setValue(450);
    EXPECT_EQ(changes.size(), 1) << "the same position again emits nothing";
}

// The readout is made from the seconds and not from the tick's label: 45 reads 0:45 although its
// tick says "45".
TEST(TimeSliderLabel, SecondsShowWithTwoDigits)
{
    TimeSlider slider("Mute Time", {{"Off", 0}, {"45", 45}, {"1:30", 90}});
    slider.setValue(45);
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("0:45 min"));
    slider.setValue(90);
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("1:30 min"));
    EXPECT_EQ(slider.value(), 90);
}

TEST_F(TimeSliderStandby, ADoubleClickOnALabelChoosesItsTick)
{
    // Starts on a tick that no click below aims at, so each change must come from the click.
    slider.setValue(1800);
    const int labelsY = slider.labelRect().top() + 2;
    QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider.ticks()[2].x, slider.labelRect().top() - 3));
    EXPECT_EQ(slider.value(), 1800) << "above the labels nothing happens";
    // One pixel off the tick still counts as its label; the last tick is tried from the other
    // side.
    QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider.ticks()[0].x + 1, labelsY));
    EXPECT_EQ(slider.value(), 0);
    QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider.ticks()[2].x, labelsY));
    EXPECT_EQ(slider.value(), 900);
    QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider.ticks()[4].x - 1, labelsY));
    EXPECT_EQ(slider.value(), 3600);
    // Between two labels nothing is chosen.
    const int between = (slider.ticks()[1].x + slider.ticks()[2].x) / 2;
    QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(between, labelsY));
    EXPECT_EQ(slider.value(), 3600);
}

} // namespace
