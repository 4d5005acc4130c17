#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "devices/dante/wire/MandolinMsg.h"

#include <vector>

namespace zok {

// The reply record a worker registers before it waits for a Kestor device's
// answer; the reply handlers fill in what their message carries.
struct KestorReplyMsgUserData : public ReplyMsgUserData
{
    enum {
        ReplyPayloadWords = 512,
        // The result of a reply that did not fit.
        ErrorUnexpectedReply = 12
    };

    KestorReplyMsgUserData() { reply.payload = replyPayload; }
    KestorReplyMsgUserData(const KestorReplyMsgUserData&) = delete;
    KestorReplyMsgUserData& operator=(const KestorReplyMsgUserData&) = delete;

    // The first pair of a software information reply, then the others.
    int softwareImageKind = 0;
    int softwareVersion = 0;
    std::vector<int> componentIds;
    std::vector<int> componentVersions;
    // The message id whose reply wakes the waiter.
    int expectedId = 0;
    // 0, a negative reply's error value, or ErrorUnexpectedReply.
    int result = 0;
    // Set by the reply that woke the waiter: a wake for anything else (a
    // device request the same worker waits for) is not taken as the reply.
    bool answered = false;
    // What GET replies bring: the pointed map when set, else this one.
    ZOKDeviceParameterInterface::TargetParameterMap values;
    ZOKDeviceParameterInterface::TargetParameterMap* valuesTarget = nullptr;
    // A FILE_OPEN reply's block size; -1 when it gave 0 or failed.
    int fileHandle = -1;
    MandolinMsg reply{};

private:
    // The payload check word rides behind the payload.
    uint32_t replyPayload[ReplyPayloadWords + 1] = {};
};

} // namespace zok
