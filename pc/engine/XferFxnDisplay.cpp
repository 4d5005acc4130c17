/*
 * Keeps one curve's response together with its labels, measurement data and smoothed or
 * transformed copies, and archives and compares them. m_XferFxn is the source; GetDisplayResponse
 * smooths it into the display cache, GetResponse resamples that onto a requested sweep in
 * m_Impulse, and GetImpulseResponse transforms m_Impulse in place. Both copies are checked against
 * the one stamp m_nCacheRevision, so a change to the source data has to come with a new revision
 * to reach them. Access level, default colour and view updates come from the model, which may be
 * null.
 */
#include "engine/XferFxnDisplay.h"

#include "engine/EngineDialogs.h"
#include "engine/FFT.h"
#include "engine/Model.h"
#include "engine/Smoothing.h"
#include "mfc/Archive.h"

#include <ctime>
#include <limits>
#include <typeinfo>

IMPLEMENT_SERIAL(XferFxnDisplay, CObject, 1)

namespace {

// Written at the head of each stored curve; Serialize compares the number it reads with fixed
// thresholds to tell which fields follow.
constexpr std::int32_t displayArchiveVersion = 10;
constexpr int viewHintDescription = 16;

// Shared by all curves. A curve without a model has access level 0, so any minimum above 0 locks
// its description too.
int minimumEditLevel = 0;

// The selector decides which width counts: with LinLogSmoothing 1 and FrequencyWidth 0 the result
// is false even if OctaveFraction is set. Selectors other than 0 and 1 mean no smoothing.
bool IsActive(const CSmoothDef& d)
{
    return (d.LinLogSmoothing == 0 && d.OctaveFraction != 0.0) || (d.LinLogSmoothing == 1 && d.FrequencyWidth != 0.0);
}

void WriteFlag(CArchive& ar, bool flag)
{
    ar << static_cast<std::uint8_t>(flag ? 1 : 0);
}

bool ReadFlag(CArchive& ar)
{
    // Only the byte 1 reads as true; 2 or 255 would give false.
    std::uint8_t b;
    ar >> b;
    return b == 1;
}

}

// The stamp starts one below the revision, so the empty display cache counts as stale. Both
// initializers that read another member rely on the declaration order in the class: revision
// before m_nCacheRevision, m_tCreated before m_tModified.
XferFxnDisplay::XferFxnDisplay()
    : m_pFFT(std::make_unique<CFFT>())
    , m_pDisplayCache(std::make_unique<XferFxn>())
    , m_nCacheRevision(revision - 1)
    , m_tCreated(std::time(nullptr))
    , m_tModified(m_tCreated)
{
}

XferFxnDisplay::XferFxnDisplay(const XferFxn& response)
    : XferFxnDisplay()
{
    m_XferFxn = response;
    visible = false;
}

XferFxnDisplay::XferFxnDisplay(const XferFxnDisplay& other, XF_Model* model)
    : XferFxnDisplay()
{
    m_pModel = model;
    Copy(other);
}

XferFxnDisplay::~XferFxnDisplay() = default;

void XferFxnDisplay::Copy(const XferFxnDisplay& other)
{
    DisplayView = other.DisplayView;
    description = other.description;
    ConciseID = other.ConciseID;
    color = other.color;
    PenWidth = other.PenWidth;
    smoothing = other.smoothing;
    DescLocX = other.DescLocX;
    DescLocY = other.DescLocY;
    revision = other.revision;
    visible = other.visible;
    LockDescription = other.LockDescription;
    PreventDelete = other.PreventDelete;
    m_bSmoothingActive = other.m_bSmoothingActive;
    m_dMicDist = other.m_dMicDist;
    m_dMicAngle = other.m_dMicAngle;
    m_dMsmtTemp = other.m_dMsmtTemp;
    m_dMsmtHumidity = other.m_dMsmtHumidity;
    m_bSpecTemp = other.m_bSpecTemp;
    m_dOffsetDelay = other.m_dOffsetDelay;
    m_tCreated = other.m_tCreated;
    m_tModified = other.m_tModified;
    m_szHistory = other.m_szHistory;
    m_XferFxn = other.m_XferFxn;
    m_Impulse = other.m_Impulse;
    m_SmoothDef = other.m_SmoothDef;
    m_bMarked = other.m_bMarked;
    *m_pDisplayCache = *other.m_pDisplayCache;
    // The stamp travels with the cache contents and the revision, so the copy's cache is exactly
    // as fresh or stale as the source's. The cache is copied by value; each curve keeps its own
    // object.
    m_nCacheRevision = other.m_nCacheRevision;
}

int XferFxnDisplay::GetAccessLevel() const
{
    return m_pModel ? m_pModel->GetAccessLevel() : 0;
}

