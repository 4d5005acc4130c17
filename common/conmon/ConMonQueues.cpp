/*
 * Producer threads leave private copies of their records in three places in the context: a message
 * list, a single metering slot and a subscription list. The loop thread detaches a batch under the
 * owner's lock and calls the kit with the lock released, so a slow kit call does not hold up
 * producers. The running flag ties both sides together: producers test it again under the lock,
 * and teardown clears it there before emptying the queues. Both send passes are paced by one rate
 * and one lastSendTime, so a batch sent by one also delays the other.
 */
#include "conmon/ConMonClientInternal.h"

#include <cstdlib>
#include <cstring>
#include <sys/eventfd.h>
#include <sys/time.h>

// The acquire load pairs with the release stores in cmc_run and cmc_free_queues, so a thread that
// reads 1 here also sees the wake descriptor cmc_run stored beforehand.
uint32_t cmc_running(const CmcContext* context)
{
    return __atomic_load_n(&context->running, __ATOMIC_ACQUIRE);
}

// Both lock callbacks are optional. Without them the queue functions run unlocked, so an owner
// whose producers are on other threads has to supply the pair.
void cmc_lock(CmcContext* context)
{
    if (context->callbackLock)
        context->callbackLock(context);
}

void cmc_unlock(CmcContext* context)
{
    if (context->callbackUnlock)
        context->callbackUnlock(context);
}

// Called under the queue lock while running, when the loop's event is open.
void cmc_wake_locked(CmcContext* context)
{
    // A negative descriptor means there is no event to signal; the loop then caps its waits at one
    // millisecond and finds the record by itself.
    if (context->wakeDescriptor >= 0)
        eventfd_write(context->wakeDescriptor, 1);
}

// The answer can be outdated once the lock is released. A record queued just afterwards still ends
// the loop's wait through the wake event.
bool cmc_queued(CmcContext* context)
{
    cmc_lock(context);
    bool queued = context->messageList || context->latestMetering || context->subscriptionList;
    cmc_unlock(context);
    return queued;
}

CmcTime cmc_now()
{
    return cmc_side_now(nullptr);
}

// Pacing and timers must read the same clock as the side, because times from two different clocks
// cannot be compared. Seconds are narrowed to 32 bits.
CmcTime cmc_side_now(const CmcSide* side)
{
    timeval now;
    if (side && side->clock)
        side->clock(&now);
    else
        gettimeofday(&now, nullptr);
    return CmcTime{static_cast<uint32_t>(now.tv_sec), static_cast<uint32_t>(now.tv_usec)};
}

bool cmc_time_before(CmcTime first, CmcTime second)
{
    return first.seconds < second.seconds ||
           (first.seconds == second.seconds && first.microseconds < second.microseconds);
}

namespace {

void cmc_free_message(CmcMessage* message)
{
    std::free(message->deviceName);
    std::free(message);
}

// How many records a send pass may hand over now; 0 when it must not send.
uint32_t cmc_pass_budget(conmon_client* client, CmcContext* context, const CmcSide* side, CmcTime* now)
{
    uint32_t size = conmon_client_request_limit(client);
    uint32_t inUse = conmon_client_requests_in_flight(client);
    *now = cmc_side_now(side);
    // The time is already stored by now, but callers use it only after a count above 0.
    if (!cmc_running(context))
        return 0;
    return cmc_pass_count(context->rate, context->lastSendTime, *now, size, inUse);
}

// Moves up to count records from the head of a queue to the tail of a
// private list; the caller holds the lock.
template <typename Node>
uint32_t cmc_take(Node** queue, Node*** tail, uint32_t count)
{
    uint32_t taken = 0;
    while (taken < count && *queue) {
        Node* node = *queue;
        *queue = node->next;
        // Cutting the link keeps the private list terminated even when the queue still holds more:
        // taking 3 of 5 leaves a closed list of 3 and a queue that starts at the fourth.
        node->next = nullptr;
        **tail = node;
        *tail = &node->next;
        ++taken;
    }
    return taken;
}

// The longest prefix of at most room bytes that does not end inside a UTF-8
// sequence.
size_t cmc_utf8_prefix(const char* text, size_t room)
{
    size_t length = std::strlen(text);
    if (length <= room)
        return length;
    // text[room] is the first byte that would be cut off. While it is a continuation byte
    // (10xxxxxx), the cut lies inside a character. With room 99 and a three-byte character
    // starting at index 98, the cut moves back to 98 and drops that character whole.
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80)
        --room;
    return room;
}

