// Steered columns and single-unit arrays: each is one steerable array built from
// its product's templates, configured from the design, scanned and aimed, and
// wrapped in a container with its processing curve. The product template then
// puts the speakers' processing into the array and fills its limit curves.

#include "engine/GLObject.h"

#include "engine/BuildHelpers.h"
#include "engine/Dsa.h"
#include "engine/EngineText.h"
#include "engine/Formula.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/Sub.h"
#include "engine/TaskTracker.h"
#include "engine/TemplateChains.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using template_chains::Contains;

constexpr double maxAllowableGain = 15.0;
constexpr double projection = 1.0;
constexpr std::int32_t beamMode = 0;
constexpr const char* sectionSuffix = " SEC";
constexpr double millimetresPerMetre = 1000.0;

// The shares of a steered column's build and of a single-unit array's.
struct BuildShares {
    // Each value ends one stage and starts the next, as a fraction of the whole build, so they
    // must rise. For a column the scan runs from 0.02 to 0.15 and the array build from 0.3 to
    // 0.99.
    float model;
    float scanned;
    float targeted;
    float built;
};
constexpr BuildShares columnShares = {0.02f, 0.15f, 0.3f, 0.99f};
constexpr BuildShares subShares = {0.04f, 0.12f, 0.16f, 0.88f};

// Limit curves of a steered array's nested model: sources and the targets that
// take their display responses.
struct LimitKeys {
    // sources[i] feeds targets[i], and CopyLimits runs over the targets, so there must be at least
    // as many sources.
    std::vector<int> sources;
    std::vector<int> targets;
};
const LimitKeys twoCurveKeys = {{15, 20}, {21, 22}};
const LimitKeys threeCurveKeys = {{23, 28, 33}, {34, 35, 36}};
// Counted from 1 in the order in which SubChain::Build clones into the array, 12 is "VLF Max SPL
// Gain" and 13 is "Edit Me VLF Band". A clone added or moved earlier there shifts these keys.
const LimitKeys subKeys = {{12}, {13}};
constexpr const char* twoCurveOwnLimit = "min(#15, pavg(#20))";
constexpr const char* threeCurveOwnLimit = "min(#23,#28,#33)";

// Rounds to two decimals with halves going up: 0.125 gives 0.13, but -0.125 gives -0.12, since
// floor(-12.5 + 0.5) is -12.
double RoundedVenueCoordinate(double v)
{
    return std::floor(v * 100.0 + 0.5) / 100.0;
}

bool AllPresent(const XF_Model& model, const std::vector<int>& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](int key) {
        XferFxnDisplay* curve = model.GetCurve(key);
        return curve && curve->GetDisplayResponse();
    });
}

// Each target takes the display response of its source, when every curve is there.
void CopyLimits(const XF_Model& model, const LimitKeys& keys)
{
    // Sources and targets are checked together before the first copy, so a missing curve or
    // response leaves the targets as they were instead of half filled, and the copying loop can
    // follow the pointers unchecked.
    std::vector<int> all = keys.sources;
    all.insert(all.end(), keys.targets.begin(), keys.targets.end());
    if (!AllPresent(model, all))
        return;
    for (std::size_t i = 0; i < keys.targets.size(); ++i)
        *model.GetCurve(keys.targets[i])->GetDisplayResponse() = *model.GetCurve(keys.sources[i])->GetDisplayResponse();
}

XF_Dsa* FirstArray(const XF_Group& container)
{
    if (!container.m_pThisModel)
        return nullptr;
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = container.m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        if (auto* array = dynamic_cast<XF_Dsa*>(curve))
            return array;
    }
    return nullptr;
}

// The group whose nested model holds the curve; null when a link is missing.
const XF_Group* OwnerGroup(const XferFxnDisplay* curve)
{
    if (!curve || !curve->m_pModel || curve->m_pModel->Owners().empty())
        return nullptr;
    return curve->m_pModel->Owners().front();
}

