#include "governor/MandolinCustom.h"

#include "governor/GovernorVariant.h"
#include "governor/IndicatorLed.h"
#include "governor/Main.h"
#include "governor/MandolinSend.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char custom_CommandOutput[] = "/var/tmp/CommandOutput.txt";
const char custom_ManuFolder[] = "/home/user/YubManuGovernorApp/";
// Where the model change puts the model file it replaces.
const char custom_MovedModelFolder[] = "/var/tmp";
// The GLOBAL value with the indicator's event flags.
const uint32_t custom_ledFlagsGlobal = 8;

std::string custom_Manu(const char* name)
{
    return std::string(custom_ManuFolder) + name;
}

bool custom_Exists(const std::string& path)
{
    return PRM_PathExists(path.c_str()) == 1;
}

// A path that is gone afterwards, whether it was there or not.
bool custom_Remove(const char* path)
{
    PRM_RemoveTree(path);
    return !custom_Exists(path);
}

// A file that is in its new place afterwards; one that was not there to
// move leaves nothing to do.
bool custom_Move(const std::string& from, const std::string& to)
{
    if (!custom_Exists(from))
        return true;
    PRM_MovePath(from.c_str(), to.c_str());
    return !custom_Exists(from) && custom_Exists(to);
}

// The platform's change between its models: the other product's program
// goes, the model file is written afresh for model 1, and the running
// daemon takes the model's identity and LED driver at once.
int32_t custom_MirtChange(MandolinContext* context, const uint32_t* words, uint32_t version)
{
    std::printf("::::::::::::::::::::::::::::::::::Ready to change model::::::::::::::::::\r\n");
    std::printf(":::::::::::::::::::::uiModelType %i :::::::::::::::::::\r\n", int(words[1]));
    if (!custom_Exists(std::string(governor_variant->homeFolder) + "/" + governor_variant->programName))
        return MANDOLIN_ERROR;
    if (!custom_Remove("/home/user/DrupGovernorApp"))
        return MANDOLIN_ERROR;
    if (version == 1) {
        std::printf("::::::::::::::::::::Moving the file::::::::::\r\n");
        const std::string modelFile = governor_variant->modelFile ? governor_variant->modelFile : "";
        if (!modelFile.empty() && custom_Exists(modelFile)) {
            PRM_MovePath(modelFile.c_str(), custom_MovedModelFolder);
            if (custom_Exists(modelFile))
                return MANDOLIN_ERROR;
        }
    }
    if (!custom_Move(custom_Manu("YubManuGovernorApp"), custom_Manu("YubManuGovernorApp2")))
        return MANDOLIN_ERROR;
    if (SetMirtVersionMajor(version) == 1) {
        if (MAIN_MirtVersionMajor() == 2) {
            ILM_Init();
            ILM_SetLEDEventFlags(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, custom_ledFlagsGlobal)));
        }
        MAIN_HardwareIdentitySetProduct(MAIN_MirtVersionMajor() == 2 ? governor_variant->productCode
                                                                     : governor_variant->productCodeModel1);
    }
    std::printf("The model is set to %s.\n", MAIN_MirtVersionMajor() == 1 ? "MIRT1" : "MIRT2");
    return MANDOLIN_AnswerWords(context, words, 3);
}

// The output follows from byte 8, closed by a zero byte and padded to a
// whole word; the number of answer words, or 0 when the file does not open.
uint32_t custom_PutOutput(uint32_t* words)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(custom_CommandOutput, "rb");
    char text[MANDOLIN_LINUX_COMMAND_MAX_OUTPUT];
    size_t count = 0;
    if (file) {
        count = std::fread(text, 1, sizeof text, file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (!file) {
        std::printf("MANDOLIN_handle_CUSTOM_LINUX_COMMAND: Unable to open %s\n", custom_CommandOutput);
        return 0;
    }
    std::printf("MANDOLIN_handle_CUSTOM_LINUX_COMMAND: Reading %d chars\n", int(count));
    uint32_t bytes = uint32_t(count) + 1;
    uint32_t padded = (bytes + 3) / 4 * 4;
    for (uint32_t i = 0; i < padded; ++i)
        MANDOLIN_PutPayloadByte(words + 2, i, i < count ? uint8_t(text[i]) : 0);
    uint32_t length = padded / 4 + 2;
    std::printf("MANDOLIN_handle_CUSTOM_LINUX_COMMAND:Sending Msg with %d payload\n", int(length));
    if (length > MANDOLIN_LINUX_COMMAND_CUT_WORDS) {
        length = MANDOLIN_LINUX_COMMAND_CUT_WORDS;
        std::printf("MANDOLIN_handle_CUSTOM_LINUX_COMMAND:Truncing Msg to %d payload\n", int(length));
    }
    return length;
}

} // namespace

