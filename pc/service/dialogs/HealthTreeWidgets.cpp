/*
 * Turns a system health report into nested widgets: a row of arrays, each holding columns, each
 * holding module cells. Every level's setHealth works the same way. It deletes widgets whose node
 * is gone from the report, reuses or creates one for each entry, passes the entry down, sorts, and
 * builds its layout anew. Widgets are matched to entries by node address, so a module keeps its
 * cell across updates. Health travels downwards through these calls, while state changes travel
 * upwards through the notify base class.
 */
#include "service/dialogs/HealthTreeWidgets.h"

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace zok {

namespace {

constexpr int columnGap = 5;
constexpr int arrayGapWidth = 10;
constexpr int arrayGapHeight = 5;
constexpr int arraysMinimumWidth = 300;
constexpr int arraysMinimumHeight = 200;

// The layout that receives the item takes ownership. With the default Minimum policy the size is a
// lower bound, not a request for spare room.
QSpacerItem* gap(int width, int height, QSizePolicy::Policy horizontal = QSizePolicy::Minimum,
                 QSizePolicy::Policy vertical = QSizePolicy::Minimum)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

// A free function has no tr(), so the context is spelled out. It has to match the one
// ModuleHealthWidget uses for the same text, or the two would be translated separately.
QString tooltipOf(const QString& summary)
{
    return summary.isEmpty() ? QCoreApplication::translate("zok::ModuleHealthWidget", "No issues") : summary;
}

// Drops the widgets whose node left the model; keeps the others.
template <class Widget, class Map>
void dropLeavers(std::vector<Widget*>& widgets, const Map& entries)
{
    // The node behind a leaving widget may already be destroyed, so its address is compared but
    // never dereferenced. Deleting a child widget also takes it out of its parent and its layout.
    std::vector<Widget*> kept;
    for (Widget* widget : widgets) {
        const bool stays = std::any_of(entries.begin(), entries.end(), [widget](const auto& entry) {
            // The keys may be pointers to a derived type; the cast turns them into the base
            // pointer that the widget stores.
            return static_cast<node::BaseNode*>(entry.first) == widget->node;
        });
        if (stays)
            kept.push_back(widget);
        else
            delete widget;
    }
    widgets = kept;
}

// A null node is a valid key: it finds the widget for the columns outside any group.
template <class Widget>
Widget* findFor(const std::vector<Widget*>& widgets, const node::BaseNode* node)
{
    for (Widget* widget : widgets)
        if (widget->node == node)
            return widget;
    return nullptr;
}

} // namespace

ColumnHealthWidget::ColumnHealthWidget(QWidget* parent, LineArray* column)
    : QWidget(parent), node(column), layout(new QVBoxLayout(this)), header(new HealthWidget(this, QString()))
{
    // A vertical Maximum policy stops the column from growing taller than its cells need.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header->makeHeader();
    layout->addWidget(header);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &ColumnHealthWidget::handleCustomContextMenu);
}

void ColumnHealthWidget::setHealth(const ColumnHealth& column)
{
    // The name is read again on every update, so a renamed column shows its new name the next time
    // health arrives.
    const auto* array = dynamic_cast<const LineArray*>(node);
    header->setText(array ? QString::fromStdString(array->name()) : QString());
    header->setHealth(column.health(healthDialogThreshold));
    setToolTip(tooltipOf(column.describe()));
    dropLeavers(cells, column.modules);
    for (const auto& entry : column.modules) {
        ModuleHealthWidget* cell = findFor(cells, entry.first);
        if (!cell) {
            cell = new ModuleHealthWidget(this, QString());
            // The node must be set before setHealth below, which builds the cell's label from it.
            cell->node = entry.first;
            cell->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(cell, &QWidget::customContextMenuRequested, cell, &ModuleHealthWidget::handleCustomContextMenu);
            cell->setText(tr("Module Health"));
            cells.push_back(cell);
            // A child created under an already visible parent stays hidden until shown, and a
            // layout gives hidden widgets no room.
            cell->show();
        }
        cell->setHealth(entry.second);
    }
    sortByDesignOrder(cells);
    // A widget accepts one layout at a time, so the old one must go before the new one is
    // installed. The cells survive because they are children of the widget, not of the layout.
    delete layout;
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    for (ModuleHealthWidget* cell : cells)
        layout->addWidget(cell);
    // A layout follows its widget's resizing only once active; the dialog sizes the
    // tree right after an update, before any event runs.
    layout->activate();
}

// Reaches just the cells that exist now. Cells created by a later setHealth need another call.
void ColumnHealthWidget::setWarningsHidden(bool hidden)
{
    header->setWarningsHidden(hidden);
    for (ModuleHealthWidget* cell : cells)
        cell->setWarningsHidden(hidden);
}

void ColumnHealthWidget::selectionChanged(int, node::BaseNode*)
{
    refreshHealthSelection(this, node, selected);
}

// The position arrives in the header's coordinates. It holds for the column too, because the
// header sits at its top left corner with no margins.
void ColumnHealthWidget::handleCustomContextMenu(const QPoint& pos)
{
    runHealthContextMenu(this, node, pos);
}

// Accepts every button, so that a press on a column does not travel on to the array around it.
void ColumnHealthWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectHealthNode(node);
    event->accept();
}

ArrayHealthWidget::ArrayHealthWidget(QWidget* parent, node::BaseNode* array)
    : QWidget(parent), node(array), layout(new QVBoxLayout(this)), header(new HealthWidget(this, QString()))
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A null node fails this cast as well, which leaves the entry for ungrouped columns with a
    // hidden header that takes no room.
    const auto* group = dynamic_cast<const LineArrayGroup*>(node);
    header->setText(group ? QString::fromStdString(group->name()) : QString());
    header->makeHeader();
    layout->addWidget(header);
    header->setVisible(group != nullptr);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &ArrayHealthWidget::handleCustomContextMenu);
}

