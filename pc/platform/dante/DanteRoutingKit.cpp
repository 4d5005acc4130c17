#include "platform/dante/DanteKit.h"

#include "dantekit/DanteHubLink.h"

#include <unistd.h>

namespace {

constexpr uint32_t kRequestLimitDefault = 128;

} // namespace

// The collection's own link to the hub. No routing query goes out on it
// yet, so nothing is ever in flight, what arrives is read and dropped, and
// its one socket never changes (the handler is kept for when it does).
struct dr_devices {
    sockaddr_in hub{};
    int socket = -1;
    uint32_t requestLimit = kRequestLimitDefault;
    void* context = nullptr;
    dr_devices_sockets_changed_handler* socketsChanged = nullptr;
};

aud_result dr_devices_create(aud_env* environment, dr_devices** devices)
{
    if (!environment || !devices)
        return AUD_RESULT_BAD_ARGUMENT;
    sockaddr_in hub{};
    int fd = -1;
    const aud_result opened = dante_hub_open_link(&hub, &fd);
    if (opened != AUD_RESULT_OK)
        return opened;
    dr_devices* made = new dr_devices;
    made->hub = hub;
    made->socket = fd;
    *devices = made;
    return AUD_RESULT_OK;
}

aud_result dr_devices_set_request_limit(dr_devices* devices, uint32_t limit)
{
    if (!devices || limit == 0)
        return AUD_RESULT_BAD_ARGUMENT;
    devices->requestLimit = limit;
    return AUD_RESULT_OK;
}

uint32_t dr_devices_request_limit(dr_devices* devices)
{
    return devices ? devices->requestLimit : 0;
}

void dr_devices_attach_context(dr_devices* devices, void* context)
{
    if (devices)
        devices->context = context;
}

void* dr_devices_attached_context(dr_devices* devices)
{
    return devices ? devices->context : nullptr;
}

void dr_devices_on_sockets_changed(dr_devices* devices, dr_devices_sockets_changed_handler* handler)
{
    if (devices)
        devices->socketsChanged = handler;
}

aud_result dr_devices_get_sockets(dr_devices* devices, conmon_socket_list* sockets)
{
    if (!devices || !sockets)
        return AUD_RESULT_BAD_ARGUMENT;
    sockets->count = 1;
    sockets->socket[0] = devices->socket;
    return AUD_RESULT_OK;
}

aud_result dr_devices_process(dr_devices* devices, const conmon_socket_list* ready)
{
    if (!devices)
        return AUD_RESULT_BAD_ARGUMENT;
    const bool readable = dante_hub_socket_ready(ready, devices->socket);
    DanteHubReceived received;
    while (readable && dante_hub_receive(devices->socket, devices->hub, &received)) {
    }
    return AUD_RESULT_OK;
}

uint32_t dr_devices_requests_in_flight(dr_devices* devices)
{
    (void)devices;
    return 0;
}

void dr_devices_delete(dr_devices* devices)
{
    if (!devices)
        return;
    close(devices->socket);
    delete devices;
}
