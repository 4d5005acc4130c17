#pragma once

// The simulated Dante network of the input dialog's tests, on a hub in the test
// process that the Dante manager is pointed at: the amplifier's own module
// "Amp-Dante" with four receive channels, a mixing desk "Mixer" of another maker
// with two transmit channels, and a stage box "Stage" of the maker's own (the hub
// reports the maker's name for every module) with one.
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/tests/HubFixture.h"
#include "devices/dante/tests/manager/ManagerFixture.h"
#include "devices/processor/TovraDanteModel.h"
#include "sim/dante/SimDanteController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zok::testing {

class InputSelectionNetwork
{
public:
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        for (const char* name : {"Amp-Dante", "Mixer", "Stage"}) {
            peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), name));
            ASSERT_TRUE(peers.back()->connected()) << name;
        }
        for (const char* line : {"routing Amp-Dante rx-channels 48000 01 02 03 04", "module Amp-Dante maker TovraRes 3272",
                                 "module Mixer tx-channels 48000 Out1 Out2", "module Mixer manufacturer OtherAudio",
                                 "module Stage tx-channels 48000 Main"})
            ASSERT_EQ(command(line).rfind("ok", 0), 0u) << line;
    }

    void stop()
    {
        peers.clear();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    std::string command(const std::string& line) { return peers.front()->command(line); }

    // The MAC address text of the amplifier's module, as the Dante layer writes ids.
    QString ampMac() { return managertest::listedMacText(command("devices"), "Amp-Dante"); }

    // Whether the manager lists the three devices with their channels and makers.
    static bool listedBy(const DanteManager* manager)
    {
        const DanteDevice* amp = manager->getDevice(QStringLiteral("Amp-Dante"));
        const DanteDevice* mixer = manager->getDevice(QStringLiteral("Mixer"));
        const DanteDevice* stage = manager->getDevice(QStringLiteral("Stage"));
        return amp && amp->rxChannels().size() == 4 && tovraModelOfDanteDevice(amp) != 0 && mixer &&
               mixer->txChannels().size() == 2 && mixer->manfVersions() &&
               mixer->manfVersions()->manufacturer == QLatin1String("OtherAudio") && stage &&
               stage->txChannels().size() == 1;
    }

    sim::SimDanteHub hub;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers;
};

} // namespace zok::testing
