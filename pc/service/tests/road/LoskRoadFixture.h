#pragma once

#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/SimNetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zok::servicetest {

// A simulated loudspeaker on the simulated Dante network (hub, hardware with its
// SPI pipe, governor and bridge, each a process of its own) and the PC's Dante
// layer connected to it, the loudspeaker listed with its Losk specifics. The
// processes are built by the test's target: LOSK_GOVERNOR_APP, DIVED_APP and
// SIM_DANTE_HUB_APP.
class LoskRoad : public SettingsFixture
{
protected:
    static constexpr int listedWithinMs = 30000;

    void SetUp() override
    {
        SettingsFixture::SetUp();
        QString failure;
        ASSERT_TRUE(road::writeDemoDefinitions(failure)) << failure.toStdString();
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        ASSERT_NO_FATAL_FAILURE(beforePcConnects());
        pc = std::make_unique<road::RoadPc>(QStringLiteral("ServicePC"),
                                            QStringLiteral("127.0.0.1:%1").arg(network->hubPort()));
        losk = pc->waitForLoudspeaker(listedWithinMs);
        ASSERT_TRUE(losk) << "the loudspeaker was not listed with Losk specifics";
        device = pc->manager->getDevice(QLatin1String(sim::SimNetwork::deviceName));
        ASSERT_TRUE(device);
    }

    void TearDown() override
    {
        losk.reset();
        pc.reset();
        network.reset();
        SettingsFixture::TearDown();
    }

    // What the network offers once the PC browses it, set up while the PC is not
    // yet connected.
    virtual void beforePcConnects() {}

    // A path below the governor's home folder.
    QString governorFile(const QString& relative) const
    {
        return QDir(base.path()).filePath(QStringLiteral("governor/home/user/LoskGovernorApp/") + relative);
    }

    void writeGovernorFile(const QString& relative, const QByteArray& bytes, bool append = false)
    {
        QFile file(governorFile(relative));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A command on the hub's control channel and its answer.
    std::string hub(const std::string& command) const { return simtest::hubCommand(network->hubPort(), command); }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    std::unique_ptr<road::RoadPc> pc;
    QSharedPointer<DanteDeviceSpecificsLosk> losk;
    DanteDevice* device = nullptr;
};

} // namespace zok::servicetest
