#include "dantekit/DanteHubLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

bool dante_hub_parse_address(const char* text, sockaddr_in* address)
{
    if (!text || !address)
        return false;
    const std::string value = text;
    std::string host = value;
    unsigned long port = DANTE_HUB_DEFAULT_PORT;
    const size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
        host = value.substr(0, colon);
        const std::string digits = value.substr(colon + 1);
        char* end = nullptr;
        port = std::strtoul(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0' || port == 0 || port > 65535)
            return false;
    }
    sockaddr_in parsed{};
    parsed.sin_family = AF_INET;
    parsed.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &parsed.sin_addr) != 1)
        return false;
    *address = parsed;
    return true;
}

bool dante_hub_address_from_environment(sockaddr_in* address)
{
    const char* setting = std::getenv("SONOPLEXIS_DANTE_HUB");
    return dante_hub_parse_address(setting && *setting ? setting : "127.0.0.1", address);
}

int dante_hub_open_socket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

aud_result dante_hub_open_link(sockaddr_in* hub, int* socket)
{
    if (!dante_hub_address_from_environment(hub))
        return AUD_RESULT_BAD_ARGUMENT;
    *socket = dante_hub_open_socket();
    return *socket < 0 ? AUD_RESULT_SYSTEM_ERROR : AUD_RESULT_OK;
}

bool dante_hub_socket_ready(const conmon_socket_list* ready, int socket)
{
    if (!ready)
        return true;
    for (uint32_t i = 0; i < ready->count && i < CONMON_SOCKETS_MAX; ++i) {
        if (ready->socket[i] == socket)
            return true;
    }
    return false;
}

bool dante_hub_send(int socket, const sockaddr_in& hub, uint16_t type, uint32_t request, const void* body,
                    size_t size)
{
    if (size > sizeof(DanteHubDeviceList))
        return false;
    const std::vector<uint8_t> datagram = dante_hub_datagram(type, request, body, size);
    const ssize_t sent =
        sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&hub), sizeof(hub));
    return sent == static_cast<ssize_t>(datagram.size());
}

bool dante_hub_receive(int socket, const sockaddr_in& hub, DanteHubReceived* received)
{
    static thread_local uint8_t datagram[DANTE_HUB_DATAGRAM_MAX];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof(from);
        // With MSG_TRUNC the length is the datagram's own, so one larger than
        // the buffer shows as such instead of arriving cut short.
        const ssize_t got = recvfrom(socket, datagram, sizeof(datagram), MSG_DONTWAIT | MSG_TRUNC,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (from.sin_family != AF_INET || from.sin_addr.s_addr != hub.sin_addr.s_addr ||
            from.sin_port != hub.sin_port) {
            char host[INET_ADDRSTRLEN] = "?";
            inet_ntop(AF_INET, &from.sin_addr, host, sizeof(host));
            std::fprintf(stderr, "Dante kit: ignored a datagram from %s:%u\n", host, unsigned(ntohs(from.sin_port)));
            continue;
        }
        const size_t size = static_cast<size_t>(got);
        if (size < sizeof(DanteHubHeader) || size > sizeof(datagram))
            continue;
        std::memcpy(&received->header, datagram, sizeof(DanteHubHeader));
        if (received->header.magic != DANTE_HUB_MAGIC || received->header.version != DANTE_HUB_VERSION)
            continue;
        received->body = datagram + sizeof(DanteHubHeader);
        received->size = size - sizeof(DanteHubHeader);
        return true;
    }
}
