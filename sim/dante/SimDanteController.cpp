/*
 * Plays a controller against the hub on loopback, over two separate paths. Control messages,
 * subscriptions and received messages go through the kit's client, which is used on one loop
 * thread only: callers queue a task, wake the thread and wait on a condition variable for the
 * answer. Text commands and browsing bypass that thread with one datagram and one reply on a
 * short-lived socket, so they work whether or not the client connected. What the kit's callbacks
 * deliver is kept under one mutex, where callers look for it.
 */
#include "sim/dante/SimDanteController.h"

#include "dantekit/ConMonKit.h"
#include "dantekit/DanteHubWire.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace sim {

namespace {

// Sent as the vendor of a control message unless the caller asks for the audinate one.
const uint8_t kMakerVendorId[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};
// Longer than the kit's own request time-out, so every request ends with
// the hub's answer or the kit's AUD_RESULT_TIMED_OUT.
constexpr int kRequestWaitMs = CONMON_REQUEST_TIMEOUT_MS + 1000;
// Bounds the whole wait for one answer in askHub, however many other datagrams arrive meanwhile.
constexpr int kHubAnswerWaitMs = 2000;

using Clock = std::chrono::steady_clock;

// One question to the hub on a socket of its own, for the text control
// channel and browsing, which need no registration.
std::vector<uint8_t> askHub(uint16_t hubPort, uint16_t type, const std::string& text, uint16_t answerType)
{
    // A socket per question keeps the answers of callers on different threads apart. An empty
    // result stands for every failure here: no socket, no bind, no send or no answer in time.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in hub{};
    hub.sin_family = AF_INET;
    hub.sin_port = htons(hubPort);
    hub.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound before sending, so that the answer is awaited on loopback only.
    sockaddr_in local = hub;
    // Port 0 lets the system pick a free one.
    local.sin_port = 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return {};
    }
    // Shared by all callers and atomic, so that questions asked at the same time carry different
    // numbers.
    static std::atomic<uint32_t> lastRequest{0};
    const uint32_t request = ++lastRequest;
    const std::vector<uint8_t> datagram = dante_hub_datagram(type, request, text.data(), text.size());
    std::vector<uint8_t> answer;
    if (sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&hub), sizeof hub) < 0) {
        close(fd);
        return answer;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHubAnswerWaitMs);
    std::vector<uint8_t> received(DANTE_HUB_DATAGRAM_MAX);
    for (;;) {
        // Counted against the fixed deadline, so a datagram that is passed over does not extend
        // the wait: after one at 1500 ms, about 500 ms are left.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready = {fd, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0)
            break;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = recvfrom(fd, received.data(), received.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                     &fromSize);
        DanteHubHeader reply;
        // The size is cast to the signed type so that a failed receive, -1, counts as too short;
        // compared unsigned it would pass as a huge size.
        if (got < static_cast<ssize_t>(sizeof reply) || from.sin_port != hub.sin_port ||
            from.sin_addr.s_addr != hub.sin_addr.s_addr)
            continue;
        std::memcpy(&reply, received.data(), sizeof reply);
        // The number must match too, so that a reply to another question is not taken for this
        // one.
        if (reply.magic == DANTE_HUB_MAGIC && reply.type == answerType && reply.request == request) {
            answer.assign(received.begin() + sizeof reply, received.begin() + got);
            break;
        }
    }
    close(fd);
    return answer;
}

} // namespace

// What the loop thread and the callers share. The port, name and wake descriptor are set before
// the thread starts and are then only read, so they need no lock; the members from state to
// received are guarded by it.
struct SimDanteController::PrivateImpl {
    enum class State { Starting, Connected, Failed };

    uint16_t hubPort;
    std::string name;
    // An eventfd in the loop's select; writing to it makes the loop look at tasks and stopping at
    // once.
    int wake = -1;
    std::thread thread;

    mutable std::mutex lock;
    // Notified on every change a caller may wait for: the state, an answer, a message, a task that
    // has run, or the stop. Each waiter therefore checks its own condition again.
    mutable std::condition_variable changed;
    State state = State::Starting;
    bool stopping = false;
    std::deque<std::function<void()>> tasks;
    // Answers by request, put in by onResponse and taken out by whoever waited for them.
    std::map<conmon_request_ref, aud_result> results;
    // Only ever appended to, so an index into it stays valid as a starting point for waitFor.
    std::vector<SimDanteMessage> received;

