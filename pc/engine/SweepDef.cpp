/*
 * Turns a start, a stop and a density or spacing into a set of points, and converts between point
 * index and frequency. The constructors snap both ends to the grid and then count the points;
 * FrequencyAt and IndexOf work from the resulting start, and the stepping methods build on these
 * two. Arguments that a constructor call leaves out come from the current default, which is the
 * scope in force on the calling thread or else the process-wide one. Code that changes the public
 * fields directly has to call CalcNumPts itself. InsertFrequency turns any sweep into a sorted
 * list.
 */
#include "engine/SweepDef.h"

#include "engine/LogFrequencyTable.h"
#include "engine/StoredForms.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <mutex>

namespace {

// The engine's octave is 10^0.3, so its points per decade are 10/3 of its points
// per octave.
constexpr double decadesPerOctave = 0.3;
constexpr double octavesPerDecade = 3.3333333333333335;
// Written ahead of all other fields; loading expects the frequencies of a list only from versions
// above 4.
constexpr std::int32_t archiveVersion = 5;
// The relative rounding error of a grid frequency computed twice.
constexpr double gridTolerance = 1e-9;

struct DefaultSweep {
    int type = SweepDef::Logarithmic;
    double start = 20.0;
    double stop = 20000.0;
    double pointsPerOctave = 24.0;
    double spacing = 20.0;
};

// The process-wide default sweep. A calculation worker sets it while other
// threads build default sweeps, so it is a sequence lock: readers never wait and
// retry the rare read that overlapped a write; writers take turns.
class ProcessDefault
{
public:
    // An odd sequence number means a write is under way. If a field load picks up a value from a
    // write that has just begun, its acquire pairs with the writer's release, so the second look
    // at the sequence sees a changed number and the loop starts over.
    DefaultSweep Read() const
    {
        for (;;) {
            const unsigned before = m_sequence.load(std::memory_order_acquire);
            if (before % 2 != 0)
                continue;
            const DefaultSweep d{m_type.load(std::memory_order_acquire), m_start.load(std::memory_order_acquire),
                m_stop.load(std::memory_order_acquire), m_pointsPerOctave.load(std::memory_order_acquire),
                m_spacing.load(std::memory_order_acquire)};
            if (m_sequence.load(std::memory_order_acquire) == before)
                return d;
        }
    }

    void Write(const DefaultSweep& d)
    {
        const std::lock_guard<std::mutex> writers(m_writers);
        // Relaxed is enough here because the mutex lets one writer at a time change the sequence.
        const unsigned before = m_sequence.load(std::memory_order_relaxed);
        // Makes the number odd before any field changes: 4 becomes 5 now and 6 at the end. The
        // release stores that follow keep this store ahead of them.
        m_sequence.store(before + 1, std::memory_order_relaxed);
        m_type.store(d.type, std::memory_order_release);
        m_start.store(d.start, std::memory_order_release);
        m_stop.store(d.stop, std::memory_order_release);
        m_pointsPerOctave.store(d.pointsPerOctave, std::memory_order_release);
        m_spacing.store(d.spacing, std::memory_order_release);
        m_sequence.store(before + 2, std::memory_order_release);
    }

private:
    std::mutex m_writers;
    std::atomic<unsigned> m_sequence{0};
    std::atomic<int> m_type{DefaultSweep().type};
    std::atomic<double> m_start{DefaultSweep().start};
    std::atomic<double> m_stop{DefaultSweep().stop};
    std::atomic<double> m_pointsPerOctave{DefaultSweep().pointsPerOctave};
    std::atomic<double> m_spacing{DefaultSweep().spacing};
};

ProcessDefault processDefault;
thread_local const ScopedDefaultSweep* threadDefault = nullptr;

// A scope on this thread wins over the process default, and reading it needs no lock because the
// pointer is thread-local.
DefaultSweep CurrentDefault()
{
    if (!threadDefault)
        return processDefault.Read();
    const SweepDef& s = threadDefault->Sweep();
    return DefaultSweep{s.m_SweepType, s.m_StartF, s.m_StopF, s.m_PointsPerOctave, s.m_LinSpc};
}

// The grid point nearest to a fractional index, kept within the range of an int
// (FrequencyAt clamps what lies outside the sweep).
int NearestIndex(double index)
{
    // The limits leave room for the one step that StepUp and StepDown add or subtract: 2147483646
    // + 1 and -2147483647 - 1 both still fit an int. NaN has no nearest point and becomes 0.
    const double r = std::round(index);
    if (std::isnan(r))
        return 0;
    return static_cast<int>(std::max(-2147483647.0, std::min(2147483646.0, r)));
}

// A zero spacing or density gives an infinite count, which is no count at all.
int PointCount(double count)
{
    // The range test comes before the cast, since converting a double that does not fit an int is
    // undefined.
    if (!std::isfinite(count) || count < 0.0 || count > 2147483647.0)
        return 0;
    return static_cast<int>(count);
}

}

