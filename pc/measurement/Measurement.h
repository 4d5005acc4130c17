#pragma once

namespace zok {

class CMeasurementParams;

// A measurement that runs on a device and reports to its worker.
class IMeasurement
{
public:
    virtual ~IMeasurement() = default;

    virtual bool isValid() { return status() != 0; }
    // No measurement of this program has a status of its own.
    virtual int status() { return 0; }
    // Runs the whole measurement the parameters describe on the worker's
    // thread; failures are a false answer and the per-channel reports.
    virtual bool doSweep(CMeasurementParams* parameters) = 0;
};

} // namespace zok