void XferFxnDisplay::ResizeImpulse(const SweepDef& sweep)
{
    m_Impulse.m_Sweep = sweep;
    m_Impulse.Resize(sweep.NumPts);
}

XferFxnDisplay* XferFxnDisplay::Clone(XF_Model* model) const
{
    // The caller owns the new curve. A derived kind has to override this, or its clone would be a
    // plain XferFxnDisplay.
    return new XferFxnDisplay(*this, model);
}

std::uint32_t XferFxnDisplay::GetColor() const
{
    if (color != 0)
        return color;
    if (!m_pModel)
        return 0;
    for (const auto& entry : m_pModel->Curves()) {
        // The curve finds its key by its own address, so a copy that is not in the model's map
        // gets 0. The double remainder keeps negative keys in range: -3 gives 7, and 23 gives 3.
        if (entry.second == this)
            return m_pModel->m_CurveColors[((entry.first % 10) + 10) % 10];
    }
    return 0;
}

int XferFxnDisplay::GetResponse(SweepDef sweep, const CSmoothDef& definition)
{
    // Starts from the display response, so the curve's own smoothing is already in it and the
    // given definition comes on top. This overwrites the buffer GetImpulseResponse hands out, and
    // a pointer obtained there earlier then sees a spectrum.
    m_Impulse = XferFxn(*GetDisplayResponse(), sweep);
    if (IsActive(definition))
        m_Impulse = SmoothXferFxn(m_Impulse, definition);
    m_nCacheRevision = revision;
    return 0;
}

XferFxn* XferFxnDisplay::GetImpulseResponse(SweepDef timeSweep, const CSmoothDef& definition)
{
    // The buffer is reused only if sweep, smoothing and revision all match. A GetResponse call in
    // between leaves a frequency sweep in the buffer, and the sweep test then notices that it no
    // longer holds the requested time record.
    if (m_Impulse.Sweep() != timeSweep || definition != m_ImpulseSmoothDef || m_nCacheRevision != revision) {
        // GetResponse is virtual, so a derived kind that overrides it supplies the spectrum
        // transformed here.
        GetResponse(m_pFFT->FrequencySweepFor(timeSweep), definition);
        m_ImpulseSmoothDef = definition;
        m_pFFT->FrequencyToImpulse(m_Impulse);
    }
    return &m_Impulse;
}

int XferFxnDisplay::Update(bool force)
{
    // An empty list sweep differs from a real time sweep, which makes the next GetImpulseResponse
    // rebuild. The display cache is left alone; it follows the revision.
    if (force)
        m_Impulse = XferFxn(SweepDef(0.0, 0.0, 0.0, SweepDef::List));
    return 0;
}

int XferFxnDisplay::Edit(int)
{
    // -1 means editing is not allowed. A cancelled dialog and a missing dialog service both return
    // 0, like a successful edit.
    if (GetAccessLevel() < minimumEditLevel)
        return -1;
    EngineDialogs* dialogs = EngineDialogs::Installed();
    QString text = QString::fromStdString(description);
    if (dialogs && dialogs->AskString(QStringLiteral("Edit Description"), text) == EngineDialogs::Ok) {
        SetDescription(text.toStdString());
        if (m_pModel)
            m_pModel->UpdateAllViews(viewHintDescription);
    }
    return 0;
}

int XferFxnDisplay::PasteData()
{
    EngineDialogs* dialogs = EngineDialogs::Installed();
    if (!dialogs)
        return EngineDialogs::Cancel;
    return dialogs->ShowWarning(QStringLiteral("Use clipboard paste to replace data"));
}

XferFxn* XferFxnDisplay::GetDisplayResponse()
{
    // Without smoothing the caller gets the stored response itself, and writing through the
    // pointer changes the curve. With smoothing it gets the cache, whose contents are replaced
    // after a revision change.
    if (!m_bSmoothingActive)
        return &m_XferFxn;
    if (m_nCacheRevision != revision) {
        *m_pDisplayCache = SmoothXferFxn(m_XferFxn, m_SmoothDef);
        m_nCacheRevision = revision;
    }
    return m_pDisplayCache.get();
}

int XferFxnDisplay::GetRevision() const
{
    return revision;
}

void XferFxnDisplay::SetDescription(std::string text)
{
    description = std::move(text);
}

// The base curve has no parameters: the accessors ignore the index, and SetParameterValue hands
// back its argument without storing it.
int XferFxnDisplay::GetParameterCount() const
{
    return 0;
}

double XferFxnDisplay::GetParameterValue(int) const
{
    return 0.0;
}

double XferFxnDisplay::SetParameterValue(int, double value)
{
    return value;
}

