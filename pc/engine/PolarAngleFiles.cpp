// A polar written as one LMS text file per member, named by plane and angle.

#include "engine/AngleTerms.h"
#include "engine/EngineDialogs.h"
#include "engine/Model.h"
#include "engine/Polar.h"
#include "engine/XferFxnOperations.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int firstExportedKey = 1;
constexpr int lastExportedKey = 255;
// A rear angle this close to the axis is the axis.
constexpr double axisTolerance = 0.0001;
const char* const rearAxisFile = "IR000180.etx";

// The wait cursor for the lifetime of the object.
class BusyScope
{
public:
    BusyScope()
        : m_dialogs(EngineDialogs::Installed())
    {
        if (m_dialogs)
            m_dialogs->ShowBusy(true);
    }
    ~BusyScope()
    {
        if (m_dialogs)
            m_dialogs->ShowBusy(false);
    }

    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    EngineDialogs* m_dialogs;
};

// Three digits: "%3.0f" with its blanks written as zeros.
std::string AngleText(double degrees)
{
    char text[400];
    std::snprintf(text, sizeof text, "%3.0f", degrees);
    std::string s(text);
    std::replace(s.begin(), s.end(), ' ', '0');
    return s;
}

}

int XF_Polar::ExportAngleFiles(
    const std::string& folder, bool scaleToOneMetre, bool removeAirAbsorption, bool usableBand)
{
    const BusyScope busy;
    if (!m_pThisModel)
        return 0;
    const QDir directory(QString::fromStdString(folder));
    const auto path = [&directory](const std::string& name) {
        return directory.filePath(QString::fromStdString(name)).toStdString();
    };
    const bool horizontalPlane = m_dMicAngle == 0.0;
    for (int key = firstExportedKey; key <= lastExportedKey; ++key) {
        XferFxnDisplay* member = m_pThisModel->GetCurve(key);
        if (!member)
            continue;
        const double t = member->m_dMicAngle * angle_terms::halfTurnDegrees / M_PI;
        // A member at no angle has no file name.
        if (!std::isfinite(t))
            continue;
        const bool front = t <= angle_terms::halfTurnDegrees;
        const std::string plane = horizontalPlane ? (front ? "000" : "180") : (front ? "090" : "270");
        double value = front ? t : angle_terms::fullTurnDegrees - t;
        if (!front && value < axisTolerance)
            value = 0.0;
        const std::string angle = AngleText(value);

        XferFxn response = *member->GetDisplayResponse();
        if (scaleToOneMetre)
            response = response * XferFxn(m_dMicDist, 0.0);
        if (removeAirAbsorption && m_pModel)
            response = response / m_pModel->AirAbsorption(m_dMicDist, response.Sweep());
        double low = 0.0;
        double high = 0.0;
        if (usableBand)
            PassbandEdges(*member->GetDisplayResponse(), low, high);
        XferFxnDisplay adjusted(response);
        // Each file that cannot be written has told the user; the rest would too.
        if (adjusted.WriteLmsText(path("IR" + plane + angle + ".etx"), low, high, usableBand, false, false))
            return -1;
        if (plane == "180" && angle == "180"
            && member->WriteLmsText(path(rearAxisFile), low, high, usableBand, false, false))
            return -1;
    }
    return 0;
}
