#pragma once

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/tests/KestorTestSupport.h"
#include "service/services/DanteThreadItem.h"
#include "sim/kestor/SimKestorDevice.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace zok::kestortest {

using sim::SimKestorDevice;
using WireMessage = sim::kestorwire::Message;
using Bytes = std::vector<uint8_t>;

// The addressing word of id and value pairs, without its group.
const uint32_t pairs = sim::kestorwire::PairAddressing;

struct QuietListener : DanteManagerListener
{
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice* device) override { changed.push_back(device); }
    std::vector<DanteDevice*> changed;
};

// The second model of the line, whose definition also has a Status segment
// (group 7, ids 1 to 6).
inline quint64 linkModel()
{
    return kestorModelIds[1];
}

inline QString linkModelText()
{
    QByteArray text;
    for (int shift = 56; shift >= 0 && ((linkModel() >> shift) & 0xff) != 0; shift -= 8)
        text += char((linkModel() >> shift) & 0xff);
    return QString::fromLatin1(text);
}

inline QString statusSegment()
{
    return "<Segment name='Status'>" + param("angle", "unsigned", "0", "0", "360")
           + param("array_id_above", "unsigned", "0", "0", "0") + param("array_id_below", "unsigned", "0", "0", "0")
           + param("array_index", "unsigned", "0", "0", "0") + param("array_size", "unsigned", "0", "0", "0")
           + param("array_mismatch", "unsigned", "0", "0", "0") + "</Segment>";
}

enum LinkGroups {
    LinkDeviceGroup = 3,
    LinkUserGroup = 4,
    LinkXOverGroup = 5,
    LinkAirlossGroup = 6,
    LinkStatusGroup = 7
};

// One Kestor device in the Dante manager's live table with loaded
// specifics; what the specifics send to the direct link is collected.
class KestorLink : public dantetest::DanteManagerFixture<QuietListener>
{
protected:
    void SetUp() override
    {
        // The settings fixture empties the folder the library reads.
        DanteManagerFixture::SetUp();
        clearLibrary();
        writeProduct(linkModelText(), definitionXml({}, statusSegment()));
        device = addKestor(QStringLiteral("Kestor-1"), linkModel());
        kestor = specificsOf(device);
        kestor->loadParameterDefinitions();
        collectPosts();
    }

    // Collects every post from now on, after whatever else listens already.
    void collectPosts()
    {
        connection = QObject::connect(KestorConnectionManager::instance(), &KestorConnectionManager::postGUIMessage,
                                      [this](const KestorConnectionManagerMessage& message) {
                                          QMutexLocker lock(&postMutex);
                                          posted.push_back(message);
                                          postArrived.wakeAll();
                                      });
    }

    void TearDown() override
    {
        QObject::disconnect(connection);
        DanteManagerFixture::TearDown();
        clearLibrary();
    }

    DanteDevice* addKestor(const QString& name, quint64 model)
    {
        auto* added = new DanteDevice(name, name, QStringLiteral("id-") + name);
        worker->liveTable.insert(name, added);
        const DanteDeviceSpecificsKestor prototype(maker(), model, 0);
        added->setSpecifics(&prototype);
        return added;
    }

    static DanteDeviceSpecificsKestor* specificsOf(DanteDevice* of)
    {
        return static_cast<DanteDeviceSpecificsKestor*>(of->specifics());
    }

    // The bytes of every post since the last call, in order.
    std::vector<Bytes> takeBlocks()
    {
        QMutexLocker lock(&postMutex);
        std::vector<Bytes> blocks;
        for (const KestorConnectionManagerMessage& message : posted)
            if (message.kind == KestorConnectionManagerMessage::SendBytes)
                blocks.emplace_back(message.bytes.begin(), message.bytes.end());
        posted.clear();
        return blocks;
    }

    // The messages sent since the last call, decoded.
    std::vector<WireMessage> sent()
    {
        std::vector<WireMessage> messages;
        for (const Bytes& block : takeBlocks()) {
            size_t consumed = 0;
            EXPECT_TRUE(sim::kestorwire::decode(block.data(), block.size(), messages, consumed));
            EXPECT_EQ(consumed, block.size());
        }
        return messages;
    }

    void deliver(const Bytes& bytes, DanteDeviceSpecificsKestor* to = nullptr)
    {
        (to ? to : kestor)->handleVendorMessage(bytes.data(), int(bytes.size()));
    }

    void deliver(const WireMessage& message, DanteDeviceSpecificsKestor* to = nullptr)
    {
        deliver(sim::kestorwire::encode(message), to);
    }

    // Runs the operation on a worker thread while the scripted device answers
    // everything sent, block by block, on this thread; the whole conversation
    // as the program sent it lands in wire, each message with the time it went.
    int converse(SimKestorDevice& peer, const std::function<int(DanteThreadItem*)>& operation,
                 DanteThreadItem* item = nullptr)
    {
        DanteThreadItem own;
        DanteThreadItem* used = item ? item : &own;
        std::atomic<bool> finished{false};
        int result = -100;
        std::thread thread([&] {
            result = operation(used);
            finished = true;
            QMutexLocker lock(&postMutex);
            postArrived.wakeAll();
        });
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            {
                QMutexLocker lock(&postMutex);
                if (posted.empty() && !finished)
                    postArrived.wait(&postMutex, 50);
            }
            const std::vector<Bytes> blocks = takeBlocks();
            if (blocks.empty() && finished)
                break;
            for (const Bytes& block : blocks) {
                std::vector<WireMessage> decoded;
                size_t consumed = 0;
                sim::kestorwire::decode(block.data(), block.size(), decoded, consumed);
                for (const WireMessage& message : decoded)
                    wire.push_back({message, clock.elapsed()});
                for (const Bytes& answer : peer.receive(block.data(), block.size()))
                    deliver(answer);
            }
        }
        thread.join();
        return result;
    }

    struct Timed
    {
        WireMessage message;
        qint64 atMs;
    };

    DanteDevice* device = nullptr;
    DanteDeviceSpecificsKestor* kestor = nullptr;
    std::vector<Timed> wire;
    QMetaObject::Connection connection;
    QMutex postMutex;
    QWaitCondition postArrived;
    std::vector<KestorConnectionManagerMessage> posted;
};

} // namespace zok::kestortest
