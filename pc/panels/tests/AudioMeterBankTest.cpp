/*
 * Checks the labelled meter and the bank that holds several of them, by direct calls and by
 * simulated mouse and key input. The free tests build single meters, while the MeterBank fixture
 * fills a shown bank with meters that carry a dbfs and a dbu scale. A meter's channel id decides
 * the prefix of its title and lets the bank find it again, so both kinds of test pack ids through
 * the same helper. Bank signals are caught with QSignalSpy and their argument is compared by
 * pointer with the meters in the bank. Tests that depend on visibility, focus or painting need
 * fill() to have shown the bank first.
 */
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using zok::AudioLabelledMeter;
using zok::AudioMeterBank;
using zok::AudioMeterSettings;
using zok::AudioMeterWidget;

// Channel kind marked with digits: index 0 gives the prefix "1", where the lettered kind gives
// "A".
constexpr uint8_t numberedKind = 2;

// Packs the kind into the low 8 bits and the index into the 16 bits above it, so kind 2 with index
// 3 gives 0x302.
uint32_t channelId(uint8_t kind, int index)
{
    // Going through 16 bits keeps a negative index out of the top byte: -1 becomes 0xFFFF and not
    // a fully set word.
    return uint32_t(kind) | (uint32_t(uint16_t(index)) << 8);
}

// The thresholds follow the top, so a top of 24 puts red at 21 and yellow at 15.
AudioMeterSettings unitScale(const QString& unit, float top, float bottom)
{
    AudioMeterSettings settings;
    settings.unit = unit;
    settings.top = top;
    settings.redThreshold = top - 3;
    settings.yellowThreshold = top - 9;
    settings.bottom = bottom;
    settings.rest = bottom;
    // Shows in the resting level: a dbfs meter with rest -40 and offset 2 is expected at -42 after
    // a reset.
    settings.offset = 2;
    // The limiter range 1 to 21 spans 20, so 11 is exactly half. Its minimum is not 0, which lets
    // a test tell the value of an empty limiter (1) from its fraction (0).
    settings.reductionMinimum = 1;
    settings.reductionMaximum = 21;
    return settings;
}

// The caller takes ownership: the title test wraps the result in a unique_ptr, and fill() hands it
// to the bank.
AudioLabelledMeter* makeMeter(uint8_t kind, int index, const QString& name)
{
    auto* meter = new AudioLabelledMeter(true);
    meter->meter()->setChannelLabelId(channelId(kind, index));
    meter->setName(name);
    // The id went to the inner meter, so the title is built again once both id and name are in
    // place.
    meter->updateTitle();
    return meter;
}

// A bank of lettered meters A, B, C, ... as the processor dialog lays it out.
class MeterBank : public ::testing::Test
{
protected:
    // The signals name the type without its namespace.
    void SetUp() override { qRegisterMetaType<AudioLabelledMeter*>("AudioLabelledMeter*"); }

    // Adds meters with indexes 0 to count - 1 and shows the bank. Call it once per test, because a
    // widget takes one layout and a second one would not be installed.
    void fill(int count, uint8_t kind = AudioMeterWidget::letteredKind)
    {
        auto* row = new QHBoxLayout(&bank);
        row->setContentsMargins(1, 0, 1, 0);
        row->setSpacing(3);
        for (int i = 0; i < count; ++i) {
            AudioLabelledMeter* meter = makeMeter(kind, i, QStringLiteral("Custom"));
            // The two tops, 0 and 24, let a test see from settings().top which scale is active.
            meter->addScale(unitScale(QStringLiteral("dbfs"), 0, -40));
            meter->addScale(unitScale(QStringLiteral("dbu"), 24, -20));
            meter->selectScale(QStringLiteral("dbfs"));
            bank.addMeter(meter);
        }
        bank.resize(80 * count, 240);
        bank.show();
        // Clicks, separators and grabs use real geometry, which is settled only once the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bank));
    }

