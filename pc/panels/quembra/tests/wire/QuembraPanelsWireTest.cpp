// The Quembra bindings, the EQ page and the source pop-up against the simulated
// amplifier as a process on loopback: what reaches the amplifier, and how often.
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Model.h"
#include "panels/CheckedParam.h"
#include "panels/DoubleParam.h"
#include "panels/ProcessorButtons.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/DirectSource.h"
#include "panels/quembra/EQWidgetQuembra.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "panels/quembra/TinyMeter.h"

#include "QuembraDeviceFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QTest>
#include <QtEndian>

namespace zok {
namespace {

using namespace quembra_test;
using namespace processor_ui;
using Kind = QuembraParameter::ChannelParameterId;

// One band of a channel's equalizer as the amplifier holds it: enabled, type,
// order, then Q, gain and frequency as little-endian floats.
constexpr int bandBytes = 15;
// Three single bytes and the four of Q come first, so the gain of band n starts at n * 15 + 7:
// byte 7 in band 0, byte 22 in band 1.
constexpr int gainInBand = 7;

QByteArray band(float gain)
{
    QByteArray bytes = QByteArray::fromHex("010000");
    // The length is passed to append because the cells contain zero bytes: 1.0 is 00 00 80 3f,
    // which a plain C string would cut off at once.
    for (float value : {1.0f, gain, 1000.0f}) {
        char cell[4];
        qToLittleEndian(value, cell);
        bytes.append(cell, 4);
    }
    return bytes;
}

// A processor of the fixture definition whose data map talks to the simulated
// amplifier.
class QuembraPanelsWire : public QuembraDeviceFixture
{
protected:
    // The device is connected before the data map receives it, and the map gets a bare pointer,
    // which TearDown takes back before the base class tears down. A failed ASSERT leaves this
    // method early and skips the test body, but TearDown still runs, so amplifier_ may be null
    // there.
    void SetUp() override
    {
        QuembraDeviceFixture::SetUp();
        ASSERT_NE(makeDevice(sim_), nullptr);
        ASSERT_TRUE(connectAndWait());
        amplifier_ = new AmplifierKVQ7126("KVQ7126", &document_);
        document_.addProcessor(amplifier_);
        ASSERT_TRUE(amplifier_->dataMap());
        amplifier_->dataMap()->setDevice(device_.get());
        // The table's observations answered.
        pause(400);
    }

    void TearDown() override
    {
        if (amplifier_)
            amplifier_->dataMap()->setDevice(nullptr);
        QuembraDeviceFixture::TearDown();
    }

    QuembraDataMap& map() { return *amplifier_->dataMap(); }
    QuembraParameter& member(const QString& path) { return *map().findParameter(path); }

    // Matches a line of the simulator's log for a received write. The text on both sides pins the
    // whole path, so a resource with a longer or shorter path doesn't count.
    static QRegularExpression put(const QString& path)
    {
        return rx(QStringLiteral("^rx primary type=0 code=3 .*path=%1 payload=").arg(path));
    }
    static QRegularExpression observe(const QString& path, int value)
    {
        return rx(QStringLiteral("^rx primary type=0 code=1 .*observe=%1 path=%2 payload=").arg(value).arg(path));
    }
    // The payload of the last write of the resource, as hex.
    QString lastPut(const QString& path) const
    {
        const QRegularExpression pattern = put(path);
        QString found;
        // Each match replaces the one before, so the newest write remains; with no write at all
        // the result is a null string, and a comparison with real bytes fails.
        for (const QString& line : sim_.lines()) {
            if (pattern.match(line).hasMatch())
                found = line.section(QStringLiteral("payload="), 1);
        }
        return found;
    }

