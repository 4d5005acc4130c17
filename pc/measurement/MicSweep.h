#pragma once

#include "engine/FFT.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementParams.h"
#include "measurement/MeasurementWindow.h"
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

protected:
    IMicSweep(int kind, MicSweepLink* specifics);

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

// The subwoofer line's on-device sweep.
class CMicSweepDrup : public CMicSweep
{
public:
    struct ChannelRecord
    {
        int status = 0;
        int percent = 0;
    };

    explicit CMicSweepDrup(MicSweepLink* specifics);

    ChannelRecord channels[2];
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
