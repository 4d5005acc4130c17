/*
 * Runs a device against a simulated amplifier and checks which system records the handshake
 * fetches, decodes and accepts. Each test first stores bytes or sets a fault in the simulator,
 * then makes the device and starts the handshake, because the records are filled from the answers
 * that arrive during it. The fault tests separate answers that still let the handshake finish,
 * such as a bad checksum or a missing path, from silence, which keeps it open.
 */
#include "devices/quembra/QuembraSystemInfo.h"

#include "QuembraDeviceFixture.h"

#include "testing/MessageCapture.h"

namespace zok {
namespace {

using namespace quembra_test;

// Counts how often an answer reaches the decoder, while the base class still stores the bytes.
class CountingRecord : public SystemInfoGeneric
{
public:
    using SystemInfoGeneric::SystemInfoGeneric;
    void parse(const QByteArray& payload) override
    {
        ++parses;
        SystemInfoGeneric::parse(payload);
    }
    int parses = 0;
};

class QuembraSystemInfoTest : public QuembraDeviceFixture
{
protected:
    // Usable only after makeDevice(), since it goes through the device.
    QuembraSystemInfo& info() { return device_->systemInfo(); }
    SimAmpProcess sim_{simArguments()};
};

TEST_F(QuembraSystemInfoTest, RecordsDecodeWhatTheAmplifierHolds)
{
    // Four groups of four bytes, then a number with its low byte first: 2a000000 is 42. In the
    // fourth group 03 is the minor number, 02 the major one and the rest the build. The text of
    // the first group runs from the far end: 0x18, 0x0b, 0x05 give 24.11.5.
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/rev 050b1800"
                                            "00000000"
                                            "00000000"
                                            "03020000"
                                            "2a000000")));
    // One flag byte, then address, netmask and gateway, four bytes each with the high byte first,
    // unlike the number at the end of system/rev.
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/network 01c0a8010affffff00c0a80101")));
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/dante_mod 01001dc10a0b0c")));
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/dev_id ") + QString(42, QLatin1Char('1'))));
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(handshake());

    const auto* rev = info().record<SystemFirmwareRev>(QStringLiteral("system/rev"));
    ASSERT_NE(rev, nullptr);
    EXPECT_TRUE(rev->valid);
    EXPECT_EQ(rev->revisions[0].toText(3), QStringLiteral("24.11.5"));
    EXPECT_EQ(rev->revisions[3].major, 2);
    EXPECT_EQ(rev->revisions[3].minor, 3);
    EXPECT_EQ(rev->revisions[3].build, 0);
    EXPECT_EQ(rev->libraryFileNumber, 42u);

    const auto* net = info().record<SystemNetConfig>(QStringLiteral("system/network"));
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->valid);
    EXPECT_TRUE(net->flag);
    EXPECT_EQ(net->ipAddress, 0xC0A8010Au);
    EXPECT_EQ(net->netmask, 0xFFFFFF00u);
    EXPECT_EQ(net->gateway, 0xC0A80101u);

    SystemDanteI* dante = info().danteInfo();
    ASSERT_NE(dante, nullptr);
    ASSERT_NE(dante->asDanteMod(), nullptr);
    EXPECT_TRUE(dante->hasDante());
    EXPECT_EQ(dante->danteMacText(), QStringLiteral("00:1d:c1:0a:0b:0c"));
    EXPECT_EQ(device_->danteDeviceName(), QStringLiteral("00:1d:c1:0a:0b:0c"));

    // 21 bytes of device id: nothing of it is taken.
    const auto* id = info().record<SystemDeviceId>(QStringLiteral("system/dev_id"));
    ASSERT_NE(id, nullptr);
    EXPECT_FALSE(id->valid);
    EXPECT_EQ(id->mac.value(), 0u);
    EXPECT_TRUE(id->idText.isEmpty());

    const DeviceInitInfo init = device_->deviceInitInfo();
    EXPECT_EQ(init.ipAddress, 0xC0A8010Au);
    EXPECT_EQ(init.gateway, 0xC0A80101u);
    // The six address bytes are split: the last four, c1 0a 0b 0c, make the low word, and the
    // first two, 00 1d, the high one.
    EXPECT_EQ(init.danteMacLow, 0xC10A0B0Cu);
    EXPECT_EQ(init.danteMacHigh, 0x001Du);
    EXPECT_TRUE(init.id.isEmpty());
    EXPECT_FALSE(init.isComplete());
}

