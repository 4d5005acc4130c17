// The channel title strip on the amplifier of tests/data, without a device.
#include "core/WorkspaceSettings.h"
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "panels/haverstrand/tests/HvStripFixture.h"
#include "testing/ShotFolder.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace zok::processor_ui {
namespace {

// The tests build title strips for zones, inputs and outputs and check how each binds to the
// parameters of its channel. Changes are made on the parameters or on the strip's own controls,
// and the other side is then read back. Joining a zone pair or bridging an output hides the second
// strip, so those tests keep both strips on one shown page. Meter levels come in as frames passed
// to metersUpdated(). Rebinding to another channel, painting and a channel without parameters have
// tests of their own.
class HvTitleStrip : public testing::HvStripFixture
{
protected:
    std::unique_ptr<HvTitleWidget> title(HvChannelInfo channel, int parts)
    {
        // The strip has no parent, so the returned pointer is its sole owner. Held in a local, it
        // is destroyed before the fixture's amplifier.
        return std::make_unique<HvTitleWidget>(amplifier.get(), channel, parts);
    }
};

TEST_F(HvTitleStrip, AJoinedZonePairHidesTheSecondTitleAndShowsThePairOnTheFirst)
{
    // The page is declared before the strips, so they are destroyed first and leave its child
    // list; in the other order the page would delete objects that live on the stack.
    QWidget page;
    HvTitleWidget a(amplifier.get(), HvChannelInfo::zone(0), HvTitleWidget::zoneParts, &page);
    HvTitleWidget b(amplifier.get(), HvChannelInfo::zone(1), HvTitleWidget::zoneParts, &page);
    // isVisible() is true only if the parents are shown too, so the page must be shown before any
    // visibility check.
    page.show();
    // The spies start after the page is shown and so count only what the stereo changes cause.
    QSignalSpy spyA(&a, &HvTitleWidget::visibilityChanged);
    QSignalSpy spyB(&b, &HvTitleWidget::visibilityChanged);
    EXPECT_EQ(a.badge()->text(), QStringLiteral("A"));
    EXPECT_EQ(b.badge()->text(), QStringLiteral("B"));

    parameter("ZONE-A.STEREO").setBool(true);
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(b.isChannelActive());
    EXPECT_TRUE(a.isVisible());
    EXPECT_TRUE(a.isChannelActive());
    EXPECT_TRUE(a.meter()->hasOption(AudioMeterWidget::DualBar)) << "two bars for the pair";
    EXPECT_EQ(a.badge()->text(), QStringLiteral("A+B"));
    EXPECT_TRUE(a.stereoButton()->isChecked());
    EXPECT_TRUE(b.stereoButton()->isChecked()) << "both follow the pair's first parameter";
    ASSERT_EQ(spyB.count(), 1);
    EXPECT_FALSE(spyB.at(0).at(0).toBool());
    // The first strip signals too, with true, although it was visible all along.
    ASSERT_EQ(spyA.count(), 1);
    EXPECT_TRUE(spyA.at(0).at(0).toBool());

    // A hidden button can still be clicked from code. It was checked by the joined pair, so this
    // click splits the pair.
    b.stereoButton()->click();
    EXPECT_FALSE(parameter("ZONE-A.STEREO").value().toBool()) << "zone B's button writes zone A's parameter";
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(b.isChannelActive());
    EXPECT_FALSE(a.meter()->hasOption(AudioMeterWidget::DualBar));
    EXPECT_EQ(a.badge()->text(), QStringLiteral("A"));
    // One signal for hiding and one for showing again.
    EXPECT_EQ(spyB.count(), 2);
}

TEST_F(HvTitleStrip, ABridgedOutputModeHidesTheSecondOutput)
{
    QWidget page;
    HvTitleWidget first(amplifier.get(), HvChannelInfo::output(0), HvTitleWidget::outputParts, &page);
    HvTitleWidget second(amplifier.get(), HvChannelInfo::output(1), HvTitleWidget::outputParts, &page);
    page.show();
    // The output parts include no stereo button, so the accessor gives null; the pairing here
    // comes from the output mode.
    EXPECT_EQ(first.stereoButton(), nullptr);
    ASSERT_TRUE(first.muteButton());
    QSignalSpy spy(&second, &HvTitleWidget::visibilityChanged);
    struct Case
    {
        const char* mode;
        bool bridged;
    };
    // Bridged and unbridged modes alternate, so each step flips the second strip and exactly one
    // signal per step can be expected. Keep that alternation when adding a mode.
    for (const Case c : {Case{"BTL", true}, Case{"LOZ", false}, Case{"70V", true}, Case{"HIZ", false},
                         Case{"100V", true}, Case{"LOZ", false}}) {
        spy.clear();
        parameter("OUT-1.OUTPUT_MODE").setFromText(QLatin1String(c.mode));
        // This makes sure the definition accepted the mode text, before the results are blamed on
        // the strip.
        ASSERT_EQ(parameter("OUT-1.OUTPUT_MODE").enumText(), QLatin1String(c.mode));
        EXPECT_EQ(second.isVisible(), !c.bridged) << c.mode;
        EXPECT_EQ(second.isChannelActive(), !c.bridged) << c.mode;
        EXPECT_TRUE(first.isVisible());
        EXPECT_EQ(first.badge()->text(), c.bridged ? QStringLiteral("1+2") : QStringLiteral("1")) << c.mode;
        ASSERT_EQ(spy.count(), 1) << c.mode;
        EXPECT_EQ(spy.at(0).at(0).toBool(), !c.bridged);
    }
}

TEST_F(HvTitleStrip, ZoneControlsFollowGpioMuteEnableAndTheGainLimits)
{
    auto zone = title(HvChannelInfo::zone(0), HvTitleWidget::zoneParts);
    GainSlider* slider = zone->gainSlider();
    ASSERT_TRUE(slider);
    HvParameter& gpio = parameter("ZONE-A.GPIO_VC");
    // A value other than 0 hands the gain to that GPIO input: the slider is disabled and its
    // caption names the number. 0 gives it back and clears the caption.
    gpio.setValue(2);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->captionText(), QStringLiteral("GPIO 2"));
    gpio.setValue(0);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->captionText(), QString());

    HvParameter& mute = parameter("ZONE-A.MUTE");
    mute.setBool(true);
    EXPECT_TRUE(zone->muteButton()->isChecked());
    // Withdrawing the permission does two things: the button is disabled and the mute that was set
    // is written back to false.
    parameter("ZONE-A.MUTE_ENABLE").setBool(false);
    EXPECT_FALSE(zone->muteButton()->isEnabled());
    EXPECT_FALSE(mute.value().toBool()) << "a zone that may not be muted is unmuted";
    EXPECT_FALSE(zone->muteButton()->isChecked());
    parameter("ZONE-A.MUTE_ENABLE").setBool(true);
    EXPECT_TRUE(zone->muteButton()->isEnabled());

    // The limits are parameters of their own, and the slider takes them over as its range, here
    // -20 to 6.
    parameter("ZONE-A.GAIN_MIN").setFloat(-20.0f);
    parameter("ZONE-A.GAIN_MAX").setFloat(6.0f);
    EXPECT_DOUBLE_EQ(slider->readOut()->minimum(), -20.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->maximum(), 6.0);
    EXPECT_TRUE(slider->lowLimitIsActive());
    EXPECT_TRUE(slider->highLimitIsActive());
    // A new gain, from the device or the user, keeps the zone's limits.
    parameter("ZONE-A.GAIN").setFloat(-3.0f);
    // The slider's positions are not decibels, so positionForValue() supplies the one for -10.
    // Moving the inner slider plays the user's change, after the parameter's change to -3 above.
    slider->slider()->setValue(slider->positionForValue(-10.0));
    EXPECT_TRUE(slider->lowLimitIsActive());
    EXPECT_TRUE(slider->highLimitIsActive());
    EXPECT_DOUBLE_EQ(slider->readOut()->minimum(), -20.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->maximum(), 6.0);
}

