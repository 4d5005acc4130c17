// The rows of the project explorer: what they show, where they go and how they
// follow the document and the program's selection.

#include "core/NaturalCompare.h"
#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/SimpleSurface.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspectorPrivate.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <climits>

using zok::node::BaseNode;

namespace {

// The text is also the mark by which the equalization row is recognised as an array's first child,
// so the row's text and those comparisons must both come from here.
QString spatialEqualizationText()
{
    return ObjectInspector::tr("Spatial Equalization");
}

// Kinds whose rows keep their siblings in natural order of their texts; the others
// keep the document's order.
bool isSortedKind(const BaseNode* node)
{
    // An array inside a group keeps its column order; only one outside a group is sorted by name.
    if (dynamic_cast<const zok::LineArray*>(node))
        return !zok::findParentLineArrayGroup(node);
    return dynamic_cast<const zok::Surface*>(node) || dynamic_cast<const zok::Mesh*>(node)
        || dynamic_cast<const zok::Drawing*>(node) || dynamic_cast<const zok::ProcessorNode*>(node)
        || dynamic_cast<const zok::LineArrayGroup*>(node);
}

// The DMV line shows the profile with the throw of an L model or the cardioid
// arrangement of a subwoofer.
QString dmvSettingsText(const zok::Speaker& speaker, const zok::ZokDefinitionFile& product)
{
    const QString profile = speaker.settingText(zok::Speaker::profileType);
    if (profile.isEmpty())
        return profile;
    const QString throwText = speaker.settingText(zok::Speaker::throwType);
    // With profile "P" and throw "T" an L model shows "P xT". Without a throw the code goes on to
    // the cardioid test.
    if (zok::isDmvLModel(product) && !throwText.isEmpty())
        return QStringLiteral("%1 x%2").arg(profile, throwText);
    const QString cardioid = speaker.settingText(zok::Speaker::cardioidType);
    if (!speaker.isSubwoofer() || cardioid.isEmpty())
        return profile;
    // Whatever does not mention "Rear" counts as front. A rear arrangement shows its ratio, as in
    // "P cRear2:1", and one with neither known ratio leaves the profile alone.
    if (!cardioid.contains(QLatin1String("Rear")))
        return QStringLiteral("%1 cFront").arg(profile);
    if (cardioid.contains(QLatin1String("1:1")))
        return QStringLiteral("%1 cRear1:1").arg(profile);
    if (cardioid.contains(QLatin1String("2:1")))
        return QStringLiteral("%1 cRear2:1").arg(profile);
    return profile;
}

// What follows an item's product: the DMV line's settings, otherwise the operating
// mode.
QString itemSettingsText(const zok::LineArrayItem& item)
{
    const zok::Speaker* speaker = item.speaker();
    if (!speaker)
        return QString();
    QString extra;
    if (const zok::ZokDefinitionFile* product = item.definition(); product && zok::isDmvProductLine(*product))
        extra = dmvSettingsText(*speaker, *product);
    // A DMV item whose profile is empty also ends up here and shows its operating mode.
    if (extra.isEmpty())
        if (const zok::OperatingMode* mode = speaker->operatingModeDefinition())
            extra = mode->name;
    return extra;
}

// Label "3", product "X" and setting "Y" give "3: X - Y"; without a setting the text ends after
// the product.
QString itemText(const zok::LineArrayItem& item)
{
    const zok::LineArray* array = item.parentArray();
    QString text = (array ? array->itemLabel(&item) : QString()) + QStringLiteral(": ") + item.productDisplayName();
    const QString extra = itemSettingsText(item);
    if (!extra.isEmpty())
        text += QStringLiteral(" - ") + extra;
    return text;
}

// The rows at and below the row that are expanded; a row taken out of the tree
// forgets it.
QList<QTreeWidgetItem*> expandedRows(QTreeWidgetItem* row)
{
    // The result stays usable after a move, because taking a row out and inserting it again keeps
    // the same row objects. It must be gathered before the row is taken.
    QList<QTreeWidgetItem*> expanded;
    if (row->isExpanded())
        expanded << row;
    for (int i = 0; i < row->childCount(); ++i)
        expanded << expandedRows(row->child(i));
    return expanded;
}

} // namespace

BaseNode* rowNode(const QTreeWidgetItem* row)
{
    // addItem stores the pointer in column 0. Reading it does not touch the node, so the result
    // may be compared, but knownNode should confirm it before a use at some later time.
    return row ? row->data(0, Qt::UserRole).value<BaseNode*>() : nullptr;
}