TEST_F(QuembraSystemInfoTest, ADanteModuleWithoutAddressIsNoDante)
{
    // The single byte says that a module is present and the address is left out. The record is
    // still valid, but hasDante() needs an address as well.
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/dante_mod 01")));
    // The MAC address, then "KVQ7126-001" padded with zeros to 16 bytes.
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/dev_id 0a0b0c0d0e0f"
                                            "4b5651373132362d303031"
                                            "0000000000")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(handshake());
    SystemDanteI* dante = info().danteInfo();
    ASSERT_NE(dante, nullptr);
    EXPECT_TRUE(dante->valid);
    EXPECT_TRUE(dante->isPresent());
    EXPECT_EQ(dante->mac.value(), 0u);
    EXPECT_FALSE(dante->hasDante());

    // 6 + 11 + 5 bytes make the full 22, one more than the 21 refused in the test above. The
    // padding zeros do not show up in idText.
    const auto* id = info().record<SystemDeviceId>(QStringLiteral("system/dev_id"));
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->valid);
    EXPECT_EQ(id->mac.toString(), QStringLiteral("0a:0b:0c:0d:0e:0f"));
    EXPECT_EQ(id->idText, QStringLiteral("KVQ7126-001"));
}

TEST_F(QuembraSystemInfoTest, AWrongChecksumKeepsTheDefaultsAndStillCompletes)
{
    testing::MessageCapture log;
    ASSERT_TRUE(sim_.command(QStringLiteral("store system/network 01c0a8010affffff00c0a80101")));
    ASSERT_TRUE(sim_.command(QStringLiteral("checksum wrong")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(handshake());
    const auto* net = info().record<SystemNetConfig>(QStringLiteral("system/network"));
    ASSERT_NE(net, nullptr);
    // The refused answer still counts as answered, so the handshake succeeds although the record
    // holds only its defaults.
    EXPECT_FALSE(net->valid);
    EXPECT_EQ(net->ipAddress, 0u);
    EXPECT_FALSE(log.lines.filter(QStringLiteral("QuembraSystemInfo: failed CRC")).isEmpty());
    EXPECT_EQ(device_->deviceInitInfo().ipAddress, 0u);
}

TEST_F(QuembraSystemInfoTest, ARepeatedAnswerIsDecodedOnce)
{
    ASSERT_TRUE(sim_.command(QStringLiteral("duplicate on")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    auto counting = std::make_unique<CountingRecord>(QStringLiteral("ampli/main_gain"));
    // Ownership moves to the info object below, so the plain pointer is taken first to read the
    // counter later.
    CountingRecord* record = counting.get();
    // Has to be added before the handshake for its path to be requested along with the others.
    ASSERT_TRUE(info().addExtraRecord(std::move(counting)));
    ASSERT_TRUE(handshake());
    // Leaves time for the repeated answers to arrive, also those after the handshake has finished.
    pause(200);
    EXPECT_EQ(record->parses, 1);
    EXPECT_EQ(record->bytes, QByteArray(5, '\0'));
    EXPECT_EQ(events_.count(QStringLiteral("handshake")), 1);
}

TEST_F(QuembraSystemInfoTest, NotFoundForTheLastRequestCompletesWithoutTheRecord)
{
    ASSERT_TRUE(sim_.command(QStringLiteral("missing status/ampli/errors on")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(handshake());
    EXPECT_EQ(info().recordByPath(QStringLiteral("status/ampli/errors")), nullptr);
    EXPECT_NE(info().recordByPath(QStringLiteral("system/rev")), nullptr);
    // A "not found" must be taken off the pending requests too, or the handshake would wait for it
    // forever.
    EXPECT_EQ(info().pendingCount(), 0);
}

TEST_F(QuembraSystemInfoTest, AnUnansweredRequestKeepsTheHandshakeOpen)
{
    ASSERT_TRUE(sim_.command(QStringLiteral("silent status/ampli/errors on")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    // Started directly, because this handshake is not expected to finish.
    device_->netHandshake();
    ASSERT_TRUE(waitUntil([&] { return info().pendingCount() == 1; }, 5000));
    // Gives a handshake that ends too early the time to show itself in the event list.
    pause(300);
    EXPECT_TRUE(events_.isEmpty());
    EXPECT_TRUE(device_->isHandshaking());
}

} // namespace
} // namespace zok