void ArrayHealthWidget::setHealth(const ArrayHealth& array)
{
    header->setHealth(array.health(healthDialogThreshold));
    const auto* group = dynamic_cast<const LineArrayGroup*>(node);
    header->setText(group ? QString::fromStdString(group->name()) : QString());
    setToolTip(tooltipOf(array.describe()));
    dropLeavers(columns, array.columns);
    for (const auto& entry : array.columns) {
        ColumnHealthWidget* column = findFor(columns, entry.first);
        if (!column) {
            column = new ColumnHealthWidget(this, entry.first);
            columns.push_back(column);
            column->show();
        }
        column->setHealth(entry.second);
    }
    // Sorting comes first because layOutColumns places the leftover columns in the order of this
    // vector.
    sortByDesignOrder(columns);
    layOutColumns();
}

// Columns go to even grid rows and columns, gaps to the odd ones. For the rows {a, b} and {c}, a
// is at (0,0), a gap at (0,1), b at (0,2), a gap at (1,0) and c at (2,0). A leftover d then lands
// at (4,0).
void ArrayHealthWidget::layOutColumns()
{
    // Null on the first call, which delete accepts. Deleting a nested layout also removes it from
    // the outer one, and the column widgets stay alive.
    delete grid;
    grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* group = dynamic_cast<LineArrayGroup*>(node);
    ColumnGrid rows;
    // If arrayRows reports failure, whatever it filled in is discarded and all columns end up in
    // the single row.
    if (!group || !group->arrayRows(rows))
        rows.clear();
    std::set<ColumnHealthWidget*> placed;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows[i].size(); ++j) {
            ColumnHealthWidget* column = findFor(columns, rows[i][j]);
            // A group may name a column that has no health entry. Its place stays empty, but the
            // gap after it is still added, so later columns keep their positions.
            if (column) {
                grid->addWidget(column, int(2 * i), int(2 * j), Qt::AlignTop);
                placed.insert(column);
            }
            if (j + 1 < rows[i].size())
                grid->addItem(gap(columnGap, columnGap), int(2 * i), int(2 * j + 1));
        }
        if (i + 1 < rows.size())
            grid->addItem(gap(columnGap, columnGap), int(2 * i + 1), 0);
    }
    // Ungrouped columns, and any the group's rows do not hold, side by side in one
    // row below the group's rows.
    const int row = rows.empty() ? 0 : int(2 * rows.size());
    // Leftover columns take positions 0, 2, 4 and so on; each one after the first puts a gap in
    // the odd position before it.
    int position = 0;
    for (ColumnHealthWidget* column : columns) {
        if (placed.count(column))
            continue;
        if (position > 0)
            grid->addItem(gap(columnGap, columnGap), row, position - 1);
        grid->addWidget(column, row, position, Qt::AlignTop);
        position += 2;
    }
    layout->addLayout(grid);
    layout->activate();
}

void ArrayHealthWidget::setWarningsHidden(bool hidden)
{
    header->setWarningsHidden(hidden);
    for (ColumnHealthWidget* column : columns)
        column->setWarningsHidden(hidden);
}

void ArrayHealthWidget::selectionChanged(int, node::BaseNode*)
{
    refreshHealthSelection(this, node, selected);
}

void ArrayHealthWidget::handleCustomContextMenu(const QPoint& pos)
{
    runHealthContextMenu(this, node, pos);
}

void ArrayHealthWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectHealthNode(node);
    event->accept();
}

ArraysHealthWidget::ArraysHealthWidget(QWidget* parent) : QWidget(parent), grid(new QGridLayout(this))
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setMinimumSize(arraysMinimumWidth, arraysMinimumHeight);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
}

// The base version asks the direct parent alone, so a plain widget in between would end the upward
// chain.
HealthStateChangeNotify* ArraysHealthWidget::parentNotify()
{
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* notify = dynamic_cast<HealthStateChangeNotify*>(ancestor))
            return notify;
    return nullptr;
}

void ArraysHealthWidget::setHealth(const SystemHealth& system)
{
    dropLeavers(arrays, system.arrays);
    for (const auto& entry : system.arrays) {
        ArrayHealthWidget* array = findFor(arrays, entry.first);
        if (!array) {
            array = new ArrayHealthWidget(this, entry.first);
            arrays.push_back(array);
            array->show();
        }
        array->setHealth(entry.second);
        // Must follow setHealth, which may have just created columns and cells that have not been
        // given the flag yet.
        array->setWarningsHidden(system.warningsHidden);
    }
    sortByDesignOrder(arrays);
    delete grid;
    grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    int column = 0;
    // With two arrays, the widgets take columns 0 and 2 and the gaps 1 and 3. The last gap expands
    // and takes the spare width, which keeps the arrays to the left.
    for (size_t j = 0; j < arrays.size(); ++j) {
        column = int(2 * j);
        grid->addWidget(arrays[j], 0, column, Qt::AlignTop);
        const bool last = j + 1 == arrays.size();
        grid->addItem(last ? gap(arrayGapWidth, arrayGapHeight, QSizePolicy::MinimumExpanding)
                           : gap(arrayGapWidth, arrayGapHeight),
                      0, column + 1);
    }
    // Takes the spare height below the arrays, so they stay at the top.
    grid->addItem(gap(columnGap, columnGap, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding), 1, 0);
    grid->activate();
}

} // namespace zok