    AudioLabelledMeter* at(int index) const { return bank.meter(index); }

    // GoogleTest builds a new fixture for each test, so names, bridges and selection do not carry
    // over.
    AudioMeterBank bank;
};

TEST(LabelledMeterTitle, PrefixesFollowTheChannelMarkAndItsPartner)
{
    std::unique_ptr<AudioLabelledMeter> third(makeMeter(AudioMeterWidget::letteredKind, 2, QStringLiteral("Left")));
    EXPECT_EQ(third->nameLabel()->text(), QStringLiteral("C Left"));
    std::unique_ptr<AudioLabelledMeter> fourth(makeMeter(AudioMeterWidget::letteredKind, 3, QStringLiteral("Right")));
    third->setBridgePartner(fourth.get());
    // The order is partner, hide, rebuild: updateTitle() has to find the partner already hidden to
    // join the two marks as C-D.
    fourth->hide();
    third->updateTitle();
    EXPECT_EQ(third->nameLabel()->text(), QStringLiteral("C-D Left"));

    // Outer blanks are trimmed from the name before it goes into the title.
    std::unique_ptr<AudioLabelledMeter> first(makeMeter(numberedKind, 0, QStringLiteral("  Sub  ")));
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("1 Sub"));
    first->setHasPrefix(false);
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("Sub"));
    // The title cuts a name at 12 characters, blanks included, the same limit as in the name
    // editor.
    first->setName(QStringLiteral("A name far too long for it"));
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("A name far t"));
}

TEST(LabelledMeterLook, StatusColoursAndTheMutedStyle)
{
    AudioLabelledMeter meter(true);
    const struct
    {
        int status;
        // Empty means that the palette's Midlight is expected, as for status 0 and for 5, which
        // has no colour of its own.
        QString colour;
    } cases[] = {{1, "rgb(97,0,0)"},     {2, "rgb(100,143,255)"}, {3, "rgb(220,38,127)"},
                 {4, "rgb(164,210,23)"}, {0, QString()},          {5, QString()}};
    // Read from the widget's own palette, so the expectation does not depend on the platform
    // style.
    const QColor mid = meter.palette().color(QPalette::Midlight);
    const QString midText = QStringLiteral("rgb(%1,%2,%3)").arg(mid.red()).arg(mid.green()).arg(mid.blue());
    for (const auto& c : cases) {
        meter.setStatus(c.status);
        // A status without a colour is still stored and returned as given.
        EXPECT_EQ(meter.status(), c.status);
        const QString wanted = c.colour.isEmpty() ? midText : c.colour;
        // Only the beginning is compared, so the style sheet may carry further rules after the
        // background.
        EXPECT_TRUE(meter.statusLabel()->styleSheet().startsWith(QStringLiteral("background-color:") + wanted + ";"))
            << c.status << " " << meter.statusLabel()->styleSheet().toStdString();
    }

    // Kept from before muting, to prove that unmuting brings back the former style exactly.
    const QString plain = meter.muteButton()->styleSheet();
    meter.setMute(true);
    EXPECT_EQ(meter.muteButton()->styleSheet(),
              QStringLiteral("color:white;background-color:red; border:2px solid #700;border-radius:3px"));
    EXPECT_TRUE(meter.meter()->isGreyed());
    meter.setMute(false);
    EXPECT_EQ(meter.muteButton()->styleSheet(), plain);
    EXPECT_FALSE(meter.meter()->isGreyed());
}

