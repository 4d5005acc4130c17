/*
 * Runs a CoAP server on a thread of its own, switched on and off by a value kept in a
 * configuration file. start_velmaric_api reads that value and creates a thread, which joins its
 * predecessor, binds an address and enters velmaric_serve. There each turn lets libcoap handle
 * requests, then sends what is due and checks whether the wanted address has moved. The switch and
 * the generation counter are what end that loop; the thread handle and its joinable flag are
 * shared between callers under velmaric_thread_lock.
 */
#include "bridge/VelmaricApi.h"

#include "bridge/Bridge.h"
#include "bridge/BridgeLocal.h"
#include "bridge/VelmaricExchanges.h"
#include "platform/PlatRoot.h"

#include <coap3/coap.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>

const char* const VELMARIC_API_CONFIG = "/etc/config/zok_velmaric_api.conf";
std::atomic<int32_t> velmaric_api_switch{0};

namespace {

// Each start makes the thread before it stale; a stale thread leaves its
// loop at the end of its turn, and its successor joins it before binding,
// so that two servers never share the port.
std::atomic<uint32_t> velmaric_generation{0};
std::mutex velmaric_thread_lock;
pthread_t velmaric_thread;
// True while velmaric_thread holds a handle that is still to be joined. A handle may be joined
// only once, so whoever takes it replaces it or clears this flag under the lock.
bool velmaric_thread_joinable = false;

// Allocated by start_velmaric_api and freed by the new thread once it has copied it; if no thread
// could be created, the caller frees it.
struct VelmaricStart {
    uint32_t generation;
    bool hasPrevious;
    pthread_t previous;
};

// Server thread only.
uint32_t velmaric_last_diagnostics_notify = 0;
uint32_t velmaric_last_meter_notify = 0;
uint32_t velmaric_last_diagnostics_request = 0;
uint32_t velmaric_last_meter_check = 0;

// Local message type with which the module's platform learns that the API
// was switched, and its data.
const uint16_t VELMARIC_AUDINATE_TYPE = 0x73;
const uint8_t VELMARIC_AUDINATE_DATA[4] = {0x01, 0x00, 0x00, 0x00};

bool velmaric_elapsed(uint32_t now, uint32_t since, uint32_t milliseconds)
{
    // Unsigned subtraction survives a wrap of the millisecond counter: since 0xFFFFFFF0 and now
    // 0x10 give 32. The comparison is strict, so a period of 1000 counts as elapsed from 1001 on.
    return static_cast<uint32_t>(now - since) > milliseconds;
}

bool velmaric_port_setting(uint16_t* port)
{
    const char* text = getenv("SONOPLEXIS_COAP_PORT");
    if (text == nullptr || *text == '\0') {
        *port = VELMARIC_API_PORT;
        return true;
    }
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    // The number must reach the end of the text: "5683" passes, "5683x" stops at the x and is
    // refused, "70000" is out of range. A refusal keeps a starting server from binding and leaves
    // a running one where it is.
    if (*end != '\0' || value < 1 || value > 65535)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

// What a turn does after libcoap's processing, in this order.
void velmaric_turn(const VelmaricApiResources& resources)
{
    uint32_t now = bridge_millis;
    if (velmaric_elapsed(now, velmaric_last_diagnostics_notify, VELMARIC_API_DIAGNOSTICS_MS)) {
        // The period restarts from now, not from when it was due: after a turn at 5040 the next
        // notification comes later than 10040, so a slow turn is not followed by a burst.
        velmaric_last_diagnostics_notify = now;
        if (resources.diagnostics != nullptr)
            coap_resource_notify_observers(resources.diagnostics, nullptr);
    }
    if (velmaric_elapsed(now, velmaric_last_diagnostics_request, VELMARIC_API_DIAGNOSTICS_MS)) {
        velmaric_last_diagnostics_request = now;
        bridge_request_diagnostics();
    }
    if (velmaric_elapsed(now, velmaric_last_meter_notify, VELMARIC_API_METER_NOTIFY_MS)) {
        velmaric_last_meter_notify = now;
        if (resources.inputMeter != nullptr)
            coap_resource_notify_observers(resources.inputMeter, nullptr);
    }
    // One is subtracted because the comparison is strict: the check runs once 5001 ms have passed.
    // The time that copy_meter_table returns then decides, and a table older than 1000 ms renews
    // the subscription.
    if (velmaric_elapsed(now, velmaric_last_meter_check, VELMARIC_API_METER_CHECK_MS - 1)) {
        velmaric_last_meter_check = now;
        InputMeterTable meters;
        if (velmaric_elapsed(now, copy_meter_table(&meters), VELMARIC_API_METER_STALE_MS))
            bridge_subscribe_input_meters();
    }
}

bool velmaric_same_address(const sockaddr_in& one, const sockaddr_in& other)
{
    return one.sin_addr.s_addr == other.sin_addr.s_addr && one.sin_port == other.sin_port;
}

coap_endpoint_t* velmaric_listen(coap_context_t* context, const sockaddr_in& address)
{
    coap_address_t listen;
    coap_address_init(&listen);
    listen.addr.sin = address;
    listen.size = sizeof(listen.addr.sin);
    return coap_new_endpoint(context, &listen, COAP_PROTO_UDP);
}

// Where the server listens, and the address it last tried to move to.
struct VelmaricListener {
    coap_endpoint_t* endpoint;
    sockaddr_in bound;
    sockaddr_in tried;
};

// The module's address can come after the server started (it starts during
// start-up) and changes with the link: the server moves to the interface it
// names, and keeps the one it has while the new one cannot be bound.
void velmaric_follow_address(coap_context_t* context, VelmaricListener* listener)
{
    sockaddr_in wanted;
    if (!velmaric_api_bind_address(&wanted) || velmaric_same_address(wanted, listener->tried))
        return;
    // Noted before the attempt, so that a failing bind is not repeated at every turn. If the
    // server is on A and B fails, B is tried again only after another address has been wanted in
    // between.
    listener->tried = wanted;
    if (velmaric_same_address(wanted, listener->bound))
        return;
    // The new endpoint is opened before the old one is freed, so a failure leaves the server
    // reachable where it was. Both can exist at once because they differ in address or port.
    if (coap_endpoint_t* endpoint = velmaric_listen(context, wanted)) {
        coap_free_endpoint(listener->endpoint);
        listener->endpoint = endpoint;
        listener->bound = wanted;
    }
}

void velmaric_serve(coap_context_t* context, VelmaricListener* listener, uint32_t generation)
{
    VelmaricApiResources resources = {nullptr, nullptr};
    velmaric_exchanges_clear();
    velmaric_api_add_resources(context, &resources);
    bridge_log("VelmaricAPI: Thread started\n");
    // Every thread counts its periods from its own start.
    uint32_t started = bridge_millis;
    velmaric_last_diagnostics_notify = started;
    velmaric_last_diagnostics_request = started;
    velmaric_last_meter_notify = started;
    velmaric_last_meter_check = started;
    // The generation is needed beside the switch: if the API goes off and on again within one
    // turn, this thread sees the switch on and would otherwise keep serving while its successor
    // waits to join it.
    while (velmaric_api_switch != 0 && generation == velmaric_generation.load()) {
        // The wait is bounded so that a quiet network does not delay the periodic work or hide a
        // switch-off for longer than about one turn.
        coap_io_process(context, VELMARIC_API_TURN_MS);
        velmaric_turn(resources);
        velmaric_follow_address(context, listener);
    }
    bridge_log("VelmaricAPI: Thread exit\n");
}

} // namespace

bool velmaric_api_bind_address(sockaddr_in* address)
{
    memset(address, 0, sizeof(*address));
    address->sin_family = AF_INET;
    uint16_t port = 0;
    if (!velmaric_port_setting(&port))
        return false;
    address->sin_port = htons(port);
    const char* text = getenv("SONOPLEXIS_COAP_ADDRESS");
    if (text != nullptr && *text != '\0')
        return inet_pton(AF_INET, text, &address->sin_addr) == 1 && address->sin_addr.s_addr != htonl(INADDR_ANY);
    uint8_t primary[4];
    {
        std::lock_guard<std::mutex> held(bridge_module_lock);
        // Copied out so that the lock is not held longer than needed. The four bytes go into
        // sin_addr as they are, first octet first, which is network order; only the port needs
        // htons.
        memcpy(primary, bridge_module.primaryIp, sizeof(primary));
    }
    if (primary[0] != 0 || primary[1] != 0 || primary[2] != 0 || primary[3] != 0)
        memcpy(&address->sin_addr, primary, sizeof(primary));
    else
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return true;
}

// A file that cannot be opened or does not begin with a number reads as 0, which means off. The
// switch is overwritten in either case.
int32_t read_velmaric_api_config(void)
{
    int value = 0;
    FILE* file = PLAT_Fopen(VELMARIC_API_CONFIG, "r");
    if (file != nullptr) {
        if (fscanf(file, "%d", &value) != 1)
            value = 0;
        fclose(file);
    }
    velmaric_api_switch = value;
    return value;
}

void velmaric_api_set_enabled(int32_t value)
{
    if (value == velmaric_api_switch)
        return;
    FILE* file = PLAT_Fopen(VELMARIC_API_CONFIG, "w");
    if (file == nullptr) {
        bridge_log("VelmaricAPI: error writing to config file\n");
        return;
    }
    // Set only once the file is open, so a failed open leaves both the switch and a running server
    // as they were.
    velmaric_api_switch = value;
    fprintf(file, "%d", value != 0 ? 1 : 0);
    // Closed before start_velmaric_api reads the file back. A value of 5 is written as 1, and that
    // read then turns the switch from 5 into 1.
    fclose(file);

    uint8_t body[16];
    uint16_t length = conmon_platform_message_build(body, sizeof(body), VELMARIC_AUDINATE_TYPE,
                                                    VELMARIC_AUDINATE_DATA, sizeof(VELMARIC_AUDINATE_DATA));
    if (length != 0)
        cmc_send_local_message_audinate(&bridge_cmc, body, length);

    // Switching off does not wait for the server: it sees the zero at its next loop test, and its
    // handle stays for the next start or for velmaric_api_join.
    if (velmaric_api_switch == 0) {
        bridge_log("VelmaricAPI: disabled\n");
    } else {
        bridge_log("VelmaricAPI: enabled\n");
        start_velmaric_api();
    }
}

void start_velmaric_api(void)
{
    if (read_velmaric_api_config() == 0) {
        bridge_log("VelmaricAPI: disabled\n");
        return;
    }
    std::lock_guard<std::mutex> guard(velmaric_thread_lock);
    VelmaricStart* start = new VelmaricStart;
    // Counted under the lock, so that the order of generations matches the order in which handles
    // are passed on.
    start->generation = ++velmaric_generation;
    start->hasPrevious = velmaric_thread_joinable;
    start->previous = velmaric_thread;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, VELMARIC_API_STACK_BYTES);
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, velmaric_api_thread_func, start);
    pthread_attr_destroy(&attributes);
    // A system whose threads need more room than that (their thread-local
    // storage lives on the stack) refuses the size: its default stack serves.
    if (error == EINVAL)
        error = pthread_create(&thread, nullptr, velmaric_api_thread_func, start);
    if (error != 0) {
        // The previous thread stays ours to join.
        delete start;
        bridge_log("Failed to start Velmaric API thread: %d - errno = %d\n", error, errno);
        return;
    }
    velmaric_thread = thread;
    velmaric_thread_joinable = true;
}

