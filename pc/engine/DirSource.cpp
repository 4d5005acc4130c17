/*
 * Computes what an aimed piston or rectangular facet radiates to a point, either over a whole
 * sweep or at one frequency. OnGeometryChanged derives from position, aim and rotation the frame
 * that carries a point into source coordinates, where the pattern is evaluated about the +x axis.
 * ResponseAt multiplies the delayed and spread pattern by the source's own response and the air
 * absorption, and PointValue forms the same kind of product for a single frequency. Patterns are
 * cached by the untransformed point, so Update has to empty the cache when the frame changes.
 */
#include "engine/DirSource.h"

#include "engine/EngineNotices.h"
#include "engine/Model.h"
#include "mfc/Archive.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <typeinfo>

IMPLEMENT_SERIAL(XF_DirSource, XF_AcouSource, 1)

namespace {

constexpr std::int32_t directionalArchiveVersion = 7;
// Archives from this version on hold mic_aimer; for earlier ones Serialize computes it from the
// aim and rotation.
constexpr std::int32_t versionWithMicAimer = 6;
// Each stored matrix: the matrix object's type tag and padding, then its elements.
constexpr std::size_t matrixHeaderBytes = 8;
constexpr double lowestSpeedOfSound = 200.0;
constexpr double highestSpeedOfSound = 700.0;
constexpr double fallbackSpeedOfSound = 345.0;

// Every response cache of the directional sources and groups is guarded by this one
// lock; the patterns are computed outside it.
std::mutex& ResponseCacheSection()
{
    static std::mutex section;
    return section;
}

double Azimuth(const XFGL::vector& aim)
{
    return std::atan2(aim.y, aim.x);
}

double Elevation(const XFGL::vector& aim)
{
    return std::atan2(aim.z, std::sqrt(aim.x * aim.x + aim.y * aim.y));
}

// Turns +x of the source frame back onto the aiming direction.
quaternion SourceToOwner(const XFGL::vector& aim, double rotation)
{
    return quaternion::MakeRotationZ(Azimuth(aim)).Product(
        quaternion::MakeRotationY(Elevation(aim)).Product(quaternion::MakeRotationX(rotation)));
}

bool SameBits(double a, double b)
{
    // Stricter than ==, which takes 0.0 and -0.0 as equal. The sign matters here: for an aim with
    // x = -1, y = 0.0 gives an azimuth of pi and y = -0.0 gives -pi.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const XFGL::vector& a, const XFGL::vector& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

double Sinc(double t)
{
    // The limit at 0 is 1, where the quotient would be 0/0.
    return t == 0.0 ? 1.0 : std::sin(t) / t;
}

void WriteMatrix(CArchive& ar, const quaternion& m)
{
    const std::uint8_t header[matrixHeaderBytes] = {};
    ar.Write(header, sizeof header);
    for (const auto& row : m.elem) {
        for (double v : row)
            ar << v;
    }
}

void ReadMatrix(CArchive& ar, quaternion& m)
{
    std::uint8_t header[matrixHeaderBytes];
    // Read only to move past the header; its content is not used.
    ar.Read(header, sizeof header);
    for (auto& row : m.elem) {
        for (double& v : row)
            ar >> v;
    }
}

// The pattern over the points of a sweep, divided by the spreading distance.
class PatternResponse : public XferFxn::ResponseFunctor
{
public:
    // Keeps a reference to the source, so the functor must not outlive it.
    PatternResponse(const XF_DirSource& source, const XFGL::vector& direction, double c, double spreading)
        : m_source(source)
        , m_direction(direction)
        , m_c(c)
        , m_spreading(spreading)
    {
    }

    ecomplex operator()(const double& f) const override
    {
        const ecomplex v = m_source.PatternAt(m_direction, f, m_c);
        return ecomplex(v.R / m_spreading, v.X / m_spreading);
    }

private:
    const XF_DirSource& m_source;
    XFGL::vector m_direction;
    double m_c;
    double m_spreading;
};

}

bool XF_DirSource::PointOrder::operator()(const XFGL::vector& a, const XFGL::vector& b) const
{
    // Orders by x, then y, then z, without a tolerance: a point that differs in the last bit of a
    // coordinate is another cache entry.
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

XF_DirSource::XF_DirSource()
{
    OnGeometryChanged();
}

// The cached responses are not copied, so a clone starts with an empty cache. The frames come
// along with the memo that vouches for them.
XF_DirSource::XF_DirSource(const XF_DirSource& other, XF_Model* model)
    : XF_AcouSource(other, model)
    , SourceType(other.SourceType)
    , r0(other.r0)
    , width(other.width)
    , height(other.height)
    , aimer(other.aimer)
    , mic_aimer(other.mic_aimer)
    , m_bCaching(other.IsCaching())
    , m_Frames(other.m_Frames)
{
}

XferFxnDisplay* XF_DirSource::Clone(XF_Model* model) const
{
    return new XF_DirSource(*this, model);
}

void XF_DirSource::OnGeometryChanged()
{
    // The same geometry, to the bit, gives the same frames; a frame read from a
    // file is still replaced by the computed one, as before.
    if (m_Frames.valid && SameBits(m_Frames.loc, loc) && SameBits(m_Frames.aim, aim)
        && SameBits(m_Frames.rotation, rotation)) {
        aimer = m_Frames.aimer;
        mic_aimer = m_Frames.micAimer;
        return;
    }
    // Undoes SourceToOwner, with the same three rotations negated and in reverse order, and shifts
    // loc to the origin. The length of a transformed point is therefore its distance from the
    // source.
    aimer = quaternion::MakeRotationX(-rotation).Product(quaternion::MakeRotationY(-Elevation(aim)).Product(
        quaternion::MakeRotationZ(-Azimuth(aim)).Product(quaternion::MakeTranslation(XFGL::vector() - loc))));
    mic_aimer = SourceToOwner(aim, rotation);
    m_Frames = FrameMemo{true, loc, aim, rotation, aimer, mic_aimer};
}

double XF_DirSource::PistonScale(const XFGL::vector& direction, double c) const
{
    // For a unit direction this is the sine of the angle off the +x axis. With r0 = 2, s = 0.5 and
    // c = 345 the scale is about 0.0182, so 100 Hz gives x of about 1.82.
    const double s = std::sqrt(direction.y * direction.y + direction.z * direction.z);
    return 2.0 * M_PI * r0 * s / c;
}

ecomplex XF_DirSource::PatternAt(const XFGL::vector& direction, double f, double c) const
{
    if (SourceType == sourcePiston) {
        const double af = PistonScale(direction, c) * f;
        // On the axis, or at 0 Hz, the argument is 0 and the pattern takes its limit of 1.
        return ecomplex(af == 0.0 ? 1.0 : 2.0 * ::j1(af) / af, 0.0);
    }
    // Reached by source types other than the piston; the piston branch uses c as given.
    if (c < lowestSpeedOfSound || c > highestSpeedOfSound) {
        PostEngineNotice(QStringLiteral("Uninitialized speed of sound in XFDirSource"));
        c = fallbackSpeedOfSound;
    }
    // A side's first null falls where side times direction component times f / c equals 1: a width
    // of 3.545 and direction.y = 0.5 at c = 345 give about 195 Hz.
    const double u = direction.y * M_PI * width;
    const double v = direction.z * M_PI * height;
    return ecomplex(Sinc(u * f / c) * Sinc(v * f / c), 0.0);
}

XferFxn& XF_DirSource::DirectivityResponse(XferFxn& out, const XFGL::vector& direction, const SweepDef& sweep,
    double delay, bool flag, double pointDistance) const
{
    // The divisor is r0 plus the distance, so with a positive r0 it stays finite down to the
    // source itself.
    out = XferFxn(PatternResponse(*this, direction, SpeedOfSound(), r0 + pointDistance), sweep, delay, flag);
    return out;
}

bool XF_DirSource::FindCached(const XFGL::vector& point, const SweepDef& sweep, XferFxn& response) const
{
    XferFxn hit;
    // A response stored on another sweep counts as a miss and leaves the caller's object
    // untouched. The map holds one response per point, so the next store replaces it.
    if (!FindCached(point, hit) || hit.Sweep() != sweep)
        return false;
    response = std::move(hit);
    return true;
}

bool XF_DirSource::FindCached(const XFGL::vector& point, XferFxn& response) const
{
    const std::lock_guard<std::mutex> lock(ResponseCacheSection());
    const auto hit = m_Cache.find(point);
    if (hit == m_Cache.end())
        return false;
    // Copied while the lock is held, since another thread may clear or replace the entry once it
    // is released.
    response = hit->second;
    return true;
}

void XF_DirSource::StoreCached(const XFGL::vector& point, const XferFxn& response) const
{
    const std::lock_guard<std::mutex> lock(ResponseCacheSection());
    m_Cache[point] = response;
}

void XF_DirSource::EmptyCache() const
{
    const std::lock_guard<std::mutex> lock(ResponseCacheSection());
    m_Cache.clear();
}

void XF_DirSource::ClearCache(int mode)
{
    const std::lock_guard<std::mutex> lock(ResponseCacheSection());
    // Cleared directly and not through EmptyCache, which would lock the same non-recursive mutex
    // again. The mode only decides whether caching is on afterwards.
    m_Cache.clear();
    SetCaching(mode != 0);
}

XferFxn& XF_DirSource::ResponseAt(
    XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const
{
    const XferFxn zero(0.0, 0.0);
    // A source with a zero response is answered at once, without a pattern, a recorded point or a
    // cache entry.
    if (m_XferFxn == zero) {
        out = zero;
        out.SetWideSweep(flag);
        return out;
    }
    // A piston without a radius has no directivity, so the base class answers.
    if (SourceType == sourcePiston && r0 == 0.0)
        return XF_AcouSource::ResponseAt(out, point, bypassCache, sweep, flag);
    const XFGL::vector p = aimer.Transform(point);
    const double d = p.Length();
    RecordPoint(point, d);
    const bool cached = !bypassCache && IsCaching();
    XferFxn pattern;
    if (cached && FindCached(point, sweep, pattern)) {
        // The flag is not part of the cache lookup, so a hit has to be given the caller's setting.
        pattern.SetWideSweep(flag);
    } else {
        // The cached pattern includes the travel delay and the spreading; the source's own
        // response and the air absorption are multiplied in afterwards and are not stored.
        DirectivityResponse(pattern, p / d, sweep, d / SpeedOfSound(), flag, d);
        if (cached)
            StoreCached(point, pattern);
    }
    // (own x pattern) x air, formed in place; the complex product commutes to the
    // last bit.
    std::optional<XferFxn> resampled;
    pattern *= OwnResponseOn(sweep, resampled);
    if (m_pModel)
        pattern *= m_pModel->AirAbsorption(d, sweep);
    out = std::move(pattern);
    return out;
}

ecomplex& XF_DirSource::PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const
{
    const double d = (point - loc).Length();
    RecordPoint(point, d);
    const double c = SpeedOfSound();
    const ecomplex pattern = PatternAt(aimer.Transform(point).Normalized(), frequency, c);
    // The complex quotient is used for its zero rule: if r0 + d is 0, the result is 0 + 0j and not
    // infinity.
    const ecomplex spread = pattern / ecomplex(r0 + d, 0.0);
    // The phase of the travel time d / c: at 100 Hz, 3.45 away with c = 345, it is -2 pi, one full
    // turn.
    const double phase = -2.0 * M_PI * frequency * d / c;
    ecomplex air(1.0, 0.0);
    if (m_pModel)
        m_pModel->AirAbsorptionAt(air, frequency, d);
    out = m_XferFxn.ValueAt(frequency, true) * spread * ecomplex(std::cos(phase), std::sin(phase)) * air;
    return out;
}

int XF_DirSource::GetParameterCount() const
{
    return XF_Formula::GetParameterCount();
}

double XF_DirSource::GetParameterValue(int index) const
{
    return XF_Formula::GetParameterValue(index);
}

double XF_DirSource::SetParameterValue(int index, double value)
{
    return XF_Formula::SetParameterValue(index, value);
}

SweepDef XF_DirSource::GetParameterRange(int index) const
{
    return XF_Formula::GetParameterRange(index);
}

int XF_DirSource::Update(bool force)
{
    const int before = revision;
    const quaternion previous = aimer;
    OnGeometryChanged();
    // Cached patterns are keyed by points outside the source frame, so after a move or turn the
    // same key would return the old pattern.
    if (aimer != previous) {
        EmptyCache();
        InvalidateLastMicLoc();
        ++revision;
        m_tModified = std::time(nullptr);
    }
    XF_AcouSource::Update(force);
    // The increase covers the frame change above and whatever the base update adds to the
    // revision.
    return revision - before;
}

bool XF_DirSource::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    // Set before the base class is called, so that the base receives the result along with the
    // comparison.
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_DirSource);
    const auto* o = dynamic_cast<const XF_DirSource*>(&other);
    return o && SourceType == o->SourceType && r0 == o->r0 && width == o->width && height == o->height
        && aimer == o->aimer && mic_aimer == o->mic_aimer && XF_AcouSource::IsEqual(other, exactTypeCompared);
}

int XF_DirSource::Edit(int)
{
    if (GetAccessLevel() < EditThreshold())
        return -1;
    // The dialog works on copies, so a cancelled edit returns 0 with the source unchanged. A
    // refused access level returns -1 and an accepted edit 1.
    int type = SourceType;
    double radius = r0;
    double w = width;
    double h = height;
    if (!AskSource(true, type, radius, w, h))
        return 0;
    if (type != SourceType || radius != r0 || w != width || h != height)
        ++revision;
    SourceType = type;
    r0 = radius;
    width = w;
    height = h;
    const int changed = Update(false);
    // Runs whenever there is a model, even if changed is 0; the views are refreshed if either step
    // reports a change.
    const bool recalculated = m_pModel && m_pModel->RecalcAll(false);
    if (m_pModel && (changed != 0 || recalculated))
        m_pModel->UpdateAllViews(XF_Model::hintSourceEdited);
    return 1;
}

void XF_DirSource::Serialize(CArchive& ar)
{
    XF_AcouSource::Serialize(ar);
    if (ar.IsStoring()) {
        // Writes the current version and not m_nVersion, so an older source is stored in the
        // current layout.
        ar << directionalArchiveVersion << SourceType << r0 << width << height;
        WriteMatrix(ar, aimer);
        WriteMatrix(ar, mic_aimer);
        return;
    }
    ar >> m_nVersion >> SourceType >> r0 >> width >> height;
    // The matrices read here last until the next OnGeometryChanged, which overwrites both.
    ReadMatrix(ar, aimer);
    if (m_nVersion >= versionWithMicAimer)
        ReadMatrix(ar, mic_aimer);
    else
        mic_aimer = SourceToOwner(aim, rotation);
    // Entries cached before loading belong to the source's former state.
    EmptyCache();
}
