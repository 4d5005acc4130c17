#pragma once

#include "engine/FFT.h"
#include "measurement/MeasurementParams.h"
#include "measurement/MicSweepLink.h"
#include "measurement/WindowHann.h"

#include <QMap>

#include <memory>
#include <vector>

namespace zok {

class IMeasurement
{
public:
    virtual ~IMeasurement() = default;
    // Runs the sweep on the device and tells whether it succeeded; the
    // caller deletes the object afterwards.
    virtual bool doSweep(CMicSweepParams* parameters) = 0;
};

class IMicSweep : public IMeasurement
{
public:
    IMicSweep(int kind, int sampleRate, MicSweepLink* specifics)
        : sweepKind(kind), rate(sampleRate), device(specifics)
    {
    }

    int kind() const { return sweepKind; }
    int sampleRate() const { return rate; }
    // The device specifics that run the sweep.
    MicSweepLink* specifics() const { return device; }

private:
    int sweepKind;
    int rate;
    MicSweepLink* device;
};

// A sweep the loudspeaker's DSP plays and measures itself.
class CMicSweep : public IMicSweep
{
public:
    enum { SampleRate = 48000, StartWaitMs = 2500 };

    CMicSweep(int kind, int sampleRate, MicSweepLink* specifics);

    // One MICSWEEP start per channel; true when every one was acknowledged.
    bool doSweep(CMicSweepParams* parameters) override;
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

    CMicSweepDrup(int kind, int sampleRate, MicSweepLink* specifics);

    ChannelRecord channels[2];
};

// A sweep whose recorded input is fetched from the device and transformed
// here.
class CMicSweepXfer : public CMicSweep
{
public:
    CMicSweepXfer(int kind, int sampleRate, MicSweepLink* specifics);

    bool doSweep(CMicSweepParams* parameters) override;

    CWindowHann window;
    std::unique_ptr<CFFT> fft;
    std::vector<double> samples;
    // Per channel, room for the channel's result count.
    QMap<int, std::vector<CMeasurementDatum>> results;
};

} // namespace zok
