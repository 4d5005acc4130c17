#pragma once

#include "devices/dante/wire/MandolinMsg.h"

#include <cstdint>

namespace zok {

// The PC program's only way to build, decode and dispatch MANDOLIN messages.
// A table of handler slots, each a callback with a user-data word handed
// back as its last argument. The builders and decoders leave the table as it
// is; nothing here allocates.
class MandolinHandlers {
public:
    enum : uint32_t {
        // Entries of the parameter arrays that the dispatcher decodes into.
        PARAMETER_ENTRIES = 500,
        SET_PARAMETERS_MAX = 150,
        STRING_ENTRIES_MAX = 127,
        STRING_TEXT_MAX = 64,
        // Room for every text of one SET_APPLICATION_STRING with its NUL.
        STRING_STORAGE = STRING_ENTRIES_MAX * (STRING_TEXT_MAX + 1),
        SOFTWARE_INFO_ENTRIES = 64,
        MIC_SWEEP_RESULT_BYTES = 88
    };

    using ParameterValuesFn = void (*)(const MandolinMsg* message, uint32_t group, const uint32_t* ids,
                                       const uint32_t* values, uint32_t count, void* user);
    using StringValuesFn = void (*)(const MandolinMsg* message, uint32_t group, const uint32_t* ids,
                                    const char* const* texts, const uint32_t* lengths, uint32_t count, void* user);
    using FileOpenResultFn = void (*)(const MandolinMsg* message, bool opened, uint32_t word1, void* user);
    using FileOpenCodeFn = void (*)(const MandolinMsg* message, uint32_t word0, void* user);
    using ProcessFilesReplyFn = void (*)(const MandolinMsg* message, uint32_t state, uint32_t percent, void* user);
    // The governor answers a file's info with FILE, file id, length, state, CRC-32; the state
    // comes first and is 0 when the CRC word carries the reason instead.
    using FileInfoReplyFn = void (*)(const MandolinMsg* message, int32_t state, int32_t crc, int32_t length,
                                     void* user);
    using AnyRequestFn = int (*)(const MandolinMsg* message, void* user);
    using AnyReplyFn = void (*)(const MandolinMsg* message, void* user);
    using SoftwareInfoReplyFn = void (*)(const MandolinMsg* message, const int32_t* first, const uint32_t* second,
                                         uint32_t count, void* user);
    using HardwareInfoReplyFn = void (*)(const MandolinMsg* message, uint32_t bits28to31, uint32_t bits16to27,
                                         uint32_t bits0to15, uint32_t word1, uint32_t word2, uint32_t word3,
                                         void* user);
    using FileDataReplyFn = void (*)(const MandolinMsg* message, uint32_t word0, uint32_t word1, uint32_t word2,
                                     uint32_t word3, const uint32_t* data, void* user);
    using DiagnosticReplyFn = void (*)(const MandolinMsg* message, const uint32_t* words, uint32_t count, void* user);
    using TiltRequestFn = void (*)(const MandolinMsg* message, float x, float y, void* user);
    using MicSweepReplyFn = void (*)(const MandolinMsg* message, uint32_t code, uint32_t percent,
                                     const uint8_t* results, void* user);
    using SystemEventReplyFn = void (*)(const MandolinMsg* message, uint32_t word0, void* user);
    using TestRequestFn = void (*)(const MandolinMsg* message, void* user);
    using ApiStateReplyFn = void (*)(const MandolinMsg* message, bool on, void* user);

    // Slots and dispatch.
    void MandolinHandlers_clear();
    void MandolinHandlers_setParameterValues(ParameterValuesFn callback, void* user);
    void MandolinHandlers_setStringValues(StringValuesFn callback, void* user);
    // The two file-open slots share one user-data word: the last setter's.
    void MandolinHandlers_setFileOpenResult(FileOpenResultFn callback, void* user);
    void MandolinHandlers_setFileOpenCode(FileOpenCodeFn callback, void* user);
    void MandolinHandlers_setProcessFilesReply(ProcessFilesReplyFn callback, void* user);
    void MandolinHandlers_setFileInfoReply(FileInfoReplyFn callback, void* user);
    void MandolinHandlers_setAnyRequest(AnyRequestFn callback, void* user);
    void MandolinHandlers_setAnyReply(AnyReplyFn callback, void* user);
    void MandolinHandlers_setSoftwareInfoReply(SoftwareInfoReplyFn callback, void* user);
    void MandolinHandlers_setHardwareInfoReply(HardwareInfoReplyFn callback, void* user);
    void MandolinHandlers_setFileDataReply(FileDataReplyFn callback, void* user);
    void MandolinHandlers_setDiagnosticReply(DiagnosticReplyFn callback, void* user);
    void MandolinHandlers_setTiltRequest(TiltRequestFn callback, void* user);
    void MandolinHandlers_setMicSweepReply(MicSweepReplyFn callback, void* user);
    void MandolinHandlers_setSystemEventReply(SystemEventReplyFn callback, void* user);
    void MandolinHandlers_setTestRequest(TestRequestFn callback, void* user);
    void MandolinHandlers_setApiStateReply(ApiStateReplyFn callback, void* user);
    // For a request, the any-request callback's result; else 0.
    int MandolinHandlers_dispatch(const MandolinMsg* message);
    // The NESTED node of the message being (or last) dispatched, 0 for a plain one.
    uint32_t MandolinHandlers_lastNode() const;

