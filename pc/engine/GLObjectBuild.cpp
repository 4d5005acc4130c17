/*
 * Builds the acoustic tree from the array list: a root group, a group per array, groups for the
 * columns, and for plain columns a container per loudspeaker with a product clone and its own
 * processing curve. BuildAcousticModel drives the work; AddSpeaker clones from m_ProductModels or,
 * for a product already used, from m_BuildCache, which holds pointers it does not own and is
 * emptied when the arrays are done. Groups get their ConciseID while being built because
 * ApplyParametersHeld later finds them by it to set mutes, formulas and responses. So the
 * parameters can go in only after the arrays have joined the root.
 */
#include "engine/GLObject.h"

#include "engine/Balloon.h"
#include "engine/BuildHelpers.h"
#include "engine/Dsa.h"
#include "engine/FilterControlText.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/TaskTracker.h"

#include <algorithm>
#include <optional>
#include <utility>

using build_helpers::DesignFormula;

namespace {

// The share of the build that the arrays take; the rest is the finishing.
constexpr float arraysShare = 0.96f;
// The single-precision value of 1 - 0.96.
constexpr float finishingShare = 0.04000002f;
// Progress marks of the finishing steps. They have to keep rising between arraysShare and
// wholeBuild, or the reported progress would step back.
constexpr float recalculatedShare = 0.97f;
constexpr float builtShare = 0.98f;
constexpr float appliedShare = 0.99f;
constexpr float wholeBuild = 1.0f;

void Report(TaskTracker& tracker, float fraction, std::string text = std::string())
{
    tracker.progress(fraction, text);
}

// How far each array or column moves the build on: steered columns and single-unit
// arrays share the arrays' part of the build and plain columns a small rest. When
// none of them is steered or single, every array or column counts alike.
struct BuildSteps {
    float large = 0.0f;
    float small = 0.0f;
};

// Example: a single-unit array plus an array with one steered and one plain column gives weight 2,
// so large is 0.96 / 2 = 0.48 and small about 0.04 / 2 = 0.02. Three plain columns alone give
// weight 0 and 3 units, so both steps are 0.32.
BuildSteps StepsFor(const std::vector<ArraySpec>& arrays)
{
    float weight = 0.0f;
    int units = 0;
    for (const ArraySpec& array : arrays) {
        if (array.singleUnit) {
            weight += 1.0f;
            ++units;
            continue;
        }
        for (const ColumnSpec& column : array.columns) {
            weight += column.steered ? 1.0f : 0.0f;
            ++units;
        }
    }
    if (weight > 0.0f)
        return BuildSteps{arraysShare / weight, finishingShare / weight};
    // With no columns and no single units the division below would be by zero; both steps stay 0
    // instead.
    if (units == 0)
        return BuildSteps{};
    const float even = arraysShare / static_cast<float>(units);
    return BuildSteps{even, even};
}

// The first curve of the model under the ConciseID, or null.
XferFxnDisplay* CurveById(const XF_Model& model, const std::string& id)
{
    for (const auto& entry : model.Curves()) {
        if (entry.second->ConciseID == id)
            return entry.second;
    }
    return nullptr;
}

// The first group in the order of the model's curves, or null. ApplyParametersHeld uses it to find
// the container of a single-unit array, which it does not look up by an id.
XF_Group* FirstGroup(const XF_Model& model)
{
    for (const auto& entry : model.Curves()) {
        if (auto* group = dynamic_cast<XF_Group*>(entry.second))
            return group;
    }
    return nullptr;
}

// The last curve of the model that is exactly the product's processing curve.
const XferFxnDisplay* ProcessingCurveOf(const XF_Group& product)
{
    const XferFxnDisplay* found = nullptr;
    if (!product.m_pThisModel)
        return found;
    for (const auto& entry : product.m_pThisModel->Curves()) {
        if (entry.second->description == CGLObject::ProcessingCurveText)
            found = entry.second;
    }
    return found;
}

// The walk goes into nested groups as well. The stack and the key carry its position from one call
// to the next, so both must outlive the loop and stay untouched inside it.
void UpdateBalloons(const XF_Model& model)
{
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = model.NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        if (auto* balloon = dynamic_cast<XF_Balloon*>(curve))
            balloon->Update(true);
    }
}

}