    // Only the loop thread touches these.
    aud_env* environment = nullptr;
    conmon_client* client = nullptr;

    void run();
    bool open();
    // The id is read after the request was made.
    aud_result awaitOnLoop(aud_result made, const conmon_request_ref& request);
    void serve();
    void close();
    // Runs a kit request on the loop thread and waits for its answer.
    aud_result call(std::function<aud_result(conmon_client*, conmon_request_ref*)> request);

    static void onResponse(conmon_client* client, conmon_request_ref request, aud_result result);
    static void onMessage(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body);
};

void SimDanteController::PrivateImpl::onResponse(conmon_client* client, conmon_request_ref request,
                                                 aud_result result)
{
    // A static function has no object of its own; the client carries it as its context, attached
    // in open().
    PrivateImpl* self = static_cast<PrivateImpl*>(conmon_client_attached_context(client));
    std::lock_guard<std::mutex> hold(self->lock);
    self->results[request] = result;
    self->changed.notify_all();
}

void SimDanteController::PrivateImpl::onMessage(conmon_client* client, const conmon_message_info* head,
                                                const conmon_message_data* body)
{
    PrivateImpl* self = static_cast<PrivateImpl*>(conmon_client_attached_context(client));
    SimDanteMessage message;
    message.source = head->sourceName;
    message.channel = head->channel;
    message.vendorId.assign(head->vendorId, head->vendorId + CONMON_VENDOR_ID_BYTES);
    // Copied into vectors of its own, so that the stored message does not depend on the kit's
    // buffers after the callback returns.
    message.body.assign(body->data, body->data + head->bodySize);
    std::lock_guard<std::mutex> hold(self->lock);
    self->received.push_back(std::move(message));
    self->changed.notify_all();
}

void SimDanteController::PrivateImpl::run()
{
    const bool opened = open();
    {
        std::lock_guard<std::mutex> hold(lock);
        // Set once; a failed start is not tried again, and the state stays Connected until the
        // object ends.
        state = opened ? State::Connected : State::Failed;
        changed.notify_all();
    }
    if (opened)
        serve();
    // Also after a failed open(), which returns midway and leaves what it had made to be released
    // here.
    close();
}

// Waits on the loop thread itself, for use before serve() runs: it has to drive the client, as
// nobody else would bring the answer in. A request that could not be made is returned at once,
// since no answer will follow.
aud_result SimDanteController::PrivateImpl::awaitOnLoop(aud_result made, const conmon_request_ref& request)
{
    if (made != AUD_RESULT_OK)
        return made;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(lock);
            const auto found = results.find(request);
            if (found != results.end()) {
                const aud_result result = found->second;
                results.erase(found);
                return result;
            }
            // Looked at every round, so that the destructor need not wait for a connection still
            // being opened; the poll below lasts at most 5 ms.
            if (stopping)
                return AUD_RESULT_NOT_CONNECTED;
        }
        conmon_socket_list sockets{};
        conmon_client_sockets(client, &sockets);
        pollfd ready = {sockets.socket[0], POLLIN, 0};
        poll(&ready, 1, 5);
        // Called without the lock, which onResponse and onMessage take themselves.
        conmon_client_process_pending(client, nullptr);
    }
}

bool SimDanteController::PrivateImpl::open()
{
    if (aud_env_open(&environment) != AUD_RESULT_OK)
        return false;
    conmon_client_settings* config = conmon_client_settings_new("SimDanteController");
    conmon_client_settings_option_on(config, CONMON_CLIENT_OPTION_MONITORING);
    conmon_client_settings_hub_port(config, hubPort);
    conmon_client_settings_name(config, name.c_str());
    const aud_result made = conmon_client_create(environment, config, &client);
    conmon_client_settings_free(config);
    if (made != AUD_RESULT_OK)
        return false;
    // Before the first request, because the callbacks find this object through the context.
    conmon_client_attach_context(client, this);
    // One variable serves all the requests below, as each is answered before the next is made.
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;
    if (awaitOnLoop(conmon_client_open_connection(client, onResponse, &request), request) != AUD_RESULT_OK)
        return false;
    if (awaitOnLoop(conmon_client_register_control_messages(client, onResponse, &request, onMessage), request) !=
        AUD_RESULT_OK)
        return false;
    if (awaitOnLoop(conmon_client_subscribe_global(client, onResponse, &request, CONMON_CHANNEL_STATUS), request) !=
        AUD_RESULT_OK)
        return false;
    for (uint16_t channel : {CONMON_CHANNEL_METERING, CONMON_CHANNEL_STATUS}) {
        if (awaitOnLoop(conmon_client_register_monitoring_messages(client, onResponse, &request, channel, 1,
                                                                   onMessage),
                        request) != AUD_RESULT_OK)
            return false;
    }
    return true;
}

