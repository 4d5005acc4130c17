/*
 * Checks a single meter widget: the ticks it places, the colours of bar, lamp and limiter
 * indicator, and the clicks it reports. Painting is tested by grabbing the widget into an image
 * and reading pixels at positions taken from the widget's own rectangles, so a new frame is needed
 * after each change of level, option or scale. Ticks are compared in the order the widget lists
 * them, which is not sorted by value.
 */
#include "panels/AudioMeterWidget.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zok::AudioMeterSettings;
using zok::AudioMeterWidget;

// The thresholds stay at -3 and -9 whatever the top is, which suits the top of 0 used by the tests
// here.
AudioMeterSettings meterScale(float top, float bottom)
{
    AudioMeterSettings settings;
    settings.top = top;
    settings.redThreshold = -3;
    settings.yellowThreshold = -9;
    settings.bottom = bottom;
    settings.rest = bottom;
    settings.reductionMinimum = 0;
    settings.reductionMaximum = 30;
    return settings;
}

// Keeps the order of ticks(), since the tests rely on the ends of the scale coming first.
std::vector<float> tickValuesOf(const AudioMeterWidget& meter)
{
    std::vector<float> values;
    for (const AudioMeterWidget::Tick& tick : meter.ticks())
        values.push_back(tick.value);
    return values;
}

// Gradients blend by a few steps between neighbouring rows.
bool closeTo(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) <= 12 && std::abs(seen.green() - wanted.green()) <= 12 &&
           std::abs(seen.blue() - wanted.blue()) <= 12;
}

// grab() paints the current state at once, without waiting for a paint event, and RGB32 gives
// opaque pixels that compare directly.
QImage meterFrame(AudioMeterWidget& meter)
{
    return meter.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour in the middle of the bar at a fraction of its height from the bottom.
QColor barAt(const QImage& image, const AudioMeterWidget& meter, double fromBottom)
{
    // Image rows count downwards, so the height is subtracted from the bottom edge: 0.02 of a bar
    // 500 high lies 10 rows above it.
    const QRectF bar = meter.barRect();
    return image.pixelColor(int(bar.center().x()), int(bar.bottom() - fromBottom * bar.height()));
}

class MeterWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meter.resize(60, 600);
        meter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&meter));
    }

    // New for each test, so options set in one test do not reach the next.
    AudioMeterWidget meter{AudioMeterWidget::verticalOrientation, true};
};

TEST_F(MeterWidget, FixedTicksTakeTheTableWithinTheScaleAndTheMinimumWhenMissing)
{
    meter.setOption(AudioMeterWidget::FixedTicks, true);
    meter.setSettings(meterScale(0, -48));
    EXPECT_EQ(tickValuesOf(meter), (std::vector<float>{0, -12, -6, -3, -9, -24, -18, -48, -36}));
    // -48 was in the table, but -50 is not, so the minimum is added behind the table's values as a
    // tenth tick.
    meter.setSettings(meterScale(0, -50));
    EXPECT_EQ(tickValuesOf(meter), (std::vector<float>{0, -12, -6, -3, -9, -24, -18, -48, -36, -50}));
}

TEST_F(MeterWidget, ComputedTicksStepByFiveOrTenByTheBarLengthAndOverlapsAreDropped)
{
    // The two ends come first, then the steps from the top down; at this height they are 5 apart.
    meter.setSettings(meterScale(0, -40));
    EXPECT_EQ(tickValuesOf(meter), (std::vector<float>{0, -40, -5, -10, -15, -20, -25, -30, -35}));

    meter.resize(60, 120);
    // Labels may be dropped at this height, so only the ends and the step are checked, not the
    // full list.
    const std::vector<float> shorter = tickValuesOf(meter);
    ASSERT_GE(shorter.size(), 2u);
    EXPECT_EQ(shorter[0], 0);
    EXPECT_EQ(shorter[1], -40);
    // fmod gives 0 for -10 or -30, while a leftover step of 5 such as -15 would give -5.
    for (std::size_t i = 2; i < shorter.size(); ++i)
        EXPECT_EQ(std::fmod(shorter[i], 10.0f), 0.0f) << "a short bar steps by 10, got " << shorter[i];
    // Crowded labels: every placed label keeps clear of the others by ±0.75 of its height.
    meter.resize(60, 60);
    const auto& ticks = meter.ticks();
    // Steps of 10 from 0 to -40 make five ticks, so fewer than five proves that some were dropped.
    EXPECT_LT(ticks.size(), 5u);
    // Looks at each pair once. Two labels 10 high need centres 15 apart; the 0.01 allows for
    // rounding.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        for (std::size_t j = i + 1; j < ticks.size(); ++j)
            EXPECT_GE(std::abs(ticks[i].rect.center().y() - ticks[j].rect.center().y()),
                      0.75 * (ticks[i].rect.height() + ticks[j].rect.height()) - 0.01);
}

