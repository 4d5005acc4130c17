/*
 * Checks the bytes on an open link in both directions: queued messages going out one per device
 * and tick, and incoming bytes reaching the device specifics and the listeners however the stream
 * is cut. Most tests settle a device, note the length of the simulator's log, send raw messages
 * and wait for the reply that carries their sequence number. That reply shows the program has
 * handled the message, so values are read only after it. Later cases feed broken, overlong or
 * cut-off bytes and check that the messages after them still get through.
 */
#include "devices/kestor/tests/link/KestorLinkFixture.h"

#include "testing/MessageCapture.h"

#include <QThread>

#include <numeric>

namespace zok::kestortest {
namespace {

using sim::kestorwire::Message;

Message ping(uint8_t sequence)
{
    // With no payload, the sequence number is what tells one such ping from another in the log.
    return Message{sequence, 0, sim::kestorwire::Ping, {}};
}

// The loudspeaker's own write of a User parameter, as it announces a change.
Message userWrite(const DanteDeviceSpecificsKestor& kestor, uint8_t sequence, uint32_t id, uint32_t value,
                  uint8_t flags = 0)
{
    // The payload is the id, the addressing word and the value. The group sits from bit 8 of the
    // addressing word upwards, so group 4 adds 0x400 to the PairAddressing bits.
    const auto group = uint32_t(kestor.groupOfKind(DanteDeviceSpecificsKestor::UserSection));
    return Message{sequence, flags, sim::kestorwire::SetApplicationParameter,
                   {id, sim::kestorwire::PairAddressing | group << 8, value}};
}

// The program numbers its own messages too: a message is told by its id,
// its flags and its number together.
bool heardMessage(const SimKestorProcess& sim, int from, int id, int flags, int sequence)
{
    for (const SimKestorProcess::Heard& message : sim.heard(from))
        if (message.id == id && message.flags == flags && message.sequence == sequence)
            return true;
    return false;
}

TEST_F(KestorLinks, QueuedMessagesLeaveOnePerDeviceEachTickInTheOrderPosted)
{
    SimKestorProcess& first = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& second = startSim(QStringLiteral("127.0.0.3"));
    DanteDevice* one = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    DanteDevice* two = addDevice(QStringLiteral("ORVO-2"), {QStringLiteral("127.0.0.3")});
    bind(one);
    bind(two);
    // Both handshakes must be over before the log positions are taken, or their messages would be
    // counted with the pings.
    settle(one, first);
    settle(two, second);
    const int fromFirst = first.size();
    const int fromSecond = second.size();

    // All four are posted without running the event loop in between, so they wait in the queue
    // together when the next tick comes.
    post(KestorConnectionManagerMessage::SendBytes, one, encoded(ping(0xA1)));
    post(KestorConnectionManagerMessage::SendBytes, one, encoded(ping(0xA2)));
    post(KestorConnectionManagerMessage::SendBytes, one, encoded(ping(0xA3)));
    post(KestorConnectionManagerMessage::SendBytes, two, encoded(ping(0xB1)));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return first.heard(fromFirst).size() >= 3; }, 2000));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !second.heard(fromSecond).empty(); }, 2000));

    const std::vector<SimKestorProcess::Heard> heard = first.heard(fromFirst);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].sequence, 0xA1);
    EXPECT_EQ(heard[1].sequence, 0xA2);
    EXPECT_EQ(heard[2].sequence, 0xA3);
    // Three ticks, ten milliseconds apart. On a loaded machine a late tick is
    // followed at once by the next one, which keeps to the timer's schedule,
    // so only that they left in ticks of their own is certain: messages of one
    // tick leave microseconds apart.
    EXPECT_GT(heard[1].us, heard[0].us);
    EXPECT_GE(heard[2].us - heard[0].us, 2000);
    // The other device's message went in the first tick.
    EXPECT_LT(second.heard(fromSecond).front().us, heard[1].us);
}

