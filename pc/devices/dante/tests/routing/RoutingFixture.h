/*
 * Gives tests a hub, the kit's environment and device collection, and the means to advance them
 * step by step. tick() lets the worker decide what to send, pumpUntil() reads the answers, and
 * settle() alternates the two until a device is fully read. Between these calls no answer is
 * processed, which is what makes the state after a single tick predictable.
 */
#pragma once

#include "devices/dante/DanteRoutingWorker.h"
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "sim/dante/SimDanteController.h"
#include "devices/dante/tests/HubFixture.h"

#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>

namespace zok::routingtest {

using managertest::ManagerTest;
using managertest::PostedCopy;
using managertest::PostedMessages;

// The worker's routing callbacks driven by the test on its own thread, as
// the ConMon loop would call them, against a hub in the test process with
// devices that play loudspeakers.
class RoutingDriveTest : public ManagerTest
{
protected:
    // The hub is up before the environment is opened, and the context is attached before the first
    // tick, which hands the same context to the routing code.
    void SetUp() override
    {
        ManagerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
        ASSERT_EQ(dr_devices_create(environment, &routing), AUD_RESULT_OK);
        dr_devices_attach_context(routing, &worker->context);
        posted = std::make_unique<PostedMessages>(manager);
    }

    // Takes things down in the reverse order of their dependence: the open devices while their
    // collection exists, the collection before its environment, and the peers before the hub they
    // are connected to.
    void TearDown() override
    {
        danterouting::closeRoutingDevices(&worker->context, routing);
        dr_devices_delete(routing);
        aud_env_release(environment);
        posted.reset();
        peers.clear();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        ManagerTest::TearDown();
    }

    // The reference stays valid when more peers are added, because the vector moves the owning
    // pointers and not the controllers. EXPECT is used since gtest's ASSERT macros need a function
    // returning void.
    sim::SimDanteController& addPeer(const std::string& name)
    {
        peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), name));
        EXPECT_TRUE(peers.back()->connected());
        return *peers.back();
    }

    // Needs at least one peer, as front() of an empty vector is undefined.
    std::string command(const std::string& text) { return peers.front()->command(text); }

    // Replaces the whole set: a name left out is closed by the next tick, a new one is opened.
    void setNames(const QStringList& names)
    {
        QMutexLocker locker(&worker->nameSetMutex);
        worker->routingNames = QSet<QString>(names.begin(), names.end());
    }

    void tick() { danterouting::routingTick(&worker->context, routing); }

    // Reads the hub's answers until the condition holds.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        conmon_socket_list sockets{};
        dr_devices_get_sockets(routing, &sockets);
        // The condition is tested ahead of the deadline, so one that already holds succeeds
        // without reading anything.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd ready{sockets.socket[0], POLLIN, 0};
            // Waits 5 ms at most, so that the condition and the deadline are looked at again even
            // when the hub is silent.
            poll(&ready, 1, 5);
            dr_devices_process(routing, nullptr);
        }
        return true;
    }

    // Ticks and reads answers until nothing of the device is stale or
    // pending, checking on every tick that it never has two requests.
    bool settle(const QString& name, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            tick();
            EXPECT_LE(pendingOf(name), 1);
            dr_device* device = worker->routingDevices.value(name, nullptr);
            // Being active is part of the condition because a device that is still resolving or
            // has failed can have nothing pending either.
            if (device && dr_device_get_state(device) == DR_DEVICE_STATE_ACTIVE && pendingOf(name) == 0 &&
                !anyStale(device))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The result is left unused: after 200 ms without an answer the loop goes on to tick
            // again, and its own deadline decides about failure.
            pumpUntil([&] { return pendingOf(name) == 0 && dr_devices_requests_in_flight(routing) == 0; }, 200);
        }
    }

    // Looks at the components and not at the stale flags of single channels.
    static bool anyStale(dr_device* device)
    {
        for (uint32_t component = 0; component < DR_DEVICE_COMPONENT_COUNT; ++component) {
            if (dr_device_is_component_stale(device, component))
                return true;
        }
        return false;
    }

    // The table is keyed by request id, so the entries of one device have to be counted by their
    // handle.
    int pendingOf(const QString& name)
    {
        dr_device* device = worker->routingDevices.value(name, nullptr);
        int count = 0;
        for (const auto& entry : worker->pendingRoutingRequests)
            count += entry.second.device == device ? 1 : 0;
        return count;
    }

    dr_device* device(const QString& name) { return worker->routingDevices.value(name, nullptr); }

    // The hub's routing log after the line count given.
    QStringList routingLog(int from = 0)
    {
        QStringList lines = QString::fromStdString(command("routing-log")).split(QLatin1Char('\n'));
        // The first line is the reply's status and not part of the log.
        lines.removeFirst();
        return lines.mid(from);
    }

    // Declared before the peers, so that it outlives them if TearDown() did not clear them.
    sim::SimDanteHub hub;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers;
    aud_env* environment = nullptr;
    dr_devices* routing = nullptr;
    std::unique_ptr<PostedMessages> posted;
};

} // namespace zok::routingtest
