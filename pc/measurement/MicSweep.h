#pragma once

#include "devices/dante/wire/MandolinMsg.h"
#include "engine/FFT.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementData.h"
#include "measurement/MeasurementParams.h"
#include "measurement/MeasurementWindow.h"
#include "measurement/MicSweepCurve.h"
#include "measurement/MicSweepLink.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace zok {

// A microphone sweep of a governor loudspeaker, every message of which goes
// through the loudspeaker's device specifics.
class IMicSweep : public IMeasurement
{
public:
    enum Kind { DrupKind = 0, DriverKind = 1, RecordedKind = 2 };
    // The loudspeaker DSP's rate.
    enum { SampleRate = 48000 };

    int kind() const { return sweepKind; }
    unsigned sampleRate() const { return SampleRate; }
    // Null: nothing can be sent.
    MicSweepLink* specifics() const { return device; }

    // The specifics' next message number; 0, and nothing taken, without them.
    quint8 nextSequence();
    // The short sweep start of the DSP sweeps: CUSTOM MICSWEEP, command 1
    // (calibrate) or 7, the channel and words 3 to 5, completed with the
    // sequence. Nothing without a message or its payload.
    static void buildSweepStart(bool calibrate, MandolinMsg* message, quint8 sequence, quint32 channel,
                                quint32 word3, quint32 word4, quint32 word5);

    // A channel's reference curve, and whether the loudspeaker's reference
    // file was asked for.
    struct ReferenceSlot
    {
        enum { NameBytes = 32 };
        int channel = 0;
        char fileName[NameBytes] = {};
        quint32 expectedCrc = 0;
        bool loaded = false;
        MicSweepCurve curve;
    };

    // Asks the loudspeaker for the slot's reference file once; a file whose
    // CRC is not the expected one and whose curve is of the slot's kind
    // becomes the slot's curve. False only without a worker.
    bool loadDeviceReference(ReferenceSlot& slot, DanteThreadItem* worker);

    // The time of n samples at the sample rate.
    double samplesToMs(double n) const;

    enum { PayloadBytes = 3072, DspNode = 3 };

    // An outgoing message with its cleared payload room and check word.
    struct Message
    {
        Message() { message.payload = words; }
        Message(const Message&) = delete;
        Message& operator=(const Message&) = delete;

        MandolinMsg message{};
        uint32_t words[PayloadBytes / 4 + 1] = {};
    };
    enum { ReferenceOpenWaitMs = 10000, ReferenceStepWaitMs = 5000, ReferenceChunkBytes = 1024 };

    // The DSP sweeps' short status and stop: a calibration's (2, 3) or a
    // test's (8, 9).
    enum DspCommand { DspStatus = 0, DspStop = 1 };
    static void buildDspCommand(MandolinMsg* message, quint8 sequence, bool calibrate, DspCommand command);

protected:
    IMicSweep(int kind, MicSweepLink* specifics);

    // Sends the message (wrapped for the DSP when nested) and waits; true
    // when answered in time, with the reply's error code in error.
    bool request(DanteThreadItem* worker, const MandolinMsg& message, bool nested, int timeoutMs, int& error);
    // The file replies and sweep status in the record registered at the worker.
    MicSweepFileReply fileReply(DanteThreadItem* worker) const;
    MicSweepStatus sweepStatus(DanteThreadItem* worker) const;

    // The waits of the DSP sweeps; tests keep a clock of their own.
    virtual void pause(int milliseconds);
    // Adds a step to the progress and reports it for the channel.
    static void reportStep(DanteThreadItem* worker, int channel, int& progress);
    static void reportVerdict(DanteThreadItem* worker, int channel, bool passed);
    // The DSP's start of a pass, answered in time, without error and accepted.
    bool startDspPass(DanteThreadItem* worker, const MandolinMsg& start);
    // Polls the DSP, the first time after the first pause and then after the
    // next, while it reports the pass running or until a cancel; the last
    // state read (2 when cancelled, 0 once it stays silent).
    int pollDspPass(DanteThreadItem* worker, bool calibrate, int firstPauseMs, int nextPauseMs);
    // Opens the DSP's file and, unless cancelled, asks for its information;
    // the id (-1 none) and what the loudspeaker told.
    MicSweepFileReply openDspFile(DanteThreadItem* worker, const char* name, int timeoutMs);
    // Asks for a chunk of the open file: its bytes as received, empty on failure.
    bool readDspChunk(DanteThreadItem* worker, const MicSweepFileReply& file, quint32 offset, quint32 count,
                      QByteArray& received);
    void closeDspFile(DanteThreadItem* worker, int fileId);

    enum { DspExchangeWaitMs = 15000, DspCloseWaitMs = 2000, DspChunkBytes = 1024, DspSilentPollsAllowed = 4 };

private:
    int sweepKind;
    MicSweepLink* device;
};

