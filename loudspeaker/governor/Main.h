#pragma once

#include <cstdint>

struct PortDesc;

// Process-wide services of the governor that every module shares.

enum {
    MAIN_TEMPERATURE_UNKNOWN = -120,
    MAIN_SYSTEM_CALL_BYTES = 200
};

// Milliseconds since the main loop started, advanced only by the main loop;
// it wraps after one day.
uint32_t MAIN_TickGet(void);

void MAIN_FileLock(void);
void MAIN_FileUnlock(void);
int MAIN_IoctlLocked(int descriptor, unsigned long request, void* argument);
void irdamgr_Lock(void);
void irdamgr_Unlock(void);

PortDesc* MAIN_ExclusiveOwnerGet(void);
int MAIN_ExclusiveOwnerSet(PortDesc* port);

int MAIN_DoSystemCall(const char* command);
// For a command the governor did not write itself: it runs where it cannot
// write outside the root folder, and is refused when the machine allows no
// such place. A command that has not ended within the limit is ended. 1 when
// it ran, else 0.
int MAIN_DoSystemCallContained(const char* command, unsigned limitMs);
int MAIN_DoSystemCallNonBlocking(const char* command);
void main_SystemCall_Run(const char* command);
void MAIN_DoSystemCallKill(void);
bool MAIN_SystemCallActive(void);
// Workers whose thread has not yet ended: a killed command's worker goes on
// until its shell has been waited for, after the call counts as inactive.
int MAIN_SystemCallWorkers(void);

int MAIN_SetDateTime(int year, int month, int day, int hour, int minute, int second);
int MAIN_ReadRTC(int* year, int* month, int* day, int* hour, int* minute, int* second);

// MAC words: word 0 the first two bytes, word 1 the last four.
void MAIN_MACAddressWrite(const uint32_t mac[2]);
void MAIN_MACAddressRead(void);
void MAIN_MACWordsGet(uint32_t mac[2]);
void MAIN_MACWordsSet(const uint32_t mac[2]);
// Word 0: 0x2000 and the product code above the MAC's first two bytes;
// word 1: its last four.
void MAIN_HardwareIdentityGet(uint32_t identity[2]);
void MAIN_HardwareIdentityFromMAC(uint32_t productCode);
// Word 0 with another product code; word 1 stays as it is.
void MAIN_HardwareIdentitySetProduct(uint32_t productCode);
// The product code of the identity taken from the MAC address file.
uint32_t MAIN_ProductCodeFromMacFile(void);

// The speaker model number (the Mirt major version), 1 or 2: 1 until the
// build's model file names model 2.
uint32_t MAIN_MirtVersionMajor(void);
// Reads the model number from the build's model file; a file that is
// missing or does not begin with "2" gives 1.
void MAIN_ModelFileRead(void);
// Writes the version into the model file when the file holds another one,
// and takes it as the model number. 1 when it changed them, else 0.
uint32_t SetMirtVersionMajor(uint32_t version);
// True when the unit has the LED driver chip: always in a build that sets it
// up always, else only on a model-2 unit. What drives the LEDs (the
// indicator GLOBAL values, a timed identify) acts only then.
bool MAIN_LedChipFitted(void);

// Pulses DSP n's start line (1 for the first DSP) with the common one: both
// become outputs and go high, then the DSP's own goes low. Nothing for a
// number the build has no DSP for.
void MAIN_DspStartPulse(int dspNumber);

// The first line of a file, read under the file mutex; false when it does
// not open (the line is then empty).
bool MAIN_ReadFirstLine(const char* path, char* line, int size);

// What the boot-code read found: the memory tool failed (the code is then
// -1), its file did not open (0), or the line holding the code.
enum MainBootCodeReading {
    MAIN_BOOT_CODE_NO_READING = -1,
    MAIN_BOOT_CODE_NO_FILE = 0,
    MAIN_BOOT_CODE_LINE = 1
};
// Runs the memory tool into the boot-code file and reads its first line,
// printing the steps as the boot-code read does.
int MAIN_BootCodeLineRead(char* line, int size);
// The boot code read with the memory tool, printed as "BootCode=%d"; the
// build decides how the tool's line is read.
int MAIN_RebootCodeGet(void);
int MAIN_RebootCodeSet(int code);
int MAIN_RebootWithType(int type);
uint32_t MAIN_KernelVersionRead(void);

int SOCKETSRV_GetIPAddress(char* text, unsigned textSize, uint32_t* number);
