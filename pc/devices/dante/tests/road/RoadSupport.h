#pragma once

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "service/services/DanteThreadItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// What the road's tests share: the folders the CTest fixtures started the
// daemons in, the governor's current-state files as it writes them, the
// fixtures' process script, and the PC side on the simulated network.
namespace zok::roadtest {

const char loudspeakerName[] = "Loudspeaker-1";

// The base folder of the running road; empty when the fixtures did not
// start one (the test binary run on its own).
QString roadBase();
// What the ready line of the named process gave (the hub's port).
QString readyValue(const QString& name);

// One current-state file of the governor: its header and its words.
struct CurrentStateFile
{
    QString path;
    quint32 version = 0;
    quint32 generation = 0;
    quint32 count = 0;
    quint32 crc = 0;
    std::vector<quint32> words;
};

// The governor's current-state files that read whole, newest (highest
// generation) first.
std::vector<CurrentStateFile> currentStateFiles();
// The newest file's word of the application parameter; false without one.
bool newestApplicationWord(int parameter, quint32& word, quint32* generation = nullptr);
// The CRC-32 of the snapshot block of the newest file's image, as the
// governor lays it out (parameters 1 on, at its application base + 1).
bool newestSnapshotBlockCrc(quint32& crc);

// Runs the fixtures' process script with the arguments after the base
// folder; true when it succeeded. Its output goes into printed.
bool roadProcess(const QStringList& arguments, QString* printed = nullptr, int timeoutMs = 30000);

// Writes the demo product packages into the settings folder the definition
// library loads from.
bool writeDemoDefinitions(QString& failure);

// Counts the MANDOLIN replies of a device that reach this PC and carry
// another PC's client id, by message id.
class ForeignReplyCounter : public yubtest::QuietListener
{
public:
    void vendorMessage(DanteDevice* device, const quint8* body, quint16 length) override;

    int count(quint8 messageId) const;

private:
    std::vector<quint8> ids;
};

// The PC program on the road's hub: the manager connected under the PC
// name, the device found with its specifics.
class RoadPc
{
public:
    explicit RoadPc(const QString& pcName);
    ~RoadPc();
    RoadPc(const RoadPc&) = delete;
    RoadPc& operator=(const RoadPc&) = delete;

    // Waits until the loudspeaker is listed with Losk specifics whose
    // dictionary is loaded.
    DanteDeviceSpecificsLosk* waitForLoudspeaker(int timeoutMs);

    DanteManager* manager = nullptr;
};

// Runs the operation on a thread of its own with a root worker item while
// the GUI thread serves the event loop (where replies are dispatched); the
// operation's result, or cancelled and -100 when it did not end within the
// bound. The time it took comes back in elapsedMs.
int runOnWorker(const std::function<int(DanteThreadItem*)>& operation, int boundMs, qint64* elapsedMs = nullptr);

// IEEE single-precision bits.
quint32 floatBits(float value);

} // namespace zok::roadtest
