/*
 * Prepares and runs a search that moves curve parameters to raise a score, and stores the
 * optimiser in two forms. Optimize turns control keys into variables, binds the criteria to the
 * model's responses and hands over to one of two search methods. Those methods work back through
 * Try, Recompute and Evaluate, sharing the variables and the stopRequested flag. The model must be
 * set before a run, and the variables last only as long as the run.
 */
#include "engine/Optimizer.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineText.h"
#include "engine/FilterControlText.h"
#include "engine/Model.h"
#include "engine/OptimizerPortableForms.h"
#include "engine/PortableLists.h"
#include "engine/StoredForms.h"
#include "engine/XferFxnDisplay.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <limits>

IMPLEMENT_SERIAL(XF_Optimizer, CObject, 1)

namespace {

// Written before the fields, skipped when read.
constexpr std::int32_t storedOptimizerVersion = 4;
// The four 32-bit numbers of a stored criterion.
constexpr std::size_t storedCriterionBytes = 4 * sizeof(std::int32_t);

}

// The curve must not be null, since its range is read here. The grid is taken once and is not
// refreshed if the curve's range changes later.
COptVar::COptVar(XferFxnDisplay* curve, int index)
    : curve(curve)
    , index(index)
    , grid(curve->GetParameterRange(index))
{
}

double COptVar::GetValue() const
{
    return curve->GetParameterValue(index);
}

// Sets the parameter without recalculating the document; a search must recompute before it scores
// the change.
void COptVar::SetValue(double x)
{
    curve->SetParameterValue(index, x);
}

void COptVar::StepBy(double n)
{
    SetValue(grid.StepUp(GetValue(), n));
}

XF_Optimizer::XF_Optimizer() = default;

// Without these calls the members would go in reverse order of declaration, the dialog before the
// variables.
XF_Optimizer::~XF_Optimizer()
{
    variables.clear();
    dialog.reset();
}

void XF_Optimizer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << storedOptimizerVersion << OptimizerMethod << static_cast<std::int32_t>(Criterion.size());
        ar.WriteCount(ControlKey.size());
        for (std::int32_t key : ControlKey)
            ar << key;
        for (COptCriterion& criterion : Criterion)
            criterion.Serialize(ar);
        return;
    }

    std::int32_t version;
    std::int32_t method;
    std::int32_t criteria;
    ar >> version >> method >> criteria;
    // Tested before the cast to unsigned, which would turn -1 into an enormous count.
    if (criteria < 0)
        throw CArchiveException(CArchiveException::badIndex, "optimiser with a negative number of criteria");
    ar.CheckCount(static_cast<std::uint64_t>(criteria), storedCriterionBytes);
    const std::uint64_t keyCount = ar.ReadCount();
    ar.CheckCount(keyCount, sizeof(std::int32_t));
    std::vector<std::int32_t> keys;
    ReadStoredItems(keyCount, keys, [&](std::int32_t& key) { ar >> key; });
    // Checked again because reading the keys has used up part of the stream that the first check
    // counted on.
    ar.CheckCount(static_cast<std::uint64_t>(criteria), storedCriterionBytes);
    std::vector<COptCriterion> read;
    ReadStoredItems(static_cast<std::uint64_t>(criteria), read, [&](COptCriterion& c) { c.Serialize(ar); });

    // The members are replaced only here, after everything has been read, so a read that throws
    // leaves the optimiser as it was.
    OptimizerMethod = method;
    ControlKey = std::move(keys);
    Criterion = std::move(read);
}

// Scores of -1 and -3 give -2. One unbound criterion makes the whole mean not a number, which
// compares false and so never requests a stop. The comparison is strict: with the default
// targetScore of 0, a perfect match scoring 0 does not set the flag either.
double XF_Optimizer::Evaluate()
{
    if (Criterion.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (const COptCriterion& criterion : Criterion)
        sum += criterion.Score(model);
    const double mean = sum / static_cast<double>(Criterion.size());
    if (mean > targetScore)
        stopRequested = true;
    return mean;
}

void XF_Optimizer::ShowDialog()
{
    // If no dialogs are installed the pointer stays empty, and the next call tries again.
    if (!dialog) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            dialog.reset(dialogs->MakeOptimizerDialog(*this));
    }
    if (!dialog)
        return;
    const std::string document = model ? model->DocumentTitle() : std::string();
    dialog->ShowWindow(document.empty() ? "Optimizer" : "Optimizer for: " + document);
}

int XF_Optimizer::ReportScore(double score)
{
    if (!dialog)
        return noDialog;
    dialog->ShowScore(filter_text::Formatted("%9.5f", score));
    return scoreShown;
}