// Type 1 picks the scale in dbu and type 0 the one in DBFS. The tops 24 and 0 tell them apart.
TEST(LabelledMeterScale, TheInputTypeChoosesTheScaleByUnit)
{
    AudioLabelledMeter meter(true);
    meter.addScale(unitScale(QStringLiteral("DBFS"), 0, -40));
    meter.addScale(unitScale(QStringLiteral("dbu"), 24, -20));
    meter.inputTypeChange(1);
    EXPECT_EQ(meter.meter()->settings().top, 24);
    EXPECT_EQ(meter.meter()->settings().reductionMaximum, 21) << "the kept scale has its limiter range";
    meter.inputTypeChange(0);
    EXPECT_EQ(meter.meter()->settings().top, 0);
    // A repeat leaves a scale chosen meanwhile in place.
    meter.selectScale(QStringLiteral("dbu"));
    meter.inputTypeChange(0);
    EXPECT_EQ(meter.meter()->settings().top, 24);
    // An unknown unit is refused with false and the current scale stays.
    EXPECT_FALSE(meter.selectScale(QStringLiteral("volts")));
    EXPECT_EQ(meter.meter()->settings().top, 24);
}

TEST(LabelledMeterValues, ParameterNoticesAndLimitsDriveTheLimiterIndicator)
{
    AudioLabelledMeter meter(true);
    meter.addScale(unitScale(QStringLiteral("dbfs"), 0, -40));
    meter.selectScale(QStringLiteral("dbfs"));
    // A bool is taken as a number: true becomes 1.0, which is also the bottom of the limiter range
    // 1 to 21.
    meter.valueChanged(5, QVariant(true));
    EXPECT_DOUBLE_EQ(meter.meter()->limiterValue(), 1.0);
    // (11 - 1) / (21 - 1) = 0.5.
    meter.valueChanged(5, QVariant(11.0));
    EXPECT_DOUBLE_EQ(meter.meter()->limiterFraction(), 0.5);
    meter.setTmaxLim(true);
    EXPECT_DOUBLE_EQ(meter.meter()->limiterFraction(), 1.0);
    meter.setTmaxLim(false);
    EXPECT_DOUBLE_EQ(meter.meter()->limiterFraction(), 0.0);
    // NaN must not light the indicator, which the call before has emptied.
    meter.setTmaxLim(std::numeric_limits<float>::quiet_NaN());
    EXPECT_DOUBLE_EQ(meter.meter()->limiterFraction(), 0.0);
}

// A double click swaps the label for the editor, Return reports the meter, and the new name takes
// effect only when the owner calls setName(). Losing the focus abandons the edit.
TEST_F(MeterBank, DoubleClickEditsTheNameAndReturnReportsIt)
{
    fill(2);
    AudioLabelledMeter* meter = at(1);
    QSignalSpy changed(&bank, &AudioMeterBank::channelNameChanged);
    // Focus changes are delivered only within an active window, and the later part of the test
    // relies on the editor losing its focus.
    QApplication::setActiveWindow(&bank);
    QTest::mouseDClick(meter->nameLabel(), Qt::LeftButton);
    ASSERT_TRUE(meter->nameEditor()->isVisible());
    EXPECT_FALSE(meter->nameLabel()->isVisible());
    // The editor starts with the bare name, without the "B" prefix, and fully selected, so the
    // first key replaces it.
    EXPECT_EQ(meter->nameEditor()->text(), QStringLiteral("Custom"));
    EXPECT_EQ(meter->nameEditor()->selectedText(), QStringLiteral("Custom"));
    EXPECT_EQ(meter->nameEditor()->maxLength(), 12);
    // Fifteen characters are typed and the editor keeps the first 12, counting the leading blank.
    QTest::keyClicks(meter->nameEditor(), QStringLiteral(" Delay tower 12"));
    EXPECT_EQ(meter->nameEditor()->text(), QStringLiteral(" Delay tower"));
    QTest::keyClick(meter->nameEditor(), Qt::Key_Return);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().value<AudioLabelledMeter*>(), meter);
    EXPECT_FALSE(meter->nameEditor()->isVisible());
    EXPECT_EQ(meter->nameLabel()->text(), QStringLiteral("B Custom")) << "only the owner renames";
    // The closed editor still holds its text; the title then drops the leading blank.
    meter->setName(meter->nameEditor()->text());
    EXPECT_EQ(meter->nameLabel()->text(), QStringLiteral("B Delay tower"));

    // Clicking elsewhere closes the editor without a change.
    QTest::mouseDClick(meter->nameLabel(), Qt::LeftButton);
    ASSERT_TRUE(meter->nameEditor()->isVisible());
    QTest::keyClicks(meter->nameEditor(), QStringLiteral("X"));
    at(0)->muteButton()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(meter->nameEditor()->isVisible());
    EXPECT_TRUE(meter->nameLabel()->isVisible());
    // Still the one report from Return, so the typed X was dropped silently.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(meter->nameLabel()->text(), QStringLiteral("B Delay tower"));

    meter->setEditable(false);
    QTest::mouseDClick(meter->nameLabel(), Qt::LeftButton);
    EXPECT_FALSE(meter->nameEditor()->isVisible());
}

