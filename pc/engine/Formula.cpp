/*
 * A curve whose response is calculated from a text that refers to other curves of the model.
 * SetFormula splits the text and records the revision of each curve it names, or -1 for a missing
 * one; Update looks for changed revisions and evaluates when it finds one or is forced. Numbers in
 * braces are parameters, read from the text and rewritten in place, so the text is where their
 * values live.
 */
#include "engine/Formula.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineText.h"
#include "engine/Model.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <typeinfo>

IMPLEMENT_SERIAL(XF_Formula, XferFxnDisplay, 1)

namespace {

constexpr std::int32_t formulaArchiveVersion = 6;
// From this version on the error state is stored; from the next the references
// are stored by their text.
constexpr std::int32_t versionWithErrorState = 5;
constexpr std::int32_t versionWithTextKeys = 6;
// Keys of older files: the curve key in the low byte, a group path above it.
constexpr int oldKeyRadix = 256;
// The smallest stored entry: a one-byte empty text and a 32-bit number.
constexpr std::size_t smallestTextEntry = 5;
constexpr std::size_t oldEntrySize = 8;
constexpr int viewHintCurves = 2;
constexpr double rangeFactor = 10.0;
constexpr double rangePointsPerOctave = 48.0;
constexpr double linearRangeSteps = 100.0;
constexpr int parameterPrecision = 7;

// The parameter field i of a formula: the text from after its "{" up to the next
// "}" (to the end when there is none), by its start and length; false when there
// is no field i.
bool FindField(const std::string& formula, int index, std::size_t& start, std::size_t& length)
{
    if (index < 0)
        return false;
    // The opening braces are counted off: in {1},{2,0,5} field 1 starts at position 5 and has
    // length 5.
    std::size_t open = formula.find('{');
    for (int i = 0; i < index && open != std::string::npos; ++i)
        open = formula.find('{', open + 1);
    if (open == std::string::npos)
        return false;
    start = open + 1;
    const std::size_t close = formula.find('}', start);
    length = close == std::string::npos ? 0 : close - start;
    return true;
}

std::string FieldText(const std::string& formula, int index)
{
    std::size_t start = 0;
    std::size_t length = 0;
    return FindField(formula, index, start, length) ? formula.substr(start, length) : std::string();
}

std::string OldKeyText(std::int32_t key)
{
    // Key 515 is 2 * 256 + 3 and becomes "3:2"; key 7 has no group and becomes "7".
    const std::int32_t group = key / oldKeyRadix;
    const std::int32_t curve = key % oldKeyRadix;
    return group == 0 ? std::to_string(curve) : std::to_string(curve) + ":" + std::to_string(group);
}

}

XF_Formula::XF_Formula() = default;

// The copy takes over the recorded revisions but not the resolved responses, which come from
// curves of the other formula's model.
XF_Formula::XF_Formula(const XF_Formula& other, XF_Model* model)
    : XferFxnDisplay(other, model)
    , m_nErrorState(other.m_nErrorState)
    , m_bEditFlag(other.m_bEditFlag)
    , Formula(other.Formula)
    , m_mapDependency(other.m_mapDependency)
{
}

XferFxnDisplay* XF_Formula::Clone(XF_Model* model) const
{
    return new XF_Formula(*this, model);
}

XferFxnDisplay* XF_Formula::Referenced(const std::string& key) const
{
    XferFxnDisplay* curve = m_pModel ? m_pModel->FindCurve(key) : nullptr;
    // A formula that names itself is treated as naming a missing curve, so it cannot take its own
    // response as input.
    return curve == this ? nullptr : curve;
}

