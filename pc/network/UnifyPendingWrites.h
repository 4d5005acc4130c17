#pragma once

#include "network/UnifyProcessorComms.h"

namespace zok {

class OnlineDevice;

// Keeps the pairing entries that listen to a device's write alive beyond their
// dialog, until the device answered, gave up, or went away.
namespace UnifyPendingWrites {

void keepUntilAnswered(const UnifyProcessorComms::Entry& entry, OnlineDevice* device);
// Called from the entry's own notice: the device forgets it, and it is freed once
// control is back in the event loop.
void release(UnifyProcessorComms::ObjData* entry);
// How many entries wait; for tests.
int count();

} // namespace UnifyPendingWrites

} // namespace zok
