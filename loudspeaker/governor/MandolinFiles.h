#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Handlers of the file messages. A peer's file name always stays inside the
// folder it is opened in: names that are empty or hold "/" or ".." are
// refused.

enum {
    MANDOLIN_FILE_NAME_CHARS = 99,
    // The largest GET_FILE answer in bytes, its four request words included.
    MANDOLIN_GET_FILE_MAX_BYTES = 8192
};

// Forgets the last-opened name.
void MANDOLIN_FilesInit(void);

int32_t MANDOLIN_handle_FILE_OPEN(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_FILE_CLOSE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_FILE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_POST_FILE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_INFO(PortDesc* port, MandolinContext* context);
