#pragma once

#include <vector>

class DanteThreadItem;

namespace zok {

// One channel to measure. The governor's sweep start carries burstLength,
// signalOffset and repeatCount as its third to fifth values; the recorded
// sweeps also read the sample, pass, gain and offset fields.
class CMeasurementParam
{
public:
    CMeasurementParam() = default;
    CMeasurementParam(const CMeasurementParam&) = default;
    CMeasurementParam& operator=(const CMeasurementParam&) = default;
    virtual ~CMeasurementParam() = default;

    // The amplifier output (driver channel), counted from 1.
    int channel = 0;
    int burstLength = 40;
    int repeatCount = 10;
    // Recorded samples to fetch, and how many passes record them.
    int sampleCount = 0;
    int passCount = 0;
    // Also the start index into the excitation signal.
    int signalOffset = 0;
    double levelDb = 0.0;
    // Applied to recorded samples; 0 means none.
    double gainDb = 0.0;
    double startOffsetMs = 0.0;
};

// What a sweep measures, whether it calibrates, and the worker that runs it
// and hears its progress (not owned).
class CMeasurementParams
{
public:
    virtual ~CMeasurementParams() = default;

    int size() const { return int(params.size()); }
    // The i-th parameter. Out of range, the default parameter, reset to the
    // defaults at every such call whatever a caller did to it before; each
    // thread has its own, so that workers never share one.
    CMeasurementParam& at(int i);

    std::vector<CMeasurementParam> params;
    // A calibration sweep instead of a test sweep.
    bool calibrate = false;
    DanteThreadItem* worker = nullptr;
};

} // namespace zok
