// The Quembra EQ page in the running program: the explorer's "Processing" opens the
// window of a processor bound to the simulated amplifier, "Main/EQ" shows channel A
// with the amplifier's values, and an edit there reaches the amplifier.
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/EQRows.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/EQWidgetQuembra.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/RowMenu.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

// The test stores four equalizer bands in the simulated amplifier, binds a new processor to it and
// waits until the processor holds the same bytes. It then opens the processor's window from the
// explorer and compares the second band's spin boxes with what was stored. Last it changes the
// gain in its spin box and waits for the amplifier to log a write that differs from the stored
// bytes in that one value. Storing has to come before connecting, so that the values shown can
// only be the amplifier's.
constexpr int bindWaitMs = 15000;
// A band as the amplifier holds it: enabled, type, order, then Q, gain and frequency.
constexpr int eqBandBytes = 15;
// Three bytes of switch, type and order, then four bytes of Q, put the gain at offset 7.
constexpr int eqGainInBand = 7;

QByteArray eqBand(float q, float gain, float frequency)
{
    // Enabled, with type 0 and order 0.
    QByteArray bytes = QByteArray::fromHex("010000");
    for (float value : {q, gain, frequency}) {
        char cell[4];
        // The amplifier's floats are little-endian whatever the host is: 1.5 becomes 00 00 c0 3f.
        qToLittleEndian(value, cell);
        bytes.append(cell, 4);
    }
    return bytes;
}

class QuembraEqInTheProgram : public QuembraProgramTest
{
};

TEST_F(QuembraEqInTheProgram, ProcessingOpensTheEQPageOfChannelAWithTheAmplifiersValues)
{
    const QString eqPath = QStringLiteral("spkr/0/user_eq");
    // Four bands of 15 bytes, 60 in all. The second differs from the others in Q, gain and
    // frequency, so reading the wrong band would show.
    const QByteArray stored =
        eqBand(1.0f, -2.0f, 250.0f) + eqBand(2.0f, 1.5f, 1000.0f) + eqBand(1.0f, 0.0f, 4000.0f) + eqBand(1.0f, 0.0f, 8000.0f);
    ASSERT_TRUE(quembra->command(QStringLiteral("store %1 %2").arg(eqPath, QString::fromLatin1(stored.toHex()))));
    // A speaker model on channel A, without which its EQ stays switched off: the
    // output mode, the four channels' speaker ids, then their speaker counts.
    ASSERT_TRUE(quembra->command(QStringLiteral("store spkr/devices 00" "0100" "0000" "0000" "0000" "01000000")));

    Model* document = window->currentModel();
    auto* amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
    ASSERT_TRUE(amplifier && amplifier->networkDevice());
    // The processor is tied to the simulated amplifier by id and name before it joins the document
    // and before the connection is made.
    ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(quembraProgramUid, QStringLiteral("Delay Tower")));
    document->addProcessor(amplifier);
    trigger("actionConnect");
    QuembraPayload* eq = amplifier->dataMap()->findPayload(eqPath);
    ASSERT_TRUE(eq);
    // A device alone is not enough, as its values may arrive later; the whole payload is compared
    // before the window is opened.
    ASSERT_TRUE(runEventLoopUntil([&] { return amplifier->device() && eq->toByteArray() == stored; }, bindWaitMs))
        << "the processor holds the amplifier's equalizer";

    QTreeWidgetItem* row = explorerRowOf(*window, amplifier);
    ASSERT_TRUE(row);
    const QStringList entries =
        chooseFromExplorerRow(*row, QStringLiteral("Processing"), QStringLiteral("context-menu-quembra-amplifier"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());
    // The channel given by 1 here is the same one that input(0) names in the check below.
    control->selectChannel(AudioChannelInfo(AudioChannelInfo::Input, 1));

    auto* page = qobject_cast<processor_ui::EQWidgetInputQuembra*>(control->inputEqualizer());
    ASSERT_TRUE(page);
    ASSERT_TRUE(runEventLoopUntil([&] { return page->isVisible(); }, 5000));
    EXPECT_EQ(page->currentChannelKey(), AudioChannelInfo::input(0));
    // Filters count from 0 while their names count from 1, so index 1 is "EQ 2", the band stored
    // with gain 1.5 at 1000 Hz.
    page->setCurrentFilter(1);
    EXPECT_EQ(page->comboSelectFilter->currentText(), QStringLiteral("EQ 2"));
    QDoubleSpinBox* gain = nullptr;
    QDoubleSpinBox* frequency = nullptr;
    // The spin boxes are found by their row labels. A missing row or a control of another kind
    // leaves the pointer null, and the assertion after the loop stops the test.
    for (const processor_ui::EQRow& eqRow : page->channel()->filterAt(1)->rows) {
        if (eqRow.label == QLatin1String("Gain"))
            gain = qobject_cast<QDoubleSpinBox*>(eqRow.control->control);
        if (eqRow.label == QLatin1String("Frequency"))
            frequency = qobject_cast<QDoubleSpinBox*>(eqRow.control->control);
    }
    ASSERT_TRUE(gain && frequency);
    EXPECT_TRUE(gain->isVisible());
    EXPECT_TRUE(gain->isEnabled());
    EXPECT_DOUBLE_EQ(gain->value(), 1.5);
    EXPECT_DOUBLE_EQ(frequency->value(), 1000.0);
    runEventLoopFor(200);
    saveShot(control, QStringLiteral("quembra-processor-eq-page"));

    // Setting the value emits the spin box's change signal, so the new gain takes the same way out
    // as a user's edit.
    gain->setValue(3.5);
    QByteArray expected = stored;
    // The second band's gain starts at byte 15 + 7 = 22, and 3.5 is 00 00 60 40 in little-endian.
    // The other 56 bytes must come back unchanged, since the write carries the whole equalizer.
    expected.replace(eqBandBytes + eqGainInBand, 4, QByteArray::fromHex("00006040"));
    EXPECT_TRUE(runEventLoopUntil([&] { return lastPut(eqPath) == QString::fromLatin1(expected.toHex()); }, 5000))
        << lastPut(eqPath).toStdString();
}

} // namespace
