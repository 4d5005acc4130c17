#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Handlers of the file messages.

int32_t MANDOLIN_handle_FILE_OPEN(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_FILE_CLOSE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_FILE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_POST_FILE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_INFO(PortDesc* port, MandolinContext* context);
