/*
 * Implements two frequency-independent controls, a gain in decibels and a delay in seconds. Each
 * holds one number that the archive, the settings line, the processor lines and the optimiser all
 * read or write, with the units converted at those borders. Import holds the number to the
 * control's grid, while SetParam and loading store it as given, so Response must cope with
 * anything. The optimiser gets the same span as the grid but in finer steps.
 */
#include "engine/FilterGainDelayCtrl.h"

#include "engine/EngineText.h"
#include "engine/FilterControlText.h"
#include "engine/FilterPortableForms.h"
#include "mfc/Archive.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <cmath>
#include <typeinfo>

IMPLEMENT_SERIAL(CFilterGainCtrl, CFilterCtrl, 1)
IMPLEMENT_SERIAL(CFilterDelayCtrl, CFilterCtrl, 1)

namespace {

constexpr double gainDecibelsPerDecade = 20.0;
constexpr double gainGridStep = 0.5;
constexpr double gainGridReach = 200.0;
// Divides the 0.5 dB grid step into optimiser steps of 0.0625 dB.
constexpr double optimiserStepsPerGridStep = 8.0;
constexpr double longestDelay = 1.0;
// In seconds, about 2.08 microseconds; the optimiser's step below is about 0.65 microseconds.
constexpr double delayGridStep = 1.0 / 480000.0;
constexpr double delayOptimiserStep = 1.0 / 1536000.0;
constexpr double millisecondsPerSecond = 1000.0;
// The archive's unit of the delay is a thousand seconds.
constexpr double storedDelayDivisor = 1000.0;

// "GAIN" and one separator, "DELAY" and one.
constexpr std::size_t gainNumberStart = 5;
constexpr std::size_t delayNumberStart = 6;
// Rules out a bare "GAIN", which has four characters and no room for a separator.
constexpr std::size_t shortestGainLine = 5;
constexpr std::size_t shortestDelayLine = 5;

}

CFilterGainCtrl::CFilterGainCtrl()
    : CFilterGainCtrl(nullptr)
{
}

CFilterGainCtrl::CFilterGainCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
    , m_sdParam(-gainGridReach, gainGridReach, 0.0, SweepDef::Linear, gainGridStep)
{
    m_nDlgID = classGain;
}

// The default copy still runs the base copy constructor, so the new control has neither owner nor
// dialog.
CFilterGainCtrl::CFilterGainCtrl(const CFilterGainCtrl& other) = default;

void CFilterGainCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    if (ar.IsStoring())
        ar << m_dGain;
    else
        ar >> m_dGain;
}

CFilterCtrl* CFilterGainCtrl::Clone() const
{
    return new CFilterGainCtrl(*this);
}

// The sweep is ignored because the factor is the same at every frequency: 20 dB gives 10 and -20
// dB gives 0.1.
XferFxn CFilterGainCtrl::Response(SweepDef) const
{
    // Whatever an archive holds, the chain stays finite.
    return XferFxn(std::pow(10.0, HeldToGrid(m_dGain, m_sdParam, 0.0) / gainDecibelsPerDecade), 0.0);
}

std::string CFilterGainCtrl::ExportSettings(int mode) const
{
    // Both settings line modes, 0 and 1, lie below exportProcessorLines; that mode and any higher
    // one give the processor lines.
    if (mode < exportProcessorLines)
        return filter_text::Formatted("GAIN\t%f", m_dGain);
    return ProcessorLines("ePID_SNAPSHOT_OUTPUT1_GAIN " + DoubleToString(m_dGain));
}

int CFilterGainCtrl::ImportGainLine(const std::string& line, double& value, const SweepDef& grid)
{
    // A refused line leaves the value untouched.
    if (line.size() < shortestGainLine || !filter_text::Contains(line, "GAIN"))
        return importRefused;
    // The number is taken from a fixed position, so the line must begin with the name and one
    // separator: "GAIN\t-3.5" is read from index 5. A gain of 300 would be held to 200.
    value = HeldToGrid(LeadingDecimal(filter_text::From(line, gainNumberStart)), grid, 0.0);
    return importTaken;
}

int CFilterGainCtrl::ImportSettings(std::string line)
{
    return ImportGainLine(line, m_dGain, m_sdParam);
}

SweepDef CFilterGainCtrl::OptimiserGrid(const SweepDef& valueGrid)
{
    // Takes the ends from the grid it is given, so a control with another span gets an optimiser
    // grid to match.
    return SweepDef(valueGrid.m_StartF, valueGrid.m_StopF, 0.0, SweepDef::Linear,
        valueGrid.m_LinSpc / optimiserStepsPerGridStep);
}

int CFilterGainCtrl::GetParamCount() const
{
    // An inactive control, or one the user keeps from the optimiser, reports no parameter at all.
    return Offered() ? 1 : 0;
}

double CFilterGainCtrl::GetParam(int) const
{
    return m_dGain;
}

double CFilterGainCtrl::SetParam(int, double value)
{
    // Not held to the grid here; Response does that, so GetParam gives back exactly what was set.
    m_dGain = value;
    return value;
}