// The sweep the governor runs itself: the PC starts each channel, polls its
// status, relays its progress to the worker, and stops the governor after
// the last channel.
class CMicSweep : public IMicSweep
{
public:
    enum Timing { ExchangeWaitMs = 5000, PollPauseMs = 500, MissesBeforeFailure = 4 };

    explicit CMicSweep(MicSweepLink* specifics);

    // Whether the final stop was answered; the channels' results reach the
    // worker only as reports.
    bool doSweep(CMeasurementParams* parameters) override;

protected:
    CMicSweep(int kind, MicSweepLink* specifics);
    // Between two status polls of a running channel.
    virtual void pauseBetweenPolls(int milliseconds);

private:
    bool exchange(DanteThreadItem* worker, const MandolinMsg& message);
    // Until the channel's verdict, its fourth miss or a cancel.
    void poll(DanteThreadItem* worker, const CMeasurementParam& parameter, bool calibrate,
              const ReplyMsgUserData* record);
};

// The subwoofer line's sweep that the PC drives on the DSP pass by pass: three
// passes' curves averaged, smoothed and compared with the channel's
// reference, which a calibration replaces.
class CMicSweepDrup : public IMicSweep
{
public:
    enum Timing {
        ExchangeWaitMs = 15000,
        StopWaitMs = 2000,
        PollPauseMs = 500,
        SpacingMs = 6000,
        RewritePauseMs = 500
    };
    enum { Passes = 3, ProgressStep = 8, BurstLength = 700, Channels = 2, AllDrivers = 7 };

    explicit CMicSweepDrup(MicSweepLink* specifics);

    bool doSweep(CMeasurementParams* parameters) override;
    // The factory curve of channel 1 or 2; a cleared one for any other.
    MicSweepCurve builtinReference(int channel);
    // Logs every comparison of comparable curves to the local log.
    bool compareToReference(const MicSweepCurve& measured, const MicSweepCurve& reference);
    bool writeReference(ReferenceSlot& slot, DanteThreadItem* worker);

    MicSweepCurve factory[Channels];
    ReferenceSlot references[Channels];

protected:
    // The clock: a steady time in ms, and the local time that dates a
    // reference file. Tests keep their own.
    virtual qint64 steadyMs() const;
    virtual QDateTime localTime() const;
    // "meas.txt" in "diag" below the user settings folder.
    virtual QString logPath() const;

private:
    // False when the channel's passes end here.
    bool measurePass(DanteThreadItem* worker, bool calibrate, int channel, int& progress, MicSweepCurve& curve);
    void readPassFile(DanteThreadItem* worker, int channel, int& progress, MicSweepCurve& curve);
    bool evaluate(DanteThreadItem* worker, bool calibrate, int channel, const MicSweepCurve passes[Passes]);

    // When the object's last sweep ended; negative before.
    qint64 lastSweepEndMs = -1;
};

// The subwoofer line's sweep whose DSP records the microphone: the PC fetches
// each pass's samples, takes the transfer function between the excitation
// and the recording, averages the passes and exports every step.
class CMicSweepXfer : public IMicSweep
{
public:
    enum Timing { ExchangeWaitMs = 15000, StopWaitMs = 2000 };
    enum {
        ProgressStep = 8,
        AllDrivers = 7,
        // The recording of a sweep begins after 100 ms of the file.
        RecordingStartBytes = 19200,
        ChunkBytes = 1024
    };

    explicit CMicSweepXfer(MicSweepLink* specifics);

    bool doSweep(CMeasurementParams* parameters) override;
    // The pass's transfer function, impulse response and recorded spectrum
    // into the output.
    bool analysePass(const CMeasurementDatum& recorded, const CMeasurementDatum& excitation, CMeasurementData* output,
                     bool windowed);
    // The fixed-weight mean of the passes' transfer functions and its
    // impulse response into the output.
    bool averagePasses(const CMeasurementData* passes, int count, CMeasurementData* output);
    // The transfer function of the measured impulse response relative to
    // the stored one, exported.
    bool compareToStored(const CMeasurementData* measured, const CMeasurementData* stored);

    // Where a pass's samples begin in "MicInput.dat", and how long a sweep of
    // the count plays, in ms.
    static quint32 recordingOffset(double startOffsetMs);
    static int sweepTimeMs(int sampleCount);

    std::unique_ptr<CWindowHann> window;
    std::unique_ptr<CFFT> fft;
    // Index: the channel.
    std::unique_ptr<std::vector<CMeasurementData>> results;

private:
    // False when the channel's passes end here.
    bool measurePass(DanteThreadItem* worker, bool calibrate, const CMeasurementParam& parameter, int& progress,
                     CMeasurementDatum& recorded);
    void readRecording(DanteThreadItem* worker, const CMeasurementParam& parameter, int& progress,
                       CMeasurementDatum& recorded);
    bool evaluate(bool calibrate, const CMeasurementParam& parameter, const std::vector<CMeasurementDatum>& recorded);
};

} // namespace zok
