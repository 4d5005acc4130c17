// The text blocks of the GLL configuration file.

#include "engine/GllExport.h"

#include "engine/XferFxn.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Steps of 20 Hz from 20 to 24000 Hz make 1200 frequencies with both ends counted. The upper end
// is half of the 48000 sample rate written with the samples.
constexpr double firStart = 20.0;
constexpr double firStop = 24000.0;
constexpr double firSpacing = 20.0;
// Lies below every real magnitude, so a response without points ends up negative and is treated as
// silent.
constexpr double noMagnitude = -9999.0;
constexpr double millisecondsPerSecond = 1000.0;
// The name of an override setting is its file name without ".xglc".
constexpr std::size_t settingSuffixLength = 5;

// The count must not be negative, since it is converted to an unsigned size.
std::string Tabs(int n)
{
    return std::string(static_cast<std::size_t>(n), '\t');
}

// Lines of the same indentation.
std::string Indented(int tabs, std::initializer_list<std::string> lines)
{
    std::string text;
    // An empty entry becomes a bare line end without tabs, which is how the blocks get their blank
    // lines.
    for (const std::string& line : lines)
        text += line.empty() ? std::string("\n") : Tabs(tabs) + line + "\n";
    return text;
}

// A number as the stream writes it by default, in the C locale.
template <class Number>
std::string Plain(Number x)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << x;
    return out.str();
}

std::string TwoDecimals(double x)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << x;
    return out.str();
}

}

// The number of elements stated last has to equal the number of element blocks that follow;
// WriteGllConfiguration uses the same cabinet count for both.
std::string GllConfigurationHeader(int cabinets, const std::string& line)
{
    return Indented(0, {"\"GLC\"", "\"Format\", \"GLL Configuration\"", "\"FormatVersion\", \"1.01\"", "",
               "\"Configuration\""})
        + Indented(1, {"\"Used System\", \"" + line + "\", \"key" + line + "\", \"LA\", 1.00, \"ZOK\"",
            "\"Frame\", \"keyFrame\"", "\"Pinpoint Used\", \"No\"", "\"Pinpoint\", 0", "\"Angle\", 0.00",
            "\"Elements\", " + Plain(cabinets)});
}

// The setting is named after the file: "out/left.xglc" gives "left". Either kind of slash ends the
// folder part. The last five characters are cut without looking at them, ExportXglc having checked
// the ending beforehand; a shorter name is kept whole.
std::string GllElementBlock(const std::string& tag, int elements, const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string setting = slash == std::string::npos ? path : path.substr(slash + 1);
    if (setting.size() >= settingSuffixLength)
        setting.resize(setting.size() - settingSuffixLength);
    // The growing indentation shows the nesting. The block ends with the number of overrides, so
    // exactly that many override blocks must come next.
    return Indented(2, {"\"Element\""})
        + Indented(3, {"\"Box Type\", \"keyBox\"", "\"Connecting Angle\", 0.00", "\"Gain\", 0.00",
            "\"Input Config\", \"" + tag + "_Input\""})
        + Indented(4, {"\"Inputs\", 1"}) + Indented(5, {"\"Input\""})
        + Indented(6, {"\"Internal Filter\", \"key" + tag + "_Flat\"", "\"Override Setting\", \"" + setting + "\""})
        + Indented(7, {"\"Internal Filters To Override\", " + Plain(elements), ""});
}

// The outer gain and delay stay 0 and the measured ones go to the FIR filter itself. The text
// stops at nine tabs, the level at which GllFirSamples continues the same filter.
std::string GllOverrideFilterBlock(const std::string& shortName, double gain, double delay)
{
    return Indented(7, {"\"Override Internal Filter\", \"" + shortName + "\""})
        + Indented(8, {"\"GFB\"", "\"Format\", \"General Lspk\"", "\"FormatVersion\", \"1.0\"", "\"Bypass\", \"No\"",
            "\"Gain\",0", "\"Delay\",0", "\"Invert Polarity\", \"No\"", "", "\"Filters\", 1"})
        + Indented(9, {"\"Filter\", \"\", \"\"", "\"Kind of Filter\", \"FIR Filter\"", "\"Bypass\", \"No\"",
            "\"Gain\", " + Plain(gain), "\"Delay\", " + Plain(delay)});
}

// Closes an element at the level of its input, with neutral settings and no filters.
std::string GllExternalFilterBlock()
{
    return Indented(5, {"\"External Filter\""})
        + Indented(6, {"\"GFB\"", "\"Format\", \"General Lspk\"", "\"FormatVersion\", \"1.0\"", "",
            "\"Bypass\", \"No\"", "\"Gain\", 0.00", "\"Delay\", 0.00", "\"Invert Polarity\", \"No\"", "",
            "\"Filters\", 0"});
}

// The resampled copy supplies the frequencies and the peak, while the values written are read from
// the response itself. With a peak of 2, a value of (1, -0.5) is written as 0.50 and -0.25 and the
// gain becomes about 6.02 dB.
std::string GllFirSamples(const XferFxn& response, double& gain, double& delay)
{
    const SweepDef sweep(firStart, firStop, 0.0, SweepDef::Linear, firSpacing);
    const XferFxn sampled(response, sweep);
    double largest = noMagnitude;
    for (const ecomplex& v : sampled.m_xValue)
        largest = std::max(largest, v.Magnitude());
    // Nothing to scale by: the samples stay zero and the gain neutral.
    const bool silent = !(largest > 0.0) || !std::isfinite(largest);
    const std::string t = Tabs(9);
    std::string text = t + "\"Frequency Samples\", " + Plain(sampled.GetNumPts()) + "\n";
    text += t + "\"Time Samples\", 16384\n";
    text += t + "\"Sample Rate\", 48000.00\n";
    for (int i = 0; i < sampled.GetNumPts(); ++i) {
        const double f = sampled.FrequencyAt(i);
        const ecomplex v = silent ? ecomplex(0.0, 0.0) : response.ValueAt(f, false);
        const double scale = silent ? 1.0 : largest;
        text += t + "\"Sample\", " + Plain(f) + ", " + TwoDecimals(v.R / scale) + ", " + TwoDecimals(v.X / scale)
            + "\n";
    }
    gain = silent ? 0.0 : 20.0 * std::log10(largest);
    // A T0 of 0.0125 s gives 12.5. The delay is reported for a silent response as well.
    delay = response.GetT0() * millisecondsPerSecond;
    return text;
}
