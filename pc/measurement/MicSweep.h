#pragma once

#include "devices/dante/wire/MandolinMsg.h"
#include "engine/FFT.h"
#include "measurement/Measurement.h"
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

    // The DSP sweeps' short status and stop: CUSTOM MICSWEEP and the command,
    // which is one of a calibration's (2, 3) or of a test's (8, 9).
    enum DspCommand { DspStatusCalibrate = 2, DspStopCalibrate = 3, DspStatusTest = 8, DspStopTest = 9 };
    static void buildDspCommand(MandolinMsg* message, quint8 sequence, quint32 command);

protected:
    IMicSweep(int kind, MicSweepLink* specifics);

    // Sends the message (wrapped for the DSP when nested) and waits; true
    // when answered in time, with the reply's error code in error.
    bool request(DanteThreadItem* worker, const MandolinMsg& message, bool nested, int timeoutMs, int& error);
    // The file replies and sweep status in the record registered at the worker.
    MicSweepFileReply fileReply(DanteThreadItem* worker) const;
    MicSweepStatus sweepStatus(DanteThreadItem* worker) const;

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
    // The clock: waits, a steady time in ms, and the local time that dates a
    // reference file. Tests keep their own.
    virtual void pause(int milliseconds);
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

// A sweep whose recorded input is fetched from the device and analysed here.
class CMicSweepXfer : public CMicSweep
{
public:
    explicit CMicSweepXfer(MicSweepLink* specifics);

    CWindowHann window;
    std::unique_ptr<CFFT> fft;
    std::vector<double> samples;
};

} // namespace zok
