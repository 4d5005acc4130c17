// The array preparation: the arrays of a snapshot turned into engine groups, items
// and modules, each module with its composed processing and each steerable array
// with the surfaces it is aimed at.

#include "acoustics/ModelQueries.h"
#include "acoustics/calc/ArrayPreparation.h"
#include "acoustics/calc/GridResponse.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float toMetres = 0.001f;
// The boost a list or the model starts from: lower than any equalizer reaches.
constexpr double lowestBoost = -1000.0;
constexpr float groupSampleAzimuthStep = 15.0f;
constexpr float groupSampleElevationStep = 5.0f;
const char* const notCloseText = "%1 is not close enough to any surfaces.";

// The modules of one list with their processing.
struct ModuleList
{
    // The two vectors run in parallel: index m is the same module in both. Adding modules only
    // through append keeps them equally long, which finish relies on.
    std::vector<SpeakerPreparation> speakers;
    std::vector<SplCalcThread::ModuleProcessing> processing;

    bool empty() const { return speakers.empty(); }
    void append(SpeakerPreparation speaker, SplCalcThread::ModuleProcessing module)
    {
        speakers.push_back(std::move(speaker));
        processing.push_back(std::move(module));
    }
    // The composed responses written into the records.
    void finish()
    {
        // Call this after the array equalizer has been applied to processing; a response changed
        // later would not reach the speaker records.
        for (size_t m = 0; m < speakers.size(); ++m)
            writeGridResponse(SplCalcThread::preparationFrequencies(), processing[m].response, speakers[m].response);
    }
};

// The point turned by minus the azimuth about the vertical axis.
Point3D unturned(const Point3D& point, float azimuth)
{
    Point3D turned = point;
    turned.rotate(0.0f, 0.0f, -azimuth);
    return turned;
}

bool equalizerMuted(const Equalizer* equalizer)
{
    // A disabled equalizer does not mute, even with its mute set, and neither does a missing one.
    return equalizer && equalizer->isEnabled() && equalizer->isMuted();
}

// Both conditions are needed: a group with a steerable item but also other than subwoofers is
// treated as an ordinary group, and its arrays are then aimed one by one.
bool isVelmaricGroup(const LineArrayGroup& group)
{
    return group.allItemsSubwoofers() && group.hasSteerableItem();
}

float outlineLow(const LineArray& array, float& high)
{
    float low = 0.0f;
    high = 0.0f;
    // Lets the first corner set both limits, so an outline that lies wholly above or below 0 is
    // not stretched to include it. Without corners both results are 0.
    bool any = false;
    for (const LineArrayItem* item : array.items())
        for (const Point3D& corner : item->boxCorners(true)) {
            low = any ? std::min(low, corner.z) : corner.z;
            high = any ? std::max(high, corner.z) : corner.z;
            any = true;
        }
    return low;
}

ArrayPreparation groupPreparation(const LineArrayGroup& group, const std::string& key, bool muted)
{
    const GroupSettings& settings = group.settings();
    ArrayPreparation preparation;
    preparation.name = group.name() + " Group";
    preparation.label = group.name();
    // prepareArrays searches for this key when the next array of the same group comes up, so it
    // must be the same for each member and differ between groups.
    preparation.key = key;
    preparation.velmaricGroup = isVelmaricGroup(group);
    preparation.muted = muted;
    preparation.position = group.hangPoint(true) * toMetres;
    preparation.azimuth = group.aimAngle();
    preparation.roll = 0.0;
    preparation.matchSpl = settings.matchSPL;
    preparation.coverageStart = group.coverageStart();
    preparation.coverageEnd = group.coverageEnd();
    preparation.horizontalCoveragePositive = group.horizontalCoveragePositive();
    preparation.horizontalCoverageNegative = group.horizontalCoverageNegative();
    preparation.coverageSplRequirement = settings.coverageSplRequirement;
    preparation.coverageConsistencyGoal = settings.coverageConsistencyGoal;
    preparation.coverageRejectionGoal = settings.coverageRejectionGoal;
    preparation.airAbsorptionCompensation = group.airAbsorptionCompensation();
    preparation.steeringType = settings.steeringType ? 1 : 0;
    preparation.tradGrnd = settings.tradGrnd ? 1 : 0;
    preparation.tradCeil = settings.tradCeil ? 1 : 0;
    preparation.invtGrnd = settings.invtGrnd ? 1 : 0;
    preparation.invtCeil = settings.invtCeil ? 1 : 0;
    preparation.mixPosition = settings.mixPosition;
    return preparation;
}