// Hands one record to the kit on its channel; a record of a kind this side
// does not send is left unsent.
void cmc_hand_over(conmon_client* client, const CmcMessage* node, const CmcSide* side)
{
    const bool sendsLocal = side && (side->flags & CMC_SIDE_LOCAL_CHANNEL);
    // The reference lives only for this call; nothing here waits for the request or cancels it
    // later.
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;
    if (node->kind == CMC_KIND_CONTROL)
        conmon_client_send_control_message(client, cmc_response_callback, &request,
                                           node->deviceName ? node->deviceName : "", CONMON_INSTANCE_ANY,
                                           node->vendorId, node->body, node->length);
    else if (node->kind == CMC_KIND_METERING || node->kind == CMC_KIND_STATUS ||
             (node->kind == CMC_KIND_LOCAL && sendsLocal))
        conmon_client_send_monitoring_message(client, cmc_response_callback, &request, node->kind,
                                              CONMON_INSTANCE_ANY, node->vendorId, node->body, node->length);
}

} // namespace

void cmc_free_queues(CmcContext* context)
{
    // The lists are detached under the lock and freed after it, so the lock is held only briefly
    // however long the queues are.
    cmc_lock(context);
    __atomic_store_n(&context->running, 0u, __ATOMIC_RELEASE);
    CmcMessage* messages = context->messageList;
    CmcMessage* metering = context->latestMetering;
    CmcSubscription* subscriptions = context->subscriptionList;
    context->messageList = nullptr;
    context->latestMetering = nullptr;
    context->subscriptionList = nullptr;
    cmc_unlock(context);

    if (metering)
        cmc_free_message(metering);
    while (messages) {
        CmcMessage* next = messages->next;
        cmc_free_message(messages);
        messages = next;
    }
    while (subscriptions) {
        CmcSubscription* next = subscriptions->next;
        std::free(subscriptions);
        subscriptions = next;
    }
}

uint32_t cmc_pass_interval_us(float rate)
{
    if (rate >= 1.0f)
        return 1000;
    // Written as a negation so that a NaN rate also gives 0, which stops sending.
    if (!(rate > 0.0f))
        return 0;
    double interval = 1000.0 / rate;
    // Converting a double beyond the 32-bit range is undefined in C++, so very small rates are
    // capped at the largest interval.
    return interval >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(interval);
}

uint32_t cmc_pass_count(float rate, CmcTime lastSend, CmcTime now, uint32_t tableSize, uint32_t inUse)
{
    uint32_t interval = cmc_pass_interval_us(rate);
    if (interval == 0)
        return 0;
    // A last send after now means the system clock was set back: waiting
    // for it to catch up would hold every queue back that long.
    CmcTime due = cmc_timeval_add(lastSend, CmcTime{interval / 1000000, interval % 1000000});
    // The comparison is strict: with a last send at 10.000500 and an interval of 1000
    // microseconds, a pass at exactly 10.001500 still waits.
    if (!cmc_time_before(now, lastSend) && !cmc_time_before(due, now))
        return 0;
    // Records per interval, rounded to nearest by the added half and the later truncation. Rate 4
    // gives 1 ms and 4.5, so 4 records; rate 0.5 gives 2 ms and 1.5, so 1 record.
    double count = static_cast<double>(interval / 1000) * rate + 0.5;
    if (count < 1.0 || inUse + CMC_FREE_SLOTS >= tableSize)
        return 0;
    // The check above keeps this unsigned subtraction from wrapping. With 128 slots and 110 in
    // use, 6 records may go; from 116 in use, none.
    uint32_t room = tableSize - inUse - CMC_FREE_SLOTS;
    return count < room ? static_cast<uint32_t>(count) : room;
}

int cmc_enqueue_message(CmcContext* context, const CmcMessage* message)
{
    if (!cmc_running(context) || message->length > CMC_BODY_MAX)
        return 0;
    CmcMessage* node = static_cast<CmcMessage*>(std::malloc(sizeof(CmcMessage)));
    if (!node)
        return cmc_running(context);
    // This copies the whole structure whatever its length field says, so the caller must pass a
    // complete CmcMessage. The vendor id stays a borrowed pointer and has to outlive the queued
    // record.
    std::memcpy(node, message, sizeof(CmcMessage));
    node->next = nullptr;
    // Drops the caller's pointer, which cmc_free_message would otherwise free.
    node->deviceName = nullptr;
    if (message->deviceName) {
        node->deviceName = strdup(message->deviceName);
        if (!node->deviceName) {
            std::free(node);
            return cmc_running(context);
        }
    }

    // Running is checked again under the lock: the loop clears it there
    // before it frees the queues, so no record is left behind in them.
    CmcMessage* discarded = nullptr;
    int queued = 1;
    cmc_lock(context);
    if (!cmc_running(context)) {
        discarded = node;
        queued = 0;
    } else if (node->kind == CMC_KIND_METERING) {
        discarded = context->latestMetering;
        context->latestMetering = node;
    } else {
        // Walking to the end keeps messages in the order they were queued.
        CmcMessage** tail = &context->messageList;
        while (*tail)
            tail = &(*tail)->next;
        *tail = node;
    }
    if (queued)
        cmc_wake_locked(context);
    cmc_unlock(context);

    if (discarded)
        cmc_free_message(discarded);
    return queued;
}

