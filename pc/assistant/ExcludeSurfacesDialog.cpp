/*
 * Lets the user tick the surfaces that each line array, or all columns of a group at once, should
 * exclude. The constructor copies the arrays' current exclusions into entries_, and every tick
 * edits only that copy; applyChanges writes it back to the arrays, while cancelling drops it. Tree
 * rows, list rows and entries are tied together by node ids kept under idRole, since both widgets
 * are sorted for display. Ticks set by code go through setItemState, so that only the user's own
 * clicks reach surfaceItemChanged.
 */
#include "assistant/ExcludeSurfacesDialog.h"

#include "ui_ExcludeSurfacesDialog.h"

#include "core/NaturalCompare.h"
#include "core/SelectionManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace zok {

namespace {

int64_t idOf(const node::BaseNode* node)
{
    return node->getId(false);
}

// The id sits in column 0; an item without one would read as 0.
int64_t itemId(const QTreeWidgetItem* item)
{
    return item->data(0, ExcludeSurfacesDialog::idRole).toLongLong();
}

int64_t itemId(const QListWidgetItem* item)
{
    return item->data(ExcludeSurfacesDialog::idRole).toLongLong();
}

bool naturalTextOrder(const QString& a, const QString& b)
{
    return naturalLessLocal8Bit(a, b);
}

} // namespace

ExcludeSurfacesDialog::ExcludeSurfacesDialog(Model* model, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui_(std::make_unique<Ui::ExcludeSurfacesDialog>())
    , model_(model)
{
    ui_->setupUi(this);
    prepareDialogWindow(this, theme::isDark);
    // The order matters: fillSurfaces records exclusions in the entries that fillArrays creates.
    fillArrays();
    fillSurfaces();
    // Connecting after the lists are filled keeps the filling from running the handlers. It has to
    // precede the selection of the first row below, which relies on arraySelectionChanged to show
    // that row's ticks.
    connect(ui_->arraysTreeWidget, &QTreeWidget::itemSelectionChanged, this,
            &ExcludeSurfacesDialog::arraySelectionChanged);
    connect(ui_->surfacesListWidget, &QListWidget::itemChanged, this, &ExcludeSurfacesDialog::surfaceItemChanged);
    connect(ui_->btnApply, &QPushButton::clicked, this, &ExcludeSurfacesDialog::applyChanges);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->surfacesListWidget, &QListWidget::itemSelectionChanged, this,
            &ExcludeSurfacesDialog::surfacesSelectionChanged);
    if (QTreeWidgetItem* first = ui_->arraysTreeWidget->topLevelItem(0)) {
        ui_->arraysTreeWidget->setCurrentItem(first);
        first->setSelected(true);
    }
}

ExcludeSurfacesDialog::~ExcludeSurfacesDialog() = default;

// Makes one entry per tree row. A group's own entry has no array and serves only to find the
// group; its columns carry the group's id, and a single array has -1 there. A group of three
// columns thus gives four entries, of which three hold exclusions.
void ExcludeSurfacesDialog::fillArrays()
{
    if (!model_)
        return;
    std::vector<QTreeWidgetItem*> rows;
    for (AbstractLineArray* array : model_->arrays()) {
        if (!array->hasSteerableItem())
            continue;
        if (auto* group = dynamic_cast<LineArrayGroup*>(array)) {
            auto* row = new QTreeWidgetItem(QStringList{QString::fromStdString(group->name())});
            row->setData(0, idRole, qlonglong(idOf(group)));
            entries_.push_back({-1, nullptr, group, {}});
            for (LineArray* column : group->columns()) {
                auto* child = new QTreeWidgetItem(row, QStringList{QString::fromStdString(column->fullName())});
                child->setData(0, idRole, qlonglong(idOf(column)));
                entries_.push_back({idOf(group), column, nullptr, {}});
            }
            rows.push_back(row);
        } else if (auto* line = dynamic_cast<LineArray*>(array)) {
            auto* row = new QTreeWidgetItem(QStringList{QString::fromStdString(line->fullName())});
            row->setData(0, idRole, qlonglong(idOf(line)));
            entries_.push_back({-1, line, nullptr, {}});
            rows.push_back(row);
        }
    }
    // Only top-level rows are sorted, with equal names left in model order; columns stay in the
    // order the group lists them. The rows belong to no widget until they are added below.
    std::stable_sort(rows.begin(), rows.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return naturalTextOrder(a->text(0), b->text(0));
    });
    for (QTreeWidgetItem* row : rows)
        ui_->arraysTreeWidget->addTopLevelItem(row);
}