    // Serialises the finished message into a CMWrap frame addressed to the
    // client id; size holds the room on entry and the frame's bytes on
    // success. 0, with nothing copied, when the frame does not fit.
    int CMWrap_wrap(const MandolinMsg* message, uint32_t clientHigh, uint32_t clientLow, uint8_t* out,
                    uint32_t* size) const;

    // Decoders: true on success.
    bool MandolinMsg_decodeParameterReply(const MandolinMsg* message, uint32_t* group, uint32_t* ids,
                                          uint32_t* values, uint32_t* count, uint32_t capacity) const;
    bool MandolinMsg_decodeParameterSet(const MandolinMsg* message, uint32_t* group, uint32_t* ids, uint32_t* values,
                                        uint32_t* count, uint32_t capacity) const;
    // The texts are copied, NUL-terminated, into the storage (STRING_STORAGE
    // bytes), since the payload keeps its words in host order; ids, texts and
    // lengths need STRING_ENTRIES_MAX entries.
    bool MandolinMsg_decodeStrings(const MandolinMsg* message, uint32_t* group, uint32_t* ids, const char** texts,
                                   uint32_t* lengths, uint32_t* count, char* storage) const;
    bool MandolinMsg_decodeInfoWord(const MandolinMsg* message, uint32_t* bits28to31, uint32_t* bits16to27,
                                    uint32_t* bits0to15, uint32_t* word1, uint32_t* word2, uint32_t* word3) const;
    bool MandolinMsg_decodePairs(const MandolinMsg* message, int32_t* first, uint32_t* second, uint32_t* count,
                                 uint32_t capacity) const;
    uint32_t MandolinMsg_nackCode(const MandolinMsg* message) const;
    bool MandolinMsg_hasSubId(uint8_t id) const;

