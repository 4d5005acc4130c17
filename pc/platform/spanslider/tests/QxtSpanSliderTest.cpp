#include "spanslider/QxtSpanSlider.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The slider with a way to find where the style draws a handle.
class ProbedSlider : public QxtSpanSlider
{
public:
    ProbedSlider() : QxtSpanSlider(Qt::Horizontal)
    {
        setHandleMovementMode(NoOverlapping);
        setRange(0, 194);
        setTickPosition(TicksBothSides);
        setTickInterval(10);
        resize(400, 40);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    QPoint handleCentre(int position) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.sliderPosition = position;
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
    }
};

TEST(QxtSpanSlider, WithoutOverlapTheLowerEndStaysBelowTheUpperOne)
{
    ProbedSlider slider;
    slider.setSpan(20, 40);
    EXPECT_EQ(slider.lowerValue(), 20);
    EXPECT_EQ(slider.upperValue(), 40);

    struct Case
    {
        bool lower;
        int position;
        int expectedLower;
        int expectedUpper;
    };
    const Case cases[] = {
        {true, 60, 39, 40},   // up to one step below the upper end
        {true, 40, 39, 40},   // never onto it
        {true, -5, 0, 40},    // not below the range
        {false, 0, 0, 1},     // the upper end stops one step above the lower one
        {false, 500, 0, 194}, // and at the top of the range
    };
    for (const Case& c : cases) {
        if (c.lower)
            slider.setLowerPosition(c.position);
        else
            slider.setUpperPosition(c.position);
        EXPECT_EQ(slider.lowerValue(), c.expectedLower) << (c.lower ? "lower " : "upper ") << c.position;
        EXPECT_EQ(slider.upperValue(), c.expectedUpper) << (c.lower ? "lower " : "upper ") << c.position;
        EXPECT_EQ(slider.lowerPosition(), slider.lowerValue());
        EXPECT_EQ(slider.upperPosition(), slider.upperValue());
    }

    // A span may move past the old one at once.
    slider.setSpan(150, 150);
    EXPECT_EQ(slider.lowerValue(), 150);
    EXPECT_EQ(slider.upperValue(), 151);
    // A narrower range takes both ends along.
    slider.setRange(0, 100);
    EXPECT_EQ(slider.lowerValue(), 99);
    EXPECT_EQ(slider.upperValue(), 100);
}

TEST(QxtSpanSlider, AMovedHandleAnnouncesItsValueOnce)
{
    ProbedSlider slider;
    slider.setSpan(20, 40);
    QSignalSpy lower(&slider, &QxtSpanSlider::lowerValueChanged);
    QSignalSpy upper(&slider, &QxtSpanSlider::upperValueChanged);
    QSignalSpy span(&slider, &QxtSpanSlider::spanChanged);
    slider.setLowerPosition(30);
    ASSERT_EQ(lower.count(), 1);
    EXPECT_EQ(lower.first().first().toInt(), 30);
    EXPECT_EQ(upper.count(), 0);
    EXPECT_EQ(span.count(), 1);
    slider.setLowerPosition(30);
    slider.setLowerValue(30);
    EXPECT_EQ(lower.count(), 1) << "an unchanged value says nothing";
    // Clamped to where it stood: nothing moved.
    slider.setLowerPosition(39);
    slider.setLowerPosition(90);
    EXPECT_EQ(lower.count(), 2);
}

// A move with the left button held, as QTest's own move does not carry the button.
void dragTo(QWidget* widget, const QPoint& point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST(QxtSpanSlider, DraggingAHandleMovesOnlyThatEnd)
{
    ProbedSlider slider;
    slider.setSpan(40, 120);
    QSignalSpy upper(&slider, &QxtSpanSlider::upperValueChanged);

    const QPoint start = slider.handleCentre(40);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, start);
    dragTo(&slider, slider.handleCentre(80));
    EXPECT_EQ(slider.lowerValue(), 80);
    // Dragged past the upper handle, the lower one stops below it.
    dragTo(&slider, slider.handleCentre(180));
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, slider.handleCentre(180));
    EXPECT_EQ(slider.lowerValue(), 119);
    EXPECT_EQ(slider.upperValue(), 120);
    EXPECT_EQ(upper.count(), 0);

    // A press off both handles brings the nearer one there.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, slider.handleCentre(170));
    EXPECT_EQ(slider.lowerValue(), 119);
    EXPECT_EQ(slider.upperValue(), 170);

    if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        slider.grab().save(QDir(shots).filePath("QxtSpanSlider.png"));
    }
}

TEST(QxtSpanSlider, FreeHandlesPassEachOtherAndSwapEnds)
{
    QxtSpanSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setSpan(60, 20);
    EXPECT_EQ(slider.lowerValue(), 20);
    EXPECT_EQ(slider.upperValue(), 60);
    slider.setLowerValue(80);
    EXPECT_EQ(slider.lowerValue(), 60);
    EXPECT_EQ(slider.upperValue(), 80);
    slider.setHandleMovementMode(QxtSpanSlider::NoCrossing);
    slider.setUpperValue(10);
    EXPECT_EQ(slider.upperValue(), 60) << "without crossing the ends may meet";
}

} // namespace
