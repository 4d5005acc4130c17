#pragma once

// What the prediction does first with a response it reads: resample it onto the
// sweep it computes on.

#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnDisplay.h"

inline void Resample(const XferFxn& response)
{
    const XferFxn onPredictionSweep(response, SweepDef::GetDefault());
    static_cast<void>(onPredictionSweep);
}

inline void Resample(const XferFxnDisplay* curve)
{
    if (!curve)
        return;
    Resample(curve->m_XferFxn);
    Resample(curve->m_Impulse);
}
