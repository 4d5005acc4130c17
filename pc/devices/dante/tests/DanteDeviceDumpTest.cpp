/*
 * Compares the text dump of a device and its channels with expected text: a fully filled device
 * against a golden file, a bare one and one with awkward names against literals. The filled
 * records come from the shared fixture, so changing a figure there can also require a new golden
 * file.
 */
#include "DanteDeviceFixture.h"
#include "DanteRecordTestSpecifics.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zok {
namespace {

using namespace recordtest;

// A file that cannot be opened yields a message with its path, so the comparison fails showing the
// cause rather than an empty text.
QString goldenText(const QString& name)
{
    QFile file(QStringLiteral(DANTE_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing golden file ") + file.fileName();
    QString text = QString::fromUtf8(file.readAll());
    // The file ends with a line break that the dump does not have.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

TEST(DanteDeviceDumpTest, FixtureDeviceMatchesGoldenText)
{
    DanteDevice device(QStringLiteral("Stage-Left"), QStringLiteral("LOSK-0a0b0c"), QStringLiteral("00:1d:c1:0a:0b:0c"));
    const RecordTestSpecifics prototype;
    device.setSpecifics(&prototype);
    device.mergeNeighbors(twoNeighbours());
    device.setVersions(brooklynVersions());
    device.setManfVersions(loskManfVersions());
    device.setInterface(*twoPortInterface());
    device.setRoutingInfo(routingFigures());

    std::vector<std::unique_ptr<DanteTxChannel>> tx;
    tx.push_back(txChannel(1, QStringLiteral("01"), {QStringLiteral("Left"), QStringLiteral("Main L")}));
    // The live record never takes these flags from an update.
    tx.back()->muted = true;
    tx.back()->enabled = false;
    tx.back()->stale = false;
    // The vector keeps owning the channels; the device is handed plain pointers.
    device.setTxChannels(channelList(tx));
    std::vector<std::unique_ptr<DanteRxChannel>> rx;
    rx.push_back(rxChannel(2, QStringLiteral("In 2")));
    device.setRxChannels(channelList(rx));

    // Standard strings let the test framework print a readable difference.
    EXPECT_EQ(device.dumpText().toStdString(), goldenText(QStringLiteral("dante-device-dump.txt")).toStdString());
}

// The neighbour heading appears even with no neighbours, while versions, interface, routing and
// channels leave no trace when unset.
TEST(DanteDeviceDumpTest, BareDeviceDumpsItsHeaderOnly)
{
    const DanteDevice device(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
    EXPECT_EQ(device.dumpText(),
              QStringLiteral("DanteDevice\n name     : A\n id       : C\n def name : B\n neighbors:\n"));
}

// Filling a pattern by chained arg() calls would fail here: once "Amp %2" is inserted, the next
// call would replace its %2 with the following value.
TEST(DanteDeviceDumpTest, NamesHoldingPlaceholdersArePrintedAsTheyAre)
{
    DanteDevice device(QStringLiteral("Amp %2"), QStringLiteral("%1%3"), QStringLiteral("%10"));
    EXPECT_TRUE(device.dumpText().startsWith(
        QStringLiteral("DanteDevice\n name     : Amp %2\n id       : %10\n def name : %1%3\n")));

    auto channel = rxChannel(1, QStringLiteral("In %10"));
    channel->subscribedDevice = QStringLiteral("%9%1");
    EXPECT_TRUE(channel->dumpText().startsWith(QStringLiteral(
        "DanteRxChannel\n id         : 1\n name       : In %10\n samplerate : 48000\n muted      : false\n"
        " stale      : false\n selfsubscr : true\n subscr dev : %9%1\n subscr chan: Out 7\n")));
}

} // namespace
} // namespace zok
