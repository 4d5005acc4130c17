/*
 * Keeps a tree of design objects in step with the document and with the program's selection.
 * Notices from the document are sorted into removals, additions and changes that edit single rows,
 * while a new document or a flipped processor visibility requests a full rebuild. Selection
 * travels both ways, and each direction switches off the other's listener or connection while it
 * works, so that a change does not echo back. The row work is done by PrivateImpl, which also
 * holds the document and the tree; either may be null, so both are checked before use.
 */
#include "shell/ObjectInspector.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/SimpleSurface.h"
#include "model/Speaker.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspectorItemDelegate.h"
#include "shell/ObjectInspectorPrivate.h"

#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

using zok::node::BaseNode;

namespace {

// A definition without acoustic data counts as neither.
bool isProcessorOrAmplifier(const zok::ZokDefinitionFile& definition)
{
    const zok::AcousticData* acoustic = definition.acousticData.get();
    return acoustic
        && (acoustic->type == zok::AcousticType::Processor || acoustic->type == zok::AcousticType::Amplifier);
}

// The notices that change rows; a removal takes out any node's row.
bool changesRows(const BaseNode* node)
{
    return dynamic_cast<const zok::Surface*>(node) || dynamic_cast<const zok::Mesh*>(node)
        || dynamic_cast<const zok::AbstractLineArray*>(node) || dynamic_cast<const zok::LineArrayItem*>(node)
        || dynamic_cast<const zok::Speaker*>(node) || dynamic_cast<const zok::ProcessorNode*>(node)
        || dynamic_cast<const zok::Drawing*>(node) || dynamic_cast<const zok::Drawings*>(node);
}

} // namespace

ObjectInspector::ValidatableAction::ValidatableAction(QAction* action, Validator validator, QObject* parent)
    : QObject(parent), action_(action), validator_(std::move(validator))
{
    action->setParent(this);
}

bool ObjectInspector::ValidatableAction::accepts(const QVariant& nodeValue) const
{
    return !validator_ || validator_(nodeValue);
}

ObjectInspector::ObjectInspector(QDockWidget* host)
    : QObject(host)
{
    registerBaseNodeMetaType();
    auto* tree = host->findChild<QTreeWidget*>(QStringLiteral("treeWidgetObjectInspector"));
    // The implementation must exist before connectTreeSync and updateProcessorsVisibility, which
    // both read it. A host without the named tree leaves the pointer null, and the inspector then
    // works without rows.
    impl = std::make_unique<PrivateImpl>(*this, tree);
    if (tree) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, &ObjectInspector::showContextMenu);
        tree->setColumnCount(2);
        tree->setAllColumnsShowFocus(true);
        // The view does not take ownership of a column delegate, so the tree is made its parent.
        tree->setItemDelegateForColumn(1, new ObjectInspectorItemDelegate(tree));
    }
    impl->triggerAsyncUpdate(PrivateImpl::RebuildRequest, 0);
    connectTreeSync(true);
    WorkspaceSettings::instance()->addChangeListener(this);
    updateProcessorsVisibility();
}

ObjectInspector::~ObjectInspector()
{
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (impl->document)
        impl->document->removeListener(this);
    // The connection goes before the tree is cleared; otherwise the vanishing selection would call
    // performSelectionChange on an inspector that is being destroyed. The implementation goes last
    // because the steps above use it.
    connectTreeSync(false);
    if (impl->tree)
        impl->tree->clear();
    impl.reset();
}

int ObjectInspector::fittingWidth()
{
    QTreeWidget* tree = impl->tree;
    if (!tree)
        return 0;
    // An empty tree is filled at once, since the rebuild requested earlier may not have run yet
    // and there would be nothing to measure.
    if (tree->topLevelItemCount() == 0)
        impl->rebuild();
    const QFontMetrics metrics(tree->font());
    // The item view's own margins round a cell's text.
    const int textMargins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    int widest = 0;
    std::vector<std::pair<const QTreeWidgetItem*, int>> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows.emplace_back(tree->topLevelItem(i), tree->rootIsDecorated() ? 1 : 0);
    // Visits every row through an explicit stack, collapsed branches included; the order does not
    // matter because just the maximum is kept. With an indentation of 20, text margins of 6 and a
    // decorated root, a row on the third level whose name is 100 wide needs 3 * 20 + 100 + 6 =
    // 166.
    while (!rows.empty()) {
        const auto [row, depth] = rows.back();
        rows.pop_back();
        widest = std::max(widest, depth * tree->indentation() + metrics.horizontalAdvance(row->text(0)) + textMargins);
        for (int i = 0; i < row->childCount(); ++i)
            rows.emplace_back(row->child(i), depth + 1);
    }
    const int strips = tree->isColumnHidden(1) ? 0 : tree->header()->sectionSize(1);
    // Room for the vertical scroll bar is added whether or not it is showing, so that its
    // appearance does not cut off names.
    return widest + strips + 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
}

QTreeWidget* ObjectInspector::tree() const
{
    return impl->tree;
}

