#include "governor/DebugLog.h"

#include "governor/Crc32.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/ManufacturingTest.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <ctime>

namespace {

enum { DEBUGLOG_FAMILY_BROOKLYN, DEBUGLOG_FAMILY_SHARC, DEBUGLOG_FAMILY_SOCKET, DEBUGLOG_FAMILIES };

// A setting above this switches even the start-up header off.
const int debuglog_headerLimit = 10000;

struct DebugLogLevels {
    int logLevel;
    int echoLevel;
};

DebugLogLevels debuglog_levels[DEBUGLOG_FAMILIES] = {
    {DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL},
    {DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL},
    {DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL},
};

enum { debuglog_linkTxBytes = 8195, debuglog_socketTxBytes = 32780 };

// Bytes on one line of a hex dump.
const uint32_t debuglog_hexLineBytes = 16;

uint8_t debuglog_brooklynTx[debuglog_linkTxBytes];
uint8_t debuglog_sharcTx[GOVERNOR_DSP_MAX][debuglog_linkTxBytes];
uint8_t debuglog_socket0Tx[debuglog_socketTxBytes];
uint8_t debuglog_socket1Tx[debuglog_socketTxBytes];

int debuglog_Family(uint32_t portType)
{
    if (portType == MANDOLIN_PORT_BROOKLYN)
        return DEBUGLOG_FAMILY_BROOKLYN;
    if (portType == MANDOLIN_PORT_SHARC)
        return DEBUGLOG_FAMILY_SHARC;
    return DEBUGLOG_FAMILY_SOCKET;
}

const DebugLogLevels& debuglog_Levels(const PortDesc* port)
{
    return debuglog_levels[debuglog_Family(port->portType)];
}

// The port's file as a device path, relative to the working folder.
const char* debuglog_FileName(const PortDesc* port)
{
    static const char* const sockets[] = {
        "DebugLogs/DebugLogSocket0.txt", "DebugLogs/DebugLogSocket1.txt", "DebugLogs/DebugLogSocket2.txt",
        "DebugLogs/DebugLogSocket3.txt", "DebugLogs/DebugLogSocket4.txt",
    };
    static const char* const sharcs[GOVERNOR_DSP_MAX] = {
        "DebugLogs/DebugLogSharc1.txt", "DebugLogs/DebugLogSharc2.txt", "DebugLogs/DebugLogSharc3.txt"};
    if (port->portType == MANDOLIN_PORT_BROOKLYN)
        return "DebugLogs/DebugLogBrooklyn.txt";
    if (port->portType == MANDOLIN_PORT_SHARC)
        return port->portIndex < GOVERNOR_DSP_MAX ? sharcs[port->portIndex] : sharcs[0];
    return port->portIndex >= 1 && port->portIndex <= 4 ? sockets[port->portIndex] : sockets[0];
}

// The local time in the C library's asctime form, with its line feed.
void debuglog_TimeText(char* text, size_t size)
{
    struct timeval now;
    PLAT_ClockNow(&now);
    time_t seconds = now.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    char buffer[64];
    std::snprintf(text, size, "%s", asctime_r(&local, buffer));
}

void debuglog_StartFile(PortDesc* port, const char* header)
{
    const DebugLogLevels& levels = debuglog_Levels(port);
    if (levels.echoLevel <= debuglog_headerLimit)
        std::printf("%s", header);
    if (levels.logLevel > debuglog_headerLimit)
        return;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(debuglog_FileName(port), "w");
    if (file) {
        std::fputs(header, file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

} // namespace

void DEBUGLOG_SetLevels(uint32_t portType, int logLevel, int echoLevel)
{
    debuglog_levels[debuglog_Family(portType)] = {logLevel, echoLevel};
}

void DEBUGLOG_Init(void)
{
    char time[64];
    debuglog_TimeText(time, sizeof time);
    CRC32_InitTable();

    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        PortDesc_Init(PORTDESC_DspPort(i), PORTDESC_FRAMING_MANDOLIN, MANDOLIN_PORT_SHARC, i, 1, -1,
                      debuglog_sharcTx[i], sizeof debuglog_sharcTx[i]);
    PortDesc_Init(&g_PortBrooklyn, PORTDESC_FRAMING_CMWRAP, MANDOLIN_PORT_BROOKLYN, 0, 1, -1, debuglog_brooklynTx,
                  sizeof debuglog_brooklynTx);
    PortDesc_Init(&g_PortSocket0, PORTDESC_FRAMING_CMWRAP, MANDOLIN_PORT_SOCKET, 0, 0, 0, debuglog_socket0Tx,
                  sizeof debuglog_socket0Tx);
    PortDesc_Init(&g_PortSocket1, PORTDESC_FRAMING_CMWRAP, MANDOLIN_PORT_SOCKET, 1, 0, 0, debuglog_socket1Tx,
                  sizeof debuglog_socket1Tx);

    char header[80];
    std::snprintf(header, sizeof header, "%s\r\n", time);
    debuglog_StartFile(&g_PortBrooklyn, header);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        debuglog_StartFile(PORTDESC_DspPort(i), header);
    debuglog_StartFile(&g_PortSocket0, header);
    debuglog_StartFile(&g_PortSocket1, header);

    mht_Reset();
}

void DEBUGLOG_WriteText(PortDesc* port, const char* text, int level, bool append)
{
    // Without a text the file is still opened: emptied when not appended.
    const DebugLogLevels& levels = debuglog_Levels(port);
    if (level >= levels.echoLevel && text)
        std::printf("%s", text);
    if (level < levels.logLevel)
        return;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(debuglog_FileName(port), append ? "a" : "w");
    if (file) {
        std::fseek(file, 0, SEEK_END);
        if (std::ftell(file) > DEBUGLOG_MAX_FILE_BYTES) {
            std::fclose(file);
            file = PLAT_Fopen(debuglog_FileName(port), "w");
            if (file) {
                char time[64];
                debuglog_TimeText(time, sizeof time);
                std::fprintf(file, "%s - Reset position\r\n", time);
            }
        }
    }
    if (file) {
        if (text)
            std::fputs(text, file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

void DEBUGLOG_PortPrint(PortDesc* port, const char* text, int level, bool append)
{
    char line[2048];
    if (port->portType == MANDOLIN_PORT_SHARC)
        std::snprintf(line, sizeof line, "Sharc %u %s", port->portIndex + 1, text);
    else
        std::snprintf(line, sizeof line, "%s%s", port->portType == MANDOLIN_PORT_BROOKLYN ? "Brooklyn " : "Socket ",
                      text);
    DEBUGLOG_WriteText(port, line, level, append);
}

void DEBUGLOG_WriteHex(PortDesc* port, const uint8_t* bytes, uint32_t count, int level, bool append)
{
    // Each call formats into its own chunk, so that threads dumping at once
    // share no text.
    char chunk[DEBUGLOG_HEX_CHUNK_BYTES];
    const size_t limit = governor_variant->hexChunkChars < sizeof chunk - debuglog_hexLineBytes
                             ? governor_variant->hexChunkChars
                             : sizeof chunk - debuglog_hexLineBytes;
    uint32_t done = 0;
    while (done < count) {
        size_t used = 0;
        uint32_t inChunk = 0;
        while (done < count && used < limit) {
            used += std::snprintf(chunk + used, sizeof chunk - used, "%2.2X ", bytes[done]);
            ++done;
            if (++inChunk % debuglog_hexLineBytes == 0)
                used += std::snprintf(chunk + used, sizeof chunk - used, "\r\n");
        }
        if (inChunk % debuglog_hexLineBytes != 0)
            std::snprintf(chunk + used, sizeof chunk - used, "\r\n");
        DEBUGLOG_WriteText(port, chunk, level, append);
    }
}