// Each round runs the queued tasks, waits for a socket or the wake descriptor, and lets the kit
// process what is ready.
void SimDanteController::PrivateImpl::serve()
{
    for (;;) {
        std::deque<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (stopping)
                return;
            // Taken out under the lock but run without it: each task locks again to store its
            // outcome, and callers can queue more meanwhile.
            due.swap(tasks);
        }
        for (const auto& task : due)
            task();

        conmon_socket_list sockets{};
        conmon_client_sockets(client, &sockets);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(wake, &readable);
        int highest = wake;
        for (uint32_t i = 0; i < sockets.count; ++i) {
            FD_SET(sockets.socket[i], &readable);
            highest = std::max(highest, sockets.socket[i]);
        }
        // 5000 microseconds, so the kit gets its turn about every 5 ms even with nothing to read.
        // Set anew each round, since select may change it.
        timeval timeout = {0, 5000};
        // After a failure the set cannot be relied on, so the round starts over.
        if (select(highest + 1, &readable, nullptr, nullptr, &timeout) < 0)
            continue;
        if (FD_ISSET(wake, &readable)) {
            uint64_t count;
            // Reading sets the eventfd back to zero; otherwise select would return at once in
            // every later round. The count itself does not matter, as all tasks are taken
            // together.
            std::ignore = read(wake, &count, sizeof count);
        }
        conmon_socket_list ready{};
        for (uint32_t i = 0; i < sockets.count; ++i) {
            if (FD_ISSET(sockets.socket[i], &readable))
                ready.socket[ready.count++] = sockets.socket[i];
        }
        conmon_client_process_ready(client, &ready, nullptr);
    }
}

void SimDanteController::PrivateImpl::close()
{
    // The client goes before the environment it was created in. Either may be null when open()
    // failed early.
    if (client)
        conmon_client_destroy(client);
    if (environment)
        aud_env_release(environment);
    client = nullptr;
    environment = nullptr;
}

// Waits in two steps under one deadline: first for the loop to make the request, which gives its
// id, then for the answer under that id. Must not be called on the loop thread, which would be
// waiting for itself.
aud_result SimDanteController::PrivateImpl::call(
    std::function<aud_result(conmon_client*, conmon_request_ref*)> request)
{
    // Shared with the task, which may still be queued when the wait gives up.
    struct Made {
        bool done = false;
        aud_result result = AUD_RESULT_OK;
        conmon_request_ref id = CONMON_REQUEST_REF_NONE;
    };
    const auto made = std::make_shared<Made>();
    std::unique_lock<std::mutex> hold(lock);
    // Refused at once while still starting, so callers wait for connected() first.
    if (state != State::Connected || stopping)
        return AUD_RESULT_NOT_CONNECTED;
    tasks.push_back([this, made, request] {
        conmon_request_ref id = CONMON_REQUEST_REF_NONE;
        // Made without the lock. Should the answer be stored before the id is, it simply waits in
        // results.
        const aud_result result = request(client, &id);
        std::lock_guard<std::mutex> done(lock);
        made->result = result;
        made->id = id;
        made->done = true;
        changed.notify_all();
    });
    const uint64_t one = 1;
    std::ignore = write(wake, &one, sizeof one);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRequestWaitMs);
    // A stop wakes the wait as well, so done decides whether the request was made at all.
    if (!changed.wait_until(hold, deadline, [&] { return made->done || stopping; }) || !made->done)
        return AUD_RESULT_NOT_CONNECTED;
    if (made->result != AUD_RESULT_OK)
        return made->result;
    if (!changed.wait_until(hold, deadline, [&] { return results.count(made->id) > 0 || stopping; }))
        return AUD_RESULT_TIMED_OUT;
    // Looked up again, because a stop also ends the wait; an answer that is already there is still
    // returned.
    const auto found = results.find(made->id);
    if (found == results.end())
        return AUD_RESULT_NOT_CONNECTED;
    const aud_result result = found->second;
    results.erase(found);
    return result;
}

SimDanteController::SimDanteController(uint16_t hubPort, const std::string& name) : impl_(new PrivateImpl)
{
    impl_->hubPort = hubPort;
    impl_->name = name;
    impl_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, as run() reads the fields set above.
    impl_->thread = std::thread([this] { impl_->run(); });
}

