#pragma once

#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaConnectionManager.h"

#include "ScaledClock.h"
#include "SimAmpProcess.h"

#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zok::vospa_test {

const QByteArray simUid = QByteArray::fromHex("0102030405060708090a0b0c");

// A manager pointed at simulated amplifiers on loopback, with its signals counted.
class VospaLinkFixture : public ::testing::Test
{
protected:
    // factor speeds up every protocol timer of discovery and of the links.
    void start(SimAmpProcess& sim, int factor, bool bothPorts = false)
    {
        ASSERT_TRUE(sim.running());
        addTarget(sim, bothPorts);
        startManager(factor);
    }

    void addTarget(const SimAmpProcess& sim, bool bothPorts)
    {
        config_.unicastTargets.append({QHostAddress(QHostAddress::LocalHost), sim.primaryPort});
        if (bothPorts)
            config_.unicastTargets.append({QHostAddress(QHostAddress::LocalHost), sim.secondPort});
    }

    void startManager(int factor)
    {
        clock_ = std::make_unique<ScaledClock>(factor);
        config_.interfacePolicy = VospaDiscoveryConfig::InterfacePolicy::UnicastTargets;
        config_.bindPort = 0;
        config_.clock = clock_.get();
        manager_ = std::make_unique<VospaConnectionManager>(config_);
        QObject::connect(manager_.get(), &VospaConnectionManager::deviceAdded,
            [this](const vospa::UID& uid, const QDateTime&) { added_.push_back(uid); });
        QObject::connect(manager_.get(), &VospaConnectionManager::deviceUpdated,
            [this](const vospa::UID& uid, const QDateTime&) { updated_.push_back(uid); });
        manager_->startDiscovery();
    }

    void TearDown() override
    {
        if (manager_)
            manager_->stopDiscovery();
        manager_.reset();
        // Lets the link and discovery threads end before the next test.
        pause(100);
    }

    VospaConnection* connection(const QByteArray& uid = simUid)
    {
        VospaConnection* found = nullptr;
        waitUntil([&] { return manager_->connectionForUid(vospa::UID(uid), found); }, 3000);
        return found;
    }

    // Opens the link and waits until the simulated amplifier has the registration.
    VospaConnection* openLink(SimAmpProcess& sim)
    {
        VospaConnection* link = connection();
        if (!link)
            return nullptr;
        QObject::connect(link, &VospaConnection::connectionStateChanged,
            [this](const VospaConnection::State& state) { states_.push_back(state); });
        link->netConnect();
        if (!sim.waitForLine(QRegularExpression(QStringLiteral("path=\\.vospa/writers")), 3000))
            return nullptr;
        return link;
    }

    VospaDiscoveryConfig config_;
    std::unique_ptr<ScaledClock> clock_;
    std::unique_ptr<VospaConnectionManager> manager_;
    std::vector<vospa::UID> added_;
    std::vector<vospa::UID> updated_;
    std::vector<VospaConnection::State> states_;
};

} // namespace zok::vospa_test