void velmaric_api_join(void)
{
    pthread_t thread;
    {
        std::lock_guard<std::mutex> guard(velmaric_thread_lock);
        if (!velmaric_thread_joinable)
            return;
        thread = velmaric_thread;
        // Claimed under the lock but joined outside it, so that a start is not held up while the
        // server finishes its turn.
        velmaric_thread_joinable = false;
    }
    pthread_join(thread, nullptr);
}

void* velmaric_api_thread_func(void* argument)
{
    VelmaricStart start = *static_cast<VelmaricStart*>(argument);
    delete static_cast<VelmaricStart*>(argument);
    // Comes before the generation test so that each handle is joined even by a thread that will
    // not serve. With 1 serving and 2 and 3 started, 1 leaves its loop, 2 joins it and returns as
    // stale, then 3 joins 2 and binds.
    if (start.hasPrevious)
        pthread_join(start.previous, nullptr);
    // Switched on again while this one waited: the newer thread serves.
    if (start.generation != velmaric_generation.load())
        return nullptr;

    coap_context_t* context = nullptr;
    // Zeroed, so that a null endpoint stands for a bad setting, a missing context and a failed
    // bind alike.
    VelmaricListener listener = {};
    if (velmaric_api_bind_address(&listener.bound)) {
        listener.tried = listener.bound;
        context = coap_new_context(nullptr);
        if (context != nullptr)
            listener.endpoint = velmaric_listen(context, listener.bound);
    }
    if (listener.endpoint == nullptr) {
        bridge_log("cannot initialize context\n");
        if (context != nullptr)
            coap_free_context(context);
        return nullptr;
    }
    velmaric_serve(context, &listener, start.generation);
    // Frees the endpoint and the resources along with the context, so neither is released
    // separately.
    coap_free_context(context);
    return nullptr;
}