TEST_F(MeterBank, ClickingSelectsOneMeterAndIndexesCountFromOne)
{
    fill(3);
    QSignalSpy chosen(&bank, &AudioMeterBank::meterSelected);
    // barRect() is in the inner meter's coordinates, so the click is sent to that widget and not
    // to the bank.
    QTest::mouseClick(at(1)->meter(), Qt::LeftButton, Qt::NoModifier, at(1)->meter()->barRect().center().toPoint());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().value<AudioLabelledMeter*>(), at(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i)->meter()->isSelected(), i == 1);

    // Counted from one, 3 is the last meter, which at() reaches with 2.
    bank.selectByIndex(3);
    EXPECT_TRUE(at(2)->meter()->isSelected());
    EXPECT_FALSE(at(1)->meter()->isSelected());
    // 0 and 4 lie just outside 1 to 3 and are ignored. The two reports are the mouse click and
    // selectByIndex(3).
    bank.selectByIndex(0);
    bank.selectByIndex(4);
    EXPECT_EQ(chosen.size(), 2);

    at(2)->setSelectable(false);
    QTest::mouseClick(at(2)->meter(), Qt::LeftButton, Qt::NoModifier, at(2)->meter()->barRect().center().toPoint());
    EXPECT_EQ(chosen.size(), 2);

    QSignalSpy muted(&bank, &AudioMeterBank::muteClicked);
    QTest::mouseClick(at(0)->muteButton(), Qt::LeftButton);
    ASSERT_EQ(muted.size(), 1);
    EXPECT_EQ(muted.first().first().value<AudioLabelledMeter*>(), at(0));
}

TEST_F(MeterBank, ResetShowsTheRestingLevelAndTheEmptyLimiter)
{
    fill(2);
    at(0)->meter()->setLevel(-3);
    at(1)->meter()->setLimiterValue(15);
    // This index counts from zero, unlike selectByIndex(), so the first meter gets (11 - 1) / 20 =
    // 0.5.
    bank.setLimiterValue(0, 11);
    // Index 7 does not exist in a bank of two and must do no harm.
    bank.setLimiterValue(7, 11);
    EXPECT_DOUBLE_EQ(at(0)->meter()->limiterFraction(), 0.5);
    bank.resetLevels();
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(at(i)->meter()->level(), -42.0);
        // The limiter returns to the minimum of its range, 1, and not to 0.
        EXPECT_DOUBLE_EQ(at(i)->meter()->limiterValue(), 1.0);
        EXPECT_DOUBLE_EQ(at(i)->meter()->limiterFraction(), 0.0);
    }
    bank.selectScale(QStringLiteral("dbu"));
    EXPECT_EQ(at(1)->meter()->settings().top, 24);
}