    // Builders: id, flags, payload and length, finalised with seq. False when
    // the message needs a payload and the record has no buffer.
    bool MandolinMsg_buildPing(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildGetHardwareInfo(MandolinMsg* message, uint8_t seq, uint32_t a1) const;
    bool MandolinMsg_buildHardwareInfoReply(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2) const;
    bool MandolinMsg_buildGetSoftwareInfo(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildReboot(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const;
    bool MandolinMsg_buildSystemEvent(MandolinMsg* message, uint8_t seq, uint32_t event) const;
    bool MandolinMsg_buildConnect(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2) const;
    bool MandolinMsg_buildIdentify(MandolinMsg* message, uint8_t seq, uint32_t durationMs) const;
    bool MandolinMsg_buildSyncCurrentState(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildBeginUpdate(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildEndUpdate(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildProcessFiles(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildLoadSnapshot(MandolinMsg* message, uint8_t seq, uint32_t snapshot) const;
    bool MandolinMsg_buildStoreSnapshot(MandolinMsg* message, uint8_t seq, uint32_t snapshot) const;
    bool MandolinMsg_buildAppEvent67(MandolinMsg* message, uint8_t seq, uint32_t a1) const;
    bool MandolinMsg_buildAppEvent69(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildTest128(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildTest129(MandolinMsg* message, uint8_t seq, uint32_t a1) const;
    bool MandolinMsg_buildGetFileInfo(MandolinMsg* message, uint8_t seq, uint32_t fileId) const;
    // Opens for reading unless write is true.
    bool MandolinMsg_buildFileOpen(MandolinMsg* message, uint8_t seq, const char* name, uint32_t value,
                                   bool write) const;
    bool MandolinMsg_buildFileOpenRaw(MandolinMsg* message, uint8_t seq, const uint8_t* bytes, uint32_t count) const;
    bool MandolinMsg_buildFileClose(MandolinMsg* message, uint8_t seq, uint32_t fileId) const;
    bool MandolinMsg_buildGetFile(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2, uint32_t a3,
                                  uint32_t a4) const;
    bool MandolinMsg_buildPostFile(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2, uint32_t a3,
                                   const uint8_t* bytes, uint32_t count) const;
    bool MandolinMsg_buildGetMaxWords(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildMaxWordsReply(MandolinMsg* message, uint8_t seq, uint32_t maxWords) const;
    bool MandolinMsg_buildGetSystemStatus10(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildGetParameters(MandolinMsg* message, uint8_t seq, uint32_t group, const uint32_t* ids,
                                        uint32_t count) const;
    // At most SET_PARAMETERS_MAX pairs are written.
    bool MandolinMsg_buildSetParameters(MandolinMsg* message, uint8_t seq, uint32_t group, const uint32_t* ids,
                                        const uint32_t* values, uint32_t count, bool noReply) const;
    bool MandolinMsg_buildSubscribeParameters(MandolinMsg* message, uint8_t seq, uint32_t rate, uint32_t listId,
                                              uint32_t group) const;
    bool MandolinMsg_buildCreateParameterList(MandolinMsg* message, uint8_t seq, uint32_t listId,
                                              const uint32_t* values, uint32_t count) const;
    bool MandolinMsg_buildLinuxCommand(MandolinMsg* message, uint8_t seq, const char* command) const;
    bool MandolinMsg_buildMicSweep1(MandolinMsg* message, uint8_t seq, uint32_t channel, float level, uint32_t burst,
                                    uint32_t a, uint32_t b) const;
    bool MandolinMsg_buildMicSweep2(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildMicSweep3(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildMicSweep4(MandolinMsg* message, uint8_t seq, uint32_t channel, float level, uint32_t burst,
                                    uint32_t a, uint32_t b) const;
    bool MandolinMsg_buildMicSweep5(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildMicSweep6(MandolinMsg* message, uint8_t seq) const;
    // The DSP's own test sweep: its status and its stop.
    bool MandolinMsg_buildMicSweep8(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildMicSweep9(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildIrda1(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildIrda2(MandolinMsg* message, uint8_t seq) const;
    bool MandolinMsg_buildIrda3(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2, uint32_t a3) const;
    bool MandolinMsg_buildIrda4(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2, uint32_t a3) const;
    bool MandolinMsg_buildGetDiagnostics(MandolinMsg* message, uint8_t seq, uint32_t a1) const;
    bool MandolinMsg_buildSetTime(MandolinMsg* message, uint8_t seq, uint32_t year, uint32_t month, uint32_t day,
                                  uint32_t hour, uint32_t minute, uint32_t second) const;
    bool MandolinMsg_buildTiltCommand(MandolinMsg* message, uint8_t seq, uint32_t axes) const;
    bool MandolinMsg_buildGetApiState(MandolinMsg* message, uint8_t seq) const;
    // The Dante module's Velmaric API switch; sent nested to node 1.
    bool MandolinMsg_buildVelmaricApiEnable(MandolinMsg* message, uint8_t seq, bool on) const;
    bool MandolinMsg_buildRebootNode1(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const;
    bool MandolinMsg_buildRebootNode3(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const;
    bool MandolinMsg_buildRebootNode4(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const;
    bool MandolinMsg_buildRebootNode5(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const;
    // Flags 0 whatever the inner message's were.
    bool MandolinMsg_buildNested(MandolinMsg* message, uint8_t seq, const MandolinMsg* inner, uint32_t node) const;

private:
    template <typename Fn>
    struct Slot {
        Fn callback = nullptr;
        void* user = nullptr;
    };

    bool dispatchReply(const MandolinMsg* message);
    void dispatchRequest(const MandolinMsg* message);
    bool dispatchCustomReply(const MandolinMsg* message);
    bool dispatchMicSweepReply(const MandolinMsg* message);

    struct Table {
        Slot<ParameterValuesFn> parameterValues;
        Slot<StringValuesFn> stringValues;
        FileOpenResultFn fileOpenResult = nullptr;
        FileOpenCodeFn fileOpenCode = nullptr;
        void* fileOpenUser = nullptr;
        Slot<ProcessFilesReplyFn> processFilesReply;
        Slot<FileInfoReplyFn> fileInfoReply;
        Slot<AnyRequestFn> anyRequest;
        Slot<AnyReplyFn> anyReply;
        Slot<SoftwareInfoReplyFn> softwareInfoReply;
        Slot<HardwareInfoReplyFn> hardwareInfoReply;
        Slot<FileDataReplyFn> fileDataReply;
        Slot<DiagnosticReplyFn> diagnosticReply;
        Slot<TiltRequestFn> tiltRequest;
        Slot<MicSweepReplyFn> micSweepReply;
        Slot<SystemEventReplyFn> systemEventReply;
        Slot<TestRequestFn> testRequest;
        Slot<ApiStateReplyFn> apiStateReply;
    };

    Table m_table;
    uint32_t m_lastNode = 0;
};

} // namespace zok
