// The context menus of arrays, array groups and array items: their commands, the
// items that may be inserted above and below an item, and the columns that may join
// a group beside a column.

#include "shell/ContextActionManager.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "gui/ApplicationActions.h"
#include "gui/Theme.h"
#include "model/ColumnAttachment.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "shell/ContextActionData.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <iterator>

using zok::DefinitionLibrary;
using zok::LineArray;
using zok::LineArrayGroup;
using zok::LineArrayItem;

namespace {

using IdentSet = DefinitionLibrary::IdentSet;

// std::set_intersection needs both inputs sorted by the same order, so this relies on IdentSet
// iterating in order; with an unordered set idents would go missing without an error. {A, B, C}
// and {B, D} give {B}, and an empty input gives an empty result.
IdentSet intersection(const IdentSet& a, const IdentSet& b)
{
    IdentSet both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.end()));
    return both;
}

// Rigging parts carry no acoustic data; between two modules of one product there is
// no room for them.
void dropRiggingParts(IdentSet& products, const DefinitionLibrary& library)
{
    // erase() returns the iterator behind the removed ident, so the loop advances by itself only
    // for a product it keeps. An ident the library does not know is dropped just like one without
    // acoustic data.
    for (auto product = products.begin(); product != products.end();) {
        const zok::ZokDefinitionFile* definition = library.findByIdent(*product);
        if (definition && definition->acousticData)
            ++product;
        else
            product = products.erase(product);
    }
}

// The products that may go in at the item's own place (before) and behind it
// (after), by the connection lists of the item and its neighbours.
void insertableProducts(const LineArray& array, int index, const DefinitionLibrary& library, IdentSet& before,
                        IdentSet& after)
{
    // A new product has to fit both neighbours of the gap it goes into: one query asks the item
    // ahead of the gap, the other the item behind it, and the two answers are intersected. For an
    // inner gap both directions agree: with items 0 to 3, before of item 2 and after of item 1 run
    // the same two queries on the gap between 1 and 2.
    const std::vector<LineArrayItem*> items = array.getItems(false);
    const bool flown = array.isFlown();
    const bool invertFlybar = array.hangInvertsFlybar();
    const bool invertSpeakers = array.hangInvertsSpeakers();
    // index has to be a valid position, as nothing here checks it; buildItemMenu calls on only for
    // an index of 0 or more.
    const QString product = items[size_t(index)]->productName();

    // The invert flag follows the item ahead of the gap: the flybar flag when that is item 0, the
    // speaker flag for later items. So the gap before item 1 uses the flybar flag in both queries,
    // and the gap before item 3 the speaker flag in both. In front of item 0 nothing stands ahead,
    // and the flybar flag is used.
    before = library.definitionsListing(product, flown, index >= 2 ? invertSpeakers : invertFlybar);
    // Item 0 has no neighbour ahead, so its own query alone decides what may go in front of it.
    if (index > 0) {
        const QString previous = items[size_t(index) - 1]->productName();
        before = intersection(before, library.connectionIdents(previous, flown, index == 1 ? invertFlybar : invertSpeakers));
        if (previous == product)
            dropRiggingParts(before, library);
    }

    // Behind an item the item itself is the one ahead of the gap, so its own flag serves both
    // queries below.
    const bool ownFlag = index == 0 ? invertFlybar : invertSpeakers;
    after = library.connectionIdents(product, flown, ownFlag);
    if (size_t(index) + 1 < items.size()) {
        const QString next = items[size_t(index) + 1]->productName();
        after = intersection(after, library.definitionsListing(next, flown, ownFlag));
        if (next == product)
            dropRiggingParts(after, library);
    } else if (index > 0 && !items[size_t(index)]->speaker()) {
        // Nothing follows this item and it is no speaker. The product directly ahead of it is then
        // not offered again behind it, unless the item is of that same product: behind a module M
        // and a closing part R, M is withdrawn from after.
        const QString previous = items[size_t(index) - 1]->productName();
        if (previous != product)
            after.erase(previous);
    }
}

bool hasNamedBinding(const zok::AbstractLineArray& array)
{
    // A bound device counts only when its name is not empty. placeArrayCommands shows the unassign
    // command on the strength of this.
    const std::vector<LineArrayItem*> items = array.getItems();
    return std::any_of(items.begin(), items.end(), [](const LineArrayItem* item) {
        return item->networkDevice() && !item->networkDevice()->name().empty();
    });
}

} // namespace