// Returns 0 when the model is built and -1 when an array fails or the user cancels. After a -1
// m_pRoot still exists and holds the arrays that were added before the stop, so callers must go by
// the result and not by the pointer.
int CGLObject::BuildAcousticModel(TaskTracker* parent)
{
    TaskTracker top(parent, 0.0f, wholeBuild, std::string());
    ReleaseModel();
    m_pRoot = std::make_unique<XF_Group>();
    XF_Model* rootModel = m_pRoot->m_pThisModel;
    // The products have to be in m_ProductModels before the first array, since AddSpeaker gives up
    // on a product it cannot find there.
    LoadAllProductModels();
    const BuildSteps steps = StepsFor(m_Arrays);
    // Where the next step starts on the progress scale. It is moved on before a child build runs,
    // so the report after the child lands on the end of the child's range.
    float c = 0.0f;
    m_BuildCache.clear();

    for (ArraySpec& array : m_Arrays) {
        if (top.isCancelled())
            break;
        auto arrayGroup = std::make_unique<XF_Group>(rootModel);
        arrayGroup->description = array.name;
        arrayGroup->ConciseID = array.idText;
        bool failed = false;
        if (array.singleUnit) {
            TaskTracker child(&top, c, c + steps.large, BuildingText + array.name);
            c += steps.large;
            failed = BuildSubArray(arrayGroup.get(), &array, &child) != 0;
            Report(top, c);
        } else {
            arrayGroup->SetPosition(array.position);
            arrayGroup->SetOrientation(array.orientation);
            arrayGroup->SetRotation(array.rotation);
            for (const ColumnSpec& column : array.columns) {
                if (top.isCancelled())
                    break;
                // No group and no progress step for an empty column. ApplyParametersHeld skips the
                // same columns; if the two tests differed, it would miss a group and return false.
                if (column.speakers.empty())
                    continue;
                const std::string text = BuildingText + column.name;
                Report(top, c, text);
                if (column.steered) {
                    TaskTracker child(&top, c, c + steps.large, text);
                    c += steps.large;
                    // The build is called first and the old flag joined after it, so an earlier
                    // failure is never overwritten by a later success. The loop goes on, and the
                    // array is dropped below.
                    failed = BuildSteeredColumn(arrayGroup.get(), column, &child) != 0 || failed;
                    Report(top, c);
                    continue;
                }
                auto columnGroup = std::make_unique<XF_Group>(arrayGroup->m_pThisModel);
                columnGroup->ConciseID = column.idText;
                columnGroup->description = column.name;
                columnGroup->SetPosition(column.position);
                columnGroup->SetOrientation(column.orientation);
                columnGroup->SetFormula(DesignFormula(column.muted, column.formula));
                for (const SpeakerSpec& speaker : column.speakers) {
                    if (AddSpeaker(columnGroup.get(), speaker, m_bShareModels) != 0) {
                        failed = true;
                        break;
                    }
                }
                if (failed)
                    break;
                // The array takes over the column only when all its loudspeakers are in. After a
                // failure the break above leaves the half-filled group to its unique_ptr.
                arrayGroup->m_pThisModel->AddCurve(columnGroup.release());
                c += steps.small;
                Report(top, c);
            }
        }
        if (failed) {
            // The clones of the build cache may have gone with the array.
            m_BuildCache.clear();
            arrayGroup.reset();
            Report(top, wholeBuild);
            return -1;
        }
        // Needs the finished array: the lowest gain is not known until the last column is in. The
        // recalculation follows because the gains have just moved.
        if (array.levelAlign) {
            AlignSectionLevels(*arrayGroup);
            arrayGroup->m_pThisModel->RecalcAll(true);
        }
        rootModel->AddCurve(arrayGroup.release());
    }
    m_BuildCache.clear();
    // A cancel inside the column loop does not set failed, so the array begun then still joins the
    // root. This test is what turns such a build into a -1.
    if (top.isCancelled()) {
        Report(top, wholeBuild);
        return -1;
    }

    Report(top, arraysShare, FinishingText);
    // The interference width and the climate are set ahead of the cache clearing and the
    // recalculation, so that the recalculation already runs with them.
    rootModel->SetInterferenceWidth(static_cast<double>(m_nInterference));
    rootModel->SetTemperature(m_dTemperature);
    rootModel->SetHumidity(m_dHumidity);
    m_pRoot->ClearCache(0);
    Report(top, recalculatedShare);
    m_pRoot->Update(false);
    rootModel->RecalcAll(true);
    rootModel->UpdateAllViews(XF_Model::hintCurveAdded);
    Report(top, builtShare, BuildEndText);
    if (m_bSweepSet) {
        // Must come before the resampling, as it may replace m_CalcSweep, the sweep that the whole
        // tree is then resampled to.
        ApplyBuiltSweep();
        ResampleCurve(m_pRoot.get(), m_CalcSweep);
    }
    Report(top, appliedShare);
    ApplyArrayParameters();
    Report(top, wholeBuild, NotDoneText);
    // A second full pass, because the resampling and the parameters have changed curves since the
    // first one.
    m_pRoot->Update(false);
    rootModel->RecalcAll(true);
    rootModel->UpdateAllViews(XF_Model::hintCurveAdded);
    Report(top, wholeBuild);
    return 0;
}