SimDanteController::~SimDanteController()
{
    {
        std::lock_guard<std::mutex> hold(impl_->lock);
        impl_->stopping = true;
        impl_->changed.notify_all();
    }
    // The loop sleeps in select, not on the condition variable, so it needs this wake besides the
    // notification, which is for waiting callers.
    const uint64_t one = 1;
    std::ignore = write(impl_->wake, &one, sizeof one);
    // Joined before the descriptor is closed, since the loop uses it until it ends.
    impl_->thread.join();
    ::close(impl_->wake);
}

bool SimDanteController::connected(int timeoutMs)
{
    std::unique_lock<std::mutex> hold(impl_->lock);
    // A failed start ends the wait early too; false means either that or still starting when the
    // time was up.
    impl_->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                            [this] { return impl_->state != PrivateImpl::State::Starting; });
    return impl_->state == PrivateImpl::State::Connected;
}

bool SimDanteController::sendControl(const std::string& device, const std::vector<uint8_t>& body, bool audinate)
{
    // The kit takes a 16-bit size: 65536 bytes would be passed on as 0.
    if (body.size() > 0xFFFF)
        return false;
    const uint8_t* vendorId = audinate ? CONMON_VENDOR_ID_AUDINATE : kMakerVendorId;
    // Captured by value, because the task can still run after the caller has given up and its
    // arguments are gone.
    return impl_->call([device, body, vendorId](conmon_client* client, conmon_request_ref* request) {
               return conmon_client_send_control_message(client, PrivateImpl::onResponse, request, device.c_str(),
                                                         CONMON_INSTANCE_ANY, vendorId, body.data(),
                                                         static_cast<uint16_t>(body.size()));
           }) == AUD_RESULT_OK;
}

bool SimDanteController::subscribeMetering(const std::string& device)
{
    return impl_->call([device](conmon_client* client, conmon_request_ref* request) {
               return conmon_client_subscribe(client, PrivateImpl::onResponse, request, CONMON_CHANNEL_METERING,
                                              device.c_str());
           }) == AUD_RESULT_OK;
}

std::vector<SimDanteMessage> SimDanteController::received() const
{
    // Returns a copy, as the loop thread may append at any time.
    std::lock_guard<std::mutex> hold(impl_->lock);
    return impl_->received;
}

// The predicate runs with the lock held, so it must not call back into this controller's locking
// methods. Messages already received from the index on count as well as new ones.
bool SimDanteController::waitFor(const std::function<bool(const SimDanteMessage&)>& accept, int timeoutMs,
                                 size_t from, SimDanteMessage* found) const
{
    std::unique_lock<std::mutex> hold(impl_->lock);
    // Kept across wake-ups, so each message is tested once; an index past the end waits until the
    // list has grown that far.
    size_t next = from;
    return impl_->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        for (; next < impl_->received.size(); ++next) {
            if (accept(impl_->received[next])) {
                if (found)
                    *found = impl_->received[next];
                return true;
            }
        }
        return false;
    });
}

std::string SimDanteController::command(const std::string& text)
{
    const std::vector<uint8_t> answer = askHub(impl_->hubPort, DANTE_HUB_COMMAND, text, DANTE_HUB_COMMAND_REPLY);
    // An answer without text is reported the same way.
    if (answer.empty())
        return "error no answer from the hub";
    return std::string(answer.begin(), answer.end());
}

std::vector<std::string> SimDanteController::browse()
{
    const std::vector<uint8_t> answer = askHub(impl_->hubPort, DANTE_HUB_BROWSE, "", DANTE_HUB_DEVICE_LIST);
    std::vector<std::string> names;
    uint32_t count = 0;
    if (answer.size() < sizeof count)
        return names;
    std::memcpy(&count, answer.data(), sizeof count);
    // The count comes from the datagram, so the bytes present limit it too: a count of 5 with room
    // for two whole records gives two names.
    for (uint32_t i = 0; i < count && sizeof count + (i + 1) * sizeof(DanteHubDevice) <= answer.size(); ++i) {
        DanteHubDevice device;
        std::memcpy(&device, answer.data() + sizeof count + i * sizeof(DanteHubDevice), sizeof device);
        // Ends the name within its field even if the sender filled every byte.
        device.name[sizeof device.name - 1] = '\0';
        names.emplace_back(device.name);
    }
    return names;
}

} // namespace sim
