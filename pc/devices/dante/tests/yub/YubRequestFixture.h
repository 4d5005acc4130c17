#pragma once

#include "devices/dante/tests/yub/YubTestSupport.h"

#include "devices/dante/DanteVersions.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"

#include <atomic>
#include <functional>
#include <thread>

namespace zok::yubtest {

// A governor loudspeaker whose shape each test chooses: its name, nodes,
// DSP channels, drivers and the firmware from which it answers the API
// query.
class ShapedProduct : public DanteDeviceSpecificsYub
{
public:
    DanteDeviceSpecifics* clone() const override { return new ShapedProduct(*this); }
    quint64 modelId64() const override { return packedAsciiCode(QByteArrayLiteral("YUBSHAPE")); }
    DanteDeviceSpecifics* create(quint64, quint64) override { return new ShapedProduct; }
    QString productName() const override { return name; }
    bool supportsInputType(int) override { return false; }
    QSet<int> dspChannels(int bit) const override { return channels.value(bit); }
    int processorMask() const override { return mask; }
    IMicSweep* createMicSweep(CMeasurementParams*) override { return nullptr; }
    int driverCount(int kinds) const override
    {
        return (kinds & 1 ? drivers[0] : 0) + (kinds & 2 ? drivers[1] : 0) + (kinds & 4 ? drivers[2] : 0);
    }
    QString apiStateMinimumVersion() const override { return apiMinimum; }

    PrivateImpl* messaging() { return d.get(); }
    using DanteDeviceSpecificsYub::useDictionary;

    QString name = QStringLiteral("Yub shaped");
    int mask = GovernorBit | Dsp1Bit;
    QMap<int, QSet<int>> channels;
    int drivers[3] = {0, 0, 0};
    QString apiMinimum;
};

// The request runs on a worker thread of its own while the test answers.
class RunningRequest
{
public:
    explicit RunningRequest(std::function<int(DanteThreadItem*)> request)
        : thread([this, request] {
              result = request(&item);
              done = true;
          })
    {
    }
    ~RunningRequest()
    {
        item.cancel();
        if (thread.joinable())
            thread.join();
    }
    int finish()
    {
        if (thread.joinable())
            thread.join();
        return result;
    }

    DanteThreadItem item;
    std::atomic<bool> done{false};
    int result = -100;

private:
    std::thread thread;
};

inline Bytes replyFrame(const std::vector<uint32_t>& payload, quint8 id, quint8 seq, quint8 flags = MANDOLIN_FLAG_REPLY)
{
    Message message;
    buildWords(message, seq, id, payload, flags);
    return frameOf(message.message, DanteDeviceSpecificsYub::mandolinClientId());
}

// A node's answer nested back from it.
inline Bytes nestedReply(quint32 node, quint8 innerId, std::vector<uint32_t> payload, quint8 seq,
                         quint8 flags = MANDOLIN_FLAG_REPLY)
{
    payload.insert(payload.begin(), node | quint32(innerId) << 16);
    return replyFrame(payload, MANDOLIN_ID_NESTED, seq, flags);
}

// The node a NESTED request is for.
inline quint32 nestedNode(const SentFrame& frame)
{
    return frame.payload.empty() ? 0 : frame.payload[0] & 0xFFFF;
}

inline DanteManfVersions firmware(quint32 major, quint32 minor, quint32 patch, quint32 build)
{
    DanteManfVersions versions;
    versions.firmwareVersion = major << 24 | minor << 16 | patch;
    versions.firmwareBuild = build;
    return versions;
}

class YubRequestFixture : public YubFixture
{
protected:
    // Replaces the fixture's specifics by a product of the given shape.
    ShapedProduct* shape(const std::function<void(ShapedProduct&)>& setUp)
    {
        ShapedProduct prototype;
        setUp(prototype);
        device->setSpecifics(&prototype);
        shaped = static_cast<ShapedProduct*>(device->specifics());
        return shaped;
    }

    // The frames queued after the first count, once there are that many more.
    std::vector<SentFrame> sentAfter(size_t first, size_t more)
    {
        std::vector<SentFrame> frames = sentWhenQueued(first + more);
        return std::vector<SentFrame>(frames.begin() + long(std::min(first, frames.size())), frames.end());
    }

    void receiveShaped(const Bytes& body) { shaped->handleVendorMessage(body.data(), int(body.size())); }

    ShapedProduct* shaped = nullptr;
};

} // namespace zok::yubtest
