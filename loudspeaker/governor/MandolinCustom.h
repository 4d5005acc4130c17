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

// What SET MODEL TYPE does with a model type.
enum GovernorModelAction {
    // Refused as invalid data.
    GOVERNOR_MODEL_REFUSED,
    // Refused as an error.
    GOVERNOR_MODEL_NOT_ALLOWED,
    // The manufacturing program starts next time.
    GOVERNOR_MODEL_MANUFACTURING,
    // The build's own program starts next time.
    GOVERNOR_MODEL_OWN_PROGRAM,
    // The platform changes to its model 1 or 2.
    GOVERNOR_MODEL_MIRT_1,
    GOVERNOR_MODEL_MIRT_2
};

// Model types 0 to this - 1 have a row; any other is refused as invalid.
enum { GOVERNOR_MODEL_TYPES = 7 };

struct GovernorModelTypes {
    GovernorModelAction actions[GOVERNOR_MODEL_TYPES];
};

extern const GovernorModelTypes MANDOLIN_MODEL_TYPES_LOSK;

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
// What every custom request is checked for before its sub id (word 0) is read: a
// payload of at least one word. MANDOLIN_NO_ERROR when it has one.
int32_t MANDOLIN_CheckCustomPayload(const MandolinMsg* message);