// A kept sweep is left alone: AddSpeaker has already resampled its product clones to it. Otherwise
// m_CalcSweep starts again from m_SourceSweep, dropping what an earlier build left in it.
void CGLObject::ApplyBuiltSweep()
{
    if (m_bSweepSet && !m_bSweepKept) {
        m_CalcSweep = m_SourceSweep;
        HoldDefaultSweep(m_CalcSweep);
    }
}

// Works in two passes over the XF_Dsa curves that sit directly in the array's groups. With
// normalize gains of -3, 0 and 2 the lowest is -3 and the offsets are 0, 3 and 5. If the largest
// crossover level then lies 4 above MaxCrossoverGain, all the columns are offset once more by 4.
void CGLObject::AlignSectionLevels(XF_Group& arrayGroup)
{
    std::vector<XF_Dsa*> columns;
    if (arrayGroup.m_pThisModel) {
        for (const auto& member : arrayGroup.m_pThisModel->Curves()) {
            const auto* group = dynamic_cast<const XF_Group*>(member.second);
            if (!group || !group->m_pThisModel)
                continue;
            for (const auto& entry : group->m_pThisModel->Curves()) {
                if (auto* column = dynamic_cast<XF_Dsa*>(entry.second))
                    columns.push_back(column);
            }
        }
    }
    std::optional<double> lowest;
    for (const XF_Dsa* column : columns) {
        // A column without a normalize gain neither counts towards the lowest nor gets an offset
        // in this pass. If none has one, the function ends with nothing changed.
        if (column->m_dNormalizeGain)
            lowest = std::min(lowest.value_or(*column->m_dNormalizeGain), *column->m_dNormalizeGain);
    }
    if (!lowest)
        return;
    for (XF_Dsa* column : columns) {
        if (!column->m_dNormalizeGain)
            continue;
        column->OffsetGain(*column->m_dNormalizeGain - *lowest);
        // The second pass reads CrossoverGainLevel, so the columns are brought up to date with
        // their new offset first.
        column->Update(true);
    }
    std::optional<double> largest;
    for (const XF_Dsa* column : columns)
        largest = std::max(largest.value_or(column->CrossoverGainLevel()), column->CrossoverGainLevel());
    if (!largest || *largest <= MaxCrossoverGain)
        return;
    // One common offset for all columns, those without a normalize gain included, so the second
    // pass does not undo the alignment between them.
    for (XF_Dsa* column : columns) {
        column->OffsetGain(*largest - MaxCrossoverGain);
        column->Update(true);
    }
}

// Returns 0 on success and 1 for an unknown product. With shareModels the first loudspeaker of a
// product is built in full and cached, and later ones clone it and share its model. The spec is
// taken by value so that it can be moved into the inner call.
int CGLObject::AddSpeaker(XF_Group* column, SpeakerSpec speaker, bool shareModels)
{
    XF_Model* columnModel = column->m_pThisModel;
    std::unique_ptr<XferFxnDisplay> clone;
    if (shareModels) {
        const auto cached = m_BuildCache.find(speaker.product);
        // The inner call passes false and so cannot come back here; it builds the full clone and
        // puts it into the cache for the next loudspeaker.
        if (cached == m_BuildCache.end())
            return AddSpeaker(column, std::move(speaker), false);
        clone.reset(cached->second->Clone(nullptr));
        auto* group = dynamic_cast<XF_Group*>(clone.get());
        const auto* first = dynamic_cast<const XF_Group*>(cached->second);
        if (group && first) {
            // The clone lets go of its own model before it takes the shared one.
            group->ReleaseModel();
            if (first->m_pThisModel)
                group->ShareModel(first->m_pThisModel);
        }
    } else {
        const auto product = m_ProductModels.find(speaker.product);
        if (product == m_ProductModels.end())
            return 1;
        clone.reset(product->second->Clone(nullptr));
        if (auto* group = dynamic_cast<XF_Group*>(clone.get())) {
            if (m_bSweepSet && m_bSweepKept)
                ResampleCurve(group, m_CalcSweep);
            group->m_pModel = columnModel;
            if (group->m_pThisModel)
                group->m_pThisModel->description = speaker.modelName;
            group->m_bModelWritten = true;
        }
    }
    auto* product = dynamic_cast<XF_Group*>(clone.get());
    // A clone that is not a group counts as success: it is destroyed on return and nothing is
    // added to the column.
    if (!product) {
        columnModel->UpdateAllViews(XF_Model::hintModelReplaced);
        return 0;
    }

    product->Units = XF_AcouSource::unitMetres;
    product->SetPosition(speaker.position);
    product->SetOrientation(speaker.orientation);
    product->SetRotation(speaker.rotation);
    auto* container = new XF_Group(columnModel);
    container->description = speaker.product + build_helpers::ContainerSuffix;
    XF_Model* containerModel = container->m_pThisModel;
    containerModel->AddCurve(clone.release());

    const XferFxnDisplay* processing = ProcessingCurveOf(*product);
    // The container gets its own copy because the product's model may be shared with other
    // loudspeakers; a change made there would reach them all. A blank curve stands in when there
    // is nothing to copy.
    XferFxnDisplay* edit = processing ? processing->Clone(nullptr) : nullptr;
    if (!edit)
        edit = build_helpers::BlankProcessingCurve();
    edit->description = ContainerProcessingText;
    const int key = containerModel->AddCurve(edit);
    // The clone is its processing curve, times the air loss over the distance.
    std::string formula = filter_text::Formatted("#%i", key);
    // Example: key 2 and a distance of 12.5 give "#2 * alpe(12.500000m )"; a distance of 0 leaves
    // just "#2".
    if (speaker.distance != 0.0)
        formula += filter_text::Formatted(" * alpe(%fm )", speaker.distance);
    product->SetFormula(formula);

    ApplyTaggedResponse(container, speaker, ContainerProcessingText);
    UpdateBalloons(*containerModel);
    columnModel->AddCurve(container);
    columnModel->UpdateAllViews(XF_Model::hintCurveAdded);
    // The pointer stays valid after the release above, as the clone now lives in the container.
    // For a product already cached, emplace keeps the first entry.
    if (!shareModels)
        m_BuildCache.emplace(speaker.product, product);
    columnModel->UpdateAllViews(XF_Model::hintModelReplaced);
    return 0;
}

