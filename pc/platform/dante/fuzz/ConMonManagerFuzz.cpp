// What the machine's ConMon service says about its network interfaces: the
// bytes are read as an interface list, and as one interface name.

#include "platform/dante/ConMonManagerInternal.h"

#include <cstdlib>
#include <cwchar>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<cmm_interface_info> interfaces;
    if (cmm_read_interfaces(data, size, &interfaces)) {
        if (interfaces.size() > CMM_INTERFACES_MAX)
            std::abort();
        for (const cmm_interface_info& info : interfaces) {
            if (std::wcslen(info.name) >= CMM_INTERFACE_NAME_CHARS)
                std::abort();
        }
    }
    wchar_t name[CMM_INTERFACE_NAME_CHARS];
    cmm_wide_name(reinterpret_cast<const char*>(data), size, name, CMM_INTERFACE_NAME_CHARS);
    if (std::wcslen(name) >= CMM_INTERFACE_NAME_CHARS)
        std::abort();
    for (const wchar_t* c = name; *c; ++c) {
        if (*c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF))
            std::abort();
    }
    return 0;
}
