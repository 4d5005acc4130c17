#pragma once

#include "mandolin/MandolinMsg.h"

#include <cstdint>

// Builders of every request and reply form that a MANDOLIN peer sends. Each
// fills a caller's message whose payload points at enough room, writes the
// words in native order and finishes the header with the given sequence
// number. They return 1, or 0 when the message has no payload room or the
// arguments make no message.

enum {
    MANDOLIN_SET_PAIRS_MAX = 150,
    MANDOLIN_SET_PAIR_MODE = 0x20000000,
    MANDOLIN_SUBSCRIBE_MODE = 0x1F000000
};

int MANDOLIN_BuildPing(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildGetHardwareInfo(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildGetSoftwareInfo(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildReboot(MandolinMsg* message, uint8_t sequence, uint32_t rebootType);
int MANDOLIN_BuildSyncCurrentState(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildLockChanges(MandolinMsg* message, uint8_t sequence, uint32_t value);
int MANDOLIN_BuildUnlockChanges(MandolinMsg* message, uint8_t sequence, uint32_t value);
int MANDOLIN_BuildIdentify(MandolinMsg* message, uint8_t sequence, uint32_t timeout);
int MANDOLIN_BuildBeginUpdate(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildEndUpdate(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildProcessFiles(MandolinMsg* message, uint8_t sequence);
// Word 1 is left as the payload buffer holds it.
int MANDOLIN_BuildApplicationEvent(MandolinMsg* message, uint8_t sequence, uint32_t value);
int MANDOLIN_BuildGetFileInfo(MandolinMsg* message, uint8_t sequence, uint32_t fileId);
// FILE_OPEN: read mode when no data is given.
int MANDOLIN_SetStringPayload(MandolinMsg* message, uint8_t sequence, uint32_t value, const char* name,
                              const void* data);
int MANDOLIN_BuildFileClose(MandolinMsg* message, uint8_t sequence, uint32_t fileId);
int MANDOLIN_BuildGetFile(MandolinMsg* message, uint8_t sequence, uint32_t fileId, uint32_t word1, uint32_t offset,
                          uint32_t count);
int MANDOLIN_BuildPostFileEnd(MandolinMsg* message, uint8_t sequence, uint32_t fileId);
int MANDOLIN_BuildPostFile(MandolinMsg* message, uint8_t sequence, uint32_t fileId, uint32_t totalSize,
                           uint32_t position, const uint8_t* bytes, uint32_t count);
int MANDOLIN_BuildGetParameters(MandolinMsg* message, uint8_t sequence, uint32_t target, const uint32_t* numbers,
                                uint32_t count);
// The same request in pair form: the governor reads every id it lists.
int MANDOLIN_BuildGetParameterPairs(MandolinMsg* message, uint8_t sequence, uint32_t target, const uint32_t* numbers,
                                    uint32_t count);
int MANDOLIN_BuildSetParameters(MandolinMsg* message, uint8_t sequence, uint32_t target, const uint32_t* numbers,
                                const uint32_t* values, uint32_t count, bool noReply);
int MANDOLIN_BuildSubscribe(MandolinMsg* message, uint8_t sequence, uint32_t listId, uint32_t target,
                            uint32_t rate);
int MANDOLIN_BuildCreateParameterList(MandolinMsg* message, uint8_t sequence, uint32_t listId,
                                      const uint32_t* entries, uint32_t count);
int MANDOLIN_BuildNested(MandolinMsg* message, uint8_t sequence, uint32_t node, const MandolinMsg* inner);
int MANDOLIN_BuildMakeFactory(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildSweepDspStart(MandolinMsg* message, uint8_t sequence, const uint32_t arguments[5]);
// The product builds' DSP start of a sweep: the channel, the level and the
// burst length only; 0 without a payload buffer.
int MANDOLIN_BuildMicsweepDspStart(MandolinMsg* message, uint8_t sequence, uint32_t channel, uint32_t level,
                                   uint32_t burstLength);
int MANDOLIN_BuildSweepDspProgress(MandolinMsg* message, uint8_t sequence);
int MANDOLIN_BuildSweepDspStop(MandolinMsg* message, uint8_t sequence);
// Infra-red commands 1 and 2 carry no value, 3 and 4 one; 0 for others.
int MANDOLIN_BuildIrdaCommand(MandolinMsg* message, uint8_t sequence, uint32_t command, uint32_t value);
int MANDOLIN_BuildIrdaInterrogate(MandolinMsg* message, uint8_t sequence, const uint32_t arguments[3]);
int MANDOLIN_BuildIrdaEcho(MandolinMsg* message, uint8_t sequence, uint32_t position, const uint8_t* bytes,
                           uint32_t count);
int MANDOLIN_BuildIrdaEchoShort(MandolinMsg* message, uint8_t sequence, const uint8_t* bytes, uint32_t count);
int MANDOLIN_BuildTiltReport(MandolinMsg* message, uint8_t sequence, uint32_t value1, uint32_t value2,
                             bool noReply);
// A TEST request: the test id and as many arguments as that test takes; 0
// for an unknown test id.
int MANDOLIN_BuildTest(MandolinMsg* message, uint8_t sequence, uint32_t testId, const uint32_t* arguments);
// Arguments of a test id, or -1 when the id is unknown.
int MANDOLIN_TestArgumentCount(uint32_t testId);