// The holds are local to ApplyParametersHeld and end when it returns, which is why the full update
// sits out here. After a failure that update is left out, while the parameters set so far remain.
bool CGLObject::ApplyArrayParameters()
{
    if (!m_pRoot || !m_pRoot->m_pThisModel)
        return false;
    if (!ApplyParametersHeld())
        return false;
    // The one update of the whole tree, after every parameter is in place.
    m_pRoot->Update(true);
    return true;
}

// Needs a root with a model, which ApplyArrayParameters has checked. An array missing from the
// model is passed over, but a missing column or container ends the work with false.
bool CGLObject::ApplyParametersHeld()
{
    // Each group is updated with the models above it held, so that the update stays
    // within the group; updating the whole tree for each loudspeaker would make the
    // cost grow with the square of their number.
    XF_Model& rootModel = *m_pRoot->m_pThisModel;
    const XF_Model::HeldRecalc rootHeld(rootModel);
    for (ArraySpec& array : m_Arrays) {
        auto* arrayGroup = dynamic_cast<XF_Group*>(CurveById(rootModel, array.idText));
        if (!arrayGroup || !arrayGroup->m_pThisModel)
            continue;
        XF_Model& arrayModel = *arrayGroup->m_pThisModel;
        const XF_Model::HeldRecalc arrayHeld(arrayModel);
        if (array.singleUnit) {
            XF_Group* container = FirstGroup(arrayModel);
            ColumnSpec* first = array.columns.empty() ? nullptr : &array.columns.front();
            if (!container || !first)
                return false;
            // A single-unit array takes its mute from the array and its formula from its first
            // column.
            container->SetFormula(DesignFormula(array.muted, first->formula));
            container->Update(true);
            if (!ApplyProductTemplate(container, first))
                return false;
            continue;
        }
        for (ColumnSpec& column : array.columns) {
            // The build makes no group for a column without loudspeakers.
            if (column.speakers.empty())
                continue;
            auto* group = dynamic_cast<XF_Group*>(CurveById(arrayModel, column.idText));
            if (!group || !group->m_pThisModel)
                return false;
            group->SetFormula(DesignFormula(column.muted, column.formula));
            group->Update(true);
            if (column.steered) {
                if (!ApplyProductTemplate(group, &column))
                    return false;
                continue;
            }
            const XF_Model::HeldRecalc columnHeld(*group->m_pThisModel);
            int key = 0;
            for (const SpeakerSpec& speaker : column.speakers) {
                // Containers are found by key, not by id: AddSpeaker appended them in the order of
                // the specs, so the third loudspeaker is looked up under key 3. Reordering the
                // specs after the build would send parameters to the wrong container.
                auto* container = dynamic_cast<XF_Group*>(group->m_pThisModel->GetCurve(++key));
                if (!container)
                    return false;
                container->SetFormula(DesignFormula(speaker.muted, speaker.formula));
                container->Update(true);
                if (!ApplyTaggedResponse(container, speaker, ContainerProcessingText))
                    return false;
            }
        }
    }
    return true;
}