SweepDef CFilterGainCtrl::GetParamSweep(int) const
{
    return OptimiserGrid(m_sdParam);
}

bool CFilterGainCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterGainCtrl);
    const auto* o = dynamic_cast<const CFilterGainCtrl*>(&other);
    // The gains are compared exactly, with no tolerance, and before the base so that a difference
    // spares the comparison of the chains.
    return o && m_dGain == o->m_dGain && CFilterCtrl::IsEqual(other, exactClassCompared);
}

CFilterDelayCtrl::CFilterDelayCtrl()
    : CFilterDelayCtrl(nullptr)
{
}

CFilterDelayCtrl::CFilterDelayCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
    , m_sdParam(0.0, longestDelay, 0.0, SweepDef::Linear, delayGridStep)
{
    m_nDlgID = classDelay;
}

CFilterDelayCtrl::CFilterDelayCtrl(const CFilterDelayCtrl& other) = default;

void CFilterDelayCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    if (ar.IsStoring()) {
        // The division here and the multiplication on reading must stay a pair: a delay of 0.005 s
        // is stored as 0.000005.
        ar << m_dDelay / storedDelayDivisor;
        return;
    }
    double stored;
    ar >> stored;
    m_dDelay = stored * storedDelayDivisor;
}

CFilterCtrl* CFilterDelayCtrl::Clone() const
{
    return new CFilterDelayCtrl(*this);
}

XferFxn CFilterDelayCtrl::Response(SweepDef) const
{
    // A finite delay passes as it is, even beyond the grid's 1 s. Only the others are held: plus
    // infinity becomes 1 s, minus infinity and NaN become 0.
    return XferFxn(1.0, std::isfinite(m_dDelay) ? m_dDelay : HeldToGrid(m_dDelay, m_sdParam, 0.0));
}

std::string CFilterDelayCtrl::ExportSettings(int mode) const
{
    // Both kinds of text carry milliseconds, so a delay of 0.005 s is written as 5.
    const double milliseconds = m_dDelay * millisecondsPerSecond;
    if (mode < exportProcessorLines)
        return filter_text::Formatted("DELAY\t%f", milliseconds);
    // An input block has no sub-delay: its delay ids name DELAY itself.
    return ProcessorLines("ePID_SNAPSHOT_OUTPUT1_SUBDELAY_ENABLE 1\r\nePID_SNAPSHOT_OUTPUT1_SUBDELAY_TIME "
            + DoubleToString(milliseconds),
        [](std::string& lines, const Tag& tag) {
            // The substitution runs after "OUTPUT1" has become the tag's block, so the ids end up
            // as ePID_SNAPSHOT_INPUT1_DELAY_ENABLE and ePID_SNAPSHOT_INPUT1_DELAY_TIME. Both lines
            // hold the word, hence replace_all.
            if (tag.block == "INPUT1")
                boost::algorithm::replace_all(lines, "SUBDELAY", "DELAY");
        });
}

int CFilterDelayCtrl::ImportSettings(std::string line)
{
    if (line.size() < shortestDelayLine || !filter_text::Contains(line, "DELAY"))
        return importRefused;
    // From matters for a bare "DELAY", which passes the length test: substr(6) on its five
    // characters would throw std::out_of_range.
    const double milliseconds = LeadingDecimal(filter_text::From(line, delayNumberStart));
    // Converted to seconds before it is held, because the grid is in seconds: "DELAY\t2500"
    // becomes 2.5 and is held to 1.
    m_dDelay = HeldToGrid(milliseconds / millisecondsPerSecond, m_sdParam, 0.0);
    return importTaken;
}

int CFilterDelayCtrl::GetParamCount() const
{
    return Offered() ? 1 : 0;
}

double CFilterDelayCtrl::GetParam(int) const
{
    return m_dDelay;
}

double CFilterDelayCtrl::SetParam(int, double value)
{
    m_dDelay = value;
    return value;
}

SweepDef CFilterDelayCtrl::GetParamSweep(int) const
{
    // Spans the same 0 to 1 s as m_sdParam, but is built from the constants and does not follow a
    // change to that member.
    return SweepDef(0.0, longestDelay, 0.0, SweepDef::Linear, delayOptimiserStep);
}

bool CFilterDelayCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterDelayCtrl);
    const auto* o = dynamic_cast<const CFilterDelayCtrl*>(&other);
    return o && m_dDelay == o->m_dDelay && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, CFilterGainCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_dGain", v.m_dGain);
}

template void serialize(archive::polymorphic_oarchive&, CFilterGainCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterGainCtrl&, unsigned);

// This archive holds the delay in plain seconds, without the divisor Serialize uses, so the stored
// numbers of the two formats are not interchangeable.
template <class Archive>
void serialize(Archive& ar, CFilterDelayCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_dDelay", v.m_dDelay);
}

template void serialize(archive::polymorphic_oarchive&, CFilterDelayCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterDelayCtrl&, unsigned);

}
}

// Registers the classes with Boost so that a control saved through a base pointer is loaded again
// as its own class.
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterGainCtrl)
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterDelayCtrl)
