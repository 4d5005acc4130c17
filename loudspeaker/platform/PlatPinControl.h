#pragma once

#include <cstdint>

// The processor's memory-mapped pin-control registers. On the loudspeaker
// they are a shared mapping of "/dev/mem" at their physical address, so a
// store is a store into the hardware register. Under a simulated root that
// holds the pin journal (PlatSimWire.h) the registers are still the mapped
// memory file for loads, but every store goes through the journal to the pin
// controller's model in order, as a set or clear register needs it to, and
// a load first waits until the model has taken every earlier store.

// Maps the registers once: 0, also when already mapped; -1 when the memory
// device cannot be opened; -2 when the mapping fails.
int PLAT_PinControlMap(uint32_t physicalAddress, uint32_t bytes);
// 1 while the registers are mapped.
int PLAT_PinControlMapped(void);
void PLAT_PinControlUnmap(void);
// A 32-bit load or store, and an 8-bit store into a register's lowest byte,
// at an offset into the mapping; an offset outside it reads 0 and stores
// nothing, as do the operations while nothing is mapped.
uint32_t PLAT_PinControlLoad(uint32_t offset);
void PLAT_PinControlStoreWord(uint32_t offset, uint32_t value);
void PLAT_PinControlStoreByte(uint32_t offset, uint8_t value);
// A descriptor that becomes readable when the levels the registers show may
// have changed, so that a line can be waited for instead of read over and
// over: under a simulated root, a watch on the memory file that the model
// writes the input levels into (each level written makes it readable, also
// one of a line that nobody waits for). -1 while nothing is mapped, and for
// the hardware's own registers, which give no notice. The caller closes it
// and empties it with PLAT_WatchTake (PlatDevice.h).
int PLAT_PinControlWatch(void);
