#pragma once

#include <cstddef>
#include <cstdint>

struct GovernorModelTypes;
struct MandolinContext;
struct PortDesc;

// The display build's message road: every message its ports deliver is
// logged, NESTED ones are routed by node (3 to 5 are the three DSPs), and
// what is the governor's own goes to its dispatcher, which answers it.

enum {
    DORNET_NODE_DSP3 = 5,
    // The longest PING answer: the reply buffer's words.
    DORNET_PING_WORDS_MAX = 2048
};

// Keeps the sending link alive, starts its exchange the first time it is
// heard from, and answers the request by its handler's result. 1 when a
// handler passed the message on itself, else 0.
int DORNET_handle_MSG(PortDesc* port, MandolinContext* context);

// NESTED requests passed to a DSP whose answers are still awaited.
uint32_t DORNET_NestedPendingCount(void);
void DORNET_NestedPendingClear(void);

// Announces an output-check step to the Dante module.
void MANDOLIN_SendTestReport(uint32_t argument);

// The front panel's output check as the TEST request steers it: the Self
// screen shown, and the walk's own operations. None until the panel starts.
struct DornetOutputCheckHooks {
    void (*showSelfScreen)(void);
    void (*start)(void);
    void (*stop)(void);
    void (*next)(void);
    void (*previous)(void);
    int (*isActive)(void);
};
void DORNET_SetOutputCheckHooks(const DornetOutputCheckHooks* hooks);
// The front panel's QC test: started with the request it answers when it
// ends. None until the panel starts.
struct DornetQcTestHooks {
    void (*start)(MandolinContext* request);
};
void DORNET_SetQcTestHooks(const DornetQcTestHooks* hooks);
// TEST: the shared manufacturing tests, the DSP link test over three DSPs,
// the QC screen (128, answered by the screen when its test ends) and the
// output check (129, which starts, stops or steps the walk and is not
// answered); 74 to 76 get no answer, ids 84 to 127 and outside 65 to 129
// are refused with 8.
int32_t DORNET_handle_TEST(PortDesc* port, MandolinContext* context);
// The names of the test ids, this build's two beside the shared ones.
void DORNET_TestIdName(uint32_t testId, char* buffer, size_t size);

// CUSTOM: the service and factory commands by the sub-id in word 0; sub-id
// 0 and those above 16 are acknowledged without action.
int32_t DORNET_handle_CUSTOM(PortDesc* port, MandolinContext* context);
// SET MODEL TYPE of this build: type 4 installs the parked manufacturing
// program when none is installed; 0, 1, 2 and 6 are not allowed.
extern const GovernorModelTypes DORNET_MODEL_TYPES;

// What the dispatcher holds for the status answers and shows on the panel.
// The label shown is the 16 words of the state; each hook may be missing.
struct DornetStatusHooks {
    void (*addressLine)(const uint32_t* label);
    void (*primaryIp)(uint32_t address);
    void (*secondaryIp)(uint32_t address);
    // Indicator 0 to 3 of the network ports, state 0 none, 1 or 2.
    void (*portIcon)(uint32_t indicator, uint32_t state);
};
// None: the dispatcher tells nobody.
void DORNET_SetStatusHooks(const DornetStatusHooks* hooks);
// The held addresses and port states as at start.
void DORNET_StatusInit(void);

int32_t DORNET_handle_GET_SOFTWARE_INFO(PortDesc* port, MandolinContext* context);
int32_t DORNET_handle_GET_SYSTEM_STATUS(PortDesc* port, MandolinContext* context);
int32_t DORNET_handle_SET_SYSTEM_STATE(PortDesc* port, MandolinContext* context);
int32_t DORNET_handle_TRIGGER_SYSTEM_EVENT(PortDesc* port, MandolinContext* context);