void ObjectInspector::setModel(zok::Model* model)
{
    // Leaves the old document even when the same one is set again, so that the addListener at the
    // end does not register the inspector twice.
    if (impl->document)
        impl->document->removeListener(this);
    if (model != impl->document) {
        impl->document = model;
        // The rows of the old document go now rather than at the requested rebuild, because they
        // refer to its nodes. With the sync off, the clearing is not taken for the user
        // deselecting them.
        if (impl->tree)
            withoutTreeSync([this] { impl->tree->clear(); });
    }
    impl->triggerAsyncUpdate(PrivateImpl::RebuildRequest, 0, true);
    if (model)
        model->addListener(this);
}

void ObjectInspector::registerAction(std::type_index key, const QString& text, const QIcon& icon, int position,
                                     Validator validator)
{
    if (text.isEmpty())
        return;
    auto* action = new QAction(icon, text, nullptr);
    action->setStatusTip(text);
    auto* entry = new ValidatableAction(action, std::move(validator), this);
    QList<ValidatableAction*>& entries = registry[key];
    if (position < 0) {
        entries.append(entry);
        return;
    }
    // Position 2 in an empty list pads it to three nulls and inserts before the last, giving null,
    // null, entry, null. A later action at position 0 does not fill the empty slot there but
    // pushes every slot one to the right, so the order of registration matters.
    while (entries.size() < position + 1)
        entries.append(nullptr);
    entries.insert(position, entry);
}

QList<ObjectInspector::ValidatableAction*> ObjectInspector::actionSlots(std::type_index key) const
{
    // Looks the key up with find, because the subscript operator would add an empty list for every
    // key asked about.
    const auto found = registry.find(key);
    return found == registry.end() ? QList<ValidatableAction*>() : found->second;
}

void ObjectInspector::updateProcessorsVisibility()
{
    const QStringList inventory = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    const zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance();
    // One matching product is enough. Identifiers the library does not know are passed over, and
    // without a library the row is hidden.
    const bool shown = library && std::any_of(inventory.begin(), inventory.end(), [library](const QString& ident) {
                           const zok::ZokDefinitionFile* definition = library->findByIdent(ident);
                           return definition && isProcessorOrAmplifier(*definition);
                       });
    // The settings' change callback leads here without saying what changed, so a rebuild is
    // requested just when the answer flips.
    if (shown == impl->processorsShown)
        return;
    impl->processorsShown = shown;
    impl->triggerAsyncUpdate(PrivateImpl::RebuildRequest, 0);
}

void ObjectInspector::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateProcessorsVisibility();
}

void ObjectInspector::emitActionTriggered(QAction* action)
{
    emit actionTriggered(action);
}

void ObjectInspector::showContextMenu(const QPoint& position)
{
    impl->showContextMenu(position);
}

void ObjectInspector::performSelectionChange(const QItemSelection& selected, const QItemSelection& deselected)
{
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    // The inspector stops listening while it passes the tree's change on; otherwise
    // selectionChanged would alter the tree's selection in the middle of the change being handled.
    selection->removeSelectionListener(this);
    impl->applySelection(selected, deselected);
    selection->addSelectionListener(this);
}

void ObjectInspector::selectionChanged(int, BaseNode*)
{
    withoutTreeSync([this] { impl->syncTreeSelection(); });
}

void ObjectInspector::withoutTreeSync(const std::function<void()>& work)
{
    // Remembers the state instead of reconnecting blindly: in a nested call the inner one finds
    // the sync already off and leaves it off, and the outermost call restores it.
    const bool connected = bool(treeSync);
    connectTreeSync(false);
    work();
    connectTreeSync(connected);
}

void ObjectInspector::connectTreeSync(bool connected)
{
    // The handle is emptied along with the disconnection, as withoutTreeSync reads it to learn
    // whether the sync is on. The check of the handle below prevents a second connection, which
    // would run performSelectionChange twice per change.
    if (!connected) {
        disconnect(treeSync);
        treeSync = {};
        return;
    }
    if (impl->tree && !treeSync)
        treeSync = connect(impl->tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                           &ObjectInspector::performSelectionChange);
}

void ObjectInspector::nodeChanged(const BaseNode::Notice& notice)
{
    nodeNotice(notice);
}

