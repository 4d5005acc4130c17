// A polar filled by evaluating a model around a circle.

#include "engine/AngleTerms.h"
#include "engine/EngineText.h"
#include "engine/Model.h"
#include "engine/Polar.h"
#include "engine/XferFxnOperations.h"

#include <cmath>
#include <memory>

namespace {

// The answer for an empty source list.
constexpr double emptyListDelay = 1e10;
// An angle table that would grow beyond this is refused: its steps are too
// small to be meant.
constexpr std::size_t largestAngleTable = 1 << 16;

// Degrees from 0 to exactly 180, the step growing exponentially from the one at
// the axis to the one at the rear; empty for steps that build no table.
std::vector<double> AngleTable(double stepAtAxis, double stepAtRear)
{
    // Negated so that NaN steps fail as well.
    if (!(stepAtAxis > 0.0 && stepAtRear > 0.0) || !std::isfinite(stepAtAxis) || !std::isfinite(stepAtRear))
        return {};
    // The step at angle a is stepAtAxis * exp(a * growth), which reaches stepAtRear at 180. Steps
    // of 1 and 4 give 2 at 90 degrees; equal steps give a growth of 0 and an even table.
    const double growth = std::log(stepAtRear / stepAtAxis) / angle_terms::halfTurnDegrees;
    std::vector<double> table{0.0};
    while (table.back() < angle_terms::halfTurnDegrees) {
        const double last = table.back();
        const double next = last + stepAtAxis * std::exp(last * growth);
        // A step too small to change the last angle in double arithmetic would otherwise keep the
        // loop running for ever.
        if (!(next > last) || table.size() >= largestAngleTable)
            return {};
        table.push_back(next);
    }
    // The loop ends at or beyond 180, and this power pulls the last angle back to 180 while 0
    // stays 0. Steps of 50 give 0, 50, 100, 150, 200, which become about 0, 46.3, 91.2, 135.8 and
    // 180.
    const double power = std::log(angle_terms::halfTurnDegrees) / std::log(table.back());
    for (double& t : table)
        t = std::pow(t, power);
    // The power brings the last value to 180 only within rounding.
    table.back() = angle_terms::halfTurnDegrees;
    return table;
}

}

XferFxn& XF_Polar::SumResponsesAt(
    XferFxn& out, const SourceList& sources, const XFGL::vector& point, const SweepDef& sweep, double width)
{
    XferFxn sum(0.0, emptyListDelay);
    bool first = true;
    for (const XF_AcouSource* source : sources) {
        XferFxn response;
        source->ResponseAt(response, point, false, sweep, false);
        // The first response replaces the start value, so the delay meant for an empty list does
        // not enter the sum.
        if (first)
            sum = std::move(response);
        else if (width == 0.0)
            sum += response;
        else
            sum = PartiallyCoherentSum(sum, response, 2.0 * width);
        first = false;
    }
    out = std::move(sum);
    return out;
}

int XF_Polar::Calculate(XF_Model* model, bool useSourceList, const SourceList& sources, double planeDegrees,
    double distance, double stepAtAxis, double stepAtRear, const SweepDef& sweep)
{
    const std::vector<double> table = AngleTable(stepAtAxis, stepAtRear);
    // Tested before anything in the polar is changed, so a refused call leaves it as it was.
    if (table.empty() || !model || !m_pThisModel)
        return -1;
    const int n = static_cast<int>(table.size());
    visible = false;
    m_dMicAngle = planeDegrees * M_PI / angle_terms::halfTurnDegrees;
    m_dMicDist = distance;
    m_dMsmtTemp = model->m_temperature;
    m_bSpecTemp = false;
    m_dOffsetDelay = 0.0;
    SetPosition(XFGL::vector());
    m_bNormalized = true;

    model->ClearCaches(0);
    const double c = model->SpeedOfSound();
    const double plane = m_dMicAngle;
    const SweepDef standard = model->StdSweep;
    const double width = model->GetInterferenceWidth();
    const double temperature = m_dMsmtTemp;
    // Both 0 and 360 degrees get a member, while 180 occurs once: the table 0, 90, 180 has n = 3
    // and gives the five angles 0, 90, 180, 270, 360.
    const int count = 2 * n - 1;
    // Each pass fills its own slot, so the workers need no lock here and the curves are added in
    // order of angle, whatever order they finish in.
    std::vector<std::unique_ptr<XferFxnDisplay>> members(static_cast<std::size_t>(count));
    const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
#pragma omp parallel
    {
        const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(dynamic)
        for (int k = 0; k < count; ++k) {
            const double degrees = k < n
                ? table[static_cast<std::size_t>(k)]
                : angle_terms::fullTurnDegrees - table[static_cast<std::size_t>(2 * n - k - 2)];
            const double radians = degrees * M_PI / angle_terms::halfTurnDegrees;
            // ResponseAt turns a point back by the same plane angle, so a direction evaluated here
            // is looked up at the angle stored with its member.
            const XFGL::vector point = XFGL::vector(distance, 0.0, 0.0).RotatedXY(radians).RotatedYZ(plane);
            XferFxn response;
            if (useSourceList)
                SumResponsesAt(response, sources, point, standard, width);
            else
                model->ResponseAt(response, point, false, standard);
            // Resampled only when the requested sweep has fewer points; otherwise the member keeps
            // the sweep it was evaluated on.
            if (sweep.NumPts < response.GetNumPts())
                response = XferFxn(response, sweep);
            auto member = std::make_unique<XferFxnDisplay>(response);
            member->m_dMicAngle = degrees * angle_terms::radiansPerDegree;
            member->m_dMicDist = distance;
            member->m_bSpecTemp = true;
            member->m_dMsmtTemp = temperature;
            member->m_dOffsetDelay = distance / c;
            member->m_XferFxn.t0 -= distance / c;
            member->visible = false;
            member->description = "Mic angle: " + DoubleToString(degrees);
            members[static_cast<std::size_t>(k)] = std::move(member);
        }
    }
    // The slots own the members until release() hands each one over, on the calling thread and
    // after all workers are done.
    for (auto& member : members)
        m_pThisModel->AddCurve(member.release(), m_pThisModel);
    model->ClearCaches(1);
    return 0;
}
