#include "governor-builds/BuildIrdaManager.h"

// The product builds' neighbour managers: the subwoofer line's eight
// positions without a self test, the platform's four with it.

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

// Each window sees only the one straight across: a left window a right one.
bool irdamgr_YubFaces(int port, uint32_t sender)
{
    switch (port) {
    case IRDAMGR_POS_TOP:
        return sender == IRDAMGR_POS_BOTTOM;
    case IRDAMGR_POS_BOTTOM:
        return sender == IRDAMGR_POS_TOP;
    case IRDAMGR_POS_LEFT:
        return sender == IRDAMGR_POS_RIGHT;
    case IRDAMGR_POS_RIGHT:
        return sender == IRDAMGR_POS_LEFT;
    default:
        return false;
    }
}

const IrdamgrTexts irdamgr_drupTexts = {
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_ECHO\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_SENDHARDWAREINFO\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply\n",
    "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply\n",
    nullptr,
    nullptr,
};

const IrdamgrTexts irdamgr_yubTexts = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply\n",
    "IRDAMGR_SendEcho:port %d now TRUE, waiting %d msec\n",
    "IRDAMGR_Init: Results for IRDA chip test\n",
};

} // namespace

const IrdamgrProfile IRDAMGR_PROFILE_DRUP = {8, irdamgr_DrupFaces, &irdamgr_drupTexts, false};
const IrdamgrProfile IRDAMGR_PROFILE_YUB = {4, irdamgr_YubFaces, &irdamgr_yubTexts, true};
