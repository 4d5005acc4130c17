#include "model/Model.h"

#include "core/SelectionManager.h"
#include "model/AbstractLineArray.h"
#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/NetworkDanteDevice.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zok {

namespace {

// What a replaced array's equalizer was linked with: the group's name and a member
// outside the array, or the place of a member inside it among its equalizers.
struct KeptLink
{
    size_t equalizer = 0;
    std::string group;
    Equalizer* outside = nullptr;
    size_t inside = 0;
};

std::vector<Equalizer*> equalizersOf(AbstractLineArray& array)
{
    std::vector<Equalizer*> equalizers;
    node::findDescendants(array, equalizers);
    return equalizers;
}

std::vector<KeptLink> linksOf(AbstractLineArray& array, const LinkGroupManager& links)
{
    const std::vector<Equalizer*> equalizers = equalizersOf(array);
    std::vector<KeptLink> kept;
    for (size_t i = 0; i < equalizers.size(); ++i) {
        const LinkGroup* group = links.findGroupOf(equalizers[i]);
        if (!group)
            continue;
        for (node::BaseNode* member : group->otherMembers(equalizers[i])) {
            auto* other = dynamic_cast<Equalizer*>(member);
            if (!other)
                continue;
            const auto inside = std::find(equalizers.begin(), equalizers.end(), other);
            if (inside == equalizers.end())
                kept.push_back({i, group->name(), other, 0});
            else
                kept.push_back({i, group->name(), nullptr, size_t(inside - equalizers.begin())});
            break;
        }
    }
    return kept;
}

// The new array's equalizers join the groups of the replaced one's, place by place.
void restoreLinks(const std::vector<KeptLink>& kept, AbstractLineArray& array, LinkGroupManager& links)
{
    const std::vector<Equalizer*> equalizers = equalizersOf(array);
    for (const KeptLink& link : kept) {
        if (link.equalizer >= equalizers.size() || (!link.outside && link.inside >= equalizers.size()))
            continue;
        Equalizer* source = link.outside ? link.outside : equalizers[link.inside];
        links.linkEqualizers(source, equalizers[link.equalizer], true, link.group);
    }
}

// The bound modules of the replaced array, place by place; null where unbound.
std::vector<std::unique_ptr<NetworkDanteDevice>> bindingsOf(const AbstractLineArray& array)
{
    std::vector<std::unique_ptr<NetworkDanteDevice>> bindings;
    for (const LineArrayItem* item : array.getItems()) {
        const NetworkDanteDevice* binding = item->networkDevice();
        if (!binding || !binding->hasDevice()) {
            bindings.emplace_back();
            continue;
        }
        auto copy = std::make_unique<NetworkDanteDevice>(nullptr);
        copy->assign(*binding);
        bindings.push_back(std::move(copy));
    }
    return bindings;
}

// A module of the new design takes the binding of the one it replaces when it is
// the same product and the design left it unbound: another product may not answer
// to that device, and a binding the design made itself stays.
void restoreBindings(const std::vector<std::unique_ptr<NetworkDanteDevice>>& bindings,
                     const std::vector<QString>& products, AbstractLineArray& array)
{
    const std::vector<LineArrayItem*> items = array.getItems();
    for (size_t i = 0; i < items.size() && i < bindings.size(); ++i) {
        NetworkDanteDevice* binding = items[i]->networkDevice();
        if (!bindings[i] || !binding || binding->hasDevice() || items[i]->productId() != products[i])
            continue;
        binding->assign(*bindings[i]);
    }
}

} // namespace

void Model::replaceArrayKeepingLinks(AbstractLineArray* oldArray, AbstractLineArray* newArray)
{
    if (!oldArray || !newArray || oldArray == newArray)
        return;
    const std::vector<KeptLink> kept = linksOf(*oldArray, *linkGroups_);
    const std::vector<std::unique_ptr<NetworkDanteDevice>> bindings = bindingsOf(*oldArray);
    std::vector<QString> products;
    for (const LineArrayItem* item : oldArray->getItems())
        products.push_back(item->productId());
    SelectionManager* selection = SelectionManager::existingInstance();
    const bool selected = selection && selection->isSelected(oldArray);

    replaceArray(oldArray, newArray);
    restoreLinks(kept, *newArray, *linkGroups_);
    restoreBindings(bindings, products, *newArray);
    if (selected)
        selection->select(newArray, true);
}

} // namespace zok
