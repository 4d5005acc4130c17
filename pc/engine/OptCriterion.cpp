/*
 * Turns the distance between a result curve and its target into one score, and stores the
 * criterion's four numbers. Score reduces the dB ratio of the two bound responses to a mean and a
 * spread, then mixes them by the criterion's percentages. XF_Optimizer binds the responses before
 * a run and averages the scores; neither stored form carries those pointers.
 */
#include "engine/Optimizer.h"

#include "engine/FilterControlText.h"
#include "engine/OptimizerPortableForms.h"
#include "engine/Model.h"
#include "engine/PointLoop.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

IMPLEMENT_SERIAL(COptCriterion, CObject, 1)

namespace {

constexpr double percent = 100.0;

// The mean of the values, summed in their order so that the result does not
// depend on how many threads computed them.
double MeanInOrder(const std::vector<double>& values)
{
    // Floating-point sums depend on order, and the searches compare scores exactly. An empty list
    // would divide 0 by 0, so Score returns before calling this without points.
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

}

void COptCriterion::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nResultKey << m_nTargetKey << m_nShapeVsLevel << m_nPriority;
    else
        ar >> m_nResultKey >> m_nTargetKey >> m_nShapeVsLevel >> m_nPriority;
}

double COptCriterion::Score(XF_Model* model) const
{
    if (!resultResponse || !targetResponse)
        return std::numeric_limits<double>::quiet_NaN();
    // Lives until the function returns, so the model's sweep stays the default through the ratio
    // and any resampling below.
    std::optional<ScopedDefaultSweep> standard;
    if (model)
        standard.emplace(model->StdSweep);

    // Only magnitudes are divided, so phase does not count. A result quieter than its target gives
    // positive levels.
    XferFxn ratio = AbsXferFxn(*targetResponse) / AbsXferFxn(*resultResponse);
    const SweepDef common = CommonSweep(resultResponse->Sweep(), targetResponse->Sweep(),
        resultResponse->IsWideSweep() || targetResponse->IsWideSweep());
    if (ratio.Sweep() != common)
        ratio = XferFxn(ratio, common);

    const int n = static_cast<int>(ratio.m_xValue.size());
    if (n <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> levels(static_cast<std::size_t>(n));
    ForEachPoint(n, [&](int i) { levels[static_cast<std::size_t>(i)] = ToDecibels(ratio.At(i).Magnitude()); });
    const double mean = MeanInOrder(levels);

    std::vector<double> fourthPowers(static_cast<std::size_t>(n));
    ForEachPoint(n, [&](int i) {
        const double deviation = levels[static_cast<std::size_t>(i)] - mean;
        const double square = deviation * deviation;
        fourthPowers[static_cast<std::size_t>(i)] = square * square;
    });
    const double spread = std::sqrt(MeanInOrder(fourthPowers));

    const double shape = m_nShapeVsLevel / percent;
    // Levels of 1 and 3 dB have mean 2 and spread 1; with shape 50 and priority 100 the score is
    // -(0.5 * 2 + 0.5 * 1) = -1.5.
    return -(m_nPriority / percent) * ((1.0 - shape) * std::fabs(mean) + shape * spread);
}

std::string COptCriterion::Describe() const
{
    return filter_text::Formatted(
        "#%i -> #%i, Shape vs Level = %i, Priority = %i", m_nResultKey, m_nTargetKey, m_nShapeVsLevel, m_nPriority);
}

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, COptCriterion& v, unsigned)
{
    ar & make_nvp("m_nResultKey", v.m_nResultKey) & make_nvp("m_nTargetKey", v.m_nTargetKey)
       & make_nvp("m_nShapeVsLevel", v.m_nShapeVsLevel) & make_nvp("m_nPriority", v.m_nPriority);
}

template void serialize(archive::polymorphic_oarchive&, COptCriterion&, unsigned);
template void serialize(archive::polymorphic_iarchive&, COptCriterion&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(COptCriterion)
