// The routing diagram's items and the tiny meter, drawn offscreen.
#include "panels/quembra/SRItems.h"
#include "panels/quembra/TinyMeter.h"

#include "QuembraPanelsFixture.h"

#include <QFontMetrics>
#include <cstring>
#include <QImage>
#include <QTest>

namespace zok {
namespace {

using namespace processor_ui;
using quembra_panels_test::QuembraPanels;

// Counts the paint events a widget receives.
class SrPaintCounter : public QObject
{
public:
    explicit SrPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false passes the event on, so the widget still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QColor srPixel(QWidget& widget, int x, int y)
{
    // grab() renders the widget into a pixmap even when it was never shown, so callers need no
    // visible window.
    return widget.grab().toImage().pixelColor(x, y);
}

using SRItems = QuembraPanels;

TEST_F(SRItems, GainShowsSignedOneDecimalAndRepaintsOnlyOnANewText)
{
    build();
    QWidget host;
    SRGain gain(&host, QStringLiteral("ampli/0/main_gain/gain"), 6, 20, host.font());
    EXPECT_EQ(gain.triangleSize(), 14);
    EXPECT_EQ(gain.size(), QSize(35, 35));
    // The value is set before bind(), so the text expected below proves that binding reads the
    // current value and doesn't wait for a change. -3.26 rounds to -3.3.
    member("ampli/2/main_gain/gain").setValue(-3.26f);
    // Binding puts the channel's index into the key given at construction: ampli/0 becomes ampli/2
    // for input(2).
    gain.bind(&map(), AudioChannelInfo::input(2));
    EXPECT_EQ(gain.boundKey(), QStringLiteral("ampli/2/main_gain/gain"));
    EXPECT_EQ(gain.text(), QStringLiteral("-3.3"));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::qWait(50);
    // The counter is installed only after the window is exposed and has settled, otherwise the
    // first paints would be counted.
    SrPaintCounter counter(&gain);
    // -3.27 also rounds to -3.3, so the text stays the same and no repaint may follow.
    member("ampli/2/main_gain/gain").setValue(-3.27f);
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0) << "the same text";
    member("ampli/2/main_gain/gain").setValue(4.0f);
    EXPECT_EQ(gain.text(), QStringLiteral("+4.0"));
    QTest::qWait(50);
    EXPECT_GE(counter.paints, 1);
    // After unbind() the parameter still changes, but the item keeps its last text.
    gain.unbind();
    member("ampli/2/main_gain/gain").setValue(1.0f);
    EXPECT_EQ(gain.text(), QStringLiteral("+4.0"));
}

TEST_F(SRItems, MeterBarFollowsTheScaleAndGoesGreyWhenInactive)
{
    build();
    TinyMeter meter(3);
    meter.resize(12, 48);
    // The 48 rows span 0 down to -60, so the top row of the bar is 48 * level / -60: -15 gives 12
    // and -30 gives 24. Levels outside are clamped, -75 to 48 and 6 to 0.
    const struct
    {
        double level;
        int barTop;
    } rows[] = {{-30.0, 24}, {-60.0, 48}, {-75.0, 48}, {0.0, 0}, {6.0, 0}, {-15.0, 12}};
    meter.setActive(true);
    for (const auto& row : rows) {
        meter.setValue(row.level);
        EXPECT_EQ(meter.barTopRow(), row.barTop) << row.level;
    }
    // Fed from the status meters only while active.
    QuembraMeters* status = map().findPayload(QLatin1String(QuembraProcessor::ampStatusPath))->meters();
    ASSERT_TRUE(status);
    QByteArray bytes(status->records().back().offset + 8, '\0');
    const float level = -45.0f;
    // The meter was built with index 3, so it reads record 3. memcpy places the float at the
    // record's offset whatever its alignment, and -45 puts the bar at row 36.
    std::memcpy(bytes.data() + status->records()[3].offset, &level, sizeof level);
    status->update(bytes);
    meter.metersUpdated(status);
    EXPECT_EQ(meter.level(), -45.0);
    EXPECT_EQ(meter.barTopRow(), 36);

    QImage lit = meter.grab().toImage();
    // Row 35 is the last one above the bar and shows the dim green; rows 36 to 47 are lit.
    EXPECT_EQ(lit.pixelColor(5, 35), QColor(48, 96, 48));
    EXPECT_EQ(lit.pixelColor(5, 36), QColor(Qt::green));
    EXPECT_EQ(lit.pixelColor(5, 47), QColor(Qt::green));

    // Going inactive also drops the level to -60, so no old reading comes back when the meter is
    // activated again.
    meter.setActive(false);
    EXPECT_EQ(meter.level(), -60.0);
    EXPECT_EQ(meter.barTopRow(), 48);
    const QImage grey = meter.grab().toImage();
    for (int y : {0, 24, 47})
        EXPECT_EQ(grey.pixelColor(5, y), QColor(96, 96, 96)) << y;
    meter.metersUpdated(status);
    EXPECT_EQ(meter.level(), -60.0) << "an inactive meter ignores the status";
    // At -60 the bar starts at row 48, one past the last row, so even row 47 keeps the dim colour.
    meter.setValue(-60.0);
    meter.setActive(true);
    EXPECT_EQ(meter.grab().toImage().pixelColor(5, 47), QColor(48, 96, 48)) << "-60 lights no row";
}

TEST_F(SRItems, MuteFillsRedWhileMutedAndTitlesFitTheirFont)
{
    build();
    QWidget host;
    SRMute mute(&host, QStringLiteral("spkr/0/in_mute/enable"), 5);
    mute.setGeometry(0, 0, 30, 30);
    mute.bind(&map(), AudioChannelInfo::input(1));
    EXPECT_FALSE(mute.isMuted());
    EXPECT_NE(srPixel(mute, 5, 5), QColor(Qt::red));
    member("spkr/1/in_mute/enable").setValue(1);
    EXPECT_TRUE(mute.isMuted());
    EXPECT_EQ(srPixel(mute, 5, 5), QColor(Qt::red));

    QFont font = host.font();
    font.setPointSize(12);
    SRTitle title(&host, QStringLiteral("Main:"), true);
    title.setFont(font);
    title.setGeometry(3, 4, 200, 10);
    title.fitHeight();
    const QFontMetrics metrics(font);
    // fitHeight() keeps position and width and replaces only the height of 10. With a descent of 4
    // and a height of 19, 23 * 1.6 = 36.8 is cut to 36.
    EXPECT_EQ(title.geometry(), QRect(3, 4, 200, int((metrics.descent() + metrics.height()) * 1.6)));
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    const QFontMetrics boldMetrics(bold);
    // The offset is measured in bold although the title's own font is not bold; measuring with the
    // plain font would give another width.
    EXPECT_EQ(title.subtitleOffset(),
              boldMetrics.horizontalAdvance(QStringLiteral("Main:")) + boldMetrics.horizontalAdvance('-') + 10);
    title.inputName = QStringLiteral("A1");
    title.labelText = QStringLiteral("Desk");
    title.updateSubtitle();
    EXPECT_EQ(title.subtitleText(), QStringLiteral("A1 - Desk"));

    // With false as the last argument the title has its height straight from the constructor,
    // without the factor 1.6.
    SRTitle compact(&host, QStringLiteral("Backup:"), false);
    EXPECT_EQ(compact.height(), QFontMetrics(compact.font()).descent() + QFontMetrics(compact.font()).height());
}

} // namespace
} // namespace zok