void ExcludeSurfacesDialog::fillSurfaces()
{
    if (!model_ || !model_->venue())
        return;
    std::vector<QListWidgetItem*> items;
    for (Surface* surface : model_->venue()->surfaces()) {
        // surfaces_ stays in venue order while the list is sorted by name, so a list row number
        // must not be used as an index into it.
        surfaces_.push_back(surface);
        auto* item = new QListWidgetItem(surface->name());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // not show one.
        item->setCheckState(Qt::Unchecked);
        item->setData(idRole, qlonglong(idOf(surface)));
        items.push_back(item);
        // An entry receives each surface at most once here, which the counting in
        // arraySelectionChanged depends on.
        for (SurfaceExclusionEntry& entry : entries_) {
            if (!entry.array)
                continue;
            const std::vector<Surface*>& excluded = entry.array->excludedSurfaces();
            if (std::find(excluded.begin(), excluded.end(), surface) != excluded.end())
                entry.excludedIds.push_back(idOf(surface));
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return naturalTextOrder(a->text(), b->text());
    });
    for (QListWidgetItem* item : items)
        ui_->surfacesListWidget->addItem(item);
}

// Searches top-level rows only, so the id of a column inside a group returns false, as an unknown
// id does, and leaves the selection as it was.
bool ExcludeSurfacesDialog::selectArray(int64_t id)
{
    for (int i = 0; i < ui_->arraysTreeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui_->arraysTreeWidget->topLevelItem(i);
        if (itemId(row) != id)
            continue;
        ui_->arraysTreeWidget->clearSelection();
        ui_->arraysTreeWidget->setCurrentItem(row);
        row->setSelected(true);
        return true;
    }
    return false;
}

// Null unless exactly one row is selected. The result points into entries_, so it must not be kept
// while entries are being added.
SurfaceExclusionEntry* ExcludeSurfacesDialog::selectedEntry()
{
    const QList<QTreeWidgetItem*> selected = ui_->arraysTreeWidget->selectedItems();
    if (selected.size() != 1)
        return nullptr;
    const int64_t id = itemId(selected.front());
    for (SurfaceExclusionEntry& entry : entries_)
        if ((entry.array && idOf(entry.array) == id) || (entry.group && idOf(entry.group) == id))
            return &entry;
    return nullptr;
}

Surface* ExcludeSurfacesDialog::surfaceWithId(int64_t id) const
{
    const auto found =
        std::find_if(surfaces_.begin(), surfaces_.end(), [id](const Surface* each) { return idOf(each) == id; });
    return found == surfaces_.end() ? nullptr : *found;
}

QListWidgetItem* ExcludeSurfacesDialog::surfaceItem(int64_t id) const
{
    for (int i = 0; i < ui_->surfacesListWidget->count(); ++i)
        if (QListWidgetItem* item = ui_->surfacesListWidget->item(i); itemId(item) == id)
            return item;
    return nullptr;
}

void ExcludeSurfacesDialog::setItemState(QListWidgetItem* item, Qt::CheckState state)
{
    // Without the blocker, itemChanged would treat this tick as a user's click and write it into
    // the entries.
    const QSignalBlocker quiet(ui_->surfacesListWidget);
    item->setCheckState(state);
}

void ExcludeSurfacesDialog::arraySelectionChanged()
{
    QListWidget* list = ui_->surfacesListWidget;
    // Ticks are built up from a blank list, so none of the previously selected array's remain.
    for (int i = 0; i < list->count(); ++i)
        setItemState(list->item(i), Qt::Unchecked);
    // Surfaces left highlighted from the previous array would otherwise be changed along with the
    // next tick.
    list->clearSelection();
    const SurfaceExclusionEntry* selected = selectedEntry();
    if (!selected)
        return;
    if (selected->array) {
        for (int64_t id : selected->excludedIds)
            if (QListWidgetItem* item = surfaceItem(id))
                setItemState(item, Qt::Checked);
        return;
    }
    const int64_t groupId = idOf(selected->group);
    int columns = 0;
    // Counts how many columns exclude each surface. With three columns, a count of 3 gives a full
    // tick and 1 or 2 a partial one; a surface no column excludes is missing from the map and
    // stays unticked.
    std::map<int64_t, int> excludedBy;
    for (const SurfaceExclusionEntry& entry : entries_) {
        if (entry.groupId != groupId || !entry.array)
            continue;
        ++columns;
        for (int64_t id : entry.excludedIds)
            ++excludedBy[id];
    }
    for (const auto& [id, count] : excludedBy)
        if (QListWidgetItem* item = surfaceItem(id))
            setItemState(item, count == columns ? Qt::Checked : Qt::PartiallyChecked);
}