bool offersElementProcessing(const zok::LineArrayItem* item)
{
    // Accepts null, and an item without a speaker: both give no definition and so false, as does a
    // definition without acoustic data.
    const zok::ZokDefinitionFile* definition =
        item && item->speaker() ? LineArrayItem::definitionOfParent(item->speaker()) : nullptr;
    return definition && definition->acousticData && definition->acousticData->element_processing;
}

void ContextActionManager::buildItemMenu(QMenu* menu, LineArrayItem* item)
{
    if (offersElementProcessing(item))
        placeMainAction(menu, "actionElementProcessing", SeparatorAfter);
    auto* array = dynamic_cast<LineArray*>(item->parent());
    LineArrayGroup* group = zok::findParentLineArrayGroup(item);
    // An index of -1 also stands for a parent that is no LineArray. The tests below check the
    // index first, so array is never dereferenced when it is null.
    const int index = array ? array->indexOfItem(item) : -1;
    // Columns are offered from the first item of an array inside a group, and the submenu is added
    // only if it got any entries.
    if (index == 0 && group)
        if (QMenu* columns = buildInsertColumnMenu(menu, item, group))
            menu->addMenu(columns);
    // The insert menus disappear once the count of leading items of one product reaches
    // maxSpeakerCount.
    if (index >= 0 && array->countLeadingSameProduct() < LineArray::maxSpeakerCount)
        buildInsertItemMenus(menu, item);
    menu->addSeparator();
    menu->addAction(viewAnchor);
    menu->addAction(deviceAnchor);
    placeMainAction(menu, "actionRemoveLineArrayItem");
}

void ContextActionManager::buildInsertItemMenus(QMenu* menu, LineArrayItem* item)
{
    // The unchecked cast is valid because buildItemMenu has already found the parent to be a
    // LineArray; a new caller has to make sure of that too.
    auto* array = static_cast<LineArray*>(item->parent());
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library)
        return;
    IdentSet before, after;
    insertableProducts(*array, array->indexOfItem(item), *library, before, after);

    // Both submenus belong to menu from the start, although they are added to it only at the end
    // and only if something was put in.
    auto* above = new QMenu(tr("Insert item above"), menu);
    auto* below = new QMenu(tr("Insert item below"), menu);
    above->setIcon(theme::icon(QStringLiteral("add-object")));
    below->setIcon(theme::icon(QStringLiteral("add-object")));
    const bool flown = array->isFlown();
    // The array's own order: a ground stack grows upwards, so what goes in at an
    // item's place stands below it.
    QMenu* beforeMenu = flown ? above : below;
    QMenu* afterMenu = flown ? below : above;
    const LineArrayItem* first = array->firstItem();
    // The order of the tests matters: the definition is dereferenced only after the item, its
    // speaker and the definition itself were found. For such a stack the ground stack plate is
    // left out of the products that go in before an item, while the list for after is not
    // filtered.
    const bool qk5Stack = !flown && first && first->speaker() && first->definition() && zok::isQk5Module(*first->definition());
    for (const QString& product : before) {
        const zok::ZokDefinitionFile* definition = library->findByIdent(product);
        if (!definition || (qk5Stack && product == QLatin1String(LineArray::groundStackPlate)))
            continue;
        // The action's data names only the item. Which product the entry stands for is kept in
        // this map under the action, so each entry needs its own action here.
        insertBeforeProducts.insert(addOwnAction(beforeMenu, definition->display_name, InsertItemBefore, nodeData(item)),
                                    product);
    }
    for (const QString& product : after) {
        const zok::ZokDefinitionFile* definition = library->findByIdent(product);
        if (!definition)
            continue;
        insertAfterProducts.insert(addOwnAction(afterMenu, definition->display_name, InsertItemAfter, nodeData(item)),
                                   product);
    }
    // An empty submenu is deleted at once rather than shown without entries; deleting it also
    // takes it off its parent's list of children.
    for (QMenu* submenu : {above, below}) {
        if (submenu->isEmpty())
            delete submenu;
        else
            menu->addMenu(submenu);
    }
}