TEST_F(MeterBank, BridgingLetteredChannelsJoinsTheirMeters)
{
    fill(4);
    // The second argument is the number of channels joined, starting at the given one. Lettered
    // marks run together without a dash.
    bank.bridge(channelId(AudioMeterWidget::letteredKind, 0), 2);
    EXPECT_TRUE(at(1)->isHidden());
    EXPECT_EQ(at(0)->nameLabel()->text(), QStringLiteral("AB Custom"));
    // Widening from two to four works directly, without undoing the first bridge.
    bank.bridge(channelId(AudioMeterWidget::letteredKind, 0), 4);
    EXPECT_TRUE(at(2)->isHidden() && at(3)->isHidden());
    EXPECT_EQ(at(0)->nameLabel()->text(), QStringLiteral("ABCD Custom"));
    // A count of 1 undoes the bridge and shows the hidden meters again.
    bank.bridge(channelId(AudioMeterWidget::letteredKind, 0), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(at(i)->isHidden()) << i;
    EXPECT_EQ(at(0)->nameLabel()->text(), QStringLiteral("A Custom"));
    EXPECT_EQ(at(2)->nameLabel()->text(), QStringLiteral("C Custom"));
    EXPECT_EQ(bank.meterForChannel(channelId(AudioMeterWidget::letteredKind, 2)), at(2));
    // The kind is part of the match: index 2 exists in this bank, but only as a lettered channel.
    EXPECT_EQ(bank.meterForChannel(channelId(numberedKind, 2)), nullptr);
    EXPECT_EQ(bank.meterAt(3), at(3));
    EXPECT_EQ(bank.meterAt(4), nullptr);
}

TEST_F(MeterBank, NumberedChannelsAreNotBridgedByChannel)
{
    fill(2, numberedKind);
    // The call that joins lettered meters leaves numbered ones alone; those are bridged through
    // announceBridged().
    bank.bridge(channelId(numberedKind, 0), 2);
    EXPECT_FALSE(at(1)->isHidden());
    EXPECT_EQ(at(0)->nameLabel()->text(), QStringLiteral("1 Custom"));
}

TEST_F(MeterBank, AnAmplifierBridgeHidesTheHigherPartnerAndMovesTheSelection)
{
    fill(4, numberedKind);
    // Set both ways, because the bridge is announced by the lower meter and later ended by the
    // higher one.
    at(2)->setBridgePartner(at(3));
    at(3)->setBridgePartner(at(2));
    // Selects the meter about to be hidden, at(3), and does so before the spy exists, so the
    // single report counted below is the move to at(2).
    bank.selectByIndex(4);
    QSignalSpy chosen(&bank, &AudioMeterBank::meterSelected);
    at(2)->announceBridged(true);
    EXPECT_TRUE(at(3)->isHidden());
    EXPECT_EQ(at(2)->nameLabel()->text(), QStringLiteral("3-4 Custom"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_TRUE(at(2)->meter()->isSelected());
    at(3)->announceBridged(false);
    EXPECT_FALSE(at(3)->isHidden());
    EXPECT_EQ(at(2)->nameLabel()->text(), QStringLiteral("3 Custom"));
}

TEST_F(MeterBank, OneSeparatorJoinsTheMetersAroundAHiddenOne)
{
    fill(3);
    at(1)->hide();
    // Lets the layout react to the hidden meter before positions are read.
    QApplication::processEvents();
    const std::vector<int> lines = bank.separatorPositions();
    ASSERT_EQ(lines.size(), 1u);
    const int x = lines.front();
    // QRect::right() is the last column inside the rectangle, so the line has to lie beyond it.
    EXPECT_GT(x, at(0)->geometry().right());
    EXPECT_LE(x, at(2)->geometry().left());
    saveShot(&bank, QStringLiteral("meter-bank-hidden-middle"));
    // The line is drawn over the full height in black.
    const QImage image = bank.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int blackColumns = 0;
    for (int column = 0; column < image.width(); ++column) {
        bool full = true;
        // Sampling each seventh row is enough to tell a full line from text or borders, and the
        // loop stops at the first row that is not black.
        for (int y = 0; y < image.height() && full; y += 7)
            full = image.pixelColor(column, y) == QColor(Qt::black);
        blackColumns += full ? 1 : 0;
    }
    EXPECT_EQ(blackColumns, 1);
}

} // namespace