int XF_Formula::SetFormula(const std::string& text)
{
    Formula = text;
    m_szEvalFormula = text;
    m_pEvaluator = &FormulaEvaluator::ForThisThread();
    Preprocess();
    Tokenize();
    m_mapDependency.clear();
    m_mapResolved.clear();
    int invalid = 0;
    for (const std::string& reference : m_References) {
        const std::string key = reference.substr(1);
        // A curve named twice is recorded once, so the result counts distinct missing keys.
        if (m_mapDependency.count(key))
            continue;
        XferFxnDisplay* curve = Referenced(key);
        if (!curve)
            ++invalid;
        m_mapDependency[key] = curve ? curve->GetRevision() : -1;
        m_mapResolved[key] = curve ? curve->GetDisplayResponse() : nullptr;
    }
    // The error state is set here but not reset; a formula without missing curves gets its state
    // from Evaluate, through Update.
    if (invalid > 0) {
        m_nErrorState = formulaMissingCurve;
        m_XferFxn = XferFxn(SweepDef(0.0, 0.0, 0.0, SweepDef::List));
    }
    return invalid;
}

// Besides answering, this records the revision it found, so the same change is not reported again.
// A missing curve stands at -1, which differs from the revision of a curve that appears later.
bool XF_Formula::DependenciesChanged()
{
    for (auto& entry : m_mapDependency) {
        XferFxnDisplay* curve = Referenced(entry.first);
        if (curve && entry.second != curve->GetRevision()) {
            entry.second = curve->GetRevision();
            m_mapResolved[entry.first] = curve->GetDisplayResponse();
            return true;
        }
        if (!curve && entry.second >= 0) {
            entry.second = -1;
            m_mapResolved[entry.first] = nullptr;
            return true;
        }
    }
    return false;
}

int XF_Formula::Update(bool force)
{
    m_szEvalFormula = Formula;
    // A forced update skips the check and leaves the recorded revisions as they are; Edit has just
    // renewed them through SetFormula.
    if (!force && !DependenciesChanged())
        return 0;
    const XferFxn kept = m_XferFxn;
    m_nErrorState = Evaluate(m_XferFxn);
    // The revision rises only when the response differs, so formulas that refer to this curve are
    // not evaluated again for nothing.
    if (m_XferFxn != kept) {
        ++revision;
        m_tModified = std::time(nullptr);
    }
    m_Impulse = XferFxn(SweepDef(0.0, 0.0, 0.0, SweepDef::List));
    return 1;
}

int XF_Formula::Edit(int index)
{
    EngineDialogs* dialogs = EngineDialogs::Installed();
    const QString title = index < 1 ? QStringLiteral("Enter new formula")
                                    : QStringLiteral("Formula #%1: %2").arg(index).arg(QString::fromStdString(description));
    EngineDialogs::FormulaEdit edit{QString::fromStdString(Formula), QString::fromStdString(description), m_bEditFlag,
        m_EditSweep, this};
    const bool ok = dialogs && dialogs->AskFormula(title, edit) == EngineDialogs::Ok;
    const std::string entered = ok ? edit.formula.toStdString() : Formula;
    // This also runs after a cancel, with the old text, and rebuilds the tokens and dependencies
    // for it. A missing curve brings a warning but does not stop the edit.
    if (SetFormula(entered) != 0 && dialogs)
        dialogs->ShowWarning(QStringLiteral("Invalid curve reference"));
    if (!ok)
        return -1;
    Formula = entered;
    m_szEvalFormula = entered;
    m_bEditFlag = edit.editFlag;
    m_EditSweep = edit.sweep;
    SetDescription(edit.description.toStdString());
    Update(true);
    if (m_pModel) {
        m_pModel->RecalcAll(false);
        m_pModel->UpdateAllViews(viewHintCurves);
    }
    return 0;
}

int XF_Formula::GetParameterCount() const
{
    // FindField steps through the same braces, so an index from 0 up to below this count is found.
    return static_cast<int>(std::count(Formula.begin(), Formula.end(), '{'));
}

double XF_Formula::GetParameterValue(int index) const
{
    return LeadingDecimal(FieldText(Formula, index));
}

