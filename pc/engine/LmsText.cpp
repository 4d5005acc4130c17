// The LMS text export of a curve (".etx"): a header of starred key lines, one row
// of frequency, level and phase per point, and a channel header.

#include "engine/AngleTerms.h"
#include "engine/EngineDialogs.h"
#include "engine/EngineFiles.h"
#include "engine/EngineText.h"
#include "engine/Model.h"
#include "engine/XferFxnDisplay.h"
#include "engine/XferFxnOperations.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace {

constexpr int rowDecimals = 6;
// The linear grid of the export: 20 Hz to 24 kHz in steps of 20 Hz.
constexpr double linearGridStart = 20.0;
constexpr double linearGridStop = 24000.0;
constexpr double linearGridSpacing = 20.0;

const char* const headerLines = "* SDA\tetx\n"
                                "* Version\t1. 0. 3    \t10/25/2007 8:47:59 AM\n"
                                "* Dll-Version\t1. 1. 2.16\n"
                                "* Files\t1\n"
                                "* FileHeader\t1\n"
                                "* Channels\t1\n"
                                "* SampleRate [Hz]\t48000\n";
const char* const dataTypeLines = "* DataType\tFrequency (Magnitude + Phase)\n"
                                  "* DataSubType\tTransfer Function\n"
                                  "* Unit\tdBSPL\n"
                                  "* Complex\tyes\n"
                                  "* Unit2\tDeg\n"
                                  "* X-Values\tyes\n"
                                  // No line end: the file description follows on this line.
                                  "* FileName\ttemp"
                                  "* FileDescription\t* LMS(TM) 4.5.0.352  Jul/01/2005\n"
                                  "* FileDate\t4/23/2007 5:50:44 AM\n";
const char* const companyLine = "* Company\tExported by Sonoplexis\n";
const char* const softwareLines = "* SoftwareName\t* LMS(TM)\n"
                                  "* SoftwareVersion\t4.5.0.352\n";
const char* const channelLines = "* Location\tSonoplexis\n"
                                 "* Notes\tData Measured: Apr 23, 2007  Mon  5:50 am\n"
                                 "* MeasDate\t4/23/2007 5:50 AM\n"
                                 "* RefUnit\tPa\n"
                                 "* Value [Ref. Unit]\t2e-005\n"
                                 "* MeasCalibrated\tIsFullCalibrated\n"
                                 "* EOF\n";

// "%f" in the C locale, whatever the user's.
std::string LmsFixed(double x)
{
    // The longest finite double has 309 digits before the point; with sign, point and six decimals
    // it still fits, so the conversion cannot run out of room. to_chars writes no terminating
    // null, hence the string is built up to the returned pointer.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, rowDecimals);
    return std::string(text, written.ptr);
}

std::string LmsRow(double f, double level, double phase)
{
    return LmsFixed(f) + "\t" + LmsFixed(level) + "\t" + LmsFixed(phase) + "\n";
}

// Both edges belong to the band. WriteLmsText uses this one test for counting rows and for writing
// them, which keeps the two in step.
bool InsideBand(double f, double low, double high)
{
    return low <= f && f <= high;
}

}

