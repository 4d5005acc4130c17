#include "governor-builds/dornet/DornetDispatch.h"

#include "governor/MandolinSend.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"

#include <cstdio>

namespace {

enum : uint32_t {
    dornet_testOutputCheck = 129,
    // A request of this many words steps the walk; any other length starts
    // or stops it.
    dornet_stepWords = 2,
    dornet_stepPrevious = 1,
    dornet_stepNext = 2
};

const DornetOutputCheckHooks* dornet_outputCheck = nullptr;

void dornet_Call(void (*hook)(void))
{
    if (hook)
        hook();
}

void dornet_OutputCheck(const MandolinMsg* message)
{
    const DornetOutputCheckHooks* hooks = dornet_outputCheck;
    if (!hooks)
        return;
    if (message->length == dornet_stepWords) {
        if (message->payload[1] == dornet_stepPrevious)
            dornet_Call(hooks->previous);
        else if (message->payload[1] == dornet_stepNext)
            dornet_Call(hooks->next);
        return;
    }
    if (hooks->isActive && hooks->isActive()) {
        dornet_Call(hooks->stop);
        return;
    }
    dornet_Call(hooks->showSelfScreen);
    dornet_Call(hooks->start);
}

} // namespace

void DORNET_SetOutputCheckHooks(const DornetOutputCheckHooks* hooks)
{
    dornet_outputCheck = hooks;
}

int32_t DORNET_handle_TEST(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    const uint32_t testId = message->payload[0];
    if (testId != dornet_testOutputCheck)
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    std::printf("MANDOLIN_handle_TEST:TEST ID %2.2x:%s\n", testId, "OUTPUT_CHECK");
    dornet_OutputCheck(message);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}