double XF_Formula::SetParameterValue(int index, double value)
{
    if (index < 0)
        return 0.0;
    std::size_t start = 0;
    std::size_t length = 0;
    if (!FindField(Formula, index, start, length))
        return value;
    char text[32];
    // to_chars ignores the locale, so the decimal point cannot turn into a comma, which separates
    // the limits. Seven significant digits fit the buffer: 1234.56789 becomes 1234.568.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, parameterPrecision);
    // Stopping at the comma keeps the limits: {2,0,5} set to 3.5 becomes {3.5,0,5}. Update has to
    // be forced afterwards, as it looks for changed curves and not for a changed text.
    const std::size_t end = Formula.find_first_of(",}", start);
    Formula.replace(start, end == std::string::npos ? std::string::npos : end - start,
        std::string(text, written.ptr));
    return value;
}

SweepDef XF_Formula::GetParameterRange(int index) const
{
    const std::string field = FieldText(Formula, index);
    const double v = LeadingDecimal(field);
    const std::size_t first = field.find(',');
    // Without limits a value of 100 gives a range of 10 to 1000.
    if (first == std::string::npos)
        return SweepDef(v / rangeFactor, v * rangeFactor, rangePointsPerOctave, SweepDef::Logarithmic);
    const std::size_t second = field.find(',', first + 1);
    // The limits are widened to hold the current value: {7,1,5} gives 1 to 7. A missing upper
    // limit counts as 0, so {2,1} gives 1 to 2.
    const double lo = std::min(LeadingDecimal(field.substr(first + 1)), v);
    const double hi = std::max(second == std::string::npos ? 0.0 : LeadingDecimal(field.substr(second + 1)), v);
    // A logarithmic sweep cannot start at 0 or below, so {2,0,5} gets a linear one in steps of
    // 0.05.
    if (lo <= 0.0)
        return SweepDef(lo, hi, rangePointsPerOctave, SweepDef::Linear, (hi - lo) / linearRangeSteps);
    return SweepDef(lo, hi, rangePointsPerOctave, SweepDef::Logarithmic);
}

bool XF_Formula::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Formula);
    const auto* o = dynamic_cast<const XF_Formula*>(&other);
    // The recorded revisions are compared as well, so formulas of equal text can still differ.
    return o && Formula == o->Formula && m_nErrorState == o->m_nErrorState && m_mapDependency == o->m_mapDependency
        && XferFxnDisplay::IsEqual(other, exactTypeCompared);
}

void XF_Formula::Serialize(CArchive& ar)
{
    XferFxnDisplay::Serialize(ar);
    if (ar.IsStoring()) {
        ar << formulaArchiveVersion << Formula << m_nErrorState;
        ar.WriteCount(m_mapDependency.size());
        for (const auto& entry : m_mapDependency)
            ar << entry.first << entry.second;
        return;
    }
    std::int32_t version;
    ar >> version >> Formula;
    m_nErrorState = formulaGood;
    if (version >= versionWithErrorState)
        ar >> m_nErrorState;
    // What was derived from a previous text is dropped, as it would not match the one just read.
    m_mapDependency.clear();
    m_mapResolved.clear();
    m_szEvalFormula.clear();
    m_Tokens.clear();
    m_References.clear();
    m_nTokenCount = 0;
    m_nReferenceCount = 0;
    const std::uint64_t count = ar.ReadCount();
    // The entry size depends on the version: at least 5 bytes with text keys, 8 with numeric ones.
    ar.CheckCount(count, version >= versionWithTextKeys ? smallestTextEntry : oldEntrySize);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::int32_t revisionSeen;
        if (version >= versionWithTextKeys) {
            std::string key;
            ar >> key >> revisionSeen;
            m_mapDependency[key] = revisionSeen;
        } else {
            std::int32_t key;
            ar >> key >> revisionSeen;
            m_mapDependency[OldKeyText(key)] = revisionSeen;
        }
    }
}