int cmc_enqueue_subscription(CmcContext* context, uint32_t kind, const char* deviceName)
{
    if (!cmc_running(context) || !deviceName || (kind != CMC_SUBSCRIBE && kind != CMC_UNSUBSCRIBE))
        return 0;
    // Zeroed memory supplies the terminator, since the copy below writes at most 99 of the 100
    // bytes.
    CmcSubscription* node = static_cast<CmcSubscription*>(std::calloc(1, sizeof(CmcSubscription)));
    if (!node)
        return 0;
    node->kind = kind;
    std::memcpy(node->deviceName, deviceName, cmc_utf8_prefix(deviceName, CMC_SUBSCRIPTION_NAME_BYTES - 1));

    int queued = 1;
    cmc_lock(context);
    if (cmc_running(context)) {
        CmcSubscription** tail = &context->subscriptionList;
        while (*tail)
            tail = &(*tail)->next;
        *tail = node;
        // The queue owns the record now; the free at the end then gets null and does nothing.
        node = nullptr;
        cmc_wake_locked(context);
    } else {
        queued = 0;
    }
    cmc_unlock(context);
    std::free(node);
    return queued;
}

void cmc_send_pass(conmon_client* client, CmcContext* context, const CmcSide* side)
{
    CmcTime now;
    uint32_t count = cmc_pass_budget(client, context, side, &now);
    if (count == 0)
        return;

    CmcMessage* taken = nullptr;
    CmcMessage** tail = &taken;
    cmc_lock(context);
    uint32_t takenCount = cmc_take(&context->messageList, &tail, count);
    // Metering takes a place the messages left over: with a count of 4, three messages let it go
    // along as the fourth, while four make it wait for a later pass.
    if (takenCount < count && context->latestMetering) {
        *tail = context->latestMetering;
        context->latestMetering = nullptr;
        ++takenCount;
    }
    cmc_unlock(context);
    if (takenCount == 0)
        return;

    // Results are not looked at: the layers above retry what got lost.
    while (taken) {
        CmcMessage* node = taken;
        taken = node->next;
        cmc_hand_over(client, node, side);
        cmc_free_message(node);
    }
    // The time was read before the batch went out, so the interval runs from the start of the
    // pass.
    context->lastSendTime = now;
}

bool cmc_command_pass(conmon_client* client, CmcContext* context, const CmcSide* side)
{
    CmcTime now;
    uint32_t count = cmc_pass_budget(client, context, side, &now);
    if (count == 0)
        return true;

    CmcSubscription* taken = nullptr;
    CmcSubscription** tail = &taken;
    cmc_lock(context);
    uint32_t takenCount = cmc_take(&context->subscriptionList, &tail, count);
    cmc_unlock(context);
    if (takenCount == 0)
        return true;

    const bool checked = side && (side->flags & CMC_SIDE_CHECKED_SUBSCRIPTIONS);
    bool refused = false;
    while (taken) {
        CmcSubscription* node = taken;
        taken = node->next;
        // After a refusal the rest of the pass is dropped with the loop.
        if (!refused) {
            node->deviceName[CMC_SUBSCRIPTION_NAME_BYTES - 1] = '\0';
            conmon_request_ref request = CONMON_REQUEST_REF_NONE;
            aud_result result =
                node->kind == CMC_SUBSCRIBE
                    ? conmon_client_subscribe(client, cmc_response_callback, &request, CONMON_CHANNEL_METERING,
                                              node->deviceName)
                    : conmon_client_unsubscribe(client, cmc_response_callback, &request, CONMON_CHANNEL_METERING,
                                                node->deviceName);
            if (checked && result != AUD_RESULT_OK) {
                refused = true;
                context->lastError = result;
                cmc_report(side, __LINE__, "do_all_commands", result);
            }
        }
        std::free(node);
    }
    context->lastSendTime = now;
    // False makes cmc_loop_run return, and cmc_run then closes the client and frees what is still
    // queued.
    return !refused;
}

void cmc_send_messages(conmon_client* client, CmcContext* context)
{
    cmc_send_pass(client, context, nullptr);
}

void do_all_commands(conmon_client* client, CmcContext* context)
{
    cmc_command_pass(client, context, nullptr);
}
