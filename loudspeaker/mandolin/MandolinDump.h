#pragma once

#include "mandolin/MandolinMsg.h"

// Prints a message's header fields and then its payload bytes in
// hexadecimal, sixteen to a line.
void MANDOLIN_DumpMsg(const MandolinMsg* message);
