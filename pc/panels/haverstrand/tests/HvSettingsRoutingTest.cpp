// The settings page's output routing: a strip per S/PDIF and Dante output under one
// source list.
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/haverstrand/HvSettingsOutputRouting.h"
#include "panels/haverstrand/tests/HvSettingsFixture.h"
#include "testing/TestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

namespace zok::processor_ui {
namespace {

// The tests build the routing widget for one output bank at a time and follow its source lists
// through selection, device changes and rebuilds. A strip's source box writes the SRC parameter of
// its output, and the selected source decides whether the channel box beside it has entries. A
// changed input name or stereo flag rebuilds the lists, and the tests wait for that, while a
// changed parameter of the strip itself is checked at once. The watched notices show that neither
// building nor rebuilding writes to the device.
class HvSettingsRouting : public testing::HvSettingsFixture
{
protected:
    // The texts come in index order, so comparing two lists also compares the order of their
    // entries.
    static QStringList entries(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }
};

TEST_F(HvSettingsRouting, StripsAreLabelledByBankAndListEverySourceButTheGenerator)
{
    // 400 is the generator's source id. It is set before the widget exists, so the right strip
    // starts on a source its list does not offer.
    parameter("ROUT-201.SRC").applyFromDevice(400);
    // Outputs of both banks are watched, ROUT-200 and ROUT-201 for S/PDIF and ROUT-300 for Dante,
    // because both widgets are built before the check.
    watch({"ROUT-200.SRC", "ROUT-201.SRC", "ROUT-200.SRC_CHANNEL", "ROUT-200.GAIN", "ROUT-300.GAIN"});
    HvSettingsOutputRoutingWidget spdif(amplifier.get(), HvChannelInfo::Spdif, nullptr);
    HvSettingsOutputRoutingWidget dante(amplifier.get(), HvChannelInfo::Dante, nullptr);
    EXPECT_TRUE(notices.ids.empty()) << "building writes nothing";
    ASSERT_EQ(spdif.strips().size(), 2);
    ASSERT_EQ(dante.strips().size(), 2);
    // The S/PDIF outputs are named as the two sides of a pair, the Dante outputs by number.
    EXPECT_EQ(spdif.strips().at(0)->label()->text(), QStringLiteral("1L"));
    EXPECT_EQ(spdif.strips().at(1)->label()->text(), QStringLiteral("1R"));
    EXPECT_EQ(dante.strips().at(0)->label()->text(), QStringLiteral("1"));
    EXPECT_EQ(dante.strips().at(1)->label()->text(), QStringLiteral("2"));
    EXPECT_TRUE(spdif.isRounded());
    EXPECT_TRUE(dante.isRounded());

    QComboBox* first = spdif.strips().at(0)->sourceBox();
    const QStringList expected{QStringLiteral("Off"),    QStringLiteral("Analog 1"), QStringLiteral("Analog 2"),
                               QStringLiteral("SPDIF 1"), QStringLiteral("SPDIF 2"), QStringLiteral("Dante 1"),
                               QStringLiteral("Dante 2"), QStringLiteral("Mix 1")};
    // Off and seven sources make eight entries; on a mismatch the message prints the list that was
    // found.
    ASSERT_EQ(entries(*first).size(), expected.size()) << entries(*first).join(", ").toStdString();
    for (int i = 0; i < first->count(); ++i)
        EXPECT_NE(first->itemData(i, HvSettingsOutputRoutingChannelWidget::sourceIdRole).toInt(), 400);
    // The mix is the last entry, index 7 after Off at 0, and carries source id 500.
    EXPECT_EQ(first->itemData(7, HvSettingsOutputRoutingChannelWidget::sourceIdRole).toInt(), 500);
    EXPECT_TRUE(first->itemData(7, HvSettingsOutputRoutingChannelWidget::stereoRole).toBool()) << "a mix";
    EXPECT_EQ(spdif.strips().at(1)->sourceBox()->currentIndex(), 0) << "the generator is no entry";
}

TEST_F(HvSettingsRouting, AStereoOrMixSourceFillsTheChannelBoxAndAMonoInputEmptiesIt)
{
    // The device's channel is set while the source is still Off. The box stays empty, but the
    // value must be kept for the stereo source chosen below.
    parameter("ROUT-200.SRC_CHANNEL").applyFromDevice(QStringLiteral("R"));
    HvSettingsOutputRoutingWidget spdif(amplifier.get(), HvChannelInfo::Spdif, nullptr);
    HvSettingsOutputRoutingChannelWidget* strip = spdif.strips().at(0);
    QComboBox* sources = strip->sourceBox();
    QComboBox* channels = strip->sourceChannelBox();
    EXPECT_EQ(channels->count(), 0) << "Off is no stereo source";

    // findData() searches Qt::UserRole unless told otherwise, so this line needs the source id to
    // be stored under that role.
    sources->setCurrentIndex(sources->findData(500));
    EXPECT_EQ(parameter("ROUT-200.SRC").value().toInt(), 500);
    EXPECT_EQ(entries(*channels), (QStringList{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Mono")}));
    EXPECT_EQ(channels->currentText(), QStringLiteral("Right")) << "the device's value";
    // Index 2 is "Mono" in the box, while the parameter's own text for it is the short "M".
    channels->setCurrentIndex(2);
    EXPECT_EQ(parameter("ROUT-200.SRC_CHANNEL").itemText(), QStringLiteral("M"));

    parameter("ROUT-200.SRC").applyFromDevice(101);
    EXPECT_EQ(sources->currentText(), QStringLiteral("Analog 2"));
    EXPECT_EQ(channels->count(), 0) << "a mono input";

    // A pair of inputs joined into stereo is one entry, whose channel comes from the device.
    parameter("IN-100.STEREO").applyFromDevice(true);
    // A joined pair is addressed by its first input, so source 100 selects "Analog 1+2".
    parameter("ROUT-200.SRC").applyFromDevice(100);
    // The list is rebuilt after the stereo change, so the test gives it up to two seconds before
    // it reads the selection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->findText(QStringLiteral("Analog 1+2")) >= 0; }, 2000));
    EXPECT_EQ(sources->currentText(), QStringLiteral("Analog 1+2"));
    // "M" was written when the mix was selected and outlived the mono source, whose channel box
    // was empty.
    EXPECT_EQ(channels->currentText(), QStringLiteral("Mono"));

    // A source of no entry selects the first without writing it.
    watch({"ROUT-200.SRC"});
    parameter("ROUT-200.SRC").applyFromDevice(400);
    EXPECT_EQ(sources->currentIndex(), 0);
    EXPECT_EQ(channels->count(), 0);
    // The one notice is the change to 400 itself; writing Off back would have added another.
    EXPECT_EQ(notices.ids.size(), 1u);
}

TEST_F(HvSettingsRouting, ANameOrStereoChangeRebuildsEveryListOnceKeepingItsSelection)
{
    // The strips start on different sources, so each must find its own selection again after a
    // rebuild.
    parameter("ROUT-200.SRC").applyFromDevice(101);
    parameter("ROUT-201.SRC").applyFromDevice(300);
    HvSettingsOutputRoutingWidget spdif(amplifier.get(), HvChannelInfo::Spdif, nullptr);
    QComboBox* left = spdif.strips().at(0)->sourceBox();
    QComboBox* right = spdif.strips().at(1)->sourceBox();
    EXPECT_EQ(left->currentText(), QStringLiteral("Analog 2"));
    EXPECT_EQ(right->currentText(), QStringLiteral("Dante 1"));
    // Clearing a combo box removes its rows from the model, so each removal counted here stands
    // for one rebuild of that list.
    QSignalSpy leftResets(left->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy rightResets(right->model(), &QAbstractItemModel::rowsRemoved);
    watch({"ROUT-200.SRC", "ROUT-201.SRC"});

    // Neither the left strip's source nor any expected entry text depends on this name, yet both
    // lists are to be rebuilt.
    parameter("IN-300.NAME").applyFromDevice(QStringLiteral("Stage box"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftResets.count() > 0; }, 2000));
    // The extra 20 ms leave time for a second, superfluous rebuild to show up in the counts below.
    QTest::qWait(20);
    EXPECT_EQ(leftResets.count(), 1);
    EXPECT_EQ(rightResets.count(), 1);
    EXPECT_EQ(left->currentText(), QStringLiteral("Analog 2"));
    EXPECT_EQ(right->currentText(), QStringLiteral("Dante 1"));

    parameter("IN-300.STEREO").applyFromDevice(true);
    // One removal is already counted from the name change, so the wait is for the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rightResets.count() > 1; }, 2000));
    // Source 300 is still selected; its entry now stands for the pair.
    EXPECT_EQ(right->currentText(), QStringLiteral("Dante 1+2"));
    EXPECT_EQ(spdif.strips().at(1)->sourceChannelBox()->count(), 3) << "now a stereo source";
    EXPECT_EQ(left->currentText(), QStringLiteral("Analog 2"));
    EXPECT_TRUE(notices.ids.empty()) << "rebuilding writes nothing";
}

TEST_F(HvSettingsRouting, WithoutDanteTheRightColumnIsEmptyAndNotRounded)
{
    AmplifierKVQ7111 plain(nullptr);
    ASSERT_TRUE(plain.dataMap());
    // The widget can be built for a bank the amplifier lacks and then stays empty, so a layout can
    // hold it in either case.
    HvSettingsOutputRoutingWidget dante(&plain, HvChannelInfo::Dante, nullptr);
    EXPECT_FALSE(dante.isRounded());
    EXPECT_TRUE(dante.strips().isEmpty());
    // With no label at all, not even a heading is left in the empty column.
    EXPECT_TRUE(dante.findChildren<QLabel*>().isEmpty());
    HvSettingsOutputRoutingWidget spdif(&plain, HvChannelInfo::Spdif, nullptr);
    EXPECT_TRUE(spdif.isRounded());
    EXPECT_EQ(spdif.strips().size(), 2);
}

TEST_F(HvSettingsRouting, TheStripsSliderMeterAndGainFollowTheDevice)
{
    parameter("ROUT-200.GAIN").applyFromDevice(-12.0);
    HvSettingsOutputRoutingWidget spdif(amplifier.get(), HvChannelInfo::Spdif, nullptr);
    HvSettingsOutputRoutingChannelWidget* strip = spdif.strips().at(0);
    GainSlider* slider = strip->gainSlider();
    EXPECT_DOUBLE_EQ(slider->readOut()->minimum(), -40.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->maximum(), 20.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->value(), -12.0);
    const AudioMeterSettings& settings = strip->meter()->settings();
    EXPECT_EQ(settings.label, QString());
    EXPECT_EQ(settings.unit, QString());
    const float numbers[] = {settings.top, settings.redThreshold, settings.yellowThreshold, settings.bottom,
                             settings.rest, settings.offset, settings.reductionMinimum, settings.reductionMaximum};
    // The order is that of the array above: red begins at the top value 3, yellow at -3, and the
    // bar rests at the bottom, -60.
    const float expected[] = {3, 3, -3, -60, -60, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(numbers[i], expected[i]) << i;
    EXPECT_EQ(strip->backgroundColour(), strip->palette().color(QPalette::Midlight));

    slider->setGainValue(-6.0);
    EXPECT_FLOAT_EQ(parameter("ROUT-200.GAIN").value().toFloat(), -6.0f);
    watch({"ROUT-200.GAIN"});
    // -60 lies below the slider's minimum of -40. The read-out stops at -40 while the parameter
    // keeps -60, so opening the page cannot raise a gain set elsewhere.
    parameter("ROUT-200.GAIN").applyFromDevice(-60.0);
    EXPECT_DOUBLE_EQ(slider->readOut()->value(), -40.0) << "shown within the slider";
    EXPECT_FLOAT_EQ(parameter("ROUT-200.GAIN").value().toFloat(), -60.0f) << "and not clamped back";
    EXPECT_EQ(notices.ids.size(), 1u);

    ASSERT_GE(strip->meterIndex(), 0);
    HaverstrandMeterFrame frame;
    QVector<HvMeterRange> ranges;
    for (const HvMeterRange& range : map().meterTable())
        ranges.append(range);
    // The frame gets the map's meter table first, because setLevel() names its row, here ROUT-200.
    frame.setDefinitions(ranges);
    frame.setLevel(QStringLiteral("ROUT-200"), -18.0f);
    // The frame is handed to the strip directly, which tests the meter without a connected device.
    strip->metersUpdated(frame);
    EXPECT_DOUBLE_EQ(strip->meter()->level(), -18.0);
}

} // namespace
} // namespace zok::processor_ui
