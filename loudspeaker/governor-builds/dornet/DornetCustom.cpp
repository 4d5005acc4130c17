#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetMicSweep.h"

#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstdio>
#include <string>

// The display build's CUSTOM commands: the shared service commands where they
// behave alike, and this build's own neighbour table, sweep and local-file
// names.

namespace {

enum : uint32_t {
    dornet_customLast = MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE,
    // Four neighbour slots of two words and a state each; the build's two
    // ports fill the first two.
    dornet_neighbourSlots = 4,
    dornet_neighbourWords = 4 + 3 * dornet_neighbourSlots
};

// Four slots by word position whatever is filled: the identities, then the
// states.
int32_t dornet_NeighbourTable(MandolinContext* context)
{
    uint32_t words[dornet_neighbourWords] = {MANDOLIN_CUSTOM_IRDA, CUSTOM_IRDA_NEIGHBOR_LIST_GET};
    uint32_t word0[dornet_neighbourSlots] = {};
    uint32_t word1[dornet_neighbourSlots] = {};
    uint32_t states[dornet_neighbourSlots] = {};
    IRDAMGR_NeighborListGet(word0, word1, states, dornet_neighbourSlots);
    MAIN_HardwareIdentityGet(words + 2);
    for (uint32_t slot = 0; slot < dornet_neighbourSlots; ++slot) {
        words[4 + 2 * slot] = word0[slot];
        words[5 + 2 * slot] = word1[slot];
        words[4 + 2 * dornet_neighbourSlots + slot] = states[slot];
    }
    return MANDOLIN_AnswerWords(context, words, dornet_neighbourWords);
}

// The name comes from the network: it may only name a file of the
// manufacturing folder itself.
int32_t dornet_UpdateFromLocalFile(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (port && port == UPM_OwnerGet()) {
        const std::string name = MANDOLIN_PayloadText(message, 8, MANDOLIN_LOCAL_FILE_NAME_MAX);
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            std::printf("MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE: Received flags=%d, len=%d, name=%s\n",
                        int(message->payload[1]), int(message->length), name.c_str());
            const uint32_t words[3] = {message->payload[0], message->payload[1], MANDOLIN_ERROR_INVALID_DATA};
            return MANDOLIN_AnswerWords(context, words, 3);
        }
    }
    return MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE(port, context);
}

} // namespace

// Only the manufacturing program may be chosen; the platform's own models
// and programs are not this build's to change.
const GovernorModelTypes DORNET_MODEL_TYPES = {{
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_MANUFACTURING,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_NOT_ALLOWED,
}};

int32_t DORNET_handle_CUSTOM(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (const int32_t refused = MANDOLIN_CheckCustomPayload(message); refused != MANDOLIN_NO_ERROR)
        return refused;
    const uint32_t subId = message->payload[0];
    if (subId == 0 || subId > dornet_customLast)
        return MANDOLIN_NO_ERROR;
    if (subId == MANDOLIN_CUSTOM_DIAGNOSTIC)
        return HEALTH_HandleDiagnostic(port, context) ? MANDOLIN_NO_ERROR_NO_FURTHER_REPLY
                                                      : MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    const bool ownForm = subId == MANDOLIN_CUSTOM_MICSWEEP || subId == MANDOLIN_CUSTOM_IRDA
                         || subId == MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE;
    if (!ownForm)
        return MANDOLIN_handle_CUSTOM(port, context);
    if (message->length < 2)
        return MANDOLIN_ERROR_INVALID_DATA;
    switch (subId) {
    case MANDOLIN_CUSTOM_MICSWEEP:
        return DORNET_handle_CUSTOM_MICSWEEP(context);
    case MANDOLIN_CUSTOM_IRDA:
        if (message->payload[1] == CUSTOM_IRDA_NEIGHBOR_LIST_GET)
            return dornet_NeighbourTable(context);
        return MANDOLIN_handle_CUSTOM_IRDA(context);
    default:
        return dornet_UpdateFromLocalFile(port, context);
    }
}