    SimAmpProcess sim_{simArguments()};
    Model document_;
    AmplifierKVQ7126* amplifier_ = nullptr;
};

// The box is bound with one decimal, so a stored 12.34 shows as 12.3 and the amplifier has to
// learn the rounded value. Its report of 12.3 then rounds to itself, which keeps the two from
// writing to each other without end.
TEST_F(QuembraPanelsWire, AValueRoundedByTheSpinBoxIsWrittenBackOnce)
{
    const QString eqPath = QStringLiteral("spkr/0/user_eq");
    const QByteArray flat = band(0.0f) + band(0.0f) + band(0.0f) + band(0.0f);
    ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(eqPath, QString::fromLatin1(flat.toHex()))));
    QuembraParameter& gain = member(eqPath + "/peq0_gain");
    QDoubleSpinBox box;
    DoubleParam<QuembraParameter, QDoubleSpinBox> binding;
    binding.bind(&gain, &box, 1, QStringLiteral(" dB"), 1.0f, 0.1);
    ASSERT_TRUE(waitUntil([&] { return map().findPayload(eqPath)->toByteArray() == flat; }, 3000));
    const int before = sim_.count(put(eqPath));

    const QByteArray stored = band(12.34f) + band(0.0f) + band(0.0f) + band(0.0f);
    ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(eqPath, QString::fromLatin1(stored.toHex()))));
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(eqPath)) > before; }, 3000));
    EXPECT_DOUBLE_EQ(box.value(), 12.3);
    QByteArray expected = stored;
    // 12.3 as a float is 0x4144cccd, so bytes 7 to 10 of the first band become cd cc 44 41 and the
    // other 56 bytes stay as stored.
    expected.replace(gainInBand, 4, QByteArray::fromHex("cdcc4441"));
    EXPECT_EQ(lastPut(eqPath).toStdString(), expected.toHex().toStdString());
    pause(600);
    EXPECT_EQ(sim_.count(put(eqPath)), before + 1) << "the echo ends with the first write";
}

TEST_F(QuembraPanelsWire, TheLastBindingLeavingAResourceEndsItsObservationUnlessTheTableKeepsIt)
{
    // A resource of no table row, that only the bindings observe.
    const QString labelsPath = QStringLiteral("ampli/main_gain");
    QCheckBox first;
    QCheckBox second;
    {
        CheckedParam<QuembraParameter> a;
        CheckedParam<QuembraParameter> b;
        a.attach(&member(labelsPath + "/mute"), &first);
        // Attaching again to the same value and box must not add a listener: two calls on a and
        // one on b make 2, not 3.
        a.attach(&member(labelsPath + "/mute"), &first);
        b.attach(&member(labelsPath + "/mute"), &second);
        EXPECT_EQ(member(labelsPath + "/mute").listeners().size(), 2u);
        EXPECT_TRUE(map().findPayload(labelsPath)->isObserved());
        ASSERT_TRUE(sim_.waitForLine(observe(labelsPath, 0), 3000));
        a.detach();
        pause(300);
        EXPECT_EQ(sim_.count(observe(labelsPath, 1)), 0) << "one binding still shows it";
    }
    // The block's end destroys b, the last listener, and that sends the end of the observation.
    // Its start was sent once, though three attach calls were made.
    EXPECT_TRUE(sim_.waitForLine(observe(labelsPath, 1), 3000));
    EXPECT_EQ(sim_.count(observe(labelsPath, 0)), 1);

    const QString eqPath = QStringLiteral("spkr/0/user_eq");
    ASSERT_TRUE(map().findPayload(eqPath)->isObservedByTable());
    ASSERT_TRUE(sim_.waitForLine(observe(eqPath, 0), 3000));
    {
        QDoubleSpinBox box;
        DoubleParam<QuembraParameter, QDoubleSpinBox> gain;
        // Made and destroyed within the block while the table row still observes the resource, so
        // the binding's leaving must send nothing.
        gain.bind(&member(eqPath + "/peq0_gain"), &box, 2, QString(), 1.0f, 0.5);
    }
    pause(300);
    EXPECT_EQ(sim_.count(observe(eqPath, 1)), 0) << "the table keeps observing it";
}