// The aiming points of a Velmaric group relative to the group; false when it has
// none.
bool groupTargets(const LineArrayGroup& group, std::vector<GroupTarget>& targets)
{
    std::vector<Point3D> points;
    std::vector<float> azimuths;
    std::vector<float> elevations;
    group.sampleCoverageOutline(points, &azimuths, &elevations, true, groupSampleAzimuthStep,
                                groupSampleElevationStep);
    const Point3D origin = group.hangPoint(true);
    const float aim = group.aimAngle();
    // Stops at the end of the shortest of the three lists, so that each target has a point, an
    // azimuth and an elevation.
    for (size_t i = 0; i < points.size() && i < azimuths.size() && i < elevations.size(); ++i) {
        GroupTarget target;
        // The azimuth is taken relative to the group's aim and normalized, as the difference can
        // leave the normal range. The position is likewise shifted to the group's hang point and
        // turned back by its aim, so both share one frame.
        target.first = normalizeAngle(azimuths[i] - aim);
        target.second = elevations[i];
        target.position = unturned(points[i] - origin, aim) * toMetres;
        targets.push_back(target);
    }
    return !targets.empty();
}

} // namespace

ItemPreparation SplCalcThread::makeItemPreparation(const LineArray& array, const LineArrayGroup* group,
                                                   const std::vector<SpeakerPreparation>& speakers,
                                                   const Equalizer* equalizer, const std::string& key,
                                                   bool arrayMuted, bool maxSplMode)
{
    ItemPreparation item;
    item.name = array.name();
    // Also true for an empty list, so an item without modules gets the processing "0" as well.
    const bool allSilent = std::all_of(speakers.begin(), speakers.end(),
                                       [](const SpeakerPreparation& speaker) { return speaker.silent; });
    item.processing = allSilent ? std::string("0") : array.formula().toStdString();
    // A delay of 2.5 turns the formula "X" into "X * 2.5000ms"; with an empty formula the text is
    // just "2.5000ms", without a leading operator.
    if (equalizer && equalizer->isEnabled() && equalizer->delay() > 0.0f) {
        if (!item.processing.empty())
            item.processing += " * ";
        item.processing += QString::asprintf("%.4fms", double(equalizer->delay())).toStdString();
    }
    item.key = key;
    // The first module can speak for the list because prepareArrays sorts steerable and
    // conventional modules into separate lists.
    item.steerable = !speakers.empty() && speakers.front().steerable;
    const Point3D groupPosition = group ? group->hangPoint(true) : Point3D();
    const float groupAim = group ? group->aimAngle() : 0.0f;
    // Position and azimuth are relative to the group. Without one the subtracted values are zero,
    // so they are the array's own in the venue, in metres.
    item.position = unturned(array.hangPoint(true) - groupPosition, groupAim) * toMetres;
    item.azimuth = double(array.aimAngle()) - double(groupAim);
    item.horizontalShape = array.hasHorizontalCoverageQuad();
    item.speakers = speakers;
    item.maxSplMode = !maxSplMode;
    item.muted = equalizerMuted(equalizer) || arrayMuted;
    // A group's air loss settings take precedence over the array's. An ungrouped array supplies
    // its own only if it has a steerable item; otherwise the three fields keep their initial
    // values.
    const AbstractLineArray* airSource = group ? static_cast<const AbstractLineArray*>(group)
                                               : (array.hasSteerableItem() ? &array : nullptr);
    if (airSource) {
        item.airLossFront = airSource->airlossFrontDistance();
        item.airLossBack = airSource->airlossBackDistance();
        item.airLossIntensity = airSource->airlossIntensity();
    }
    return item;
}