QMenu* ContextActionManager::buildInsertColumnMenu(QMenu* menu, LineArrayItem* item, LineArrayGroup* group)
{
    auto* array = static_cast<LineArray*>(item->parent());
    const zok::ColumnConnectionFilterRotation filter = zok::ColumnConnectionFilterRotation::forInsertColumn(*group);
    zok::ColumnConnectionMap offered;
    // freeSides fills offered with the connections per product. When it reports none, null is
    // returned and the caller adds no submenu.
    if (!group->freeSides(array, &offered, &filter))
        return nullptr;
    // Products missing from the inventory setting are passed over. If the setting is absent the
    // list is empty, every product is skipped and the function ends at its null return.
    const QStringList inventory = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    auto* columns = new QMenu(tr("Insert column"), menu);
    for (const auto& [product, connections] : offered) {
        if (!inventory.contains(product))
            continue;
        auto* productMenu = new QMenu(product, columns);
        for (const zok::ColumnConnection& connection : connections) {
            QAction* entry = addOwnAction(productMenu,
                                          QStringLiteral("To the ") + zok::sideName(zok::sideOfBearing(connection.theta)),
                                          InsertColumn, nodeData(item));
            // The label shows only the side that the bearing falls on. The exact theta and angle
            // are kept beside the product under the action, so they need not be won back from the
            // text.
            columnChoices.insert(entry, ColumnChoice{product, connection.theta, connection.angle});
        }
        columns->addMenu(productMenu);
    }
    // Reached with nothing in it when no offered product is in the inventory.
    if (columns->isEmpty()) {
        delete columns;
        return nullptr;
    }
    return columns;
}

void ContextActionManager::placeArrayCommands(QMenu* menu, zok::AbstractLineArray* array)
{
    // Serves single arrays and groups alike. The unassign entry comes first and only if a device
    // with a name is bound.
    if (hasNamedBinding(*array))
        placeMainAction(menu, "actionUnassignAll", SeparatorAfter);
    placeMainAction(menu, "actionEditArray");
    placeMainAction(menu, "actionCloneLineArray", SeparatorAfter);
    placeMainAction(menu, "actionSaveArrayPreset", SeparatorAfter);
}

void ContextActionManager::placeAddSplModel(QMenu* menu, bool separatorBefore)
{
    // Without the application action nothing is added, not even the separator.
    QAction* addModel = findApplicationAction(QStringLiteral("actionAddSPLModelWith"));
    if (!addModel)
        return;
    const std::vector<zok::AbstractLineArray*> selected = zok::SelectionManager::instance()->selectedLineArrays();
    // This action is the application's own and not made for one menu, so its data is set anew on
    // each build to the line arrays selected at that moment. The code entered below marks it as
    // AddSplModel.
    addModel->setData(QVariant::fromValue(selected));
    actionCodes.insert(addModel, AddSplModel);
    if (separatorBefore)
        menu->addSeparator();
    menu->addAction(addModel);
}

void ContextActionManager::buildArrayMenu(QMenu* menu, LineArray* array)
{
    // A column gets neither the array commands nor Lock and Remove here: buildGroupMenu offers
    // those for the group as a whole. The anchors and the SPL model entry appear in both cases.
    const bool inGroup = zok::findParentLineArrayGroup(array) != nullptr;
    // A column is processed on its own only when its group leaves it so.
    if (array->isControlUnit())
        placeMainAction(menu, "actionArrayProcessing", SeparatorAfter);
    if (!inGroup)
        placeArrayCommands(menu, array);
    menu->addAction(inspectorAnchor);
    menu->addAction(viewAnchor);
    menu->addAction(deviceAnchor);
    if (!inGroup) {
        addSwitch(menu, tr("Lock"), LockArray, nodeData(array), array->isMovementLocked());
        placeMainAction(menu, "actionRemoveLineArray");
    }
    // The separator belongs to this entry and is left out with it when the application has no such
    // action.
    if (QAction* exclude = findApplicationAction(QStringLiteral("actionExcludeSurface"))) {
        const std::vector<zok::AbstractLineArray*> selected = zok::SelectionManager::instance()->selectedLineArrays();
        if (!selected.empty())
            exclude->setData(QVariant::fromValue(qlonglong(selected.front()->getId(false))));
        menu->addSeparator();
        menu->addAction(exclude);
    }
    placeAddSplModel(menu, false);
}

void ContextActionManager::buildGroupMenu(QMenu* menu, LineArrayGroup* group)
{
    if (group->isControlUnit())
        placeMainAction(menu, "actionArrayProcessing", SeparatorAfter);
    placeArrayCommands(menu, group);
    // Unlike in buildArrayMenu nothing here depends on membership, as the group is itself the unit
    // that is locked, cloned and removed.
    addSwitch(menu, tr("Lock"), LockGroup, nodeData(group), group->isMovementLocked());
    menu->addAction(inspectorAnchor);
    menu->addAction(viewAnchor);
    menu->addAction(deviceAnchor);
    placeMainAction(menu, "actionRemoveLineArray");
    placeAddSplModel(menu, true);
}
