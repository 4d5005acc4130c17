#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetBuild.h"

#include "governor/ManufacturingTest.h"
#include "governor/MandolinSend.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"

#include <cstdio>

namespace {

enum : uint32_t {
    dornet_testQc = 128,
    dornet_testOutputCheck = 129,
    // The DSP link test answers three words: the id, the DSP asked for and
    // its result.
    dornet_dspTestWords = 3,
    // A request of this many words steps the walk; any other length starts
    // or stops it.
    dornet_stepWords = 2,
    dornet_stepPrevious = 1,
    dornet_stepNext = 2
};

const DornetOutputCheckHooks* dornet_outputCheck = nullptr;
const DornetQcTestHooks* dornet_qcTest = nullptr;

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

// Word 1 names the DSP; one the build does not have fails.
int32_t dornet_DspCommsTest(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    bool up[3];
    for (int link = DORNET_LINK_DSP1; link <= DORNET_LINK_DSP3; ++link)
        up[link] = DORNET_LinkUp(DornetLink(link));
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_DSP_COMMS:DSP1 = %s, DSP2 = %s, DSP3 = %s\n",
                up[0] ? "PASS" : "FAIL", up[1] ? "PASS" : "FAIL", up[2] ? "PASS" : "FAIL");
    const uint32_t dsp = message->length > 1 ? message->payload[1] : 0;
    const int32_t result = dsp <= DORNET_LINK_DSP3 && up[dsp] ? MHT_RESULT_PASS : MHT_RESULT_FAIL;
    mht_LogResult(MHT_TESTID_GOVN_DSP_COMMS, result);
    mht_Reset();
    const uint32_t words[dornet_dspTestWords] = {MHT_TESTID_GOVN_DSP_COMMS, dsp, uint32_t(result)};
    return MANDOLIN_AnswerWords(context, words, dornet_dspTestWords);
}

bool dornet_IsOwnTest(uint32_t testId)
{
    return testId == MHT_TESTID_GOVN_READ_FP_BUTTONS || testId == MHT_TESTID_GOVN_SET_FP_LEDS
           || testId == MHT_TESTID_GOVN_SET_FP_STATUS || testId == MHT_TESTID_GOVN_DSP_COMMS
           || testId == dornet_testQc || testId == dornet_testOutputCheck;
}

} // namespace

void DORNET_SetOutputCheckHooks(const DornetOutputCheckHooks* hooks)
{
    dornet_outputCheck = hooks;
}

void DORNET_SetQcTestHooks(const DornetQcTestHooks* hooks)
{
    dornet_qcTest = hooks;
}

void DORNET_TestIdName(uint32_t testId, char* buffer, size_t size)
{
    if (testId == dornet_testQc)
        std::snprintf(buffer, size, "%s", "GOVN_UI");
    else if (testId == dornet_testOutputCheck)
        std::snprintf(buffer, size, "%s", "OUTPUT_CHECK");
    else
        mht_TestIdName(testId, buffer, size);
}

// The shared tests run as every build runs them; the front-panel tests of
// the reference are this build's QC screen, and the DSP link test counts
// three links.
int32_t DORNET_handle_TEST(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    const uint32_t testId = message->payload[0];
    if (!dornet_IsOwnTest(testId))
        return MANDOLIN_handle_TEST(port, context);
    if (mht_state.progress != MHT_PROGRESS_IDLE && testId != mht_state.testId)
        mht_Reset();
    char name[32];
    DORNET_TestIdName(testId, name, sizeof name);
    std::printf("MANDOLIN_handle_TEST:TEST ID %2.2x:%s\n", testId, name);
    switch (testId) {
    case MHT_TESTID_GOVN_DSP_COMMS:
        return dornet_DspCommsTest(context);
    case dornet_testQc:
        if (dornet_qcTest && dornet_qcTest->start)
            dornet_qcTest->start(context);
        return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    case dornet_testOutputCheck:
        dornet_OutputCheck(message);
        return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    default:
        // The reference's panel button and lamp tests: this panel has its
        // own test.
        return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    }
}
