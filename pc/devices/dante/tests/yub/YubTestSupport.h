/*
 * Supplies the fixture and the message helpers that the Yub tests share. YubFixture places one
 * device with a test product in the worker's live table. Incoming traffic is built with build or
 * buildWords, wrapped by frameOf and handed to receive; outgoing traffic is read from the worker's
 * message list and decoded into SentFrame values. The small readers such as setPairs, getIds and
 * groupOf then pick a decoded payload apart.
 */
#pragma once

#include "conmon/ConMonClientInternal.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteMeterListener.h"
#include "devices/dante/wire/MandolinHandlers.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "testing/TestSupport.h"

#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace zok::yubtest {

using Bytes = std::vector<quint8>;

// A governor loudspeaker product of its own, so that nothing registered
// elsewhere in the process matches it.
class YubTestProduct : public DanteDeviceSpecificsYub
{
public:
    DanteDeviceSpecifics* clone() const override { return new YubTestProduct(*this); }
    quint64 modelId64() const override { return packedAsciiCode(QByteArrayLiteral("YUBTEST")); }
    DanteDeviceSpecifics* create(quint64, quint64) override { return new YubTestProduct; }
    QString productName() const override { return QStringLiteral("Yub test"); }
    bool supportsInputType(int) override { return false; }
    QSet<int> dspChannels(int) const override { return {}; }
    IMicSweep* createMicSweep(CMeasurementParams*) override { return nullptr; }
    int driverCount(int) const override { return 0; }

    // Gives tests the product's private state; the product keeps ownership, so the pointer must
    // not outlive it.
    PrivateImpl* messaging() { return d.get(); }
    using DanteDeviceSpecificsYub::useDictionary;
};

// Fills in the listener interface that the manager fixture needs, without reacting to anything.
class QuietListener : public DanteManagerListener
{
public:
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}
};

// Keeps meter values in order of arrival, repeats included.
class MeterLog : public DanteMeterListener
{
public:
    void meterValue(quint32 id, quint32 value) override { values.emplace_back(id, value); }
    std::vector<std::pair<quint32, quint32>> values;
};

// One MANDOLIN message with its own payload room.
struct Message
{
    // The payload pointer refers to this object's own array, which is why copying is deleted: a
    // copy would still point into the source.
    Message() { message.payload = words; }
    Message(const Message&) = delete;

    MandolinMsg message{};
    uint32_t words[600] = {};
};

// The message built by the codec builder, then given the flags and
// finalised again with the number.
inline void build(Message& out, quint8 seq, const std::function<void(const MandolinHandlers&, MandolinMsg*)>& builder,
                  quint8 flags = 0)
{
    MandolinHandlers codec;
    builder(codec, &out.message);
    // Set after the builder has run, so this replaces the flags it chose; finalising has to come
    // last to take the change in.
    out.message.flags = flags;
    MandolinMsg_finalise(&out.message, seq);
}

inline void buildWords(Message& out, quint8 seq, quint8 id, const std::vector<uint32_t>& payload, quint8 flags)
{
    out.message.id = id;
    out.message.flags = flags;
    // The length counts 32-bit words, not bytes.
    out.message.length = quint16(payload.size());
    for (size_t i = 0; i < payload.size(); ++i)
        out.words[i] = payload[i];
    MandolinMsg_finalise(&out.message, seq);
}