SweepDef::SweepDef()
    : SweepDef(GetDefault())
{
}

SweepDef::SweepDef(double start, double stop)
    : SweepDef(start, stop, CurrentDefault().pointsPerOctave, CurrentDefault().type, CurrentDefault().spacing)
{
}

SweepDef::SweepDef(double start, double stop, double pointsPerOctave)
    : SweepDef(start, stop, pointsPerOctave, CurrentDefault().type, CurrentDefault().spacing)
{
}

SweepDef::SweepDef(double start, double stop, double pointsPerOctave, int type)
    : SweepDef(start, stop, pointsPerOctave, type, CurrentDefault().spacing)
{
}

// The other constructors end here. Type and spacing are set first and the density next, because
// SnapFrequency reads all three.
SweepDef::SweepDef(double start, double stop, double pointsPerOctave, int type, double spacing)
    : m_SweepType(type)
    , m_LinSpc(spacing)
{
    SetPointsPerOctave(pointsPerOctave);
    // At 24 points per octave, or 80 per decade, 20 Hz has the index -135.9 from 1000 Hz and snaps
    // to -136, which is 19.953 Hz. That lies below the request, so the start then moves up one
    // point to 20.535 Hz.
    m_StartF = SnapFrequency(start);
    // The stop must be in place before the start can move, since FrequencyAt clamps its result to
    // both ends.
    m_StopF = SnapFrequency(stop);
    // Never begin below the requested start. A start that is a grid point already
    // (the start of another sweep, say) snaps onto itself up to rounding and stays;
    // so does a negative one of a linear grid.
    if (start > m_StartF + std::fabs(m_StartF) * gridTolerance)
        m_StartF = FrequencyAt(1);
    // Counts from the final start, so it has to come last. A sweep built as a list has no
    // frequencies yet and gets 0 points.
    CalcNumPts();
}

// Takes one snapshot of the default, so all five values belong to the same sweep, and snaps its
// ends again like any other request.
SweepDef SweepDef::GetDefault()
{
    const DefaultSweep d = CurrentDefault();
    return SweepDef(d.start, d.stop, d.pointsPerOctave, d.type, d.spacing);
}

SweepDef SweepDef::GetDefault(int type)
{
    const DefaultSweep d = CurrentDefault();
    return SweepDef(d.start, d.stop, d.pointsPerOctave, type, d.spacing);
}

// Stores only the five scalar values, not the frequencies of a list. A thread with a scope in
// force goes on seeing its scope.
void SweepDef::SetDefault(const SweepDef& sweep)
{
    processDefault.Write(
        DefaultSweep{sweep.m_SweepType, sweep.m_StartF, sweep.m_StopF, sweep.m_PointsPerOctave, sweep.m_LinSpc});
}

// Keeps its own copy of the sweep, so the argument may go away. The earlier scope is remembered,
// which lets scopes nest as long as they end in reverse order on the thread that made them.
ScopedDefaultSweep::ScopedDefaultSweep(const SweepDef& sweep)
    : m_sweep(sweep)
    , m_previous(threadDefault)
{
    threadDefault = this;
}

ScopedDefaultSweep::~ScopedDefaultSweep()
{
    threadDefault = m_previous;
}

const ScopedDefaultSweep* ScopedDefaultSweep::Current()
{
    return threadDefault;
}

// Holds the scope by pointer only, so the scope must outlive the adoption. A null scope sends the
// worker back to the process default.
ScopedDefaultSweep::Adoption::Adoption(const ScopedDefaultSweep* scope)
    : m_previous(threadDefault)
{
    threadDefault = scope;
}

ScopedDefaultSweep::Adoption::~Adoption()
{
    threadDefault = m_previous;
}

double SweepDef::SnapFrequency(double x) const
{
    switch (m_SweepType) {
    // The grid index stays a double: at 0 Hz it is minus infinity, which snaps to 0.
    case Logarithmic: {
        const double k = std::round(std::log10(x / 1000.0) * (m_PointsPerOctave * octavesPerDecade));
        return 1000.0 * std::pow(10.0, k * decadesPerOctave / m_PointsPerOctave);
    }
    case Linear:
        // The linear grid consists of multiples of the spacing and so is anchored at 0: with a
        // spacing of 20, 29 snaps to 20.
        return std::round(x / m_LinSpc) * m_LinSpc;
    case Single:
        return 0.0;
    default:
        return x;
    }
}