bool SplCalcThread::prepareArrays(const Model& snapshot, std::vector<ArrayPreparation>& preparations, bool& silent)
{
    // Stays true on each early return; the real value is known only once all modules have their
    // final responses.
    silent = true;
    std::vector<LineArray*> lineArrays;
    std::vector<LineArrayGroup*> groups;
    bool explicitSolo = false;
    const std::vector<AbstractLineArray*> chosen = modelArraysIn(snapshot);
    bool listed = false;
    {
        // The lock covers just the look at arrays_. The arrays themselves come from chosen,
        // fetched before it.
        const std::lock_guard<std::mutex> lock(arraysLock_);
        listed = !arrays_.empty();
    }
    if (!listed) {
        lineArrays = findLineArrays(&snapshot);
        groups = findLineArrayGroups(&snapshot);
    } else {
        std::vector<AbstractLineArray*> collected;
        collectArraysAndGroups(chosen, collected);
        for (AbstractLineArray* array : collected) {
            if (auto* line = dynamic_cast<LineArray*>(array)) {
                // The search keeps an array from being prepared twice when the collected list
                // names it more than once.
                if (std::find(lineArrays.begin(), lineArrays.end(), line) == lineArrays.end())
                    lineArrays.push_back(line);
                explicitSolo = explicitSolo || snapshot.isArraySoloed(line);
            } else if (auto* group = dynamic_cast<LineArrayGroup*>(array)) {
                if (std::find(groups.begin(), groups.end(), group) == groups.end())
                    groups.push_back(group);
                explicitSolo = explicitSolo || group->isSolo();
            }
        }
    }
    // For a chosen list, a solo counts only if one of the listed arrays or groups has it.
    // Otherwise a solo elsewhere in the model would mute all that was asked for.
    const bool solo = !snapshot.markedArrays().empty() && (!listed || explicitSolo);
    notifyError(QString());

    const bool maxMode = modeMaxSpl;
    // Lives across the whole loop, while arrayBoost starts afresh for each array; the final
    // scaling reads it once all arrays are done.
    double modelBoost = lowestBoost;
    int singleCounter = 0;
    for (size_t index = 0; index < lineArrays.size(); ++index) {
        const LineArray& array = *lineArrays[index];
        LineArrayGroup* group = findParentLineArrayGroup(&array);
        // A column listed without its group still needs a key of its own group.
        if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
        // In a group that is a control unit the group's equalizer takes the place of the array's
        // own, for delay and mute as well.
        const Equalizer* equalizer = group && group->isControlUnit() ? group->equalizer() : array.equalizer();
        const bool horizontalShape = array.hasHorizontalCoverageQuad();

        double arrayBoost = lowestBoost;
        ModuleList steerable;
        ModuleList conventional;
        for (const LineArrayItem* item : array.items()) {
            // On an interruption the remaining items are passed over quickly; the check after the
            // loop then turns the incomplete result into a failure.
            if (isInterrupted() || !item->speaker())
                continue;
            const ZokDefinitionFile* definition = item->definition();
            if (!definition || !definition->acousticData || definition->acousticData->operatingModes.isEmpty())
                continue;
            ModuleProcessing module;
            SpeakerPreparation speaker = prepareSpeaker(*item, horizontalShape, maxMode, module, arrayBoost);
            (speaker.steerable ? steerable : conventional).append(std::move(speaker), std::move(module));
        }
        // main is the steerable list whenever it has modules, so items.front() is the steerable
        // part of a mixed array. If both lists are empty, one item without modules is still made.
        ModuleList* main = &steerable;
        ModuleList* other = &conventional;
        if (steerable.empty())
            std::swap(main, other);
        applyArrayEqualizer(main->processing, equalizer, arrayBoost, maxMode, modelBoost);
        applyArrayEqualizer(other->processing, equalizer, arrayBoost, maxMode, modelBoost);
        main->finish();
        other->finish();

        const bool arrayMuted = solo && !snapshot.isArraySoloed(&array);
        // The key carries the array's place in lineArrays. A mixed array at index 2 gives
        // "VelmaricArray2" for its steerable part and "VelmaricArray2-1" for the conventional one.
        const std::string key = (array.hasSteerableItem() ? "VelmaricArray" : "Array") + std::to_string(index);
        std::vector<ItemPreparation> items;
        items.push_back(makeItemPreparation(array, group, main->speakers, equalizer, key, arrayMuted, maxMode));
        if (!other->empty())
            items.push_back(
                makeItemPreparation(array, group, other->speakers, equalizer, key + "-1", arrayMuted, maxMode));

        const bool inVelmaricGroup = group && isVelmaricGroup(*group);
        std::vector<std::pair<Point3D, Point3D>> targets;
        // Aiming uses the main item, whose modules set the reference height. A failure ends the
        // whole preparation, and entries added for earlier arrays stay in preparations.
        if (!aimArray(snapshot, array, group, inVelmaricGroup, items.front(), targets))
            return false;
        for (ItemPreparation& item : items)
            item.targets = targets;

        if (group) {
            const auto groupIndex = std::find(groups.begin(), groups.end(), group) - groups.begin();
            const std::string groupKey = (inVelmaricGroup ? "VelmaricGroup" : "Group") + std::to_string(groupIndex);
            auto found = std::find_if(preparations.begin(), preparations.end(),
                                      [&groupKey](const ArrayPreparation& p) { return p.key == groupKey; });
            // The group's preparation is made when its first array comes up; later arrays only add
            // their items. A group without any array in lineArrays therefore gets none.
            if (found == preparations.end()) {
                const bool groupMuted = equalizerMuted(equalizer) || (solo && !group->isSolo());
                ArrayPreparation made = groupPreparation(*group, groupKey, groupMuted);
                if (made.velmaricGroup && !groupTargets(*group, made.targets)) {
                    notifyError(QString::fromLatin1(notCloseText).arg(QString::fromStdString(group->name())));
                    return false;
                }
                preparations.push_back(std::move(made));
                // Needed because push_back can reallocate the vector and leave the old iterator
                // invalid.
                found = preparations.end() - 1;
            }
            for (ItemPreparation& item : items)
                found->items.push_back(std::move(item));
            continue;
        }

        ArrayPreparation single;
        single.name = array.name() + " Group";
        single.label = array.name();
        // The conventional part of a mixed array is a preparation of its own, placed and
        // turned by its own item alone.
        ArrayPreparation secondGroup = single;
        ItemPreparation& first = items.front();
        // The azimuth moves from the item to its wrapping group, and the item's is set to zero so
        // that the turn is not applied twice.
        if (horizontalShape) {
            for (size_t i = 0; i < items.size(); ++i) {
                ArrayPreparation& wrapping = i == 0 ? single : secondGroup;
                wrapping.azimuth = items[i].azimuth;
                items[i].azimuth = 0.0;
                wrapping.roll = -double(array.rollAngle());
            }
        }
        // A steerable item hands its place to the wrapping group and sits at its origin. A
        // conventional item keeps its venue position, and the wrapping group's position is left
        // untouched.
        if (first.steerable) {
            single.position = array.hangPoint(true) * toMetres;
            first.position = Point3D();
            if (array.usesGroundStackPlate() || array.hasLoskOrMirtItem()) {
                float high = 0.0f;
                const float low = outlineLow(array, high);
                // A ground-stacked array is placed by its lowest corner instead of its hang point.
                // With corners from 200 to 2700 mm the height becomes 0.2 m and the outline height
                // 2.5 m.
                single.position.z = low * toMetres;
                first.groundStacked = true;
                first.outlineHeight = double(high - low) * toMetres;
            }
            single.airAbsorptionCompensation = array.airAbsorptionCompensation();
        }
        const bool second = items.size() > 1;
        // Counts preparations and not arrays: a mixed array first in line takes "SingleGroup0" and
        // "SingleGroup1", and the next ungrouped array starts at "SingleGroup2".
        single.key = "SingleGroup" + std::to_string(singleCounter++);
        single.items.push_back(std::move(first));
        preparations.push_back(std::move(single));
        if (second) {
            secondGroup.key = "SingleGroup" + std::to_string(singleCounter++);
            secondGroup.items.push_back(std::move(items[1]));
            preparations.push_back(std::move(secondGroup));
        }
    }
    if (isInterrupted())
        return false;
    // Brings the responses down by the model's boost in decibels: 6 dB gives a factor of about
    // 0.501. One factor for all modules keeps the balance between arrays. A boost of 0 or less,
    // including the untouched start value, changes nothing.
    if (modelBoost > 0.0) {
        const double factor = std::pow(10.0, -modelBoost / 20.0);
        for (ArrayPreparation& preparation : preparations)
            for (ItemPreparation& item : preparation.items)
                for (SpeakerPreparation& speaker : item.speakers)
                    for (ecomplex& value : speaker.response.function().m_xValue)
                        value = ecomplex(value.R * factor, value.X * factor);
    }
    silent = allModulesSilent(preparations);
    return !preparations.empty();
}

} // namespace zok
