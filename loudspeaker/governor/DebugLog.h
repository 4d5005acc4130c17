#pragma once

#include <cstdint>

struct PortDesc;

// Per-port debug logs: a text file per port and an echo on standard output.
// A line of level n (0 detail, 1 short form, 2 errors, 3 link transfer
// failures) is echoed when n reaches the port's echo setting and written
// when it reaches the port's log setting.

enum {
    DEBUGLOG_DEFAULT_LEVEL = 3,
    DEBUGLOG_MAX_FILE_BYTES = 512000,
    // Room for the longest chunk of a hex dump and its last line's end.
    DEBUGLOG_HEX_CHUNK_BYTES = 320
};

void DEBUGLOG_SetLevels(uint32_t portType, int logLevel, int echoLevel);
void DEBUGLOG_Init(void);
// A null text writes nothing, yet the file is opened (emptied when not
// appended), as a written line would open it.
void DEBUGLOG_WriteText(PortDesc* port, const char* text, int level, bool append);
void DEBUGLOG_PortPrint(PortDesc* port, const char* text, int level, bool append);
void DEBUGLOG_WriteHex(PortDesc* port, const uint8_t* bytes, uint32_t count, int level, bool append);