TEST_F(MeterWidget, LevelsOutsideTheScaleFillAllOrNothingAndBadLevelsShowEmpty)
{
    meter.setSettings(meterScale(0, -40));
    // Above the top of 0, so the bar is filled to its end: green at the foot and nearly pure red
    // at the head.
    meter.setLevel(6);
    QImage image = meterFrame(meter);
    EXPECT_TRUE(closeTo(barAt(image, meter, 0.02), Qt::green));
    EXPECT_EQ(barAt(image, meter, 0.995).red(), 255);
    EXPECT_LT(barAt(image, meter, 0.995).green(), 30);

    // A level below the scale, NaN and minus infinity all leave the dark green of an empty bar.
    for (double bad : {-60.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        meter.setLevel(bad);
        image = meterFrame(meter);
        EXPECT_EQ(barAt(image, meter, 0.02), QColor(0, 64, 0)) << bad;
        EXPECT_EQ(barAt(image, meter, 0.9), QColor(0, 64, 0)) << bad;
    }
    // Plus infinity counts as a level above the top and not as a bad one.
    meter.setLevel(std::numeric_limits<double>::infinity());
    EXPECT_EQ(barAt(meterFrame(meter), meter, 0.99).red(), 255);
}

TEST_F(MeterWidget, TheLampLightsAboveMinimumAndMovesTheScaleStart)
{
    meter.setOption(AudioMeterWidget::SignalLamp, true);
    meter.setSettings(meterScale(0, -40));
    // Brings rectangles and ticks up to date with the lamp before they are read.
    meter.relayout();
    // The lamp moves the start of the scale 10 below the bottom, from -40 to -50, and the tick for
    // the minimum moves with it.
    EXPECT_EQ(meter.scaleMinimum(), -50.0f);
    EXPECT_EQ(tickValuesOf(meter)[1], -50.0f);
    const QRectF lamp = meter.lampRect();
    ASSERT_FALSE(lamp.isEmpty());
    // The lamp still goes by the bottom of -40 and not by the moved start: -39.98 lights it,
    // -39.99 does not.
    meter.setLevel(-40 + 0.02);
    EXPECT_EQ(meterFrame(meter).pixelColor(lamp.center().toPoint()), QColor(Qt::green));
    meter.setLevel(-40 + 0.01);
    EXPECT_EQ(meterFrame(meter).pixelColor(lamp.center().toPoint()), QColor(0, 64, 0));
}

TEST_F(MeterWidget, TheLimiterIndicatorClampsInvertsAndSwitches)
{
    AudioMeterSettings settings = meterScale(0, -40);
    settings.reductionMinimum = 0;
    settings.reductionMaximum = 20;
    meter.setSettings(settings);
    // 5 / 20 = 0.25; values beyond either end of the range are clamped to 0 or 1.
    meter.setLimiterValue(5);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 0.25);
    meter.setLimiterValue(50);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 1.0);
    meter.setLimiterValue(-5);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 0.0);
    // NaN empties the indicator, whereas infinity is clamped like a large value and fills it.
    meter.setLimiterValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 0.0);
    meter.setLimiterValue(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 1.0);

    meter.setOption(AudioMeterWidget::InvertedIndicator, true);
    // Inverted, the fraction is 1 - 15 / 20 = 0.25, so a tenth of the way down is lit and the
    // middle is dark.
    meter.setLimiterValue(15);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 0.25);
    // The indicator fills from the top by its fraction.
    const QImage image = meterFrame(meter);
    const QRectF area = meter.limiterRect();
    EXPECT_EQ(image.pixelColor(int(area.center().x()), int(area.top() + 0.1 * area.height())), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(int(area.center().x()), int(area.top() + 0.5 * area.height())), QColor(0, 64, 0));

    meter.setOption(AudioMeterWidget::InvertedIndicator, false);
    meter.setOption(AudioMeterWidget::OnOffIndicator, true);
    meter.setLimiterValue(0);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 0.0);
    // On a proportional scale this would be 0.5 / 20 = 0.025; in on/off mode being above the
    // minimum is enough to fill it.
    meter.setLimiterValue(0.5);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 1.0);

    meter.setOption(AudioMeterWidget::OnOffIndicator, false);
    // A range of zero width gives nothing to divide by, so the fraction of 1.0 from the step
    // before is kept.
    settings.reductionMaximum = settings.reductionMinimum = 4;
    meter.setSettings(settings);
    meter.setLimiterValue(3);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 1.0) << "equal limits leave the indicator as it was";
    // On/off mode needs no width, so it still works with equal limits: 0 is not above 4.
    meter.setOption(AudioMeterWidget::OnOffIndicator, true);
    meter.setLimiterValue(0);
    EXPECT_DOUBLE_EQ(meter.limiterFraction(), 0.0);
}

