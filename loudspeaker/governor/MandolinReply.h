#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Replies to the governor's own requests. The result only decides whether
// an error line is logged; replies are never answered.
int32_t MANDOLIN_handle_REPLY(PortDesc* port, MandolinContext* context);
// True once the DSP has answered a request for its own values.
bool MANDOLIN_DspValueReplyArrived(void);
// Whether a DSP upgrade running on the port took the reply: only the boot
// loader's answers belong to it.
bool MANDOLIN_ReplyTakenByDspUpgrade(PortDesc* port, const MandolinMsg* message);
// The Dante module's hardware answer carries the device's MAC address: the
// governor takes it as its own (and writes its file) when it differs, and
// gives it back as the two words of the globals.
void MANDOLIN_TakeDanteMac(const uint32_t* words, uint32_t* mac);
