#pragma once

#include <cstring>

#include <dlfcn.h>
#include <link.h>

namespace zok::testing {

// Mesa unloads its OpenGL driver when the X display closes, before the leak check at
// exit, which then cannot name the driver's own leaks; kept loaded, they are
// suppressed by the driver's name. Call once an OpenGL view has been made.
inline void keepOpenGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace zok::testing