TEST_F(KestorLinks, AMessageForAClosedLinkIsDropped)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    ASSERT_GE(sim.waitFor(QStringLiteral("closed"), QString(), 4000), 0) << sim.printed();
    // The link is closed between two visits, so there is no connection to carry the message, and
    // it must not be kept for the next one.
    post(KestorConnectionManagerMessage::SendBytes, device, encoded(ping(0xC1)));
    // The next visit connects after the message was given up.
    const int visit = sim.waitFor(QStringLiteral("connected"), QString(), VisitPeriodMs + 500, sim.waitFor("closed"));
    ASSERT_GE(visit, 0) << sim.printed();
    ASSERT_GE(sim.waitFor(QStringLiteral("closed"), QString(), 4000, visit), 0);
    // Searches from the start of the log, so the ping would be found in whichever visit it had
    // slipped through.
    EXPECT_FALSE(heardMessage(sim, 0, PingId, 0, 0xC1)) << sim.printed();
}

TEST_F(KestorLinks, BytesFromTheLinkReachTheSpecificsAndEveryListenerWholeHoweverTheyAreCut)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    const int gain = idOf(*kestorOf(device), DanteDeviceSpecificsKestor::UserSection, "ePID_USER_GAIN");
    // Drops the lengths gathered during the handshake, so that the sum at the end covers only the
    // bytes sent by this test.
    listener.lengths.clear();
    const int from = sim.size();

    // The cut after 11 bytes leaves neither piece a whole message, so the program has to keep the
    // first until the second arrives.
    const QByteArray cut = encoded(userWrite(*kestorOf(device), 0x51, uint32_t(gain), 7));
    ASSERT_TRUE(sim.command(QStringLiteral("pieces %1 %2").arg(QString::fromLatin1(cut.left(11).toHex()),
                                                               QString::fromLatin1(cut.mid(11).toHex()))));
    // The opposite case: two messages arrive in one write and have to be taken apart.
    const QByteArray two = encoded(userWrite(*kestorOf(device), 0x52, uint32_t(gain), 8)) + encoded(userWrite(*kestorOf(device), 0x53, uint32_t(gain), 9));
    const int reply = sim::kestorwire::Reply;
    // Waits for the first reply before writing more, so the joined pair does not run into the cut
    // message.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return heardMessage(sim, from, SetParameterId, reply, 0x51); }, 2000))
        << sim.printed();
    ASSERT_TRUE(sim.command(QStringLiteral("write %1").arg(QString::fromLatin1(two.toHex()))));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return heardMessage(sim, from, SetParameterId, reply, 0x53); }, 2000))
        << sim.printed();

    // Each whole message was acknowledged in turn, and the last value stands.
    for (int sequence : {0x51, 0x52, 0x53})
        EXPECT_TRUE(heardMessage(sim, from, SetParameterId, reply, sequence)) << sequence;
    Param value;
    ASSERT_TRUE(kestorOf(device)->getDeviceParam(&value, DanteDeviceSpecificsKestor::UserSection, gain));
    EXPECT_EQ(value.toInt(), 9);
    // Two pieces and one joint write make three hand-overs at least, and their lengths must add up
    // to every byte sent, with none lost or passed on twice.
    EXPECT_GE(listener.lengths.size(), 3u);
    EXPECT_EQ(std::accumulate(listener.lengths.begin(), listener.lengths.end(), 0), cut.size() + two.size());
}