void XF_Optimizer::RefreshViews(int hint)
{
    if (model)
        model->UpdateAllViews(hint);
}

// The remainder comes first and the quotient second: 780 gives 780 % 256 = 12 and 780 / 256 = 3,
// so "12:3".
std::string XF_Optimizer::ControlReference(std::int32_t key)
{
    return IntToString(key % keysPerLevel) + ":" + IntToString(key / keysPerLevel);
}

// A reference read the way the formula language reads it takes a last 0 as
// "leave the group", which names no curve; a plain key names a curve of the
// document itself.
XferFxnDisplay* XF_Optimizer::ResolveControlKey(std::int32_t key) const
{
    // Key 12 is looked up as "12" rather than "12:0". The model is used unchecked, so callers must
    // have tested it, as Optimize does.
    if (key / keysPerLevel == 0)
        return model->FindCurve(IntToString(key % keysPerLevel));
    return model->FindCurve(ControlReference(key));
}

// Both searches ask this first, since they are public and can be called without the binding that
// Optimize does.
bool XF_Optimizer::CanRun() const
{
    if (Criterion.empty())
        return false;
    for (const COptCriterion& criterion : Criterion) {
        if (!criterion.resultResponse || !criterion.targetResponse)
            return false;
    }
    return true;
}

int XF_Optimizer::Optimize()
{
    if (!model || Criterion.empty())
        return runRefused;
    // Cleared before the searches start, because a stop left from an earlier run would end them at
    // their first test.
    stopRequested = false;
    for (std::int32_t key : ControlKey) {
        XferFxnDisplay* curve = ResolveControlKey(key);
        // A control key that finds no curve is skipped, while a criterion key that finds none
        // abandons the run. A key listed twice adds its curve's parameters twice.
        if (!curve)
            continue;
        const int count = curve->GetParameterCount();
        for (int i = 0; i < count; ++i)
            variables.push_back(std::make_unique<COptVar>(curve, i));
    }

    int result = runRefused;
    bool bound = true;
    for (COptCriterion& criterion : Criterion) {
        XferFxnDisplay* resultCurve = model->GetCurve(criterion.m_nResultKey);
        XferFxnDisplay* targetCurve = model->GetCurve(criterion.m_nTargetKey);
        if (!resultCurve || !targetCurve) {
            bound = false;
            break;
        }
        // Fetched again for each run, because the criteria do not own the responses.
        criterion.resultResponse = resultCurve->GetDisplayResponse();
        criterion.targetResponse = targetCurve->GetDisplayResponse();
    }
    if (bound) {
        switch (OptimizerMethod) {
        case methodSensitivity:
            result = OptimizeBySensitivity(*this, nullptr);
            break;
        case methodAnnealing:
            result = OptimizeByAnnealing(*this);
            break;
        default:
            result = runEnded;
            break;
        }
    }
    // Reached on a refused binding too, so the next run does not add to old variables.
    variables.clear();
    return result;
}

void XF_Optimizer::Recalculate()
{
    if (model)
        model->RecalcAll(false);
}

// Updates the one curve that moved. The annealing search instead updates its curves together and
// then calls Recalculate once for all moves.
void XF_Optimizer::Recompute(COptVar& variable)
{
    variable.curve->Update(true);
    Recalculate();
}

// Leaves the new value in place whatever the score; the caller must restore the old one and
// recompute if it rejects the trial.
double XF_Optimizer::Try(COptVar& variable, double value)
{
    variable.SetValue(value);
    Recompute(variable);
    return Evaluate();
}

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const XF_Optimizer& v, unsigned)
{
    // Only these three fields are stored; targetScore, the model, the variables and the dialog are
    // left out.
    ar << make_nvp("OptimizerMethod", v.OptimizerMethod) << make_nvp("ControlKey", v.ControlKey)
       << make_nvp("Criterion", v.Criterion);
}

template <class Archive>
void load(Archive& ar, XF_Optimizer& v, unsigned)
{
    std::int32_t method;
    std::vector<std::int32_t> keys;
    std::vector<COptCriterion> criteria;
    PortableList<std::int32_t> keyList(keys);
    PortableList<COptCriterion> criterionList(criteria);
    ar >> make_nvp("OptimizerMethod", method) >> make_nvp("ControlKey", keyList)
        >> make_nvp("Criterion", criterionList);
    v.OptimizerMethod = method;
    v.ControlKey = std::move(keys);
    v.Criterion = std::move(criteria);
}

template void save(archive::polymorphic_oarchive&, const XF_Optimizer&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_Optimizer&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(XF_Optimizer)