TEST_F(HvTitleStrip, EachKindOfChannelBindsItsOwnParametersAndMeters)
{
    struct Case
    {
        HvChannelInfo channel;
        int parts;
        const char* name;
        const char* gain;
        // These tell which buttons the strip should offer: a zone both, an analogue input only
        // stereo, an output only mute and the generator neither.
        bool mute, stereo;
        int taper;
        const char* caption;
    };
    // Only the zone has the logarithmic taper. The second output is used so that an index fixed at
    // 0 would be noticed.
    const Case cases[] = {
        {HvChannelInfo::zone(0), HvTitleWidget::zoneParts, "ZONE-A.NAME", "ZONE-A.GAIN", true, true,
         GainSlider::LogarithmicTaper, "Zone A"},
        {HvChannelInfo(HvChannelInfo::Analog, 0), HvTitleWidget::inputParts, "IN-100.NAME", "IN-100.GAIN", false, true,
         GainSlider::LinearTaper, "Analog 1"},
        {HvChannelInfo(HvChannelInfo::Generator, 0), HvTitleWidget::inputParts, "IN-400.NAME", "IN-400.GAIN", false,
         false, GainSlider::LinearTaper, "Generator"},
        {HvChannelInfo::output(1), HvTitleWidget::outputParts, "OUT-2.NAME", "OUT-2.GAIN", true, false,
         GainSlider::LinearTaper, "Output 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget page;
        HvTitleWidget strip(amplifier.get(), c.channel, c.parts, &page);
        page.show();
        // The parameters change after the strip is built, so these checks cover following a value
        // and not only the first fill.
        parameter(c.name).setValue(QStringLiteral("Named"));
        EXPECT_EQ(strip.nameEdit()->text(), QStringLiteral("Named"));
        parameter(c.gain).setFloat(-7.0f);
        EXPECT_DOUBLE_EQ(strip.gainSlider()->readOut()->value(), -7.0);
        EXPECT_EQ(strip.gainSlider()->taperMode, c.taper);
        EXPECT_DOUBLE_EQ(strip.gainSlider()->readOut()->minimum(), parameter(c.gain).minimum().toDouble())
            << "the bound parameter's limits replace the slider's own";
        EXPECT_DOUBLE_EQ(strip.gainSlider()->readOut()->maximum(), parameter(c.gain).maximum().toDouble());
        EXPECT_EQ(strip.muteButton() != nullptr, c.mute);
        // A missing button and a hidden one both count as no stereo, as input strips share one set
        // of parts whether or not the channel can be joined.
        EXPECT_EQ(strip.stereoButton() && strip.stereoButton()->isVisibleTo(&page), c.stereo);
        EXPECT_EQ(strip.findChild<QLabel*>("labelChannelTitle")->text(), QLatin1String(c.caption));
        // isVisibleTo() asks whether the child itself is hidden within the strip, whatever the
        // state of the window.
        EXPECT_FALSE(strip.findChild<QWidget*>("widgetTitle")->isVisibleTo(&strip));
        EXPECT_FALSE(strip.findChild<QWidget*>("labelName")->isVisibleTo(&strip));

        AudioMeterWidget* meter = strip.meter();
        ASSERT_TRUE(meter);
        EXPECT_EQ(meter->height(), dpiScaleRounded(28));
        const AudioMeterSettings& s = meter->settings();
        // The values follow the order listed: red at the top value 3, yellow from -6, and a rest
        // position equal to the bottom, -60.
        EXPECT_EQ(std::vector<float>({s.top, s.redThreshold, s.yellowThreshold, s.bottom, s.rest, s.offset,
                                      s.reductionMinimum, s.reductionMaximum}),
                  std::vector<float>({3, 3, -6, -60, -60, 0, 0, 0}));
        EXPECT_TRUE(s.label.isEmpty() && s.unit.isEmpty());
    }
}

TEST_F(HvTitleStrip, SwitchingAColumnToSpdifRebindsTheStrip)
{
    HvTitleWidget strip(amplifier.get(), HvChannelInfo(HvChannelInfo::Analog, 0), HvTitleWidget::inputParts);
    EXPECT_EQ(strip.meterIndex(), map().indexOfName(QStringLiteral("IN-100")));
    // The second meter belongs to the neighbour that would join this input as a pair.
    EXPECT_EQ(strip.secondMeterIndex(), map().indexOfName(QStringLiteral("IN-101")));
    ASSERT_GE(strip.secondMeterIndex(), 0);
    // IN-200 gets its values while the strip still shows IN-100, so the strip must read them when
    // it is rebound.
    parameter("IN-200.NAME").setValue(QStringLiteral("Digital"));
    parameter("IN-200.GAIN").setFloat(-3.0f);

    strip.setChannel(HvChannelInfo(HvChannelInfo::Spdif, 0));
    // channelChanged() follows setChannel() before anything is checked; the strip has to have its
    // new channel when it is told to refresh.
    strip.channelChanged();
    EXPECT_EQ(strip.findChild<QLabel*>("labelChannelTitle")->text(), QStringLiteral("S/PDIF 1"));
    EXPECT_EQ(strip.nameEdit()->text(), QStringLiteral("Digital"));
    EXPECT_DOUBLE_EQ(strip.gainSlider()->readOut()->value(), -3.0);
    EXPECT_EQ(strip.meterIndex(), map().indexOfName(QStringLiteral("IN-200")));

    strip.nameEdit()->setText(QStringLiteral("Changed"));
    // If the old binding survived the switch, this edit would also rename IN-100, which is checked
    // below to be still unnamed.
    emit strip.nameEdit()->editingFinished();
    EXPECT_EQ(parameter("IN-200.NAME").value().toString(), QStringLiteral("Changed"));
    EXPECT_EQ(parameter("IN-100.NAME").value().toString(), QString()) << "the analogue input is left";
    // The same holds for the stereo button: only the S/PDIF input may change.
    strip.stereoButton()->click();
    EXPECT_TRUE(parameter("IN-200.STEREO").value().toBool());
    EXPECT_FALSE(parameter("IN-100.STEREO").value().toBool());
}

// Counts the paint events of one widget.
class HvTitlePaintCounter : public QObject
{
public:
    // Returning false passes the event on, so the watched widget still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

TEST_F(HvTitleStrip, AMeterTableMovesTheBarsOnlyWhenALevelChanged)
{
    HvTitleWidget strip(amplifier.get(), HvChannelInfo::zone(0), HvTitleWidget::zoneParts);
    strip.resize(300, 150);
    strip.show();
    // A window that is not exposed gets no paint events, and the count of 0 below would then mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    HaverstrandMeterFrame frame;
    QVector<HvMeterRange> ranges;
    for (const HvMeterRange& range : map().meterTable())
        ranges.append(range);
    // The rows must be defined before the levels are set, since a level is addressed by its row's
    // name.
    frame.setDefinitions(ranges);
    frame.setLevel(QStringLiteral("ZONE-A"), -12.0f);
    frame.setLevel(QStringLiteral("ZONE-B"), -24.0f);
    strip.metersUpdated(frame);
    EXPECT_DOUBLE_EQ(strip.meter()->level(), -12.0);
    // Painting is deferred to the event loop. The repaint for the first levels has to be done
    // before the counter is installed, or it would be counted as one for unchanged levels.
    QCoreApplication::processEvents();

    HvTitlePaintCounter counter;
    strip.meter()->installEventFilter(&counter);
    strip.metersUpdated(frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "the same levels repaint nothing";
    // Only zone B's level moves, from -24 to -20, while the strip belongs to zone A: the meter
    // must compare both levels, not just its own.
    frame.setLevel(QStringLiteral("ZONE-B"), -20.0f);
    strip.metersUpdated(frame);
    QCoreApplication::processEvents();
    // The exact number is left open, because the event loop may merge or repeat paints.
    EXPECT_GE(counter.paints, 1) << "the second level moved";
}

TEST_F(HvTitleStrip, DrivenOnScreenItShowsTheZoneAndDimsTheSliderWhenMuted)
{
    parameter("ZONE-A.NAME").setValue(QStringLiteral("Hall"));
    QWidget page;
    page.setAutoFillBackground(true);
    auto* strip = new HvTitleWidget(amplifier.get(), HvChannelInfo::zone(0), HvTitleWidget::zoneParts, &page);
    strip->move(10, 10);
    // The height is the strip's own hint, and the page adds a margin of 10 on each side.
    strip->resize(300, strip->sizeHint().height());
    page.resize(320, strip->height() + 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(strip->findChild<QLabel*>("labelChannelTitle")->text(), QStringLiteral("Zone A"));
    EXPECT_EQ(strip->badge()->text(), QStringLiteral("A"));
    EXPECT_EQ(strip->nameEdit()->text(), QStringLiteral("Hall"));

    // The kind name in the top right corner, in the Midlight colour.
    const QImage frame = strip->grab().toImage();
    const QColor midlight = strip->palette().color(QPalette::Midlight);
    int hits = 0;
    // Only the upper third of the right half is searched, where the kind name is drawn. Each pixel
    // of exactly the Midlight colour adds one; the smoothed edges of the letters differ and do not
    // count.
    for (int y = 0; y < frame.height() / 3; ++y)
        for (int x = frame.width() / 2; x < frame.width(); ++x)
            hits += frame.pixelColor(x, y).rgb() == midlight.rgb();
    EXPECT_GT(hits, 50) << "\"Zone\" drawn in Midlight";

    // The style is kept from before the mute, so the last line can check that unmuting restores it
    // exactly.
    const QString undimmed = strip->gainSlider()->slider()->styleSheet();
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(parameter("ZONE-A.MUTE").value().toBool());
    EXPECT_NE(strip->gainSlider()->slider()->styleSheet(), undimmed);
    EXPECT_TRUE(strip->gainSlider()->slider()->styleSheet().contains(QLatin1String("#777;height:12px")));
    // The picture is taken between the two clicks and therefore shows the muted state.
    saveShot(&page, QStringLiteral("hv-title-zone-a"));
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_EQ(strip->gainSlider()->slider()->styleSheet(), undimmed);
}

TEST_F(HvTitleStrip, ANameTheDefinitionsLackBindsNothing)
{
    // The mixer's input has no parameters at all in tests/data.
    HvTitleWidget strip(amplifier.get(), HvChannelInfo(HvChannelInfo::Mix, 0), HvTitleWidget::inputParts);
    EXPECT_EQ(strip.nameEdit()->text(), QString());
    // -1 means that no meter row has this channel's name.
    EXPECT_EQ(strip.meterIndex(), -1);
    EXPECT_FALSE(strip.gainSlider()->isVisibleTo(&strip)) << "the mixer has no gain here";
    // Without a parameter the slider keeps its own range. Its positions are tenths of a decibel,
    // so -300 is -30 dB.
    EXPECT_EQ(strip.gainSlider()->slider()->minimum(), -300) << "unbound, the slider runs from -30 dB";
    EXPECT_EQ(strip.gainSlider()->slider()->maximum(), 150) << "to +15 dB, in tenths";
    EXPECT_FALSE(strip.stereoButton()->isVisibleTo(&strip));
    strip.nameEdit()->setText(QStringLiteral("Lost"));
    // There is no parameter to take the name, so the edit has to pass without effect and leave the
    // strip active.
    emit strip.nameEdit()->editingFinished();
    EXPECT_TRUE(strip.isChannelActive());
}

TEST_F(HvTitleStrip, TheArrowsAskForTheNeighbourChannels)
{
    HvTitleWidget strip(amplifier.get(), HvChannelInfo::output(1), HvTitleWidget::outputParts);
    QSignalSpy spy(&strip, &HvTitleWidget::nextChannel);
    strip.findChild<QToolButton*>("toolButtonNext")->click();
    strip.findChild<QToolButton*>("toolButtonPrev")->click();
    // Called directly, the slot has no arrow button behind it and must emit nothing, which is why
    // two signals are expected after three calls.
    strip.onArrowClicked();
    ASSERT_EQ(spy.count(), 2);
    // The first argument is the strip's channel index, 1 for output(1), and the second the
    // direction: 1 for next, -1 for previous.
    EXPECT_EQ(spy.at(0), QVariantList({1, 1}));
    EXPECT_EQ(spy.at(1), QVariantList({1, -1}));
}

} // namespace
} // namespace zok::processor_ui
