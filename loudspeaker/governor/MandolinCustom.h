#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The service commands carried by CUSTOM, chosen by the sub-id in word 0.
// Commands that answer with data answer themselves, starting with the
// request's words 0 and 1, and return "no further reply".

enum {
    // How long LINUX_COMMAND lets its command run before ending it.
    MANDOLIN_LINUX_COMMAND_LIMIT_MS = 10000,
    MANDOLIN_LINUX_COMMAND_MAX_OUTPUT = 8092,
    // Longer answers are cut to this many words.
    MANDOLIN_LINUX_COMMAND_CUT_WORDS = 320,
    MANDOLIN_LOCAL_FILE_NAME_MAX = 99
};

int32_t MANDOLIN_handle_CUSTOM(PortDesc* port, MandolinContext* context);

// The commands of their own.
int32_t MANDOLIN_handle_CUSTOM_LINUX_COMMAND(MandolinContext* context);
int32_t MANDOLIN_handle_CUSTOM_MICSWEEP(MandolinContext* context);
int32_t MANDOLIN_handle_CUSTOM_IRDA(MandolinContext* context);
// The infra-red self test, in the words of the IRDA reply begun; a build
// without the self test refuses it.
int32_t MANDOLIN_handle_CUSTOM_IRDA_SENDSELFTEST(MandolinContext* context, uint32_t* words);
// An infra-red exchange's answer: its result code in word 2, the percent
// in word 3 while it runs; a code that is none refuses the request.
int32_t MANDOLIN_CustomIrdaAnswer(MandolinContext* context, uint32_t* words, int code, uint32_t result);
int32_t MANDOLIN_handle_CUSTOM_TIME(MandolinContext* context);
int32_t MANDOLIN_handle_CUSTOM_TILTSENSOR(MandolinContext* context);
int32_t MANDOLIN_handle_CUSTOM_GETHARDWAREINFODETAILS(MandolinContext* context);
int32_t MANDOLIN_handle_CUSTOM_SETMODELTYPE(MandolinContext* context);
int32_t MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE(PortDesc* port, MandolinContext* context);

// Payload word i of the request, 0 past its end.
uint32_t MANDOLIN_CustomWord(const MandolinMsg* message, uint32_t index);