ObjectInspector::PrivateImpl::PrivateImpl(ObjectInspector& owner, QTreeWidget* tree)
    : owner(owner)
    , tree(tree)
    , registry(owner.registry)
    , iconSize(int(dpiScale(12)))
    , buttonSize(std::max(16, dpiScaleRounded(15)))
{
}

// The kind is found by trying the casts in turn. A node of no listed kind gives an empty text,
// which updateItemText takes as a sign to leave the row as it is.
QString ObjectInspector::PrivateImpl::rowText(const BaseNode* node, bool added) const
{
    if (dynamic_cast<const zok::Model*>(node))
        return ObjectInspector::tr("Arrays");
    if (dynamic_cast<const zok::Venue*>(node))
        return ObjectInspector::tr("Venue");
    if (dynamic_cast<const zok::Processors*>(node))
        return ObjectInspector::tr("Processors & Amps");
    // A processor's row starts with the device name and changes to the display title at its first
    // text update.
    if (const auto* processor = dynamic_cast<const zok::ProcessorNode*>(node))
        return added ? processor->deviceName() : processor->displayTitle();
    if (dynamic_cast<const zok::Drawings*>(node))
        return ObjectInspector::tr("Drawings");
    if (const auto* drawing = dynamic_cast<const zok::Drawing*>(node))
        return drawing->name();
    if (const auto* surface = dynamic_cast<const zok::Surface*>(node))
        return surface->name();
    if (const auto* mesh = dynamic_cast<const zok::Mesh*>(node))
        return mesh->name();
    if (const auto* array = dynamic_cast<const zok::AbstractLineArray*>(node))
        return QString::fromStdString(array->name());
    if (const auto* item = dynamic_cast<const zok::LineArrayItem*>(node))
        return itemText(*item);
    if (dynamic_cast<const zok::ZoneEqualizer*>(node))
        return spatialEqualizationText();
    if (const auto* zone = dynamic_cast<const zok::EqualizerZone*>(node)) {
        const auto* equalizer = dynamic_cast<const zok::ZoneEqualizer*>(zone->parent());
        const int index = equalizer ? indexIn(equalizer->zones(), zone) : -1;
        // Zones count from 1 on screen: the one at index 0 is "Zone 1".
        return ObjectInspector::tr("Zone %1").arg(index + 1);
    }
    return QString();
}

// Builds the tree from nothing in a fixed order: venue, arrays, processors if shown, drawings. A
// parent always has to be added before its children, since addItem refuses a node whose parent has
// no row.
void ObjectInspector::PrivateImpl::rebuild()
{
    if (!tree)
        return;
    // Clearing also drops the tree's selection, a change that does not come from the user and must
    // not reach the program's selection.
    owner.withoutTreeSync([this] { tree->clear(); });
    if (!document)
        return;
    if (zok::Venue* venue = document->venue()) {
        addItem(venue, nullptr, -1);
        for (zok::Surface* surface : venue->surfaces()) {
            addItem(surface, venue, -1);
            // The segments linked behind a surface become children of its row. If one of them also
            // turns up later in the venue's list, addItem skips it because it has a row already.
            if (auto* segment = dynamic_cast<zok::SimpleSurface*>(surface))
                for (zok::SimpleSurface* next = segment->next(); next; next = next->next())
                    addItem(next, surface, -1);
        }
        for (zok::Mesh* mesh : venue->meshes())
            addItem(mesh, venue, -1);
    }
    addItem(document, nullptr, -1);
    for (zok::AbstractLineArray* entry : document->arrays()) {
        if (auto* array = dynamic_cast<zok::LineArray*>(entry)) {
            addArrayRows(array, document, -1);
        } else if (auto* group = dynamic_cast<zok::LineArrayGroup*>(entry)) {
            addItem(group, document, -1);
            const std::vector<zok::LineArray*> columns = group->columns();
            // The column index is passed on because -1 would make addItem look the array up in the
            // document's list instead of the group's.
            for (size_t index = 0; index < columns.size(); ++index)
                addArrayRows(columns[index], group, int(index));
        }
    }
    if (processorsShown) {
        zok::Processors& processors = document->processors();
        addItem(&processors, nullptr, -1);
        for (zok::ProcessorNode* processor : processors.processors())
            addItem(processor, &processors, -1);
    }
    if (zok::Venue* venue = document->venue()) {
        addItem(&venue->drawings(), nullptr, -1);
        for (zok::Drawing* drawing : venue->drawings().drawings())
            addItem(drawing, &venue->drawings(), -1);
    }

    // The strips keep their width and the names take the rest of the tree's width.
    tree->setColumnHidden(1, registry.empty());
    if (!registry.empty()) {
        int slotCount = 0;
        // The column must hold the longest strip of any kind. With at most 3 slots it is 60 pixels
        // wide at 96 dpi and 90 at 144.
        for (const auto& entry : registry)
            slotCount = std::max(slotCount, int(entry.second.size()));
        static const double dpiFactor = screenLogicalDpi / 96.0;
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::Fixed);
        header->resizeSection(1, int(dpiFactor * 20 * slotCount));
    }
    // The rows are new and none is selected, so the program's selection is put back onto them.
    owner.withoutTreeSync([this] { syncTreeSelection(); });
}

