#pragma once

#include <cstdint>
#include <pthread.h>

// The SPI link to the Dante module (its SPI pipe 8). The governor is the bus
// master: each full-duplex transfer clocks out one packet of the Dante-module
// port's transmit buffer, padded with 0x0C, while it clocks in whatever the
// module sends; the module's packets may begin anywhere in a transfer and
// continue over several. Their payloads, a CMWrap byte stream, go into the
// port's receive ring.
//
// Packet, both directions: "DNTE", payload length (big-endian, at most
// 1500), 0xFF from the governor (not examined from the module), pipe id 8,
// then the payload.

enum {
    SPIBROOKLYN_HEADER_BYTES = 8,
    SPIBROOKLYN_PAYLOAD_MAX = 1500,
    // The largest transfer count, header not included; a packet buffer
    // handed to SPIDriverBrooklyn_ReadWriteData holds the header and this.
    SPIBROOKLYN_TRANSFER_MAX = 1508,
    SPIBROOKLYN_PIPE_ID = 8,
    SPIBROOKLYN_FILL = 0x0C,
    SPIBROOKLYN_MIN_READ_DEFAULT = 504,
    SPIBROOKLYN_READY_BANK = 1,
    SPIBROOKLYN_READY_PIN = 14
};

// Opens the device, sets SPI mode 3, 8 bits per word and 5 MHz, reading each
// back, and prepares the link's buffers and parser. Failures are printed and
// the link goes on with what it has.
void SPIDriverBrooklyn_Open(int* descriptor, const char* devicePath);

// Starts the link thread on the device last opened. The argument points to
// the minimum read (bytes clocked in while the module's ready line is high),
// which is copied before the thread starts. Returns 0 when started.
int SPIDriverBrooklyn_StartThread(pthread_t* thread, void* argument);
// Clears the link's run flag and waits for the thread to end.
void SPIDriverBrooklyn_StopThread(pthread_t thread);

// One transfer of the larger of the payload length and the bytes expected,
// plus the header; what comes in is fed to the module-packet parser, and the
// bytes expected come back as what the module still has to send of the
// packet under way. Returns the payload length when the transfer took place,
// else 0 (nothing to transfer, too much, or a failed transfer).
uint32_t SPIDriverBrooklyn_ReadWriteData(int descriptor, uint8_t* transmitPacket, uint32_t payloadLength,
                                         uint32_t* bytesExpected);

// One pass of the link thread: reads the ready line, takes what waits in the
// transmit buffer and makes the transfer when there is anything to send or
// to read; releases what was sent. Returns 1 when a transfer was due.
int SPIDriverBrooklyn_ServicePass(uint32_t minimumRead);

// The link thread's body: a pass, then a 3 ms pause cut short by bytes
// queued for the module. Where the ready line can be watched (a simulated
// pin controller), a pass that had nothing to send or read is followed by a
// wait for queued bytes or a change of the line instead.
void* SPIDriverBrooklyn_Run(void* argument);
