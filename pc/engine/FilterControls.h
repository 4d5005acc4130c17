#pragma once

#include "engine/XferFxn.h"

class XF_Filter;

// A control of a processor filter chain; its response multiplies into the chain's.
class CFilterCtrl
{
public:
    virtual ~CFilterCtrl() = default;
    virtual XferFxn Response(const SweepDef& sweep) const = 0;

    bool m_bEnabled = true;
};

// A level in decibels.
class CFilterGainCtrl : public CFilterCtrl
{
public:
    // The single value 10^(gain / 20).
    XferFxn Response(const SweepDef& sweep) const override;

    double gain = 0.0;
};

// A high- or low-pass of one of the crossover alignments, as its analogue
// prototype.
class CFilterHPLPCtrl : public CFilterCtrl
{
public:
    enum Type {
        Thru = 0,
        FirstOrder6dB = 1,
        Butterworth18dB = 5,
        Butterworth24dB = 8,
    };

    CFilterHPLPCtrl(XF_Filter* owner, bool highPass);

    // The prototype at every point of the sweep, delay 0; a type without a
    // prototype passes everything.
    XferFxn Response(const SweepDef& sweep) const override;

    int type = Thru;
    double frequency = 1000.0;
    bool m_bHighPass;

private:
    XF_Filter* m_pOwner;
};