// Finds the place in steps: the caller's position, or for -1 the node's index in its document
// list; then a shift for array items; then natural order for sorted kinds; and last a limit to the
// existing children.
QTreeWidgetItem* ObjectInspector::PrivateImpl::addItem(BaseNode* node, BaseNode* parent, int position)
{
    // One node has at most one row, which findRow and the callers that add the same node again
    // rely on.
    if (!tree || !node || findRow(node))
        return nullptr;
    const QString text = rowText(node, true);
    QTreeWidgetItem* parentRow = tree->invisibleRootItem();
    if (parent) {
        parentRow = findRow(parent);
        if (!parentRow)
            return nullptr;
    }
    // Array items, zones and the top rows have no list here, so their -1 stays and they are
    // appended. So is a node that its list does not contain.
    if (position == -1 && document) {
        if (dynamic_cast<zok::ProcessorNode*>(node))
            position = indexIn(document->processors().processors(), node);
        else if (dynamic_cast<zok::AbstractLineArray*>(node))
            position = indexIn(document->arrays(), node);
        else if (zok::Venue* venue = document->venue()) {
            if (dynamic_cast<zok::Drawing*>(node))
                position = indexIn(venue->drawings().drawings(), node);
            else if (dynamic_cast<zok::Surface*>(node))
                position = indexIn(venue->surfaces(), node);
            else if (dynamic_cast<zok::Mesh*>(node))
                position = indexIn(venue->meshes(), node);
        }
    }
    // Item positions do not count the equalization row. When that row comes first, item 0 goes to
    // child 1; a position of -1 is left alone and still means the end.
    if (position >= 0 && dynamic_cast<zok::LineArrayItem*>(node) && parentRow->childCount() > 0
        && parentRow->child(0)->text(0) == spatialEqualizationText())
        ++position;

    auto* row = new QTreeWidgetItem(QStringList{text});
    row->setData(0, Qt::UserRole, QVariant::fromValue(node));
    // The first sibling with a greater text sets the place: between "Array 1" and "Array 10" a new
    // "Array 2" gets position 1. Top-level rows have no parent node and keep the order in which
    // rebuild adds them.
    if (parent && isSortedKind(node)) {
        for (int i = 0; i < parentRow->childCount(); ++i) {
            if (naturalCompareLatin1(parentRow->child(i)->text(0), text) > 0) {
                position = i;
                break;
            }
        }
    }
    // QTreeWidgetItem ignores an insertion outside its range, and the row would then be in no
    // tree. Position 5 under a parent with 2 children becomes 2.
    if (position < 0 || position > parentRow->childCount())
        position = parentRow->childCount();
    parentRow->insertChild(position, row);
    // The strip can only be set once the row is in the tree, because setItemWidget needs the row's
    // index there.
    setupItemButtons(row);
    return row;
}

// For single additions outside a rebuild. The node may have been selected before it had a row, so
// the selection is applied again, even when no row was added.
QTreeWidgetItem* ObjectInspector::PrivateImpl::addItemAndSync(BaseNode* node, BaseNode* parent, int position)
{
    QTreeWidgetItem* row = addItem(node, parent, position);
    owner.withoutTreeSync([this] { syncTreeSelection(); });
    return row;
}

// The array's row must come first, as the others hang below it. If it exists already, the later
// calls still add whatever rows are missing under it.
void ObjectInspector::PrivateImpl::addArrayRows(zok::LineArray* array, BaseNode* parent, int position)
{
    addItem(array, parent, position);
    addSpatialEqualizationRows(array);
    addItemRows(array);
}

