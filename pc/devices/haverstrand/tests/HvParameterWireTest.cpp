/*
 * Follows a change of a map's parameter through the send queue and a real connection to a
 * simulated amplifier process. The fixture starts the simulator, fills the map, connects and only
 * then attaches the device, so that later changes are queued for an open connection. Sending is
 * delayed, so the tests run the event loop until a reply arrives. They then compare the lines the
 * simulator read with the values it answered.
 */
#include "SimAmplifierProcess.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zok {
namespace {

using testing::SimAmplifierProcess;

// Panel changes of a map bound to the simulated amplifier, as they reach its socket.
class HvParameterWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(definitions.read(QStringLiteral(
            "<hv><Device><Segment name='SETUP'><Section name='SYSTEM'>"
            "<Param name='DEVICE_NAME' type='string' length='64'/></Section></Segment>"
            "<Segment name='OUT' rng='1-4'><Param name='GAIN' type='float' min='-80' max='12'/></Segment>"
            "</Device></hv>")));
        for (const HvPDFParameter* definition : definitions.parameters())
            map.addParameter(definition);
        // Connected before the connection is opened, so no early message is missed.
        QObject::connect(&device, &HaverstrandDevice::rxMsg,
                         [this](const HaverstrandTrackedMessage& message) { received.push_back(message); });
        device.netConnect();
        ASSERT_TRUE(testing::runEventLoopUntil([this] { return device.isConnected(); }, 5000)) << sim.printed();
        map.attachDevice(&device);
    }

    // The map lets go of the device first; then the connection is stopped and waited for before
    // the members are destroyed.
    void TearDown() override
    {
        map.attachDevice(nullptr);
        device.connection().stop();
        device.connection().wait(5000);
    }

    // Must stay above the device, whose initializer asks the simulator for its port.
    SimAmplifierProcess sim;
    HaverstrandParameterDefinitionFile definitions;
    HaverstrandDataMap map{nullptr};
    HaverstrandDevice device{QHostAddress(QHostAddress::LocalHost), sim.linePort(), {}};
    std::vector<HaverstrandTrackedMessage> received;
};

// The lines the amplifier read, blank ones left out.
QStringList commandLines(const SimAmplifierProcess& sim)
{
    QStringList lines;
    for (const auto& line : sim.lines(QStringLiteral("rx")))
        if (!line.text.isEmpty())
            lines << line.text;
    return lines;
}

TEST_F(HvParameterWire, ANameThatHoldsQuotesAndLineBreaksStaysOneSetLine)
{
    // Sent without escaping, the quote would end the text early and the line break would start a
    // second SET command.
    const QString hostile = QStringLiteral("A\"\nSET SYSTEM.SECURITY.PASSWORD_ENABLE 1\\");
    map.getParameter(QStringLiteral("SETUP.SYSTEM.DEVICE_NAME"))->setString(hostile);
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return !received.empty(); }, 5000)) << sim.printed();

    const QStringList rx = commandLines(sim);
    ASSERT_EQ(rx.size(), 1) << sim.printed();
    EXPECT_TRUE(rx[0].startsWith(QLatin1String("SET SETUP.SYSTEM.DEVICE_NAME \""))) << sim.printed();
    ASSERT_EQ(received[0].values.size(), 1) << sim.printed();
    EXPECT_EQ(received[0].values[0].key, QLatin1String("SETUP.SYSTEM.DEVICE_NAME"));
    // The answer must give back the whole text, so escaping and reading have to be exact
    // opposites.
    EXPECT_EQ(received[0].values[0].value.toString(), hostile);
}

TEST_F(HvParameterWire, ChangesWithinTheDelayGoOutOnceWithTheLastValue)
{
    HvParameter* gain = map.getParameter(QStringLiteral("OUT-2.GAIN"));
    // Ten changes, -1 to -10, fall within one delay. The queue holds the parameter, and the value
    // is taken when the line is written, so a single line with -10 goes out.
    for (int step = 1; step <= 10; ++step)
        gain->setFloat(-float(step));
    // Applied as if the amplifier had reported it, so no line for OUT-3 may appear.
    map.getParameter(QStringLiteral("OUT-3.GAIN"))->applyFromDevice(-5.0f);
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return !received.empty(); }, 5000)) << sim.printed();
    EXPECT_EQ(commandLines(sim), QStringList{QStringLiteral("SET OUT-2.GAIN -10")}) << sim.printed();
    EXPECT_TRUE(map.sendQueue().empty());
}

} // namespace
} // namespace zok
