// The exports of a time window: the coefficient list, the FIR commands, the
// processor parameter lines and the impulse-response text.

#include "engine/EngineText.h"
#include "engine/FFT.h"
#include "engine/FilterControlText.h"
#include "engine/TimeWindow.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>

#include <cmath>

namespace {

// ImpulseResponseText writes both header lines and ValueTexts recognises them by these same
// constants.
constexpr const char* impulseTextTitle = "Impulse Response";
constexpr const char* impulseTextColumns = "msec,Data";
constexpr const char* firBlockPlaceholder = "XOVER1";

// The index of the sample of time 0 on a linear axis, wrapped into the samples.
long long ZeroTimeIndex(const SweepDef& sweep, int count)
{
    // A start of -0.004 s with steps of 0.001 s gives -4: the sample of time 0 lies four after the
    // first.
    const double k = std::round(sweep.m_StartF / sweep.m_LinSpc);
    if (!std::isfinite(k) || count <= 0)
        return 0;
    // Reducing before the cast keeps a huge quotient within the integer range. The sign stays, so
    // callers add the count once more when they wrap an index.
    return static_cast<long long>(std::fmod(k, static_cast<double>(count)));
}

// An axis the texts can walk: linear steps that are finite and positive.
bool WalkableImpulse(const XferFxn& impulse)
{
    // The last condition keeps a loop over the point count within the stored values.
    const double dt = impulse.Sweep().m_LinSpc;
    return std::isfinite(dt) && dt > 0.0 && std::isfinite(impulse.Sweep().m_StartF)
        && static_cast<int>(impulse.m_xValue.size()) >= impulse.GetNumPts();
}

}

std::string XF_TWnd::ImpulseResponseText(const XferFxn& impulse)
{
    std::string text = std::string(impulseTextTitle) + "\n" + impulseTextColumns + "\n";
    // The two header lines alone count as zero coefficients in SplitFirCoefficients.
    if (!WalkableImpulse(impulse))
        return text;
    const SweepDef& sweep = impulse.Sweep();
    const long long n = impulse.GetNumPts();
    const long long k0 = ZeroTimeIndex(sweep, static_cast<int>(n));
    // The stop is the last sample's time, so one step is added to get the full record length: 0 to
    // 7 ms in steps of 1 ms makes 8 ms.
    const double period = sweep.m_StopF - sweep.m_StartF + sweep.m_LinSpc;
    for (long long j = 0; j < n; ++j) {
        // With 8 samples and a zero index of -2, j = 0 gives sample 2, j = 5 gives sample 7, and j
        // = 6 and 7 give samples 0 and 1, the negative times.
        const int i = static_cast<int>((((j - k0) % n) + n) % n);
        double t = sweep.FrequencyAt(i);
        // Whole record lengths off, in one exact step.
        if (period > 0.0 && t >= period)
            t = std::fmod(t, period);
        text += filter_text::Formatted("  %-8f,  %e\n", t * msPerSecond, impulse.At(i).R);
    }
    return text;
}

std::string XF_TWnd::WindowTapsText() const
{
    return WindowTapsText(m_dTWidth);
}

std::string XF_TWnd::WindowTapsText(double widthMs) const
{
    const XferFxn& buffer = m_Impulse;
    if (!IsUsable() || !WalkableImpulse(buffer) || buffer.GetNumPts() <= 0)
        return std::string();
    const double start = buffer.Sweep().m_StartF;
    const double dt = buffer.Sweep().m_LinSpc;
    // The negated comparison also turns away not-a-number. The sample count is bounded before the
    // sweep below is built from it.
    if (!(widthMs > 0.0) || widthMs / msPerSecond / dt > CFFT::largestTransform)
        return std::string();
    // The stop is inclusive, hence one step less: 32 ms at 48 kHz are 1536 samples, not 1537.
    XferFxn taps(SweepDef(start, start + widthMs / msPerSecond - dt, 0.0, SweepDef::Linear, dt));
    const long long n = buffer.GetNumPts();
    const int count = std::min(taps.GetNumPts(), static_cast<int>(taps.m_xValue.size()));
    for (int i = 0; i < count; ++i) {
        // Rounding recovers the whole sample index from a time that floating point may have put
        // slightly beside it.
        const long long k = std::llround((taps.FrequencyAt(i) - start) / dt);
        // The buffer is taken as periodic: in a buffer of 1024 samples, index 1030 reads sample 6.
        taps.At(i) = buffer.At(static_cast<int>(((k % n) + n) % n));
    }
    return ImpulseResponseText(taps);
}

