/*
 * Asks the kernel for the address of eth0 through a short-lived datagram socket, which sends
 * nothing, and returns it as text and as a number.
 */
#include "governor/Main.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

int SOCKETSRV_GetIPAddress(char* text, unsigned textSize, uint32_t* number)
{
    int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
    if (descriptor < 0)
        return 0;
    struct ifreq request;
    std::memset(&request, 0, sizeof request);
    request.ifr_addr.sa_family = AF_INET;
    std::snprintf(request.ifr_name, IFNAMSIZ, "eth0");
    int result = MAIN_IoctlLocked(descriptor, SIOCGIFADDR, &request);
    // Saved before close, which may overwrite errno.
    int error = errno;
    close(descriptor);
    if (result < 0) {
        std::printf("Error : %s\n", std::strerror(error));
        return 0;
    }
    const sockaddr* address = &request.ifr_addr;
    // An IPv6 address does not fit the 32-bit number, so 0 stands in for it.
    if (address->sa_family == AF_INET6) {
        const sockaddr_in6* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &ipv6->sin6_addr, text, textSize);
        *number = 0;
        return 1;
    }
    const sockaddr_in* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &ipv4->sin_addr, text, textSize);
    *number = ntohl(ipv4->sin_addr.s_addr);
    return 1;
}