// Scans, aims and builds the array over the shares of the tracker; false when
// cancelled.
bool ScanAndBuild(XF_Dsa& array, TaskTracker& tracker, const BuildShares& shares)
{
    // The three stages return zero for success. Cancelling is read from the outer tracker after
    // each one, so a stage that returned zero after a cancel still ends the build.
    TaskTracker scan(&tracker, shares.model, shares.scanned, std::string());
    const int scanned = array.ScanSections(&scan, false);
    scan.progress(1.0f);
    if (scanned != 0 || tracker.isCancelled())
        return false;
    TaskTracker targets(&tracker, shares.scanned, shares.targeted, std::string());
    const int targeted = array.ComputeTargets(&targets);
    targets.progress(1.0f);
    if (targeted != 0 || tracker.isCancelled())
        return false;
    TaskTracker build(&tracker, shares.targeted, shares.built, std::string());
    const int built = array.BuildArray(&build);
    build.progress(1.0f);
    return built == 0 && !tracker.isCancelled();
}

// The steering preparation of a subwoofer array whose targets are in.
void PrepareSteering(XF_Sub& sub)
{
    const auto keep = [](const std::vector<XFGL::vector>& outline, auto& into) {
        std::copy_n(outline.begin(), std::min(outline.size(), into.size()), into.begin());
    };
    sub.MeanTargetDirection(sub.m_dMeanAzimuth, sub.m_dMeanPolar);
    std::vector<double> angles;
    std::vector<XFGL::vector> outline;
    sub.DistinctElevations(angles);
    sub.m_nVertOutline = sub.VerticalOutline(angles, sub.m_vTargets, outline);
    keep(outline, sub.m_vVertOutline);
    sub.DensifyVerticalOutline();
    sub.DistinctAzimuths(sub.m_vTargets, angles);
    sub.m_nHorzOutline = sub.HorizontalOutline(angles, sub.m_vTargets, outline);
    keep(outline, sub.m_vHorzOutline);
    sub.DensifyHorizontalOutline();
    sub.ComputeDelayGrid();
}

// The container of the array in the array group: the array under key 1 and the
// blank processing curve its formula names.
std::unique_ptr<XF_Group> Container(XF_Group& arrayGroup, std::unique_ptr<XF_Dsa> array, const std::string& name,
    const std::string& formula)
{
    auto container = std::make_unique<XF_Group>(arrayGroup.m_pThisModel);
    container->description = name + build_helpers::ContainerSuffix;
    container->SetFormula(formula);
    // The model takes the released array, and the raw pointer is kept because its formula can only
    // be set once the processing curve has a key: with key 2 it becomes "#2".
    XF_Dsa* held = array.release();
    container->m_pThisModel->AddCurve(held);
    XferFxnDisplay* edit = build_helpers::BlankProcessingCurve();
    edit->description = CGLObject::ProcessingCurveText;
    const int key = container->m_pThisModel->AddCurve(edit);
    held->SetFormula("#" + IntToString(key));
    return container;
}

// Runs last in both builds, so that the container is complete when it joins the group. The cache
// is cleared before the update, and the views are told after it.
void AddContainer(XF_Group& arrayGroup, std::unique_ptr<XF_Group> container)
{
    arrayGroup.m_pThisModel->AddCurve(container.release());
    arrayGroup.ClearCache(0);
    arrayGroup.Update(false);
    arrayGroup.m_pThisModel->UpdateAllViews(XF_Model::hintCurveAdded);
    arrayGroup.m_pThisModel->UpdateAllViews(XF_Model::hintModelReplaced);
}

}

// A subwoofer's description must equal SubProductText, while a steered product's need only contain
// SteeredProductText; BuildSteeredColumn uses the words before it as the section prefix. A product
// that is not loaded gives false.
bool CGLObject::HasSteeringData(const std::string& product, bool singleUnit) const
{
    const auto model = m_ProductModels.find(product);
    if (model == m_ProductModels.end())
        return false;
    const std::string& text = model->second->description;
    return singleUnit ? text == SubProductText : Contains(text, SteeredProductText);
}

