#pragma once

#include "devices/dante/tests/yub/YubTestSupport.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/GovernorStateFiles.h"
#include "roadharness/RoadPc.h"
#include "roadharness/RoadWorker.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// What the road's tests share beyond the PC side of the road: the folders
// the CTest fixtures started the daemons in and the fixtures' process
// script.
namespace zok {
class DanteDeviceSpecificsLosk;
}

namespace zok::roadtest {

using road::floatBits;
using road::loudspeakerName;
using road::newestApplicationWord;
using road::newestSnapshotBlockCrc;
using road::RoadPc;
using road::runOnWorker;
using road::writeDemoDefinitions;

// The parameter of the global group whose value the governor's current-state
// file shows as the Snapshot word.
constexpr int snapshotParameter = 9;

// The base folder of the running road; empty when the fixtures did not
// start one (the test binary run on its own).
QString roadBase();
// What the ready line of the named process gave (the hub's port).
QString readyValue(const QString& name);
// The road's hub as "address:port".
QString roadHub();

// Runs the fixtures' process script with the arguments after the base
// folder; true when it succeeded. Its output goes into printed.
bool roadProcess(const QStringList& arguments, QString* printed = nullptr, int timeoutMs = 30000);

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

// A suite run against the road's loudspeaker through a headless PC of its own,
// named so that the governor tells its replies from another suite's.
class LoskRoadSuite : public ::testing::Test
{
protected:
    // For SetUpTestSuite and TearDownTestSuite.
    static void startPc(const QString& pcName);
    static void stopPc();

    // Skips outside the road; fails when the loudspeaker was not listed.
    void SetUp() override;

    // The id of the loudspeaker's device, empty without one.
    static QString loskDeviceId();
    // Waits until the newest current-state file holds the word for the
    // Snapshot parameter. The governor writes a change after a second's
    // quiet but not within five seconds of its last write, so the bound
    // leaves room for both on a loaded machine.
    static bool fileHolds(quint32 word);

    static std::unique_ptr<RoadPc> pc;
    static QSharedPointer<DanteDeviceSpecificsLosk> losk;
};

} // namespace zok::roadtest