TEST_F(KestorLinks, AFloodIsHandedOnInPiecesTheListenersCountHolds)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    const int gain = idOf(*kestorOf(device), DanteDeviceSpecificsKestor::UserSection, "ePID_USER_GAIN");
    listener.lengths.clear();

    // Unanswered writes, more of them than one hand-over may carry; the
    // program reads them only after they all sit in the socket.
    const QByteArray write = encoded(userWrite(*kestorOf(device), 0x61, uint32_t(gain), 4, sim::kestorwire::NoReply));
    // The payload of three words takes 12 bytes, so 5000 copies carry 60000 bytes of payload, and
    // the headers lift the total above 65535.
    const int copies = 5000;
    sim.send(QStringLiteral("burst %1 %2").arg(copies).arg(QString::fromLatin1(write.toHex())));
    // A plain sleep blocks this thread and its event loop, so nothing is read meanwhile.
    // runEventLoopFor would let the bytes be taken in small pieces as they arrive.
    QThread::msleep(500);
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return std::accumulate(listener.lengths.begin(), listener.lengths.end(), 0) >= copies * write.size(); },
        5000));

    EXPECT_EQ(std::accumulate(listener.lengths.begin(), listener.lengths.end(), 0), copies * write.size());
    // 65535 is the largest sixteen-bit count. One piece must reach exactly that, which shows the
    // flood really was split, and no piece may exceed it.
    EXPECT_NE(std::find(listener.lengths.begin(), listener.lengths.end(), 65535), listener.lengths.end());
    EXPECT_LE(*std::max_element(listener.lengths.begin(), listener.lengths.end()), 65535);
    Param value;
    ASSERT_TRUE(kestorOf(device)->getDeviceParam(&value, DanteDeviceSpecificsKestor::UserSection, gain));
    EXPECT_EQ(value.toInt(), 4);
    // A full piece can end inside a message, so a remainder may wait for more bytes, but a whole
    // message must not be left lying there.
    EXPECT_TRUE(kestorOf(device)->privateState()->pendingBytes.size() < write.size());
}

// The first bytes of a message whose header claims the longest payload there is.
QByteArray longestHeader()
{
    // The message is encoded in full first, so the header is a valid one for MaxWords words; only
    // then is the payload cut away. The constructor below copies the bytes, so they outlive the
    // vector.
    const std::vector<uint8_t> bytes =
        sim::kestorwire::encode(Message{0x42, 0, sim::kestorwire::Ping, std::vector<uint32_t>(sim::kestorwire::MaxWords, 0)});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), sim::kestorwire::HeaderBytes);
}

TEST_F(KestorLinks, BytesThatCannotStartAMessageSpoilNoBlockAfterThem)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    DanteDeviceSpecificsKestor& kestor = *kestorOf(device);
    const int gain = idOf(kestor, DanteDeviceSpecificsKestor::UserSection, "ePID_USER_GAIN");
    // Three ways to leave the reader waiting: bytes that are no header, a message that stops
    // early, and a valid header whose payload does not follow.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray::fromHex("010203")},
        {"the start of a 20-byte message", encoded(Message{0x30, 0, sim::kestorwire::Ping, {1, 2}}).left(13)},
        {"a checked header of the longest length", longestHeader()},
    };
    // Raised before each use, so the cases run with 0x81, 0x82 and 0x83. The low three bits give
    // the values 1, 2 and 3, so a value left from the case before cannot pass for the new one.
    uint8_t sequence = 0x80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int from = sim.size();
        ASSERT_TRUE(sim.command(QStringLiteral("write %1").arg(QString::fromLatin1(c.bytes.toHex()))));
        // Lets the broken bytes be read on their own before the good message follows; sent
        // together, they would not test the waiting state.
        testing::runEventLoopFor(150);
        ++sequence;
        const QByteArray write = encoded(userWrite(kestor, sequence, uint32_t(gain), sequence & 0x07));
        ASSERT_TRUE(sim.command(QStringLiteral("write %1").arg(QString::fromLatin1(write.toHex()))));
        EXPECT_TRUE(testing::runEventLoopUntil(
            [&] { return heardMessage(sim, from, SetParameterId, sim::kestorwire::Reply, sequence); }, 2000))
            << sim.printed();
        Param value;
        ASSERT_TRUE(kestor.getDeviceParam(&value, DanteDeviceSpecificsKestor::UserSection, gain));
        EXPECT_EQ(value.toInt(), sequence & 0x07);
    }
}