std::unique_ptr<XF_Group> CGLObject::CreateColumnModel(std::vector<SpeakerSpec> speakers, TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (speakers.empty() || tracker.isCancelled())
        return nullptr;
    return BuildSteeredColumnChain(std::move(speakers), &tracker);
}

std::unique_ptr<XF_Sub> CGLObject::CreateSubArrayModel(ArraySpec* array, TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (!array || array->columns.empty() || array->columns.front().speakers.empty() || tracker.isCancelled())
        return nullptr;
    return BuildSubwooferChain(*array, &tracker);
}

// Returns 0, or -1 on bad input, failure or cancel. Each -1 comes before the container exists, so
// nothing has been added to the array group by then. The column is taken by value because its
// speaker positions are rewritten below.
int CGLObject::BuildSteeredColumn(XF_Group* arrayGroup, ColumnSpec column, TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (!arrayGroup || !arrayGroup->m_pThisModel || !column.steered || column.speakers.empty())
        return -1;
    const SpeakerSpec& first = column.speakers.front();
    // The speakers stand in the frame of the untilted column.
    const double tilt = std::atan2(first.orientation.z, first.orientation.x);
    // An orientation of (1, 0, 1) gives a tilt of 45 degrees. The positions are turned by its
    // negative for modelling, and the finished chain's place is turned by the tilt itself further
    // down; the speakers' orientations stay as they are.
    if (tilt != 0.0) {
        for (SpeakerSpec& speaker : column.speakers)
            speaker.position = speaker.position.RotatedXZ(-tilt);
    }
    TaskTracker modelTracker(&tracker, 0.0f, columnShares.model, std::string());
    // The speakers are copied, not moved: first refers into column.speakers and is read again
    // later, as is the column by the product template.
    std::unique_ptr<XF_Group> chain = CreateColumnModel(column.speakers, &modelTracker);
    modelTracker.progress(1.0f);
    if (!chain || tracker.isCancelled())
        return -1;
    if (m_bSweepSet && m_bSweepKept)
        ResampleCurve(chain.get(), m_CalcSweep);

    auto array = std::make_unique<XF_Dsa>();
    const auto product = m_ProductModels.find(first.product);
    std::string prefix;
    if (product != m_ProductModels.end()) {
        const std::string& text = product->second->description;
        const std::size_t at = text.find(SteeredProductText);
        // The part of the description before SteeredProductText names the section: "AB" there
        // gives "AB SEC". If that text is not found, the prefix stays empty and the name is the
        // suffix alone.
        if (at != std::string::npos)
            prefix = text.substr(0, at);
    }
    const double turn = std::atan2(column.orientation.y, column.orientation.x);
    array->SetOrientation(first.orientation.RotatedXY(turn));
    XFGL::vector place = chain->loc;
    // The height is dropped while the place is still in the untilted frame; after the tilt, z
    // would also hold part of x. With no tilt or turn, a flat chain at (2, 0, 5), a column at (10,
    // 0, 6) and a ground-relative height of 4 give (12, 0, 2).
    if (column.flatChain)
        place.z = 0.0;
    place = place.RotatedXZ(tilt).RotatedXY(turn) + column.position;
    if (column.groundRelative)
        place.z -= column.height;
    array->SetPosition(place);

    std::vector<XFGL::vector> venue = column.venuePoints;
    for (XFGL::vector& p : venue)
        p = XFGL::vector(RoundedVenueCoordinate(p.x), RoundedVenueCoordinate(p.y), RoundedVenueCoordinate(p.z));
    array->m_dMaxAllowableGain = maxAllowableGain;
    array->m_dProjection = projection;
    array->m_nBeamMode = beamMode;
    array->m_sSectionName = prefix + sectionSuffix;
    if (venue.empty())
        return -1;
    array->SetVenuePoints(venue);
    array->m_sClusterType = first.product;
    array->m_sClusterFilename.clear();
    array->description = column.name;
    for (std::size_t i = 0; i < column.buildSettings.size(); ++i) {
        // Settings 0, 1, 3 and 4 are lengths in millimetres: 2500 becomes 2.5 there, while another
        // setting passes through unchanged. m_dBuildSettings must have room for as many entries as
        // the column brings.
        const bool length = i == 0 || i == 1 || i == 3 || i == 4;
        array->m_dBuildSettings[i] = column.buildSettings[i] / (length ? millimetresPerMetre : 1.0);
    }
    array->m_bSteeringType = column.steeringType;
    array->m_bTradGrnd = column.tradGrnd;
    array->m_bTradCeil = column.tradCeil;
    array->m_bInvtGrnd = column.invtGrnd;
    array->m_bInvtCeil = column.invtCeil;
    array->m_nMixPosition = column.mixPosition;
    // chain is null from here on, so its place had to be read and its curves resampled above.
    array->LoadCluster(chain.release());
    array->m_pThisModel->SetTemperature(m_dTemperature);
    array->m_pThisModel->SetHumidity(m_dHumidity);
    if (!ScanAndBuild(*array, tracker, columnShares))
        return -1;
    array->m_pThisModel->RecalcAll(false);

    std::unique_ptr<XF_Group> container = Container(
        *arrayGroup, std::move(array), column.name, build_helpers::DesignFormula(column.muted, column.formula));
    container->ConciseID = column.idText;
    // The array has moved into the container, so the template finds it again there with
    // FirstArray. The result is not tested, and the container joins the group either way.
    ApplyProductTemplate(container.get(), &column);
    AddContainer(*arrayGroup, std::move(container));
    tracker.progress(1.0f);
    return 0;
}