inline Bytes frameOf(const MandolinMsg& message, quint64 client)
{
    MandolinHandlers codec;
    // Four bytes per payload word plus 64 for the headers: a payload of 3 words gets a buffer of
    // 76 bytes.
    Bytes out(4u * message.length + 64u);
    // Goes in as the room available and comes back as the bytes used, to which the buffer is then
    // cut.
    uint32_t size = uint32_t(out.size());
    codec.CMWrap_wrap(&message, uint32_t(client >> 32), uint32_t(client), out.data(), &size);
    out.resize(size);
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What went out to the device: the client id and the MANDOLIN message of
// each queued body's frame.
struct SentFrame
{
    quint64 client = 0;
    quint8 sequence = 0;
    quint8 id = 0;
    std::vector<uint32_t> payload;
};

// A body that is too short or cannot be parsed gives a frame without id or payload instead of
// failing, so expectations on those fields show the problem.
inline SentFrame decodeSent(const Bytes& body)
{
    SentFrame sent;
    if (body.size() < CMWRAP_HEADER_SIZE + MANDOLIN_HEADER_SIZE)
        return sent;
    // The client id is the eight address bytes that follow the four leading header bytes, highest
    // first.
    for (int i = 0; i < 8; ++i)
        sent.client = sent.client << 8 | body[4 + i];
    MandolinMsg message{};
    // One word more than the whole body could fill, so the payload fits whatever its length.
    std::vector<uint32_t> words(body.size() / 4 + 1);
    const uint8_t* cursor = body.data() + CMWRAP_HEADER_SIZE;
    uint32_t remaining = uint32_t(body.size() - CMWRAP_HEADER_SIZE);
    if (MandolinMsg_parse(&cursor, &remaining, &message, words.data()) == 0)
        return sent;
    sent.sequence = message.sequence;
    sent.id = message.id;
    sent.payload.assign(words.begin(), words.begin() + message.length);
    return sent;
}

// Copies the bits unchanged, as parameter values travel in words: 1.0f becomes 0x3F800000.
inline quint32 floatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The (id, value word) pairs of a SET_APPLICATION_PARAMETER body (id,
// addressing, value, id, value ...).
inline std::vector<std::pair<quint32, quint32>> setPairs(const SentFrame& frame)
{
    std::vector<std::pair<quint32, quint32>> pairs;
    // The addressing word stands only behind the first id. Five words give (5 - 1) / 2 = 2 pairs,
    // from words 0 and 2 and from words 3 and 4. An empty payload is handled first because size()
    // - 1 would wrap around.
    const size_t count = frame.payload.empty() ? 0 : (frame.payload.size() - 1) / 2;
    for (size_t k = 0; k < count; ++k)
        pairs.emplace_back(frame.payload[k == 0 ? 0 : 2 * k + 1], frame.payload[2 * k + 2]);
    return pairs;
}

inline std::vector<quint32> setIds(const SentFrame& frame)
{
    std::vector<quint32> ids;
    for (const auto& pair : setPairs(frame))
        ids.push_back(pair.first);
    return ids;
}

// The ids of a GET_APPLICATION_PARAMETER body (id, addressing, id ...).
inline std::vector<quint32> getIds(const SentFrame& frame)
{
    std::vector<quint32> ids;
    for (size_t i = 0; i < frame.payload.size(); ++i) {
        // Word 1 is the addressing word, not an id.
        if (i != 1)
            ids.push_back(frame.payload[i]);
    }
    return ids;
}

// The group of a parameter body's addressing word.
inline quint32 groupOf(const SentFrame& frame)
{
    // The group is in bits 8 to 15. Without an addressing word the result is a value that no 8-bit
    // group can equal.
    return frame.payload.size() > 1 ? (frame.payload[1] >> 8) & 0xFF : 0xFFFFFFFFu;
}

// What the worker has queued for sending, oldest first.
inline std::vector<SentFrame> queuedFrames(DanteManager::PrivateImpl& worker)
{
    // Worker threads add to this list, so the lock is held for the whole walk. The messages are
    // decoded from copies and stay queued, so a later call returns them again.
    QMutexLocker locker(&worker.queueMutex);
    std::vector<SentFrame> frames;
    for (const CmcMessage* message = worker.context.messageList; message; message = message->next)
        frames.push_back(decodeSent(Bytes(message->body, message->body + message->length)));
    return frames;
}

class YubFixture : public dantetest::DanteManagerFixture<QuietListener>
{
protected:
    void SetUp() override
    {
        // The base comes first, since the worker used below is its member.
        DanteManagerFixture::SetUp();
        acceptRecords();
        device = new DanteDevice(QStringLiteral("Yub-1"), QStringLiteral("Yub-1"), QStringLiteral("00:1d:c1:00:00:09"));
        worker->liveTable.insert(device->name(), device);
        const YubTestProduct prototype;
        device->setSpecifics(&prototype);
        specifics = static_cast<YubTestProduct*>(device->specifics());
        device->addMeterListener(&meters);
    }

    void TearDown() override
    {
        // The log is a member of this fixture, so the device must let go of it before the teardown
        // goes on.
        device->removeMeterListener(&meters);
        DanteManagerFixture::TearDown();
    }

    std::vector<SentFrame> sent() { return queuedFrames(*worker); }

    // Waits until the worker threads have queued this many bodies.
    std::vector<SentFrame> sentWhenQueued(size_t count)
    {
        // Waits with the event loop running and gives up after the limit, so the result may hold
        // fewer frames than asked for and callers check its size.
        zok::testing::runEventLoopUntil([&] { return sent().size() >= count; }, 5000);
        return sent();
    }

    void receive(const Bytes& body) { specifics->handleVendorMessage(body.data(), int(body.size())); }

    DanteDevice* device = nullptr;
    // Refers to the product installed by SetUp; a test that installs another must work through its
    // own pointer, as YubRequestFixture does with shaped.
    YubTestProduct* specifics = nullptr;
    MeterLog meters;
};

} // namespace zok::yubtest
