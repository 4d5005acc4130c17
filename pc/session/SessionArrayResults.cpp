/*
 * Puts calculated aims, seams and cell records onto the speakers of the calculated arrays. Each
 * handler does nothing without a model, clears the items when its map is empty, and otherwise
 * finds an array's entry by the array's position in calculatedArrays. Within an array the values
 * go to the included speakers in item order. Aims have to be handled before cell records, because
 * the aims mark the zones invalid and the cell records mark them valid again.
 */
#include "session/SessionResults.h"
#include "session/ArrayResultTerms.h"

#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/ZoneEqualizer.h"

#include <cstddef>

namespace zok {

bool isSteerableSpeaker(const LineArrayItem& item)
{
    const ZokDefinitionFile* product = item.definition();
    return item.speaker() && product && product->acousticData && product->acousticData->steerable;
}

// Excluded speakers use up no value: with the second of three excluded, aims {4, 7} go to the
// first and the third.
std::vector<LineArrayItem*> includedSpeakers(const LineArray& array)
{
    std::vector<LineArrayItem*> included;
    for (LineArrayItem* item : array.speakerItems(false))
        if (!item->excluded)
            included.push_back(item);
    return included;
}

bool takesCalculatedResults(const LineArray& array)
{
    return array.hasSteerableItem() && !includedSpeakers(array).empty();
}

namespace {

// Subwoofers sit outside the seams between the steered modules.
bool takesSeams(const LineArrayItem& item)
{
    const ZokDefinitionFile* product = item.definition();
    return !(product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer);
}

// Hands each calculated array that takes results its entry, by the array's index.
template <class Results, class Take>
void forEachEntry(const std::vector<LineArray*>& arrays, const Results& results, Take take)
{
    // An array that takes no results still counts in the index, so the arrays after it keep their
    // own entries. A missing entry leaves its array untouched.
    for (std::size_t index = 0; index < arrays.size(); ++index) {
        const auto entry = results.find(int(index));
        if (entry != results.end() && takesCalculatedResults(*arrays[index]))
            take(*arrays[index], entry->second);
    }
}

} // namespace

void SessionResults::handleAimsCalculated(MapArrayToDoubles moduleAims)
{
    if (!model_)
        return;
    if (moduleAims.empty()) {
        for (LineArrayItem* item : calculatedArrayItems())
            if (item->isModuleAimSet())
                item->setModuleAim(0.0, false);
        return;
    }
    const std::vector<LineArray*> arrays = calculatedArrays();
    // Invalid until the cell records of the same build follow.
    for (const LineArray* array : arrays)
        if (ZoneEqualizer* zones = array->zoneEqualizer())
            zones->setZonesValid(false);
    forEachEntry(arrays, moduleAims, [](const LineArray& array, const std::vector<double>& aims) {
        std::size_t next = 0;
        for (LineArrayItem* item : includedSpeakers(array)) {
            // With fewer aims than speakers, the rest keep the aim they had.
            if (next >= aims.size())
                break;
            item->setModuleAim(aims[next++], true);
        }
    });
}

void SessionResults::handleSeamsCalculated(MapArrayToDoubles moduleSeams)
{
    if (!model_)
        return;
    if (moduleSeams.empty()) {
        for (LineArrayItem* item : calculatedArrayItems())
            if (item->areSeamsSet())
                item->setSeams(0.0, 0.0, false);
        return;
    }
    // Neighbouring modules share the seam between them: n modules take n + 1.
    forEachEntry(calculatedArrays(), moduleSeams, [](const LineArray& array, const std::vector<double>& seams) {
        std::size_t next = 0;
        for (LineArrayItem* item : includedSpeakers(array)) {
            if (next + 1 >= seams.size())
                break;
            // Skipped without moving next, so the modules on either side still share a seam: with
            // seams {10, 4, -2}, two modules around a subwoofer get 10 and 4, then 4 and -2.
            if (!takesSeams(*item))
                continue;
            item->setSeams(seams[next], seams[next + 1], true);
            ++next;
        }
    });
}

void SessionResults::handleCellInfoCalculated(MapArrayToCellInfo moduleCellAims)
{
    if (!model_)
        return;
    if (moduleCellAims.empty()) {
        for (LineArrayItem* item : calculatedArrayItems())
            item->clearCellInfo();
        return;
    }
    forEachEntry(calculatedArrays(), moduleCellAims,
                 [](const LineArray& array, const std::vector<CellInfo>& cells) {
                     int number = 0;
                     for (LineArrayItem* item : includedSpeakers(array)) {
                         if (!isSteerableSpeaker(*item))
                             continue;
                         // Counts the included steerable speakers from 1, the number that
                         // tagAddress is compared with; other speakers take no number.
                         ++number;
                         std::vector<CellInfo> own;
                         for (const CellInfo& cell : cells)
                             if (cell.tagAddress == number)
                                 own.push_back(cell);
                         // Set even when nothing matched, so that a speaker does not keep the
                         // cells of an earlier build.
                         item->setCellInfo(own);
                     }
                     if (ZoneEqualizer* zones = array.zoneEqualizer()) {
                         // After the loop, so that the array's speakers have their new cells
                         // before the weights are updated and the zones count as valid.
                         zones->updateModuleWeights();
                         zones->setZonesValid(true);
                     }
                 });
}

} // namespace zok
