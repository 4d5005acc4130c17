#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "service/services/DanteThreadItem.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zok {
namespace {

using Bytes = std::vector<quint8>;

// A device-control reply: its key in the first word, then a fill that
// tells replies apart.
Bytes reply(quint16 key, int length, quint8 fill = 0x5a)
{
    Bytes bytes(static_cast<size_t>(length), fill);
    qToBigEndian<quint16>(key, bytes.data());
    return bytes;
}

// One worker waiting on its own thread, its reply record registered at
// the root of its chain.
struct Waiter
{
    Waiter(DanteDeviceSpecifics& specifics, quint16 key, int timeoutMs, bool asChild = false)
    {
        item = asChild ? std::make_unique<DanteThreadItem>(&root, 0.0f, 1.0f) : nullptr;
        root.setReplyUserData(&record);
        DanteThreadItem* waiting = item ? item.get() : &root;
        thread = std::thread([this, &specifics, waiting, key, timeoutMs] {
            replied = specifics.awaitControlReply(waiting, key, timeoutMs);
            done = true;
        });
    }
    ~Waiter()
    {
        if (thread.joinable())
            thread.join();
    }

    Bytes copied() const { return Bytes(record.reply, record.reply + record.length); }

    DanteThreadItem root;
    std::unique_ptr<DanteThreadItem> item;
    ReplyMsgUserData record;
    std::thread thread;
    std::atomic<bool> done{false};
    bool replied = false;
};

// Hands the reply in again and again, as a device repeats it, until every
// waiter has returned: a reply handed in before a worker has registered
// reaches nobody, and each waiter's whole wait overlaps the deliveries.
void deliverUntilDone(DanteDeviceSpecifics& specifics, const Bytes& bytes, const std::vector<Waiter*>& waiters)
{
    const auto allDone = [&] {
        for (const Waiter* waiter : waiters)
            if (!waiter->done)
                return false;
        return true;
    };
    while (!allDone()) {
        specifics.handleDeviceControlReply(bytes.data(), static_cast<int>(bytes.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (Waiter* waiter : waiters)
        waiter->thread.join();
}

template <typename Specifics>
class AmplifierControlReplyTest : public ::testing::Test
{
protected:
    Specifics specifics;
};

using Families = ::testing::Types<DanteDeviceSpecificsQuembra, DanteDeviceSpecificsHaverstrand>;
TYPED_TEST_SUITE(AmplifierControlReplyTest, Families);

TYPED_TEST(AmplifierControlReplyTest, AReplyWakesTheWorkerWaitingOnItsKeyAndNoOther)
{
    Waiter other(this->specifics, 0x0071, 300);
    Waiter mine(this->specifics, 0x0070, 10000, true);
    const Bytes bytes = reply(0x0070, 40);
    deliverUntilDone(this->specifics, bytes, {&mine, &other});

    EXPECT_TRUE(mine.replied);
    EXPECT_EQ(mine.record.code, 0x0070);
    EXPECT_EQ(mine.copied(), bytes);
    EXPECT_FALSE(other.replied);
    EXPECT_EQ(other.record.code, 0x0071);
    EXPECT_EQ(other.record.length, 0);

    // A worker that gave up is no longer waiting: its reply, late, is not
    // written into its record.
    const Bytes late = reply(0x0071, 16);
    this->specifics.handleDeviceControlReply(late.data(), static_cast<int>(late.size()));
    EXPECT_EQ(other.record.length, 0);
}

TYPED_TEST(AmplifierControlReplyTest, TwoWorkersOnOneKeyAreBothWokenAndThenForgotten)
{
    Waiter first(this->specifics, 0x1234, 10000);
    Waiter second(this->specifics, 0x1234, 10000, true);
    const Bytes bytes = reply(0x1234, 1448);
    deliverUntilDone(this->specifics, bytes, {&first, &second});
    EXPECT_TRUE(first.replied);
    EXPECT_TRUE(second.replied);
    EXPECT_EQ(first.copied(), bytes);
    EXPECT_EQ(second.copied(), bytes);

    // Once they have returned, neither record is written again.
    const Bytes later = reply(0x1234, 8, 0x11);
    this->specifics.handleDeviceControlReply(later.data(), static_cast<int>(later.size()));
    EXPECT_EQ(first.copied(), bytes);
    EXPECT_EQ(second.copied(), bytes);
}

TYPED_TEST(AmplifierControlReplyTest, AReplyLongerThanAConMonBodyWakesNobody)
{
    Waiter waiter(this->specifics, 0x0070, 200);
    deliverUntilDone(this->specifics, reply(0x0070, 1449), {&waiter});
    EXPECT_FALSE(waiter.replied);
    EXPECT_EQ(waiter.record.length, 0);
}

TYPED_TEST(AmplifierControlReplyTest, AWaitWithoutReplyTimesOut)
{
    Waiter waiter(this->specifics, 0x0070, 50);
    waiter.thread.join();
    EXPECT_FALSE(waiter.replied);
    EXPECT_EQ(waiter.record.code, 0x0070);
    EXPECT_FALSE(this->specifics.awaitControlReply(nullptr, 0x0070, 10));
}

// Each clone keeps its own waiters: a reply to the original does not reach
// a worker waiting on its copy.
TYPED_TEST(AmplifierControlReplyTest, ACloneKeepsItsOwnWaiters)
{
    std::unique_ptr<DanteDeviceSpecifics, std::function<void(DanteDeviceSpecifics*)>> copy(
        this->specifics.clone(), [](DanteDeviceSpecifics* s) { s->destroy(); });
    Waiter waiter(*copy, 0x0070, 200);
    deliverUntilDone(this->specifics, reply(0x0070, 12), {&waiter});
    EXPECT_FALSE(waiter.replied);
    EXPECT_EQ(waiter.record.length, 0);
}

} // namespace
} // namespace zok
