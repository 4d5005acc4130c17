#pragma once

#include "conmon/ConMonClient.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace cmctest {

// Waits for a condition until the deadline; true when it came.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        usleep(200);
    }
    return true;
}

// The owner's side of a context as the Dante layer fills it: a queue mutex
// behind the lock callbacks and a real sleep. The owner pointer leads back
// to this part of a test that derives from it; of() gives it back, and a
// static_cast from there reaches the test. A side that extends the context
// names its own record.
template <typename Context>
struct ConMonOwnerOf {
    Context context;
    std::mutex queueLock;

    ConMonOwnerOf()
    {
        cmc_init_context(&context);
        context.owner = this;
        context.callbackLock = [](CmcContext* c) { of(c)->queueLock.lock(); };
        context.callbackUnlock = [](CmcContext* c) { of(c)->queueLock.unlock(); };
        context.callbackSleep = [](CmcContext*, uint32_t ms) { usleep(ms * 1000); };
    }

    size_t queuedMessages() { return queued(context.messageList); }
    size_t queuedSubscriptions() { return queued(context.subscriptionList); }

    bool queuesEmpty()
    {
        std::lock_guard<std::mutex> hold(queueLock);
        return !context.messageList && !context.latestMetering && !context.subscriptionList;
    }

    static ConMonOwnerOf* of(CmcContext* c) { return static_cast<ConMonOwnerOf*>(c->owner); }

private:
    template <typename Node>
    size_t queued(Node* const& head)
    {
        std::lock_guard<std::mutex> hold(queueLock);
        size_t count = 0;
        for (const Node* node = head; node; node = node->next)
            ++count;
        return count;
    }
};

using ConMonOwner = ConMonOwnerOf<CmcContext>;

// What every fresh context holds, whatever its side; the manager flag is
// the side's.
inline void expectFreshContext(const CmcContext& context, uint32_t useManagerClient)
{
    EXPECT_EQ(context.vendorId, nullptr);
    EXPECT_EQ(context.running, 0u);
    EXPECT_EQ(context.useManagerClient, useManagerClient);
    EXPECT_EQ(context.useConMon, 1u);
    EXPECT_EQ(context.transmitMetering, 0u);
    EXPECT_EQ(context.localDeviceName[0], '\0');
    EXPECT_EQ(context.spareWord, 0u);
    EXPECT_FLOAT_EQ(context.rate, 1.0f);
    EXPECT_EQ(context.lastSendTime.seconds, 0u);
    EXPECT_EQ(context.messageList, nullptr);
    EXPECT_EQ(context.callbackShouldStop, nullptr);
    EXPECT_EQ(context.callbackBrowseDevice, nullptr);
    EXPECT_EQ(context.client, nullptr);
    EXPECT_EQ(context.routing, nullptr);
    EXPECT_EQ(context.owner, nullptr);
    EXPECT_EQ(context.callbackPeriodicDueUs, nullptr);
    EXPECT_EQ(context.wakeDescriptor, -1);
}

inline const uint8_t ownVendor[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};
inline const std::string peerName = "CmcPeer";

// A hub in the test process that the kit is pointed at under the test's own
// device name, and a controller on it that plays a loudspeaker (peerName).
struct ConMonHubWithPeer {
    void startHub(const std::string& ownName)
    {
        ASSERT_TRUE(hub_.listening());
        hub_.start();
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(hub_.port())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", ownName.c_str(), 1);
        peer_ = std::make_unique<sim::SimDanteController>(hub_.port(), peerName);
        ASSERT_TRUE(peer_->connected());
    }

    void stopHub()
    {
        peer_.reset();
        hub_.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    sim::SimDanteHub hub_;
    std::unique_ptr<sim::SimDanteController> peer_;
};

inline CmcMessage cmcRecord(uint16_t kind, const uint8_t* vendorId, const char* deviceName,
                            std::initializer_list<uint8_t> body)
{
    CmcMessage message{};
    message.vendorId = vendorId;
    message.kind = kind;
    message.deviceName = const_cast<char*>(deviceName);
    for (uint8_t byte : body)
        message.body[message.length++] = byte;
    return message;
}

} // namespace cmctest
