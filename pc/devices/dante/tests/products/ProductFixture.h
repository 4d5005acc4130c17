#pragma once

#include "devices/dante/tests/yub/YubTestSupport.h"
#include "service/services/DanteThreadItem.h"

#include <atomic>
#include <functional>
#include <thread>

namespace zok::producttest {

using yubtest::Bytes;
using yubtest::SentFrame;

// A device of the product in the real manager table; what its specifics
// send is read back from the worker's ConMon queue.
template <typename Specifics>
class ProductFixture : public dantetest::DanteManagerFixture<yubtest::QuietListener>
{
protected:
    void SetUp() override
    {
        DanteManagerFixture::SetUp();
        acceptRecords();
        device = new DanteDevice(QStringLiteral("Product-1"), QStringLiteral("Product-1"),
                                 QStringLiteral("00:1d:c1:00:00:19"));
        worker->liveTable.insert(device->name(), device);
        const Specifics prototype;
        device->setSpecifics(&prototype);
        specifics = static_cast<Specifics*>(device->specifics());
    }

    std::vector<SentFrame> sent() { return yubtest::queuedFrames(*worker); }

    std::vector<SentFrame> sentWhenQueued(size_t count)
    {
        zok::testing::runEventLoopUntil([&] { return sent().size() >= count; }, 5000);
        return sent();
    }

    // A message from the loudspeaker: a reply to this PC, or with flags 0 a
    // request of the governor.
    void receive(quint8 id, quint8 seq, const std::vector<uint32_t>& payload, quint8 flags = MANDOLIN_FLAG_REPLY)
    {
        yubtest::Message message;
        yubtest::buildWords(message, seq, id, payload, flags);
        const Bytes body = yubtest::frameOf(message.message, DanteDeviceSpecificsYub::mandolinClientId());
        specifics->handleVendorMessage(body.data(), int(body.size()));
    }

    DanteDevice* device = nullptr;
    Specifics* specifics = nullptr;
};

// Runs one device operation with its own worker item on a thread of its
// own, as the service views do.
class WorkerRun
{
public:
    explicit WorkerRun(std::function<void(DanteThreadItem*)> body)
        : thread([this, body] {
              body(&item);
              done = true;
          })
    {
    }
    ~WorkerRun()
    {
        item.cancel();
        if (thread.joinable())
            thread.join();
    }

    void finish() { thread.join(); }

    DanteThreadItem item;
    std::atomic<bool> done{false};

private:
    std::thread thread;
};

} // namespace zok::producttest