// Running the command it carries is this command's job. The text comes from
// whoever is connected, so it runs where it cannot write outside the root
// folder, and is ended when it outlasts the time limit, so that the main
// loop, which waits for it, goes on. Senders name files relative to the
// application folder ("rm TiltTare.txt"), so the command runs there, in the
// same shell as the change of folder.
int32_t MANDOLIN_handle_CUSTOM_LINUX_COMMAND(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    std::string line = MANDOLIN_PayloadText(message, 4, std::string::npos) + " > " + custom_CommandOutput;
    std::printf("MANDOLIN_handle_CUSTOM_LINUX_COMMAND: %s\n", line.c_str());
    std::string script = std::string("cd ") + governor_variant->homeFolder + "; " + line;
    int ran = MAIN_DoSystemCallContained(script.c_str(), MANDOLIN_LINUX_COMMAND_LIMIT_MS);

    uint32_t* words = MANDOLIN_ReplyPayload;
    words[0] = message->payload[0];
    words[1] = 1;
    uint32_t length = ran ? custom_PutOutput(words) : 0;
    if (length == 0) {
        std::memset(words + 1, 0, 7 * sizeof *words);
        length = 8;
    }
    MANDOLIN_SendReplyBuffer(context, length);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

// The rows of the reference build.
const GovernorModelTypes MANDOLIN_MODEL_TYPES_LOSK = {{
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_MANUFACTURING,
    GOVERNOR_MODEL_OWN_PROGRAM,
    GOVERNOR_MODEL_REFUSED,
}};

// Chooses which of the installed applications starts next time, or changes
// the platform between its two models. A removal or move that did not
// happen refuses the request: the PC would otherwise take a unit that
// starts the old program for one that was changed.
int32_t MANDOLIN_handle_CUSTOM_SETMODELTYPE(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload || message->length < 2)
        return MANDOLIN_ERROR_INVALID_DATA;
    const uint32_t type = message->payload[1];
    const GovernorModelTypes* types =
        governor_variant->modelTypes ? governor_variant->modelTypes : &MANDOLIN_MODEL_TYPES_LOSK;
    const GovernorModelAction action = type < GOVERNOR_MODEL_TYPES ? types->actions[type] : GOVERNOR_MODEL_REFUSED;
    const uint32_t words[3] = {message->payload[0], type, 0};
    bool done = false;
    switch (action) {
    case GOVERNOR_MODEL_NOT_ALLOWED:
        return MANDOLIN_ERROR;
    case GOVERNOR_MODEL_MANUFACTURING:
        done = custom_Exists(custom_Manu("YubManuGovernorApp"))
               || custom_Move(custom_Manu("YubManuGovernorApp2"), custom_Manu("YubManuGovernorApp"));
        break;
    case GOVERNOR_MODEL_OWN_PROGRAM:
        if (!custom_Exists(std::string(governor_variant->homeFolder) + "/" + governor_variant->programName))
            return MANDOLIN_ERROR;
        done = custom_Remove("/home/user/YubGovernorApp")
               && custom_Move(custom_Manu("YubManuGovernorApp"), custom_Manu("YubManuGovernorApp2"));
        break;
    case GOVERNOR_MODEL_MIRT_1:
    case GOVERNOR_MODEL_MIRT_2:
        return custom_MirtChange(context, words, action == GOVERNOR_MODEL_MIRT_1 ? 1 : 2);
    default:
        return MANDOLIN_ERROR_INVALID_DATA;
    }
    if (!done)
        return MANDOLIN_ERROR;
    return MANDOLIN_AnswerWords(context, words, 3);
}

// Adds a file already on the loudspeaker to the open upgrade of the port.
int32_t MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    uint32_t words[3] = {message->payload[0], message->payload[1], 1};
    if (port && port == UPM_OwnerGet()) {
        std::string name = MANDOLIN_PayloadText(message, 8, MANDOLIN_LOCAL_FILE_NAME_MAX);
        std::printf("MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE: Received flags=%d, len=%d, name=%s\n",
                    int(message->payload[1]), int(message->length), name.c_str());
        words[2] = MANDOLIN_ERROR_INVALID_DATA;
        if (!name.empty()) {
            std::string path = name[0] == '/' ? name : std::string(custom_ManuFolder) + name;
            uint32_t size = PRM_FileSize(path.c_str());
            if (size > 0) {
                std::printf("MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE: Adding file %s\n", path.c_str());
                if (UPM_UpgradeAddFile(port, path.c_str(), size))
                    words[2] = 0;
            }
        }
    }
    return MANDOLIN_AnswerWords(context, words, 3);
}
