#include "governor-builds/BuildIrdaManager.h"

#include "governor/MandolinCustom.h"
#include "mandolin/MandolinIds.h"

// The subwoofer line's neighbour manager: eight positions and no self test.

namespace {

// A top window sees a bottom one, a bottom window a top one, and a side
// window any side.
bool irdamgr_DrupFaces(int port, uint32_t sender)
{
    switch (port) {
    case IRDAMGR_POS_TOP:
    case IRDAMGR_POS_TOP2:
        return sender == IRDAMGR_POS_BOTTOM || sender == IRDAMGR_POS_BOTTOM2;
    case IRDAMGR_POS_BOTTOM:
    case IRDAMGR_POS_BOTTOM2:
        return sender == IRDAMGR_POS_TOP || sender == IRDAMGR_POS_TOP2;
    default:
        return sender >= IRDAMGR_POS_LEFT && sender <= IRDAMGR_POS_BACK;
    }
}

const IrdamgrTexts irdamgr_drupTexts = {
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_ECHO\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_SENDHARDWAREINFO\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply\n",
};

} // namespace

const IrdamgrProfile IRDAMGR_PROFILE_DRUP = {8, irdamgr_DrupFaces, &irdamgr_drupTexts};

int32_t MANDOLIN_handle_CUSTOM_IRDA_SENDSELFTEST(MandolinContext*, uint32_t*)
{
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
