#pragma once

// The main loop's wake event: the threads that hand input over to the loop
// (the links' receive rings, the IrDA receive rings, the system-call worker)
// signal it, so that a loop waiting for its next due service runs at once.

// Opens the event; once is enough, a second call keeps the first.
void MAIN_WakeOpen(void);
void MAIN_WakeClose(void);
// The event's descriptor, -1 while it is not open.
int MAIN_WakeDescriptor(void);
// Safe from any thread; nothing while the event is not open.
void MAIN_WakeSignal(void);
// Takes the signals seen so far, so that the next wait blocks again.
void MAIN_WakeDrain(void);