// Clamps what it computes to the sweep, so on a grid index -1 gives the start and an index past
// the last point gives the stop.
double SweepDef::FrequencyAt(int i) const
{
    double f = 0.0;
    switch (m_SweepType) {
    case Logarithmic:
        // A negative index becomes a huge unsigned number, fails the size test and is computed
        // with the power instead, as are indexes beyond the table.
        if (m_pTable && static_cast<unsigned>(i) < m_pTable->m_dRatio.size())
            f = m_StartF * m_pTable->m_dRatio[static_cast<unsigned>(i)];
        else
            f = m_StartF * std::pow(10.0, i * decadesPerOctave / m_PointsPerOctave);
        break;
    case Linear:
        f = i * m_LinSpc + m_StartF;
        break;
    case List:
        if (i >= 0 && static_cast<std::size_t>(i) < m_dFreq.size())
            f = m_dFreq[static_cast<std::size_t>(i)];
        break;
    case Single:
        break;
    default:
        std::cerr << "Invalid sweep type." << std::endl;
        break;
    }
    return std::max(m_StartF, std::min(m_StopF, f));
}

// On the two grids this is the inverse of FrequencyAt without its clamp: the result may be
// fractional, negative or past the end. A linear sweep from 100 with a spacing of 20 puts 150 at
// 2.5.
double SweepDef::IndexOf(double x) const
{
    switch (m_SweepType) {
    case Logarithmic:
        return std::log10(x / m_StartF) * (m_PointsPerOctave * octavesPerDecade);
    case Linear:
        return (x - m_StartF) / m_LinSpc;
    case List: {
        const int n = std::min(NumPts, static_cast<int>(m_dFreq.size()));
        if (n <= 0)
            return 0.0;
        int i = 0;
        while (i < n && x > m_dFreq[static_cast<std::size_t>(i)])
            ++i;
        // Above the last point the last segment goes on.
        if (i == n)
            i = n - 1;
        if (i == 0)
            return x / m_dFreq[0];
        const double lo = m_dFreq[static_cast<std::size_t>(i - 1)];
        const double hi = m_dFreq[static_cast<std::size_t>(i)];
        return (x - lo) / (hi - lo) + i;
    }
    default:
        return 0.0;
    }
}

// The OneStep marker is compared exactly, so callers have to pass the constant itself. It moves a
// to its nearest grid point first, whereas any other b counts steps from a as it stands.
double SweepDef::StepDown(double a, double b) const
{
    if (b == OneStep)
        return FrequencyAt(NearestIndex(IndexOf(a)) - 1);
    // At 24 points per octave, b = 24 divides by 10^0.3, about 1.995.
    const double f = m_SweepType == Logarithmic ? a / std::pow(10.0, b * decadesPerOctave / m_PointsPerOctave)
                                                : a - b * m_LinSpc;
    return std::max(m_StartF, std::min(m_StopF, f));
}

// Mirrors StepDown: the two must keep the same marker, step size and clamp, or a step up followed
// by one down would not return inside the sweep.
double SweepDef::StepUp(double a, double b) const
{
    if (b == OneStep)
        return FrequencyAt(NearestIndex(IndexOf(a)) + 1);
    const double f = m_SweepType == Logarithmic ? a * std::pow(10.0, b * decadesPerOctave / m_PointsPerOctave)
                                                : a + b * m_LinSpc;
    return std::max(m_StartF, std::min(m_StopF, f));
}

// Rounds a grid frequency to half units of its second digit for values from 1 up: 1995.26 has d =
// 100 and c = 20, which gives 2000. Zero, negative and non-finite values come back unchanged, as
// they have no usable logarithm.
double SweepDef::NominalFrequencyAt(int i) const
{
    const double a = FrequencyAt(i);
    if (!(a > 0.0) || !std::isfinite(a))
        return a;
    const double d = std::pow(10.0, static_cast<int>(std::log10(a)) - 1);
    double c = static_cast<int>(std::round(a / d * 2.0)) * 0.5;
    // The grid point 7943.28 rounds to 79.5 and would read 7950 instead of the customary 8000.
    if (c == 79.5)
        c = 80.0;
    return d * c;
}

void SweepDef::CalcNumPts()
{
    switch (m_SweepType) {
    case Logarithmic:
        // Rounding absorbs the floating-point error of the logarithm, and the 1 counts the
        // starting point. From 20.535 Hz to 19952.6 Hz at 80 points per decade there are 239
        // steps, hence 240 points.
        NumPts = PointCount(std::round(std::log10(m_StopF / m_StartF) * (m_PointsPerOctave * octavesPerDecade)) + 1);
        break;
    case Linear:
        NumPts = PointCount(std::round((m_StopF - m_StartF) / m_LinSpc) + 1);
        break;
    case List:
        NumPts = static_cast<int>(m_dFreq.size());
        break;
    case Single:
        NumPts = 1;
        break;
    default:
        NumPts = 0;
        break;
    }
}

