#pragma once

#include <QList>

class DanteThreadItem;

namespace zok {

// One channel's sweep settings. The two start values are the fourth and
// fifth values of the MICSWEEP start command.
struct CMeasurementParam
{
    qint32 channel = 0;
    qint32 burstLength = 0;
    qint32 secondStartValue = 0;
    qint32 blockLength = 0;
    qint32 resultCount = 0;
    qint32 firstStartValue = 0;
    double level = 0.0;
    double secondValue = 0.0;
    double thirdValue = 0.0;
};

class CMeasurementParams : public QList<CMeasurementParam>
{
};

class CMicSweepParams : public CMeasurementParams
{
public:
    int mode = 0;
    // Runs the governor's calibration sweep per channel instead of its
    // single sweep.
    bool calibrate = false;
    // The service view's worker the sweep waits on.
    DanteThreadItem* worker = nullptr;
};

// One result point of a recorded input.
struct CMeasurementDatum
{
    double frequency = 0.0;
    double magnitude = 0.0;
    double phase = 0.0;
};

} // namespace zok
