#pragma once

#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "sim/loudspeaker/SimNetwork.h"

#include <QSharedPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The demo products in a fresh settings folder and a simulated loudspeaker on the
// simulated Dante network (hub, hardware with its SPI pipe, governor and bridge, each
// a process of its own), listed by the program's Dante layer with Losk specifics.
// The test's target builds LOSK_GOVERNOR_APP, DIVED_APP and SIM_DANTE_HUB_APP.
class LoudspeakerRoad : public SettingsFixture
{
protected:
    static constexpr int listedWithinMs = 30000;

    void SetUp() override
    {
        SettingsFixture::SetUp();
        QString failure;
        ASSERT_TRUE(zok::road::writeDemoDefinitions(failure)) << failure.toStdString();
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        pc = std::make_unique<zok::road::RoadPc>(QStringLiteral("ServicePC"),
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

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    std::unique_ptr<zok::road::RoadPc> pc;
    QSharedPointer<zok::DanteDeviceSpecificsLosk> losk;
    zok::DanteDevice* device = nullptr;
};
