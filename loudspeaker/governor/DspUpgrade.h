#pragma once

#include <cstdint>

struct MandolinContext;
struct PortDesc;

// The DSP firmware upgrade run over the DSP port. Its state lives in the
// port's descriptor; nothing in this build starts one, so a port only
// reports an upgrade that another module has marked as running.

void UPSM_PortStateInit(PortDesc* port);
bool UPSM_Running(const PortDesc* port);
uint32_t UPSM_Progress(const PortDesc* port);
// Non-zero when the running upgrade took the reply, with its result out.
int UPSM_handle_REPLY(PortDesc* port, MandolinContext* context, int32_t* result);
void UPSM_ProcessMSec(PortDesc* port, int elapsedMs);
