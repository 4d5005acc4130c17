#pragma once

#include "engine/FilterControls.h"

// The output is muted: the response is 0 while the switch is on.
class CFilterMuteCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterMuteCtrl)
public:
    CFilterMuteCtrl();
    explicit CFilterMuteCtrl(XF_Filter* owner);
    CFilterMuteCtrl(const CFilterMuteCtrl& other);

    // The switch is stored as a number, and only 1 reads back as on.
    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    XferFxn Response(SweepDef sweep) const override;
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    bool m_bMute = false;
};

// The output polarity is inverted: the response is -1 while the switch is on.
// The optimiser may flip the switch.
class CFilterInvertCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterInvertCtrl)
public:
    CFilterInvertCtrl();
    explicit CFilterInvertCtrl(XF_Filter* owner);
    CFilterInvertCtrl(const CFilterInvertCtrl& other);

    // The switch is stored as a number, and only 1 reads back as on.
    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    XferFxn Response(SweepDef sweep) const override;
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    // The switch as 1 or 0, whatever the index; any value but 0 inverts.
    int GetParamCount() const override;
    double GetParam(int index) const override;
    double SetParam(int index, double value) override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    bool m_bInvert = false;
};

// The chain's request to be linked to a processor. It adds nothing to the
// response or the texts; the chain answers the request when it is told of a
// change, and the switch is never stored.
class CFilterOnlineCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterOnlineCtrl)
public:
    CFilterOnlineCtrl();
    explicit CFilterOnlineCtrl(XF_Filter* owner);
    CFilterOnlineCtrl(const CFilterOnlineCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // The switch takes no part.
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    bool m_bOnline = false;
};
