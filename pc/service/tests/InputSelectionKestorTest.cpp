// The input selection worker on a Kestor module against the simulated Kestor
// loudspeaker as a process on loopback, reached over its direct link.
#include "service/InputSelectionWorker.h"

#include "devices/dante/DanteRxChannel.h"
#include "devices/kestor/tests/link/KestorLinkFixture.h"

#include <QPointer>
#include <QThread>

#include <optional>

namespace zok::kestortest {
namespace {

constexpr int kestorInputWithinMs = 20000;

class KestorInputSelection : public KestorLinks
{
};

// Runs an input selection job on a module and then searches the messages the simulator heard for
// the matching parameter write.
TEST_F(KestorInputSelection, AKestorModuleTakesItsInputModeThroughItsDeviceParameter)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    ASSERT_TRUE(kestorOf(device)->parameterDictionary());
    auto* input = new DanteRxChannel;
    input->name = QStringLiteral("In 1");
    device->setRxChannels({input});
    // The test still owns the channel after passing it to the device.
    delete input;
    int group = 0;
    int id = 0;
    // Group and id are looked up by name in the device's dictionary, so the check below needs no
    // fixed numbers.
    ASSERT_TRUE(ZOKDeviceParameterInterface::parseParameterName(*kestorOf(device)->parameterDictionary(),
                                                                 QStringLiteral("ePID_DEVICE_INPUT_MODE"), &group,
                                                                 &id));
    // Taken before the job starts, so that only messages heard after this point are searched.
    const int mark = sim.size();

    auto* worker = new InputSelectionWorker;
    worker->setJob(device, nullptr, nullptr, 3, false, false);
    std::optional<bool> result;
    QObject receiver;
    QObject::connect(worker, &InputSelectionWorker::finished, &receiver, [&](bool ok, DanteDevice*) { result = ok; });
    // The QPointer turns null once the thread object is deleted. Waiting for that as well as for
    // the result means the self-deletion is finished too.
    const QPointer<QThread> thread(InputSelectionWorker::startSelfDeleting(worker));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return result && !thread; }, kestorInputWithinMs)) << sim.printed();
    EXPECT_TRUE(*result);

    bool written = false;
    for (const SimKestorProcess::Heard& message : sim.heard(mark)) {
        // Skips other messages and those with fewer than three words, which the indexes below
        // need.
        if (message.id != SetParameterId || message.payload.size() < 3)
            continue;
        // The group is in bits 8 to 15 of the second word: 0x0500 would give group 5. The first
        // word holds the id and the third the value, here the 3 given to setJob.
        const int heardGroup = int((message.payload[1] >> 8) & 0xFF);
        written = written || (heardGroup == group && int(message.payload[0]) == id && message.payload[2] == 3u);
    }
    EXPECT_TRUE(written) << sim.printed();
}

} // namespace
} // namespace zok::kestortest