int CGLObject::BuildSubArray(XF_Group* arrayGroup, ArraySpec* array, TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (!arrayGroup || !arrayGroup->m_pThisModel || !array || !array->singleUnit || array->columns.empty()
        || array->columns.front().speakers.empty())
        return -1;
    TaskTracker modelTracker(&tracker, 0.0f, subShares.model, std::string());
    // The modelled chain is the array itself here, an XF_Sub with its curves inside, so no cluster
    // is loaded as for a column.
    std::unique_ptr<XF_Sub> sub = CreateSubArrayModel(array, &modelTracker);
    modelTracker.progress(1.0f);
    if (!sub)
        return -1;
    if (m_bSweepSet && m_bSweepKept)
        ResampleCurve(sub.get(), m_CalcSweep);
    sub->SetPosition(array->position);

    for (const CoverageTarget& target : array->coverageTargets) {
        SubTarget t;
        t.m_dAzimuth = target.azimuth;
        t.m_dElevation = target.elevation;
        t.m_vPoint = target.point;
        sub->m_vTargets.push_back(t);
    }
    // Columns of 3 and 2 speakers give 5 elements and 3 layers; muted speakers count too.
    std::size_t elements = 0;
    std::size_t layers = 0;
    for (const ColumnSpec& column : array->columns) {
        elements += column.speakers.size();
        layers = std::max(layers, column.speakers.size());
    }
    sub->m_nElementCount = static_cast<std::int32_t>(elements);
    sub->m_nLayers = static_cast<std::int32_t>(layers);
    sub->SetOrientation(array->orientation);
    sub->m_dShape = static_cast<double>(array->SelectorValue());
    // Reads m_vTargets, so it has to follow the loop that fills it.
    PrepareSteering(*sub);
    if (tracker.isCancelled())
        return -1;

    // The first column speaks for the whole array: its venue points, product, formula and
    // speakers' settings are the ones used.
    const ColumnSpec& first = array->columns.front();
    sub->m_dMaxAllowableGain = maxAllowableGain;
    sub->m_dProjection = projection;
    sub->m_nBeamMode = beamMode;
    sub->SetVenuePoints(first.venuePoints);
    sub->m_sClusterType = first.speakers.front().product;
    sub->m_sClusterFilename.clear();
    sub->description = array->name;
    sub->m_pThisModel->SetTemperature(m_dTemperature);
    sub->m_pThisModel->SetHumidity(m_dHumidity);
    if (!ScanAndBuild(*sub, tracker, subShares))
        return -1;
    sub->m_pThisModel->RecalcAll(false);

    std::unique_ptr<XF_Group> container = Container(
        *arrayGroup, std::move(sub), array->name, build_helpers::DesignFormula(array->muted, first.formula));
    ApplyProductTemplate(container.get(), &array->columns.front());
    AddContainer(*arrayGroup, std::move(container));
    tracker.progress(1.0f);
    return 0;
}