std::vector<std::string> XF_TWnd::ValueTexts(const std::string& text)
{
    std::vector<std::string> lines;
    // Compressing the separators makes a carriage return with a line feed count as one line end.
    boost::algorithm::split(lines, text, boost::algorithm::is_any_of("\r\n"), boost::algorithm::token_compress_on);
    std::vector<std::string> values;
    std::size_t first = 0;
    if (first < lines.size() && lines[first] == impulseTextTitle)
        ++first;
    // The column header holds a comma itself, so without this skip "Data" would be taken for a
    // value.
    if (first < lines.size() && lines[first] == impulseTextColumns)
        ++first;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::size_t comma = lines[i].find(',');
        if (comma == std::string::npos)
            continue;
        // The value stays text, so the exports repeat its digits without another conversion.
        values.push_back(boost::algorithm::trim_copy(lines[i].substr(comma + 1), std::locale::classic()));
    }
    return values;
}

XF_TWnd::FirCoefficients XF_TWnd::SplitFirCoefficients(const std::string& text)
{
    FirCoefficients result;
    for (const std::string& value : ValueTexts(text)) {
        // Of 300 values, 250 go to the first part and 50 to the rest, while the count ends at 300.
        std::string& part = result.count < firstCommandCoefficients ? result.first : result.rest;
        part += value + " ";
        ++result.count;
    }
    return result;
}

// The coefficient list asks for an impulse response on a 48 kHz grid of its own; the other modes
// take the impulse buffer at the buffer's own rate, through WindowTapsText.
std::string XF_TWnd::ExportSettings(int mode)
{
    if (!IsUsable())
        return std::string();
    if (mode == exportCoefficientList) {
        const double dt = 1.0 / coefficientListRate;
        const SweepDef sweep(0.0, m_dTWidth / msPerSecond - dt, 0.0, SweepDef::Linear, dt);
        // A window shorter than one sample has no coefficient.
        if (sweep.NumPts <= 0)
            return std::string();
        const XferFxn& impulse = *GetImpulseResponse(sweep, NoSmoothing());
        // The text states its coefficient count, so a response on another grid than the one asked
        // for is not exported.
        if (!WalkableImpulse(impulse) || impulse.GetNumPts() != sweep.NumPts)
            return std::string();
        const int n = impulse.GetNumPts();
        std::string text = filter_text::Formatted("FIR  %i %i TRUE", n, n);
        const long long k0 = ZeroTimeIndex(impulse.Sweep(), n);
        // Same order as ImpulseResponseText, from time 0 on. The sample period scales a response
        // per second to a weight per sample: 48000 at 48 kHz becomes 1.
        for (long long j = 0; j < n; ++j)
            text += filter_text::Formatted(" %-12.9f", impulse.At(static_cast<int>((((j - k0) % n) + n) % n)).R * dt);
        return text;
    }
    const std::string taps = WindowTapsText();
    if (mode == exportFirCommands) {
        const FirCoefficients c = SplitFirCoefficients(taps);
        // The count is the total over both commands, not the number of values in the first.
        return "/* " + description + " */ FIR \"blank\" " + std::to_string(c.count) + " TRUE " + c.first + "\r\n/* "
            + description + " */ FIREXTRA \"blank\" " + c.rest + "\r\n";
    }
    const std::vector<std::string> values = ValueTexts(taps);
    std::string block = "ePID_SNAPSHOT_XOVER1_FIR384_ENABLE 1\r\nePID_SNAPSHOT_XOVER1_FIR384_POINTS "
        + std::to_string(values.size()) + "\r\n";
    // Tap numbers start at 1, so the last one equals the POINTS value above.
    for (std::size_t i = 0; i < values.size(); ++i)
        block += "ePID_SNAPSHOT_XOVER1_FIR384_COEFF" + std::to_string(i + 1) + "_TAP " + values[i] + "\r\n";
    return SpeakerBlocks(description, block, firBlockPlaceholder);
}
