#pragma once

#include "dantekit/ConMonKit.h"
#include "dantekit/DanteHubWire.h"

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>

// What every kit object shares to reach the simulated network's hub: the
// hub's address, a socket of its own on loopback, and reading only what
// the hub sent.

// "127.0.0.1:38700"; a missing port takes the default.
bool dante_hub_parse_address(const char* text, sockaddr_in* address);
// The address SONOPLEXIS_DANTE_HUB names, 127.0.0.1 at the default port
// when it is unset or empty; false when it names no usable address.
bool dante_hub_address_from_environment(sockaddr_in* address);
// A UDP socket bound to 127.0.0.1 at a port the system picks; -1 on failure.
int dante_hub_open_socket();
// The hub's address from the environment and a socket of its own.
aud_result dante_hub_open_link(sockaddr_in* hub, int* socket);
// Whether a processing call with this list of ready sockets reads the
// socket: a null list stands for every socket.
bool dante_hub_socket_ready(const conmon_socket_list* ready, int socket);
bool dante_hub_send(int socket, const sockaddr_in& hub, uint16_t type, uint32_t request, const void* body,
                    size_t size);

// One datagram from the hub: its header and a view of its body, valid until
// the next read on the same thread.
struct DanteHubReceived {
    DanteHubHeader header;
    const uint8_t* body;
    size_t size;
};

// Reads the next datagram the hub sent that carries a valid header, without
// waiting; false when nothing more is pending. A datagram from any other
// sender is dropped with one line on standard error; one too short for a
// header, with a foreign header or too large for any message is dropped.
bool dante_hub_receive(int socket, const sockaddr_in& hub, DanteHubReceived* received);