void ObjectInspector::nodeNotice(const BaseNode::Notice& notice)
{
    BaseNode* source = notice.source;
    // Removals are handled before the test of the node's kind: the source is compared and looked
    // up here but never cast, since a cast to a derived class fails once that part of an object is
    // destroyed.
    if (notice.kind == BaseNode::Notice::Removed) {
        // The document goes while it is being destroyed; nothing of it may be used
        // afterwards.
        if (source == impl->document) {
            // The pointer is dropped before the tree is cleared, so that work started by the
            // clearing finds no document.
            impl->document->removeListener(this);
            impl->document = nullptr;
            if (impl->tree)
                withoutTreeSync([this] { impl->tree->clear(); });
            return;
        }
        // Whatever its kind, a node that goes takes its row along: a row must never
        // hold a node that no longer exists.
        if (QTreeWidgetItem* row = impl->findRow(source)) {
            // Taking out a selected row changes the tree's selection, which must not be passed on
            // as the user's choice.
            withoutTreeSync([this, row] { impl->removeRow(row); });
            impl->triggerAsyncUpdate(PrivateImpl::ButtonsRequest, PrivateImpl::buttonsDelayMs, true);
        }
        return;
    }
    // Notices from other kinds of node end here and do not request a refresh of the buttons
    // either.
    if (!changesRows(source))
        return;
    if (notice.kind == BaseNode::Notice::Added)
        addedNotice(source);
    else if (notice.kind == BaseNode::Notice::Changed)
        changedNotice(source);
    impl->triggerAsyncUpdate(PrivateImpl::ButtonsRequest, PrivateImpl::buttonsDelayMs, true);
}

void ObjectInspector::addedNotice(BaseNode* source)
{
    zok::Model* document = impl->document;
    if (!document)
        return;
    // What a user adds becomes the selection; what undo or a reading puts back into
    // the document while it is being restored leaves the selection as it stood.
    if (!document->isUpdating()) {
        // The source has no row yet, so the tree could not follow this selection now; the
        // inspector does not listen while it is made.
        zok::SelectionManager* selection = zok::SelectionManager::instance();
        selection->removeSelectionListener(this);
        selection->select(source, false);
        selection->addSelectionListener(this);
    }

    zok::Venue* venue = document->venue();
    // Tested before Surface, whose branch would put each segment directly under the venue. A chain
    // is shown flat below its first segment: in a chain A, B, C, adding A puts A under the venue
    // and both B and C under A, while adding C on its own puts it under A, not under B.
    if (auto* segment = dynamic_cast<zok::SimpleSurface*>(source)) {
        zok::SimpleSurface* first = segment->firstInChain();
        if (first != segment) {
            impl->addItemAndSync(segment, first, -1);
            return;
        }
        impl->addItemAndSync(segment, venue, -1);
        for (zok::SimpleSurface* next = segment->next(); next; next = next->next())
            impl->addItem(next, segment, -1);
    } else if (dynamic_cast<zok::Surface*>(source)) {
        impl->addItemAndSync(source, venue, -1);
    } else if (dynamic_cast<zok::Drawing*>(source) || dynamic_cast<zok::Mesh*>(source)) {
        impl->addItemAndSync(source, source->parent(), -1);
    } else if (auto* array = dynamic_cast<zok::LineArray*>(source)) {
        // An array in a group takes the row of its place among the group's columns, so the rows
        // follow the column order; one outside a group goes under the document.
        if (zok::isGroupOrInGroup(array)) {
            zok::LineArrayGroup* group = zok::findParentLineArrayGroup(array);
            impl->addItemAndSync(array, group, group ? indexIn(group->columns(), array) : -1);
        } else {
            impl->addItemAndSync(array, document, -1);
        }
        impl->addSpatialEqualizationRows(array);
        impl->addItemRows(array);
    } else if (dynamic_cast<zok::ProcessorNode*>(source)) {
        impl->addItemAndSync(source, &document->processors(), -1);
    } else if (auto* group = dynamic_cast<zok::LineArrayGroup*>(source)) {
        impl->addItemAndSync(group, document, -1);
        // The columns the group already has get their rows here, each with its column index: three
        // columns take 0, 1 and 2.
        const std::vector<zok::LineArray*> columns = group->columns();
        for (size_t index = 0; index < columns.size(); ++index)
            impl->addArrayRows(columns[index], group, int(index));
    } else if (auto* item = dynamic_cast<zok::LineArrayItem*>(source)) {
        zok::LineArray* parentArray = item->parentArray();
        if (!parentArray)
            return;
        // An array with a subwoofer lists its items in reverse, so the first item has the bottom
        // row. Of four items, index 0 becomes row 4 - 1 - 0 = 3 and index 3 becomes row 0.
        int index = parentArray->indexOfItem(item);
        if (parentArray->containsSubwoofer())
            index = parentArray->itemCount() - 1 - index;
        // The equalization rows are requested before the item's row, in the same order as for a
        // whole array above.
        impl->addSpatialEqualizationRows(parentArray);
        impl->addItemAndSync(item, parentArray, index);
    } else if (dynamic_cast<zok::Speaker*>(source)) {
        // A speaker gets no row from this notice, just a refresh of its text.
        impl->updateItemText(source);
    }
}

void ObjectInspector::changedNotice(BaseNode* source)
{
    // The text is refreshed for every kind of node. A group's rows are then put in order again, as
    // its columns may have been rearranged, and a line array has its zone equalizer followed.
    impl->updateItemText(source);
    if (auto* group = dynamic_cast<zok::LineArrayGroup*>(source))
        impl->reorderChildren(group);
    else if (auto* array = dynamic_cast<zok::LineArray*>(source))
        impl->followZoneEqualizer(array);
}