// Brings the boxes and the entry to the same state. Checked adds an id only if it is absent, so
// repeating it makes no duplicates; any other state removes it.
void ExcludeSurfacesDialog::applyState(SurfaceExclusionEntry& entry, const std::vector<QListWidgetItem*>& items,
                                       Qt::CheckState state)
{
    for (QListWidgetItem* item : items) {
        setItemState(item, state);
        const int64_t id = itemId(item);
        const auto found = std::find(entry.excludedIds.begin(), entry.excludedIds.end(), id);
        if (state == Qt::Checked) {
            if (found == entry.excludedIds.end())
                entry.excludedIds.push_back(id);
        } else if (found != entry.excludedIds.end()) {
            entry.excludedIds.erase(found);
        }
    }
}

// Handles a click on a check box. Clicking a partly ticked box makes it Checked, so the exclusion
// then spreads to every column of the group.
void ExcludeSurfacesDialog::surfaceItemChanged(QListWidgetItem* item)
{
    QListWidget* list = ui_->surfacesListWidget;
    std::vector<QListWidgetItem*> affected;
    // A tick on a highlighted row applies to all highlighted rows; on any other row, the highlight
    // moves to that row and it alone changes.
    if (item->isSelected()) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        affected.assign(selected.begin(), selected.end());
    } else {
        // Blocked so that moving the highlight does not run surfacesSelectionChanged and alter the
        // selection held by SelectionManager.
        const QSignalBlocker quiet(list);
        list->clearSelection();
        item->setSelected(true);
        affected.push_back(item);
    }
    const Qt::CheckState state = item->checkState();
    SurfaceExclusionEntry* selected = selectedEntry();
    // With no single array selected there is nowhere to store the tick, so the boxes are cleared
    // again.
    if (!selected) {
        for (int i = 0; i < list->count(); ++i)
            setItemState(list->item(i), Qt::Unchecked);
        return;
    }
    if (selected->array) {
        applyState(*selected, affected, state);
        return;
    }
    // The group's own entry stays empty; the change goes to each of its columns.
    const int64_t groupId = idOf(selected->group);
    for (SurfaceExclusionEntry& entry : entries_)
        if (entry.groupId == groupId && entry.array)
            applyState(entry, affected, state);
}

void ExcludeSurfacesDialog::surfacesSelectionChanged()
{
    bool first = true;
    for (const QListWidgetItem* item : ui_->surfacesListWidget->selectedItems()) {
        Surface* surface = surfaceWithId(itemId(item));
        if (!surface)
            continue;
        // The flag is false for the first surface found and true for later ones. An id without a
        // surface is skipped before this and does not use up the first turn. With nothing
        // highlighted, SelectionManager is not called.
        SelectionManager::instance()->select(surface, !first);
        first = false;
    }
}

void ExcludeSurfacesDialog::applyChanges()
{
    // Each array receives its complete list, changed or not, and an empty one if nothing is
    // ticked. Group entries are passed over because their columns have entries of their own.
    for (const SurfaceExclusionEntry& entry : entries_) {
        if (!entry.array)
            continue;
        std::vector<Surface*> excluded;
        for (int64_t id : entry.excludedIds) {
            if (Surface* surface = surfaceWithId(id))
                excluded.push_back(surface);
        }
        entry.array->setExcludedSurfaces(excluded);
    }
    accept();
}

void ExcludeSurfacesDialog::keyPressEvent(QKeyEvent* event)
{
    // Select-all is taken over only while the surface list has the focus; a single tick then
    // changes every surface. Other keys keep their usual dialog meaning, such as Escape to cancel.
    if (event->matches(QKeySequence::SelectAll) && ui_->surfacesListWidget->hasFocus()) {
        ui_->surfacesListWidget->selectAll();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zok
