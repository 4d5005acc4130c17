/*
 * Sorts a model's line arrays into those a preset can use and collects what lies in them.
 * presetCandidateArrays() picks the arrays, and the other functions take one of them and decide by
 * dynamic_cast whether it is a single array or a group. A single array is always seen through
 * qk5Items(), while a group is searched as a whole. Null input gives an empty list or 0.
 */
#include "service/PresetArrays.h"

#include "acoustics/ModelQueries.h"
#include "core/BaseNode.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

namespace zok {

namespace {

bool isQk5Item(const LineArrayItem* item)
{
    const ZokDefinitionFile* product = item->definition();
    // An item without a definition counts as no QK5 module. The null check has to come first, as
    // isQk5Module() takes a reference.
    return product && isQk5Module(*product);
}

std::vector<LineArrayItem*> qk5Items(const LineArray& array)
{
    std::vector<LineArrayItem*> items;
    for (LineArrayItem* item : array.items())
        if (isQk5Item(item))
            items.push_back(item);
    return items;
}

} // namespace

std::vector<AbstractLineArray*> presetCandidateArrays(const Model* model)
{
    std::vector<AbstractLineArray*> arrays;
    if (!model)
        return arrays;
    for (LineArrayGroup* group : findLineArrayGroups(model))
        arrays.push_back(group);
    for (LineArray* array : findLineArrays(model))
        if (!qk5Items(*array).empty())
            arrays.push_back(array);
    return arrays;
}

std::vector<NetworkDanteDevice*> arrayDeviceBindings(const AbstractLineArray* array)
{
    std::vector<NetworkDanteDevice*> bindings;
    if (const auto* single = dynamic_cast<const LineArray*>(array)) {
        for (LineArrayItem* item : qk5Items(*single))
            if (item->networkDevice() && item->networkDevice()->hasDevice())
                bindings.push_back(item->networkDevice());
    } else if (array) {
        for (NetworkDanteDevice* binding : node::findDescendants<NetworkDanteDevice>(array))
            if (binding->hasDevice())
                bindings.push_back(binding);
    }
    return bindings;
}

std::vector<LineArrayItem*> arrayModuleItems(const AbstractLineArray* array)
{
    if (const auto* single = dynamic_cast<const LineArray*>(array))
        return qk5Items(*single);
    // A null array lands here too, because dynamic_cast of null yields null.
    return array ? node::findDescendants<LineArrayItem>(array) : std::vector<LineArrayItem*>();
}

int arrayModuleCount(const AbstractLineArray* array)
{
    // This count can differ from the size of arrayModuleItems() for the same group, which also
    // lists items without a known product, so neither may serve as an index bound for the other.
    if (const auto* group = dynamic_cast<const LineArrayGroup*>(array)) {
        int count = 0;
        for (const LineArray* column : group->columns())
            for (const LineArrayItem* item : column->items()) {
                const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(item->productId());
                // The condition is the whole "&&" expression, so an item adds 1 when its product
                // is found and has acoustic data.
                count += product && product->acousticData ? 1 : 0;
            }
        return count;
    }
    if (const auto* single = dynamic_cast<const LineArray*>(array))
        return int(qk5Items(*single).size());
    return 0;
}

} // namespace zok
