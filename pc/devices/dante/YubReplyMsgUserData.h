#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"

#include <QtGlobal>

#include <vector>

namespace zok {

// The reply record a worker registers while it waits for a governor
// loudspeaker's answer; the reply handlers fill in what their message
// carries. The control fields of the base serve device-control replies.
struct YubReplyMsgUserData : public ReplyMsgUserData
{
    enum {
        SweepBytes = 80,
        FileChunkBytes = 1024,
        ReplyPayloadWords = 512,
        // The refusal code of a reply that did not fit the record.
        ErrorReplyTooLarge = 12
    };

    YubReplyMsgUserData() { replyMessage.payload = replyPayload; }
    YubReplyMsgUserData(const YubReplyMsgUserData&) = delete;
    YubReplyMsgUserData& operator=(const YubReplyMsgUserData&) = delete;

    int reserved = 1;
    int fileHandle = -1;
    int fileError = -1;
    int eventResult = -1;
    int eventDetail = 0;
    quint8 sweepData[SweepBytes] = {};
    int sweepWord = 0;
    int infoWords[3] = {-1, -1, -1};
    quint8 fileChunk[FileChunkBytes] = {};
    // How many bytes of fileChunk the last file-data reply filled.
    int fileChunkBytes = 0;
    quint32 softwareKind2 = 0;
    quint32 softwareVersion2 = 0;
    quint32 expectedCrc = 0;
    std::vector<quint32> softwareKinds;
    // Also collects the snapshot CRCs of status replies.
    std::vector<quint32> softwareVersions;
    std::vector<quint32> spare;
    // For a NESTED request, the inner message's id.
    int awaitedId = 0;
    int spareInt = -1;
    int error = 0;
    MandolinMsg replyMessage{};
    // Where a GET reply is stored: the pointed map when set, else this one.
    ZOKDeviceParameterInterface::TargetParameterMap parameters;
    ZOKDeviceParameterInterface::TargetParameterMap* parameterTarget = nullptr;

private:
    // The payload check word rides behind the payload.
    uint32_t replyPayload[ReplyPayloadWords + 1] = {};
};

} // namespace zok