void SweepDef::SetPointsPerOctave(double p)
{
    // An unchanged density keeps its table. The ends are not snapped again and the points are not
    // counted again; that is left to the caller.
    if (p == m_PointsPerOctave)
        return;
    m_PointsPerOctave = p;
    m_pTable = LogFrequencyTable::For(p);
}

// Returns the position the new frequency took: 30 put into 20, 40 gives 1. A duplicate is kept and
// goes in front of its equal.
int SweepDef::InsertFrequency(double f)
{
    if (m_SweepType != List) {
        m_dFreq.clear();
        m_dFreq.reserve(static_cast<std::size_t>(std::max(NumPts, 0)) + 1);
        for (int i = 0; i < NumPts; ++i)
            m_dFreq.push_back(FrequencyAt(i));
        // The type changes only after the copy, because FrequencyAt has to evaluate the old grid.
        m_SweepType = List;
    }
    const auto at = std::lower_bound(m_dFreq.begin(), m_dFreq.end(), f);
    // Taken before the insertion, which invalidates the iterator.
    const int index = static_cast<int>(at - m_dFreq.begin());
    m_dFreq.insert(at, f);
    NumPts = static_cast<int>(m_dFreq.size());
    // The ends must follow the list, or FrequencyAt would clamp the new lowest or highest value
    // away.
    m_StopF = m_dFreq.back();
    m_StartF = m_dFreq.front();
    return index;
}

// Does nothing unless the sweep is a list. Entries added at the end are 0 and the two ends stay as
// they are, so the caller has to fill in both.
void SweepDef::SetNumPts(int n)
{
    if (m_SweepType != List)
        return;
    NumPts = n;
    m_dFreq.resize(static_cast<std::size_t>(std::max(n, 0)));
}

// The ends may differ by 1e-9, but density, spacing and list values must match exactly. Only the
// parameter that the type uses is compared, so two linear sweeps of different density are equal.
bool SweepDef::operator==(const SweepDef& other) const
{
    if (m_SweepType != other.m_SweepType || std::fabs(m_StartF - other.m_StartF) > 1e-9
        || std::fabs(m_StopF - other.m_StopF) > 1e-9)
        return false;
    switch (m_SweepType) {
    case Logarithmic:
        return m_PointsPerOctave == other.m_PointsPerOctave;
    case Linear:
        return m_LinSpc == other.m_LinSpc;
    case List:
        if (NumPts != other.NumPts)
            return false;
        for (int i = 0; i < NumPts; ++i) {
            if (FrequencyAt(i) != other.FrequencyAt(i))
                return false;
        }
        return true;
    default:
        return true;
    }
}

void SweepDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Loading reads these fields in the same order and widths, so both branches have to change
        // together.
        ar << archiveVersion << static_cast<std::int32_t>(m_SweepType) << m_StartF << m_StopF << m_PointsPerOctave
           << m_LinSpc << static_cast<std::int32_t>(NumPts);
        if (m_SweepType == List) {
            for (int i = 0; i < NumPts; ++i)
                ar << (static_cast<std::size_t>(i) < m_dFreq.size() ? m_dFreq[static_cast<std::size_t>(i)] : 0.0);
        }
        return;
    }
    std::int32_t version;
    std::int32_t type;
    std::int32_t count;
    double pointsPerOctave;
    // The density goes into a local variable: stored straight into the member, it would make
    // SetPointsPerOctave see no change and leave the old table in use.
    ar >> version >> type >> m_StartF >> m_StopF >> pointsPerOctave >> m_LinSpc >> count;
    m_SweepType = type;
    NumPts = count;
    m_dFreq.clear();
    // An older list sweep arrives without its list; the transfer function that
    // carries it inserts the frequencies of its records.
    if (type == List && version > 4) {
        // Checked ahead of the cast to unsigned, which would turn -1 into an enormous count.
        if (count < 0)
            throw CArchiveException(CArchiveException::badIndex, "sweep with a negative point count");
        ar.CheckCount(static_cast<std::uint64_t>(count), sizeof(double));
        ReadStoredItems(static_cast<std::uint64_t>(count), m_dFreq, [&](double& f) { ar >> f; });
    }
    SetPointsPerOctave(pointsPerOctave);
    // Runs once all fields are set. The object has lost its former values by then, so a caller
    // that catches the exception must not go on using it as the old sweep.
    if (const char* fault = UnsoundStoredSweep(*this))
        throw CArchiveException(CArchiveException::badIndex, fault);
}
