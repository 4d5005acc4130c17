// The "In/Out" and "Dante" tabs on an amplifier bound to the simulated one: the bytes
// a name and the latency compensation put on the wire, and what the amplifier's own
// reports show.
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Model.h"
#include "panels/quembra/DanteRoutingWidget.h"
#include "panels/quembra/InOutSetupWidget.h"

#include "QuembraDeviceFixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

namespace zok {
namespace {

using namespace quembra_test;
using namespace processor_ui;

// Where the first analog input's name starts in "ampli/dev_labels": right after the
// device name (32).
constexpr int inOutWireNameOffset = 32;
// The name fills a fixed field, bytes 32 to 47 of the payload, with zeros after its end.
constexpr int inOutWireNameSize = 16;

// Binds the amplifier's data map straight to the device, leaving the processor's own binding
// aside, and reads the simulator's log of received requests to see what went over the wire.
class QuembraInOutDanteWire : public QuembraDeviceFixture
{
protected:
    void SetUp() override
    {
        QuembraDeviceFixture::SetUp();
        ASSERT_NE(makeDevice(sim_), nullptr);
        ASSERT_TRUE(connectAndWait());
        amplifier_ = new AmplifierKVQ7126("KVQ7126", &document_);
        document_.addProcessor(amplifier_);
        ASSERT_TRUE(amplifier_->dataMap());
        amplifier_->dataMap()->setDevice(device_.get());
        // Lets the traffic that follows the binding settle before a test begins to count lines.
        pause(400);
    }

    void TearDown() override
    {
        if (amplifier_)
            amplifier_->dataMap()->setDevice(nullptr);
        QuembraDeviceFixture::TearDown();
    }

    QuembraDataMap& map() { return *amplifier_->dataMap(); }

    // Matches a write to one path, up to the start of its payload. The path goes into the
    // expression unescaped, so it must not contain characters special to regular expressions.
    static QRegularExpression put(const QString& path)
    {
        return rx(QStringLiteral("^rx primary type=0 code=3 .*path=%1 payload=").arg(path));
    }
    // Value 0 starts an observation and value 1 ends it, as in CoAP.
    static QRegularExpression observe(const QString& path, int value)
    {
        return rx(QStringLiteral("^rx primary type=0 code=1 .*observe=%1 path=%2 payload=").arg(value).arg(path));
    }
    // Goes through the whole log and keeps the last match, giving the bytes after "payload=". The
    // result is empty if nothing was written to the path.
    QByteArray lastPut(const QString& path) const
    {
        const QRegularExpression pattern = put(path);
        QByteArray found;
        for (const QString& line : sim_.lines())
            if (pattern.match(line).hasMatch())
                found = QByteArray::fromHex(line.section(QStringLiteral("payload="), 1).toLatin1());
        return found;
    }

    SimAmpProcess sim_{simArguments()};
    Model document_;
    AmplifierKVQ7126* amplifier_ = nullptr;
};

TEST_F(QuembraInOutDanteWire, ANameIsWrittenOnceAsLatin1BytesZeroFilled)
{
    const QString labels = QStringLiteral("ampli/dev_labels");
    InOutSetupWidget tab(amplifier_);
    tab.show();
    auto* edit = tab.findChild<QLineEdit*>(QStringLiteral("lineEditA1"));
    ASSERT_TRUE(edit);
    // Typing begins only once the labels are being observed, so the tab is fully connected to the
    // resource.
    ASSERT_TRUE(sim_.waitForLine(observe(labels, 0), 3000));
    // Three ways a typed name is reduced: 19 characters are cut to 15, a name ends before a letter
    // outside ASCII, so "Café bar" leaves "Caf", and the control character 0x7F becomes a space.
    const struct
    {
        QString typed;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Stage left main mic"), QByteArray("Stage left main")},
        {QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" bar"), QByteArray("Caf")},
        {QStringLiteral("Desk") + QChar(0x7F) + QStringLiteral("B"), QByteArray("Desk B")},
    };
    for (const auto& entry : cases) {
        const int before = sim_.count(put(labels));
        edit->setFocus();
        edit->setText(entry.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sim_.count(put(labels)) > before; }, 3000));
        pause(400);
        // The pause gives a second write time to appear. Return and the end of editing must
        // together cause just one.
        EXPECT_EQ(sim_.count(put(labels)), before + 1) << entry.bytes.constData();
        QByteArray expected = entry.bytes;
        // The expected field is filled to 16 bytes: "Caf" is followed by 13 zeros, so remains of
        // the longer name before it would be noticed.
        expected.append(QByteArray(inOutWireNameSize - expected.size(), '\0'));
        EXPECT_EQ(lastPut(labels).mid(inOutWireNameOffset, inOutWireNameSize).toHex(), expected.toHex());
        // The field itself also shows the reduced name, not what was typed.
        EXPECT_EQ(edit->text(), QString::fromLatin1(entry.bytes));
    }

    // The amplifier renaming the input shows in the field.
    QByteArray stored = map().findPayload(labels)->toByteArray();
    // Only five bytes are replaced. The last case left "Desk B", so "Choir" covers "Desk " and the
    // B stays, which gives "ChoirB".
    stored.replace(inOutWireNameOffset, 5, QByteArray("Choir", 5));
    ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(labels, QString::fromLatin1(stored.toHex()))));
    EXPECT_TRUE(waitUntil([&] { return edit->text() == QLatin1String("ChoirB"); }, 3000)) << edit->text().toStdString();
}

TEST_F(QuembraInOutDanteWire, TheLatencyCompensationShowsTheAmplifiersValuesAndWritesOnlyTheUsersChange)
{
    const QString delayPath = QStringLiteral("ampli/comp_delay");
    auto tab = std::make_unique<DanteRoutingWidget>(amplifier_);
    tab->show();
    auto* box = tab->findChild<QCheckBox*>(QStringLiteral("checkBoxDanteDelayEnable"));
    auto* spin = tab->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxDanteDelay"));
    ASSERT_TRUE(box && spin);
    ASSERT_TRUE(sim_.waitForLine(observe(delayPath, 0), 3000)) << "a resource no table row observes";

    // enable 1, delay 1.25 (little-endian float).
    ASSERT_TRUE(sim_.command(QStringLiteral("store %1 010000a03f").arg(delayPath)));
    ASSERT_TRUE(waitUntil([&] { return box->isChecked() && spin->value() == 1.25; }, 3000));
    EXPECT_EQ(spin->text(), "1.25ms");
    pause(400);
    // Showing a received value sets the same controls a user would, so this guards against that
    // change being sent back.
    EXPECT_EQ(sim_.count(put(delayPath)), 0) << "the amplifier's values are not echoed";

    spin->setValue(2.5);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put(delayPath)) > 0; }, 3000));
    pause(400);
    EXPECT_EQ(sim_.count(put(delayPath)), 1);
    // The enable byte 01 is kept and 2.5 follows as 00002040, the low byte of 0x40200000 first.
    // Flag and delay travel in one payload, so changing one must carry the other along.
    EXPECT_EQ(lastPut(delayPath).toHex().toStdString(), "0100002040");

    // Destroying the tab is what removes its listener; the device stays bound, so the end of the
    // observation can still be sent.
    tab.reset();
    EXPECT_TRUE(sim_.waitForLine(observe(delayPath, 1), 3000)) << "the last listener gone, the observation ends";
}

} // namespace
} // namespace zok
