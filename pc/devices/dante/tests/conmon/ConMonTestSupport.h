#pragma once

#include "devices/dante/ConMonClient.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace zok::testing {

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
// static_cast from there reaches the test.
struct ConMonOwner {
    CmcContext context;
    std::mutex queueLock;

    ConMonOwner()
    {
        cmc_init_context(&context);
        context.owner = this;
        context.callbackLock = [](CmcContext* c) { of(c)->queueLock.lock(); };
        context.callbackUnlock = [](CmcContext* c) { of(c)->queueLock.unlock(); };
        context.callbackSleep = [](CmcContext*, uint32_t ms) { usleep(ms * 1000); };
    }

    size_t queuedMessages()
    {
        std::lock_guard<std::mutex> hold(queueLock);
        size_t count = 0;
        for (CmcMessage* m = context.messageList; m; m = m->next)
            ++count;
        return count;
    }

    size_t queuedSubscriptions()
    {
        std::lock_guard<std::mutex> hold(queueLock);
        size_t count = 0;
        for (CmcSubscription* s = context.subscriptionList; s; s = s->next)
            ++count;
        return count;
    }

    bool queuesEmpty()
    {
        std::lock_guard<std::mutex> hold(queueLock);
        return !context.messageList && !context.latestMetering && !context.subscriptionList;
    }

    static ConMonOwner* of(CmcContext* c) { return static_cast<ConMonOwner*>(c->owner); }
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

} // namespace zok::testing