SweepDef XferFxnDisplay::GetParameterRange(int) const
{
    return SweepDef(20.0, 20000.0, 24.0, SweepDef::Logarithmic);
}

bool XferFxnDisplay::IsRegularCurve() const
{
    return true;
}

bool XferFxnDisplay::IsEqual(const XferFxnDisplay& o, bool& exactTypeCompared) const
{
    // A flag that is already true stays true. Otherwise it becomes true only for an object of
    // exactly this class, so for a derived object it reports that the derived fields were not
    // compared here.
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XferFxnDisplay);
    // The numbers are compared exactly, so a NaN in any of them makes a curve unequal even to
    // itself. Creation and modification times, the mark and the display cache take no part.
    const bool fields = DisplayView == o.DisplayView && description == o.description && PenWidth == o.PenWidth
        && ConciseID == o.ConciseID && smoothing == o.smoothing && color == o.color && m_dMicDist == o.m_dMicDist
        && LockDescription == o.LockDescription && m_bSmoothingActive == o.m_bSmoothingActive
        && PreventDelete == o.PreventDelete && visible == o.visible && revision == o.revision
        && DescLocY == o.DescLocY && DescLocX == o.DescLocX && m_dMicAngle == o.m_dMicAngle
        && m_dMsmtTemp == o.m_dMsmtTemp && m_dMsmtHumidity == o.m_dMsmtHumidity && m_bSpecTemp == o.m_bSpecTemp
        && m_dOffsetDelay == o.m_dOffsetDelay && m_szHistory == o.m_szHistory && m_XferFxn == o.m_XferFxn
        && m_Impulse == o.m_Impulse && m_SmoothDef == o.m_SmoothDef;
    if (!fields)
        return false;
    // Within a model comparison the models are the ones being compared.
    if (m_pModel == o.m_pModel || XF_Model::IsComparingCurves())
        return true;
    // Reached only outside a model comparison, which keeps curves and models from comparing each
    // other without end. A curve with a model never equals one without.
    return m_pModel && o.m_pModel && m_pModel->IsEqual(*o.m_pModel);
}

void XferFxnDisplay::SetMinimumEditLevel(int level)
{
    minimumEditLevel = level;
}

void XferFxnDisplay::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order of the writes is the file format and must match the reads below; a new field
        // needs a higher version and a threshold on the reading side.
        ar << displayArchiveVersion << DisplayView << description << ConciseID << color << PenWidth << smoothing << DescLocX
           << DescLocY << revision;
        WriteFlag(ar, visible);
        WriteFlag(ar, LockDescription);
        WriteFlag(ar, PreventDelete);
        WriteFlag(ar, m_bSmoothingActive);
        ar << m_dMicDist << m_dMicAngle << m_dMsmtTemp << m_dMsmtHumidity;
        WriteFlag(ar, m_bSpecTemp);
        ar << m_dOffsetDelay << static_cast<std::int32_t>(m_tCreated) << static_cast<std::int32_t>(m_tModified)
           << m_szHistory;
        m_XferFxn.Serialize(ar);
        m_Impulse.Serialize(ar);
        m_SmoothDef.Serialize(ar);
        return;
    }
    std::int32_t version;
    ar >> version >> DisplayView >> description >> ConciseID >> color >> PenWidth >> smoothing >> DescLocX >> DescLocY
        >> revision;
    visible = ReadFlag(ar);
    // Each threshold admits the fields added since. A version 8 archive, for example, supplies
    // flags, microphone position and temperature data, but gets times of 0 and an empty history.
    // Other absent fields keep the values the object already had.
    if (version > 5) {
        LockDescription = ReadFlag(ar);
        PreventDelete = ReadFlag(ar);
        m_bSmoothingActive = ReadFlag(ar);
    }
    // Any value other than the revision marks the cache stale; the stored revision may
    // be the lowest int, below which there is none.
    m_nCacheRevision = revision == std::numeric_limits<std::int32_t>::min() ? revision + 1 : revision - 1;
    if (version > 6)
        ar >> m_dMicDist >> m_dMicAngle;
    if (version > 7) {
        ar >> m_dMsmtTemp >> m_dMsmtHumidity;
        m_bSpecTemp = ReadFlag(ar);
        ar >> m_dOffsetDelay;
    }
    if (version < 9) {
        m_tCreated = 0;
        m_tModified = 0;
        m_szHistory.clear();
    } else {
        std::int32_t created;
        std::int32_t modified;
        ar >> created >> modified;
        m_tCreated = created;
        m_tModified = modified;
        if (version >= 10)
            ar >> m_szHistory;
        else
            m_szHistory.clear();
    }
    m_XferFxn.Serialize(ar);
    if (version > 4)
        m_Impulse.Serialize(ar);
    if (version >= 6)
        m_SmoothDef.Serialize(ar);
}
