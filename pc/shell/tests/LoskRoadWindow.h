#pragma once

#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "roadharness/DemoDefinitions.h"
#include "shell/tests/DocumentWindowFixture.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zok::testing {

// The program's window of the fixture given beside a simulated loudspeaker: the hub,
// the governor and the bridge as processes on loopback, the demo products in the
// library before the window and the network come, and the program's Dante layer
// pointed at the hub through the environment. The fixture's processes are built by
// the test's target: LOSK_GOVERNOR_APP, DIVED_APP and SIM_DANTE_HUB_APP.
template <class Window>
class LoskRoadWindow : public Window
{
protected:
    // How long the loudspeaker may take to be listed on a loaded machine.
    static constexpr int listedWithinMs = 30000;

    void SetUp() override
    {
        QString failure;
        ASSERT_TRUE(road::writeDemoDefinitions(failure)) << failure.toStdString();
        DefinitionLibrary::deleteInstance();
        ASSERT_TRUE(DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk")));
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        Window::SetUp();
        keepOtherFamiliesOnLoopback();
    }

    void TearDown() override
    {
        if (this->window)
            this->window->networkDisconnect();
        Window::TearDown();
        network.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        DefinitionLibrary::deleteInstance();
    }

    // The demo design binds its own Losk array to the simulated loudspeaker: a test
    // that binds an item of its own to the loudspeaker lets that binding go first.
    void releaseDemoBindings()
    {
        for (AbstractLineArray* array : this->window->currentModel()->arrays())
            if (auto* line = dynamic_cast<LineArray*>(array))
                for (LineArrayItem* item : line->items())
                    if (AbstractNetworkDevice* binding = item->networkDevice())
                        binding->clearDevice();
    }

    // The loudspeaker once it is listed with Losk specifics, and with their parameter
    // dictionary loaded when asked; null if it is not within the time.
    DanteDevice* loudspeaker(bool withDictionary = true)
    {
        DanteDevice* device = nullptr;
        const bool listed = runEventLoopUntil(
            [&] {
                device = DanteManager::instance()->getDevice(QLatin1String(sim::SimNetwork::deviceName));
                auto* losk = device ? dynamic_cast<DanteDeviceSpecificsLosk*>(device->specifics()) : nullptr;
                return losk && (!withDictionary || losk->parameterDictionary());
            },
            listedWithinMs);
        return listed ? device : nullptr;
    }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
};

} // namespace zok::testing