// Lets the user choose the options, builds a working copy of the curve on the chosen grid with the
// chosen corrections, and hands it to WriteLmsText. The curve itself is not changed. It returns 0
// whether the export ran, was cancelled or had no dialogs to ask with.
int XferFxnDisplay::ExportEtx()
{
    EngineDialogs* dialogs = EngineDialogs::Installed();
    EngineDialogs::CurveExport request{false, false, false, false, false, QString()};
    if (!dialogs || dialogs->AskCurveExport(request) != EngineDialogs::Ok)
        return 0;
    const XferFxn& display = *GetDisplayResponse();
    XferFxn w = request.linearGrid
        ? XferFxn(display,
              SweepDef(linearGridStart, linearGridStop, SweepDef::GetDefault().m_PointsPerOctave, SweepDef::Linear,
                  linearGridSpacing))
        : display;
    // The distance acts as a plain factor, so 2 raises each level by about 6.02 dB. The constant
    // is laid out on w's sweep, which by now may be the linear grid.
    if (request.distanceGain)
        w = w * XferFxn(XferFxn(m_dMicDist, 0.0), w.Sweep());
    // A curve of no model has no air to correct for.
    if (request.airCorrection && m_pModel)
        w = w / m_pModel->AirAbsorption(m_dMicDist, w.Sweep());
    // The edges come from the displayed response, not from w, so the new grid, the gain and the
    // air correction do not shift the band. Without a band limit both stay 0 and are not looked
    // at.
    double low = 0.0;
    double high = 0.0;
    if (request.bandLimit)
        PassbandEdges(display, low, high);
    // WriteLmsText writes the display response of the object it is called on, so the corrected
    // curve needs a display object of its own for the length of the call.
    const auto temporary = std::make_unique<XferFxnDisplay>(w);
    temporary->WriteLmsText(
        request.fileName.toStdString(), low, high, request.bandLimit, request.linearGrid, request.delayFreePhase);
    return 0;
}

// Builds the whole text in memory and writes it in one go. The header states the number of data
// lines, so the rows are counted before the first of them is made.
bool XferFxnDisplay::WriteLmsText(
    const std::string& fileName, double low, double high, bool bandLimit, bool linearGrid, bool delayFreePhase)
{
    const XferFxn& r = *GetDisplayResponse();
    // A delay turns the phase with frequency, which a single point cannot show, so a single-point
    // curve with a delay is spread over the default sweep.
    const SweepDef s = r.Sweep().m_SweepType == SweepDef::Single && r.t0 != 0.0 ? SweepDef::GetDefault() : r.Sweep();
    const int n = s.NumPts;
    int rows = n;
    if (bandLimit) {
        rows = 0;
        for (int i = 0; i < n; ++i)
            rows += InsideBand(s.FrequencyAt(i), low, high) ? 1 : 0;
    }
    std::string text = headerLines;
    text += "* FirstX\t" + (linearGrid ? std::string("0") : DoubleToCString(s.FrequencyAt(0))) + "\n";
    text += "* LastX\t" + DoubleToCString(s.FrequencyAt(n - 1)) + "\n";
    text += linearGrid ? "* LogX\tno\n" : "* Log X yes\n";
    text += dataTypeLines;
    text += companyLine;
    text += softwareLines;
    text += "* TimeSamples\t414\n";
    // The linear grid gets one row more than the sweep has inside the band: the row at 0 Hz added
    // below, which is also why FirstX is 0 there.
    text += "* Data\t" + IntToCString(linearGrid ? rows + 1 : rows) + "\tLines\n";
    if (linearGrid)
        text += LmsRow(0.0, 0.0, 0.0);
    for (int i = 0; i < n; ++i) {
        const double f = s.FrequencyAt(i);
        if (bandLimit && !InsideBand(f, low, high))
            continue;
        // The value's own angle lies within -180 to 180 degrees; the delay t0 is accounted for
        // separately below.
        const ecomplex v = r.ValueAt(f, false);
        double phase = std::atan2(v.X, v.R) * angle_terms::degreesPerRadian;
        // The delay takes off 360 degrees per period: 1000 Hz with a t0 of 0.0005 s loses 180
        // degrees. The result is not wrapped, so it can run far below -180.
        if (!delayFreePhase)
            phase -= f * r.t0 * angle_terms::fullTurnDegrees;
        // A magnitude of 1 is 0 dB, and 10 is 20 dB.
        text += LmsRow(f, 20.0 * std::log10(v.Magnitude()), phase);
    }
    text += "* ChannelHeader\t1\n";
    text += companyLine;
    text += softwareLines;
    text += channelLines;
    // The result is the reverse of WriteTextFile's: true means the write failed. Without installed
    // dialogs that value is the only sign of it.
    if (WriteTextFile(fileName, text, false))
        return false;
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->ShowMessage(QStringLiteral("File could not be written.\nPlease check file location."));
    return true;
}