void ObjectInspector::PrivateImpl::addSpatialEqualizationRows(zok::LineArray* array)
{
    zok::ZoneEqualizer* equalizer = array->zoneEqualizer();
    // An equalizer alone is not enough for a row: the array also needs a steerable item and at
    // least one item that is not a subwoofer.
    if (!equalizer || !array->hasSteerableItem() || array->allItemsSubwoofers() || findRow(equalizer))
        return;
    // Position 0 is a rule, not a preference: addItem and followZoneEqualizer look for this row
    // only in the first child.
    if (!addItem(equalizer, array, 0))
        return;
    for (zok::EqualizerZone* zone : equalizer->zones())
        addItem(zone, equalizer, -1);
}

void ObjectInspector::PrivateImpl::addItemRows(zok::LineArray* array)
{
    // The position -1 appends, so the rows follow the order of the list that getItems returns.
    for (zok::LineArrayItem* item : array->getItems(array->containsSubwoofer()))
        addItem(item, array, -1);
}

// The row must not be null. takeChild only detaches it, so the delete is needed, and it frees the
// rows below as well. The nodes themselves are not touched.
void ObjectInspector::PrivateImpl::removeRow(QTreeWidgetItem* row)
{
    QTreeWidgetItem* parent = row->parent() ? row->parent() : tree->invisibleRootItem();
    delete parent->takeChild(parent->indexOfChild(row));
}

void ObjectInspector::PrivateImpl::updateItemText(BaseNode* node)
{
    // A speaker has no row of its own; its settings show in the text of the item it belongs to. If
    // its parent is no such item, node becomes null and findRow ends the update.
    if (dynamic_cast<zok::Speaker*>(node))
        node = dynamic_cast<zok::LineArrayItem*>(node->parent());
    QTreeWidgetItem* row = findRow(node);
    if (!row)
        return;
    // Item texts contain the label that the array gives them, so a change of the array can change
    // each of them. This runs before the return for an unchanged array name.
    if (auto* array = dynamic_cast<zok::LineArray*>(node))
        for (zok::LineArrayItem* item : array->items())
            if (QTreeWidgetItem* itemRow = findRow(item))
                itemRow->setText(0, rowText(item, false));
    const QString text = rowText(node, false);
    const QString old = row->text(0);
    if (text.isEmpty() || text == old)
        return;
    row->setText(0, text);
    const int order = naturalCompareLatin1(text, old);
    // The row moves only if its kind is sorted and the new text orders differently from the old.
    if (!isSortedKind(node) || order == 0)
        return;

    QTreeWidgetItem* parent = row->parent() ? row->parent() : tree->invisibleRootItem();
    const int from = parent->indexOfChild(row);
    int to = from;
    // The text grew, so only the rows behind can matter. In A, B, D with A renamed to C, the scan
    // stops at D, index 2, and to becomes 1: taking the row out shifts the others up by one,
    // giving B, C, D.
    if (order > 0) {
        to = parent->childCount() - 1;
        for (int i = from + 1; i < parent->childCount(); ++i) {
            if (naturalCompareLatin1(parent->child(i)->text(0), text) > 0) {
                to = i - 1;
                break;
            }
        }
    } else {
        // The text became smaller, so only the rows in front matter. In B, C, D with D renamed to
        // A, B at index 0 is already greater and the row goes there. If none is greater, it stays.
        for (int i = 0; i < from; ++i) {
            if (naturalCompareLatin1(parent->child(i)->text(0), text) > 0) {
                to = i;
                break;
            }
        }
    }
    if (to == from)
        return;
    const QList<QTreeWidgetItem*> expanded = expandedRows(row);
    owner.withoutTreeSync([&] {
        // takeChild runs first, as an argument, so the target index counts the children without
        // the moved row. The move loses expansion and selection, which the next lines restore.
        parent->insertChild(to, parent->takeChild(from));
        for (QTreeWidgetItem* each : expanded)
            each->setExpanded(true);
        syncTreeSelection();
    });
}

void ObjectInspector::PrivateImpl::reorderChildren(zok::LineArrayGroup* group)
{
    QTreeWidgetItem* row = findRow(group);
    const std::vector<zok::LineArray*> columns = group->columns();
    // The sorting below expects one row per column. While the counts differ, a row is still to be
    // added or removed, and nothing is moved.
    if (!row || row->childCount() != int(columns.size()))
        return;
    owner.withoutTreeSync([&] {
        // Places before j are already right. For rows A, B, C and columns C, A, B, the first step
        // takes C from index 2 to 0; A and B then stand where they belong and are skipped.
        for (int j = 0; j < row->childCount(); ++j) {
            if (rowNode(row->child(j)) == columns[size_t(j)])
                continue;
            for (int later = j + 1; later < row->childCount(); ++later) {
                if (rowNode(row->child(later)) == columns[size_t(j)]) {
                    QTreeWidgetItem* moved = row->child(later);
                    const QList<QTreeWidgetItem*> expanded = expandedRows(moved);
                    row->insertChild(j, row->takeChild(later));
                    for (QTreeWidgetItem* each : expanded)
                        each->setExpanded(true);
                    break;
                }
            }
        }
        syncTreeSelection();
    });
}

