/*
 * Keeps a descriptor set for select together with its count and highest member, and adds times
 * with a carry. The loop merges the kit's sockets in before select, then narrows the kit's list to
 * those left in the set.
 */
#include "conmon/ConMonClient.h"

CmcTime cmc_timeval_add(CmcTime first, CmcTime second)
{
    // The 64-bit sum cannot wrap; 800000 plus 700000 microseconds carries one second and leaves
    // 500000.
    uint64_t microseconds = static_cast<uint64_t>(first.microseconds) + second.microseconds;
    return CmcTime{static_cast<uint32_t>(first.seconds + second.seconds + microseconds / 1000000),
                   static_cast<uint32_t>(microseconds % 1000000)};
}

void cmc_sockets_clear(CmcSelectSets* sets)
{
    FD_ZERO(&sets->read);
    sets->count = 0;
    // With no sockets, select gets highest + 1 = 0.
    sets->highest = -1;
}

// An fd_set cannot hold a socket at or above FD_SETSIZE; such a socket is
// left out as a full set would leave it.
void cmc_socket_add(CmcSelectSets* sets, int socket)
{
    if (socket < 0 || socket >= FD_SETSIZE || sets->count >= CMC_SELECT_MAX || FD_ISSET(socket, &sets->read))
        return;
    FD_SET(socket, &sets->read);
    ++sets->count;
    if (socket > sets->highest)
        sets->highest = socket;
}

void cmc_socket_remove(CmcSelectSets* sets, int socket)
{
    if (socket < 0 || socket >= FD_SETSIZE || !FD_ISSET(socket, &sets->read))
        return;
    FD_CLR(socket, &sets->read);
    // The highest value is not lowered, so it remains an upper bound.
    --sets->count;
}

void cmc_sockets_merge(const conmon_socket_list* sockets, CmcSelectSets* sets)
{
    for (uint32_t i = 0; i < sockets->count && i < CONMON_SOCKETS_MAX; ++i)
        cmc_socket_add(sets, sockets->socket[i]);
}

void cmc_sockets_keep_ready(conmon_socket_list* sockets, const CmcSelectSets* ready)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < sockets->count && i < CONMON_SOCKETS_MAX; ++i) {
        int socket = sockets->socket[i];
        // Compacts in place: kept never passes i, so no unread entry is overwritten.
        if (socket >= 0 && socket < FD_SETSIZE && FD_ISSET(socket, &ready->read))
            sockets->socket[kept++] = socket;
    }
    sockets->count = kept;
}
