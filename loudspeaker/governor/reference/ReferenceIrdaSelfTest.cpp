/*
 * Passes word 2 of a custom message to the self-test and answers with its code and percentage.
 */
#include "governor/IrdaManager.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"

int32_t MANDOLIN_handle_CUSTOM_IRDA_SENDSELFTEST(MandolinContext* context, uint32_t* words)
{
    uint32_t percent = 0;
    int code = IRDAMGR_SendSelfTest(&percent, int32_t(MANDOLIN_CustomWord(context->message, 2)));
    return MANDOLIN_CustomIrdaAnswer(context, words, code, percent);
}