TEST_F(QuembraPanelsWire, AGainTypedOnTheEQPageWritesOnlyThatBandsBytes)
{
    const QString eqPath = QStringLiteral("spkr/0/user_eq");
    EQWidgetInputQuembra page(amplifier_, nullptr);
    page.setCurrentChannel(AudioChannelInfo::input(0));
    page.selectComboFilter();
    page.openChannel();
    page.setCurrentFilter(1);
    // Built before the local variable named band below, which hides the function of that name for
    // the rest of the test. Four different gains make a write to the wrong band visible.
    const QByteArray stored = band(-2.0f) + band(1.5f) + band(0.0f) + band(6.0f);
    ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(eqPath, QString::fromLatin1(stored.toHex()))));
    QuembraPayload& eq = *map().findPayload(eqPath);
    ASSERT_TRUE(waitUntil([&] { return eq.toByteArray() == stored; }, 3000));
    pause(300);
    const int before = sim_.count(put(eqPath));

    EQFilterW* band = page.channel()->filterAt(1);
    auto rowOf = [&](int kind) -> EQRow* {
        for (EQRow& row : band->rows)
            if (row.attributeCode == kind)
                return &row;
        return nullptr;
    };
    auto* gain = qobject_cast<QDoubleSpinBox*>(rowOf(Kind::GainId)->control->control);
    ASSERT_TRUE(gain);
    gain->setValue(3.5);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(eqPath)) > before; }, 3000));
    pause(400);
    EXPECT_EQ(sim_.count(put(eqPath)), before + 1);
    QByteArray expected = stored;
    // Offset 15 + 7 = 22 is the gain of band 1, and 3.5 is 0x40600000, stored as 00 00 60 40.
    expected.replace(bandBytes + gainInBand, 4, QByteArray::fromHex("00006040"));
    EXPECT_EQ(lastPut(eqPath).toStdString(), expected.toHex().toStdString());

    auto* type = qobject_cast<QComboBox*>(rowOf(Kind::FilterTypeId)->control->control);
    ASSERT_TRUE(type);
    type->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(eqPath)) > before + 1; }, 3000));
    // Byte 16 is the type of band 1, one after its enabled byte. The expected bytes still hold the
    // new gain, so the second write must carry both changes.
    expected[bandBytes + 1] = char(1);
    EXPECT_EQ(lastPut(eqPath).toStdString(), expected.toHex().toStdString());
}

TEST_F(QuembraPanelsWire, ChoosingD2InThePopUpWritesFiveIntoTheLinkOutput)
{
    const QString routingPath = QStringLiteral("ampli/routing_mtx");
    member(QStringLiteral("ampli/din_en/enable")).setValue(1);
    DirectBtn button(&member(routingPath + "/aes_link_out_D1"), 0, QSize(36, 28));
    button.setDataMap(&map());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const int before = sim_.count(put(routingPath));

    const QPoint at = button.rect().center();
    QTest::mousePress(&button, Qt::LeftButton, {}, at);
    DirectPop* grid = button.openPopup();
    ASSERT_TRUE(grid);
    // The press opens the pop-up, and the release that ends this click goes to the pop-up at the
    // same screen point. It must leave the pop-up open, because the release after it does the
    // choosing.
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->mapFromGlobal(button.mapToGlobal(at)));
    // D2: the second digital cell, after two analog ones.
    const QPoint d2(3 * grid->cellSize() + grid->cellSize() / 2, grid->cellSize() / 2);
    // The point lies in column 3 of the first row: with cells of 20 pixels it would be (70, 10),
    // the middle of the fourth cell.
    QTest::mouseRelease(grid, Qt::LeftButton, {}, d2);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(routingPath)) > before; }, 3000));
    // Four main inputs, four backup inputs, then the link outputs D1 to D4.
    EXPECT_EQ(lastPut(routingPath).mid(16, 2), QStringLiteral("05"));
    EXPECT_EQ(button.sourceText(), QStringLiteral("D2"));
}

// The status group's bytes: temperature, supply, then four each of pilot-tone, main
// and backup levels, routed signals and output levels.
QString routingWireStatusHex(float mainB, float backupD, quint8 routedA)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Without this the stream writes a float as 8 bytes, and everything after the first value
    // would be out of place.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << 40.0f << quint8(1);
    for (int i = 0; i < 4; ++i)
        out << -60.0f;
    // The varied main level is that of channel B, at byte 5 + 16 + 4 = 25, among neighbours at
    // -50, so a meter that reads another channel's level stands out.
    for (int i = 0; i < 4; ++i)
        out << (i == 1 ? mainB : -50.0f);
    for (int i = 0; i < 4; ++i)
        out << (i == 3 ? backupD : -50.0f);
    for (int i = 0; i < 4; ++i)
        out << quint8(i == 0 ? routedA : 0);
    for (int i = 0; i < 4; ++i)
        out << -20.0f;
    return QString::fromLatin1(bytes.toHex());
}