// Adds or removes the equalization row when the array has gained or lost its equalizer. An array
// without child rows is left alone.
void ObjectInspector::PrivateImpl::followZoneEqualizer(zok::LineArray* array)
{
    QTreeWidgetItem* row = findRow(array);
    if (!row || row->childCount() == 0)
        return;
    // The row is recognised by its text, because once the equalizer is gone the array offers no
    // node to search for.
    const bool shown = row->child(0)->text(0) == spatialEqualizationText();
    if (array->zoneEqualizer() && !shown)
        addSpatialEqualizationRows(array);
    else if (!array->zoneEqualizer() && shown)
        owner.withoutTreeSync([&] { removeRow(row->child(0)); });
}

// Walks the whole tree on each call and compares pointers only. Each addItem searches at least
// once, so the cost of a rebuild grows with the square of the number of rows.
QTreeWidgetItem* ObjectInspector::PrivateImpl::findRow(const BaseNode* node) const
{
    if (!tree || !node)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (rowNode(*it) == node)
            return *it;
    return nullptr;
}

bool ObjectInspector::PrivateImpl::knownNode(const BaseNode* node) const
{
    if (!document || !node)
        return false;
    if (node == document)
        return true;
    // Walks down from the document with a list of nodes still to visit. The node asked about is
    // never dereferenced, so the question may be put for a pointer whose node no longer exists.
    std::vector<BaseNode*> pending = document->getChildren();
    while (!pending.empty()) {
        BaseNode* next = pending.back();
        pending.pop_back();
        if (next == node)
            return true;
        const std::vector<BaseNode*> children = next->getChildren();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return false;
}

// Carries a change of the tree's selection over to the program: deselected rows first, then
// selected nodes that have no row, then the newly selected rows.
void ObjectInspector::PrivateImpl::applySelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    for (const QModelIndex& index : deselected.indexes()) {
        // The indexes cover both columns of a row, and only column 0 is read, so that each row
        // counts once.
        BaseNode* node = index.column() == 0 ? index.data(Qt::UserRole).value<BaseNode*>() : nullptr;
        // The same call serves to drop a node here and to add one below, so isSelected has to be
        // asked first in both places.
        if (node && selection->isSelected(node))
            selection->select(node, true);
    }
    for (BaseNode* node : selection->selection())
        if (!findRow(node))
            selection->select(node, true);
    for (const QModelIndex& index : selected.indexes()) {
        BaseNode* node = index.column() == 0 ? index.data(Qt::UserRole).value<BaseNode*>() : nullptr;
        // Rebuilds are deferred, so a row can outlive its node for a while; knownNode keeps such a
        // pointer out of the selection.
        if (node && !selection->isSelected(node) && knownNode(node))
            selection->select(node, true);
    }
}

// The opposite direction of applySelection: makes the tree show the program's selection. As it
// changes the tree's selection itself, it is called inside withoutTreeSync. Selected nodes without
// a row are passed over.
void ObjectInspector::PrivateImpl::syncTreeSelection()
{
    if (!tree)
        return;
    tree->clearSelection();
    const std::vector<BaseNode*> selected = zok::SelectionManager::instance()->selection();
    QTreeWidgetItem* first = nullptr;
    int firstIndex = INT_MAX;
    for (BaseNode* node : selected) {
        QTreeWidgetItem* row = findRow(node);
        if (!row)
            continue;
        row->setSelected(true);
        // A selected row may lie in a closed branch, so all rows above it are opened.
        for (QTreeWidgetItem* above = row->parent(); above; above = above->parent())
            above->setExpanded(true);
        QTreeWidgetItem* parent = row->parent() ? row->parent() : tree->invisibleRootItem();
        const int index = parent->indexOfChild(row);
        // The index counts within the row's own parent. Of two selected rows at index 2 and 0 of
        // different parents, the view scrolls to the second; on a tie the earlier one in the
        // selection is kept.
        if (index < firstIndex) {
            first = row;
            firstIndex = index;
        }
    }
    if (first)
        tree->scrollToItem(first);
}