TEST_F(MeterWidget, AGreyedMeterDrawsGreysAndWhite)
{
    meter.setSettings(meterScale(0, -40));
    // The top of the scale, so the whole bar is filled and its colours can be read at any height.
    meter.setLevel(0);
    meter.setGreyed(true);
    const QImage image = meterFrame(meter);
    EXPECT_TRUE(closeTo(barAt(image, meter, 0.01), QColor(127, 127, 127)));
    // The yellow threshold as a fraction of the scale: 31 / 40 = 0.775.
    const double yellowAt = (-9.0 + 40) / 40;
    const QColor yellow = barAt(image, meter, yellowAt);
    EXPECT_NEAR(yellow.red(), 195, 2);
    // Equal red, green and blue make the colour a pure grey.
    EXPECT_EQ(yellow.red(), yellow.green());
    EXPECT_EQ(yellow.green(), yellow.blue());
    EXPECT_GT(barAt(image, meter, 0.998).red(), 245);
    EXPECT_GT(barAt(image, meter, 0.998).blue(), 245);
}

// Ctrl with the left button counts as the right button; Shift with left and Ctrl with right report
// nothing.
TEST_F(MeterWidget, ClicksReportTheButtonByTheModifiers)
{
    std::vector<Qt::MouseButton> clicks;
    QObject::connect(&meter, &AudioMeterWidget::clicked,
                     [&clicks](QPointF, Qt::MouseButton button) { clicks.push_back(button); });
    const QPoint inside = meter.barRect().center().toPoint();
    const struct
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers held;
        // 0 means that no signal is expected.
        int reported;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, Qt::LeftButton},
        {Qt::LeftButton, Qt::ControlModifier, Qt::RightButton},
        {Qt::RightButton, Qt::NoModifier, Qt::RightButton},
        {Qt::LeftButton, Qt::ShiftModifier, 0},
        {Qt::RightButton, Qt::ControlModifier, 0},
    };
    for (const auto& c : cases) {
        clicks.clear();
        QTest::mouseClick(&meter, c.button, c.held, inside);
        if (c.reported == 0) {
            EXPECT_TRUE(clicks.empty()) << int(c.button) << " " << int(c.held);
        } else {
            ASSERT_EQ(clicks.size(), 1) << int(c.button) << " " << int(c.held);
            EXPECT_EQ(clicks.front(), Qt::MouseButton(c.reported));
        }
    }
}

} // namespace