TEST_F(QuembraPanelsWire, TheRoutingTabsEditsReachTheAmplifierAsTheirResourcesBytes)
{
    ChannelRoutingWidget tab(amplifier_, AudioChannelInfo::input(0));
    pause(300);
    const QString modePath = QStringLiteral("ampli/1/bkp_sett");
    const int modeWrites = sim_.count(put(modePath));
    tab.strip(1)->routingBox()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(modePath)) > modeWrites; }, 3000));
    pause(300);
    EXPECT_EQ(sim_.count(put(modePath)), modeWrites + 1);
    EXPECT_EQ(lastPut(modePath).left(2), QStringLiteral("01")) << "the mode byte leads";

    const QString gainPath = QStringLiteral("ampli/2/main_gain");
    const int gainWrites = sim_.count(put(gainPath));
    auto* gain = tab.strip(2)->findChild<QDoubleSpinBox*>("doubleSpinBoxMainGain");
    gain->setValue(-6.0);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(gainPath)) > gainWrites; }, 3000));
    // -6.0 is 0xc0c00000, so the first four bytes are 00 00 c0 c0; the polarity follows as the
    // fifth byte.
    EXPECT_EQ(lastPut(gainPath).left(8), QStringLiteral("0000c0c0"));
    // The amplifier's report of the new gain first.
    pause(400);
    // A click writes the whole resource again, so the polarity byte must travel with the gain set
    // above, not with an older one.
    tab.strip(2)->mainPolarityButton()->click();
    EXPECT_TRUE(waitUntil([&] { return lastPut(gainPath) == QStringLiteral("0000c0c001"); }, 3000))
        << lastPut(gainPath).toStdString();
}

TEST_F(QuembraPanelsWire, TheAmplifiersStatusGroupMovesTheRoutingTabsMeters)
{
    const QString statusPath = QStringLiteral("status/ampli/base");
    {
        // The inner block ends the tab while the simulator still runs, so the end of the
        // observation can be seen below.
        ChannelRoutingWidget tab(amplifier_, AudioChannelInfo::input(0));
        tab.setConnected(true);
        tab.setStatusListening(true);
        ASSERT_TRUE(sim_.waitForLine(observe(statusPath, 0), 3000)) << "the tab observes the group";
        ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(statusPath, routingWireStatusHex(-12.0f, -7.5f, 1))));
        ASSERT_TRUE(waitUntil([&] { return tab.strip(1)->mainLevel()->level() == -12.0; }, 3000));
        EXPECT_DOUBLE_EQ(tab.strip(3)->backupLevel()->level(), -7.5);
        EXPECT_EQ(tab.routingDiagram()->routed(), 1);
        EXPECT_DOUBLE_EQ(tab.routingDiagram()->backup().meter->level(), -50.0);

        // Offline every meter rests grey at -60 until the link is back.
        tab.setConnected(false);
        EXPECT_FALSE(tab.strip(1)->mainLevel()->isActive());
        EXPECT_DOUBLE_EQ(tab.strip(1)->mainLevel()->level(), -60.0);
        // A new level after the link returns shows that the tab follows the group again without
        // another call to setStatusListening.
        tab.setConnected(true);
        ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(statusPath, routingWireStatusHex(-3.0f, -7.5f, 0))));
        ASSERT_TRUE(waitUntil([&] { return tab.strip(1)->mainLevel()->level() == -3.0; }, 3000));
        EXPECT_EQ(tab.routingDiagram()->routed(), 0);
    }
    EXPECT_TRUE(sim_.waitForLine(observe(statusPath, 1), 3000)) << "the closed tab leaves the group";
}

} // namespace
} // namespace zok
