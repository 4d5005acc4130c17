#pragma once

#include <cstdint>
#include <pthread.h>

// The SPI links to the SHARC DSPs, one per DSP of the build, each with its
// own device, ready line, thread, buffers, answer hunt and port (DSP index i
// has the port Sharc i+1). Each exchange writes one packet from the
// governor (G O V header, payload of bare MANDOLIN bytes) and then reads the
// DSP's answer packet (D S P header, payload) into the DSP's port's receive
// ring. The DSP raises its ready line while it has something to say;
// without it the link still asks for an answer every 100 ms. Between
// exchanges the link's thread waits for queued bytes, the ready line or
// that poll.

enum {
    SPISHARC_HEADER_BYTES = 12,
    SPISHARC_PACKET_PAYLOAD_BYTES = 1496,
    SPISHARC_PACKET_BYTES = SPISHARC_HEADER_BYTES + SPISHARC_PACKET_PAYLOAD_BYTES,
    // The most an exchange sends, and so the most a pass takes of the
    // port's buffer: a pass that took more would never send it.
    SPISHARC_PAYLOAD_MAX = 1484,
    SPISHARC_ANSWER_HEADER_BYTES = 8,
    SPISHARC_ANSWER_MAX = SPISHARC_PACKET_PAYLOAD_BYTES,
    // A read of answer length + 8 bytes, and the rest of an answer that
    // began as late as it can.
    SPISHARC_RECEIVE_BYTES = 2 * (SPISHARC_ANSWER_MAX + SPISHARC_ANSWER_HEADER_BYTES),
    SPISHARC_READS_MAX = 5,
    SPISHARC_FORCED_POLL_US = 100000,
    SPISHARC_UNWATCHED_WAIT_US = 1000,
    SPISHARC_DEBUG_TEXT_PERIOD_MS = 15000
};

// Opens the build's device of the DSP index; without one "/dev/spidev3.0"
// for DSP index 1 and "/dev/spidev2.1" otherwise.
void SPIDriverSharc_Open(int* descriptor, int dspIndex);
// Closes the device of the slot when one is open and clears the slot.
void SPIDriverSharc_Close(int* descriptor);
// Sets the DSP's run flag and starts its link thread; 0 when started.
int SPIDriverSharc_StartThread(pthread_t* thread, int dspIndex);
// Clears the DSP's run flag and waits for its link thread to end.
void SPIDriverSharc_StopThread(pthread_t thread, int dspIndex);

// One exchange with the DSP of the index, whose answer hunt, port and
// lines it uses. The transmit packet has SPISHARC_PACKET_BYTES, the receive
// buffer SPISHARC_RECEIVE_BYTES. Returns the payload length once the packet
// was written, 0 when nothing was written (also for an index the build has
// no DSP for).
uint32_t SPIDriverSharc_Transfer(int descriptor, uint8_t* transmitPacket, uint32_t payloadLength,
                                 uint8_t* receiveBuffer, uint32_t answerLength, uint8_t counter, int dspIndex);

// One pass of the link thread's loop for the DSP: an exchange when there is
// something to send or to ask for, else a wait until there may be.
void SPIDriverSharc_Service(int dspIndex);
// The link thread; the argument carries the DSP index. An index the build
// has no DSP for returns at once.
void* SPIDriverSharc_Run(void* argument);

// Prints the text unless one was printed for the DSP less than 15 s ago.
void SPIDriverSharc_DebugTextTimed(const char* text, int dspIndex);
