#pragma once

#include "engine/FilterControls.h"

#include <cstdint>

// The ratio and speed texts of the limiter, which its dialog's lists show in the
// same order, so that a list index and a stored index are one number.
constexpr int LimiterRatioCount = 9;
constexpr int LimiterSpeedCount = 3;
extern const char LimiterRatioTexts[LimiterRatioCount][6];
extern const char LimiterSpeedTexts[LimiterSpeedCount][5];

// The settings of an output limiter: threshold, ratio, attack and release. It
// only carries them; the predicted response stays flat.
class CFilterLimiterCtrl : public CFilterCtrl
{
    DECLARE_SERIAL(CFilterLimiterCtrl)
public:
    CFilterLimiterCtrl();
    explicit CFilterLimiterCtrl(XF_Filter* owner);
    CFilterLimiterCtrl(const CFilterLimiterCtrl& other);

    void Serialize(CArchive& ar) override;
    CFilterCtrl* Clone() const override;
    // The same line in every mode; an index outside its table is written as the
    // table's first text.
    std::string ExportSettings(int mode) const override;
    int ImportSettings(std::string line) override;
    bool IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const override;

    double m_dThreshold = 20.0;
    std::int32_t m_nRatio = 0;
    std::int32_t m_nAttack = 0;
    std::int32_t m_nRelease = 0;
};
