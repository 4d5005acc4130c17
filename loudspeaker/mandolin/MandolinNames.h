#pragma once

#include "mandolin/MandolinMsg.h"

#include <cstddef>
#include <cstdint>

// Text forms of ids, sub-ids, result codes, nodes and ports for the console
// and the per-port debug logs. Every function writes a terminated text that
// fits the buffer; the buffer is emptied first.

// A sub-id name that a build's table adds to the reference's.
struct MandolinSubIdName {
    uint32_t id;
    uint32_t subId;
    const char* text;
};

// The build's additions, looked at before the reference's sub-id names; the
// table stays the caller's. None by default.
void MANDOLIN_SetBuildSubIdNames(const MandolinSubIdName* names, size_t count);

bool MANDOLIN_HasSubId(uint32_t id);
// Word 0 of a message whose id carries a sub-id there, else 0.
uint32_t MANDOLIN_SubId(const MandolinMsg* message);
void MANDOLIN_MsgIdName(char* buffer, size_t size, uint32_t id, uint32_t subId);
void MANDOLIN_ErrorName(char* buffer, size_t size, int32_t code);
void MANDOLIN_NodeName(char* buffer, size_t size, uint32_t node);
void MANDOLIN_PortName(char* buffer, size_t size, uint32_t portType, uint32_t portIndex);
void MANDOLIN_FormatValue(char* buffer, size_t size, uint32_t value, uint32_t kind);
void MANDOLIN_MsgToText(char* buffer, size_t size, const MandolinMsg* message);