// Names the source curves of every group in the array group, or the array's own curves when there
// are no groups or no link to them. A two-curve product with groups under keys 4 and 7 gives
// "min(#0:0:4:1:15,#0:0:4:1:20,#0:0:7:1:15,#0:0:7:1:20)". The fixed 1 is the array's key inside
// its container, so Container has to add the array before the processing curve.
std::string CGLObject::ArrayLimitFormula(const XF_Dsa& array, const std::string& productText)
{
    const bool twoCurves = template_chains::IsTwoCurveProduct(productText);
    const LimitKeys& keys = twoCurves ? twoCurveKeys : threeCurveKeys;
    // The array stands in a container, which stands in the array group.
    const XF_Group* arrayGroup = OwnerGroup(OwnerGroup(&array));
    std::vector<std::string> references;
    if (arrayGroup && arrayGroup->m_pThisModel) {
        for (const auto& entry : arrayGroup->m_pThisModel->Curves()) {
            if (!dynamic_cast<const XF_Group*>(entry.second))
                continue;
            for (int source : keys.sources)
                references.push_back("#0:0:" + IntToString(entry.first) + ":1:" + IntToString(source));
        }
    }
    if (references.empty())
        return twoCurves ? twoCurveOwnLimit : threeCurveOwnLimit;
    std::string text = "min(";
    for (std::size_t i = 0; i < references.size(); ++i)
        text += (i ? "," : "") + references[i];
    return text + ")";
}

// False means that the container, column, product or array was missing or unfit. True does not
// promise filled limits, which are skipped when a curve or response is absent. The tagged response
// is applied even when the product is not loaded.
bool CGLObject::ApplyProductTemplate(XF_Group* container, ColumnSpec* column)
{
    if (!container || !column || !column->steered || column->speakers.empty())
        return false;
    const SpeakerSpec& first = column->speakers.front();
    ApplyTaggedResponse(container, first, ProcessingCurveText);
    const auto product = m_ProductModels.find(first.product);
    if (product == m_ProductModels.end())
        return false;
    const std::string& text = product->second->description;
    XF_Dsa* array = FirstArray(*container);
    if (!array)
        return false;
    for (const SpeakerSpec& speaker : column->speakers)
        array->ApplyBandSettings(speaker.settingsRecords);
    array->Update(false);
    if (!array->m_pThisModel)
        return true;
    const XF_Model& model = *array->m_pThisModel;

    if (!Contains(text, SteeredProductText)) {
        if (text == SubProductText)
            CopyLimits(model, subKeys);
        return true;
    }
    const LimitKeys& keys = template_chains::IsTwoCurveProduct(text) ? twoCurveKeys : threeCurveKeys;
    if (!column->arrayWideLimit) {
        CopyLimits(model, keys);
        return true;
    }
    // Evaluated among the array's own curves without joining them.
    XF_Formula limit;
    limit.m_pModel = array->m_pThisModel;
    limit.SetFormula(ArrayLimitFormula(*array, text));
    limit.Update(true);
    const XferFxn* response = limit.GetDisplayResponse();
    if (!response || !AllPresent(model, keys.targets))
        return true;
    // Copied by value, because limit ends with this function. Here each target gets the same
    // curve, unlike CopyLimits, which pairs them with sources.
    for (int target : keys.targets)
        *model.GetCurve(target)->GetDisplayResponse() = *response;
    return true;
}
