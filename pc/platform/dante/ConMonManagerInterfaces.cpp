#include "platform/dante/DanteKit.h"

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <string>
#include <vector>

namespace {

// The stand-in's own service version.
constexpr uint32_t kVersion[3] = {4, 2, 1};
constexpr uint32_t kServerVersion[4] = {4, 2, 1, 7};

// The interface's hardware address as the system lists it; zero when it
// has none.
void readMac(const char* name, uint8_t* mac)
{
    std::memset(mac, 0, 6);
    const std::string path = std::string("/sys/class/net/") + name + "/address";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return;
    unsigned bytes[6] = {};
    if (std::fscanf(file, "%x:%x:%x:%x:%x:%x", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5]) ==
        6) {
        for (int i = 0; i < 6; ++i)
            mac[i] = static_cast<uint8_t>(bytes[i]);
    }
    std::fclose(file);
}

} // namespace

void cmm_client_get_version(cmm_client*, uint32_t version[3])
{
    std::memcpy(version, kVersion, sizeof kVersion);
}

void cmm_client_get_server_version(cmm_client*, uint32_t version[4])
{
    std::memcpy(version, kServerVersion, sizeof kServerVersion);
}

std::vector<cmm_interface_info> cmm_machine_interfaces()
{
    std::vector<cmm_interface_info> found;
    struct if_nameindex* names = if_nameindex();
    if (!names)
        return found;
    for (const struct if_nameindex* entry = names; entry->if_index != 0 && found.size() < CMM_INTERFACES_MAX; ++entry) {
        cmm_interface_info info{};
        std::strncpy(info.name, entry->if_name, sizeof info.name - 1);
        info.interfaceIndex = entry->if_index;
        readMac(entry->if_name, info.mac);
        found.push_back(info);
    }
    if_freenameindex(names);
    return found;
}
