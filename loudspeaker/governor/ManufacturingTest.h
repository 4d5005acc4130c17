#pragma once

#include <cstdint>

struct MandolinContext;
struct PortDesc;

// Clears the running manufacturing-test state and ends its shell command.
void mht_Reset(void);
// A TEST request's result code. The board tests themselves are not part of
// this build: a well-formed request for a known test is refused as not
// implemented, a malformed one with its own code.
int32_t MANDOLIN_handle_TEST(PortDesc* port, MandolinContext* context);
void MANDOLIN_handle_TEST_ProcessMSec(int elapsedMs);
