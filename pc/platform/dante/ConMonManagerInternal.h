#pragma once

#include "platform/dante/DanteKit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the manager client's files share: reading the bytes the service
// sends about the machine's interfaces.

// The UTF-8 bytes (up to the first NUL, at most size) as a wide text that
// always ends in a NUL within chars; a byte sequence that is no character
// reads as U+FFFD, and what does not fit is cut off.
void cmm_wide_name(const char* bytes, size_t size, wchar_t* name, size_t chars);

// A DanteHubManagerInterfaces body: false, and the list left alone, when it
// is cut short, longer than its count says or lists more than
// CMM_INTERFACES_MAX.
bool cmm_read_interfaces(const uint8_t* body, size_t size, std::vector<cmm_interface_info>* interfaces);

// This machine's network interfaces, in the system's order.
std::vector<cmm_interface_info> cmm_machine_interfaces();
