#pragma once

#include <cstdint>

struct PortDesc;

// The governor's own requests and events to its peers. Each returns the
// send result (0 when the message could not be queued).

int MANDOLIN_SendPing(PortDesc* port);
// A CUSTOM ECHO with the next echo number and a counting byte pattern.
int MandolinHandle(PortDesc* port);
int MANDOLIN_SendConnect(PortDesc* port, uint32_t value);
int MANDOLIN_SendDisconnect(PortDesc* port, uint32_t reason, int mode);
int MANDOLIN_SendLockChanges(PortDesc* port, bool lock, uint32_t value, int mode);
int MANDOLIN_SendAdvertizeHardwareInfo(PortDesc* port);
// For the Dante module itself, NESTED to its node.
int BROOKLYN_SendGetHardwareInfo(PortDesc* port);
int BROOKLYN_SendGetSoftwareInfo(PortDesc* port);
int MANDOLIN_SendGetSystemStatus(PortDesc* port, uint32_t subId);
int MANDOLIN_SendReboot(PortDesc* port, uint32_t rebootType);
// The DSP firmware upgrade's flash requests.
int MANDOLIN_SendFlashErase(PortDesc* port, uint32_t address, uint32_t count);
int MANDOLIN_SendFlashWrite(PortDesc* port, uint32_t address, uint32_t count, const uint16_t* values);
// The verify always carries its ids, all of them zero as well; the short
// form that asks how it went has a request of its own.
int MANDOLIN_SendFlashVerify(PortDesc* port, uint32_t address, uint32_t a, uint32_t b, uint32_t c);
int MANDOLIN_SendFlashVerifyPoll(PortDesc* port, uint32_t address);
int MANDOLIN_SendShowEvent(PortDesc* port, bool push, int mode);
int MANDOLIN_SendApplicationEvent(PortDesc* port, uint32_t subId, uint32_t value, int mode);