TEST_F(KestorLinks, AHeaderThatLiesAboutItsLengthLeavesADeviceThatAnswersResponsive)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    DanteDeviceSpecificsKestor& kestor = *kestorOf(device);
    ASSERT_TRUE(sim.command(QStringLiteral("write %1").arg(QString::fromLatin1(longestHeader().toHex()))));
    testing::runEventLoopFor(150);
    // After the false header the reader may take ping replies for its payload. Four rounds show
    // that the replies still count and that the missed count does not build up.
    for (int tick = 0; tick < 4; ++tick) {
        const int from = sim.size();
        kestor.keepAlive();
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return heardId(sim, PingId, from); }, 2000));
        // The ping has only been heard by the loudspeaker at this point; the pause lets its reply
        // come back before the next round.
        testing::runEventLoopFor(200);
    }
    EXPECT_EQ(kestor.missedKeepAlives(), 0) << sim.printed();
}

TEST_F(KestorLinks, AValueForAnIdOutsideTheDefinitionStaysOutOfTheSyncCheck)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    DanteDeviceSpecificsKestor& kestor = *kestorOf(device);
    // The device holds what the program wants.
    {
        // Both maps are shared state, so the copy is made under the lock, which is released before
        // the checksums are worked out.
        QMutexLocker lock(&kestor.parameterMutex);
        kestor.deviceValues = kestor.targetValues;
    }
    kestor.updateSectionChecksums();
    // The check has to start from 0, or the same result after the write would say nothing.
    ASSERT_EQ(kestor.syncState({}), 0);
    const int from = sim.size();
    const QByteArray write = encoded(userWrite(kestor, 0x91, 999, 1));
    ASSERT_TRUE(sim.command(QStringLiteral("write %1").arg(QString::fromLatin1(write.toHex()))));
    // The reply shows that the write was received and handled, so the 0 below does not come from
    // checking too early.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return heardMessage(sim, from, SetParameterId, sim::kestorwire::Reply, 0x91); }, 2000));
    EXPECT_EQ(kestor.syncState({}), 0);
    EXPECT_EQ(kestor.syncDifferences(), 0);
}

TEST_F(KestorLinks, AMessageCutOffByADroppedConnectionDoesNotSpoilTheNextOne)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    const QByteArray write = encoded(userWrite(*kestorOf(device), 0x71, 1, 1));
    // Leaves the start of a message waiting in the reader. If it survived the drop, the first
    // answers on the new link would be read as the rest of it.
    ASSERT_TRUE(sim.command(QStringLiteral("write %1").arg(QString::fromLatin1(write.left(12).toHex()))));
    testing::runEventLoopFor(100);
    ASSERT_TRUE(sim.command(QStringLiteral("drop")));
    const int dropped = sim.waitFor(QStringLiteral("closed"));
    ASSERT_GE(dropped, 0);
    testing::runEventLoopFor(100);
    // Created after the drop and before the reconnect, so that it holds the end of the new
    // handshake and not that of the first.
    testing::MessageCapture log;
    // Asks for the link at once, so the 2 s wait below is enough although a dropped link is
    // otherwise tried again only after 5 s.
    post(KestorConnectionManagerMessage::Reconnect, device);

    ASSERT_GE(sim.waitFor(QStringLiteral("connected"), QString(), 2000, dropped), 0) << sim.printed();
    // Waits for the handshake to end with whatever result, so that a failed one is reported below
    // with its log and not as a mere timeout.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return log.lines.filter(QStringLiteral(" ended with ")).size() == 1; }, 10000));
    EXPECT_TRUE(log.lines.filter(QStringLiteral(" ended with ")).first().endsWith(QStringLiteral(" ended with 0")))
        << log.lines.join('\n').toStdString();
    EXPECT_TRUE(kestorOf(device)->handshakeDone);
}

} // namespace
} // namespace zok::kestortest
