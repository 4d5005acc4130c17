// The plan arrangement of a group's columns: a grid of rows (front first) and cells
// (left first) walked from each column through the records that join it to its
// neighbours, the column order it gives and the labels it puts on the columns.

#include "model/LineArrayGroup.h"

#include "core/Units.h"
#include "model/LineArray.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace zok {

// One walk of the grid: the columns not placed yet, those placed in any cluster and
// those whose neighbours were walked already. Records that do not point back at each
// other would otherwise place a column in a second cluster, or send the walk round the
// same columns without end.
struct LineArrayGroup::GridWalk
{
    std::vector<LineArray*>& work;
    std::set<const LineArray*> placed;
    std::set<const LineArray*> walked;
    bool subwoofers;
};

namespace {

using GridRow = std::deque<LineArray*>;

void takeOut(std::vector<LineArray*>& work, const LineArray* column)
{
    work.erase(std::remove(work.begin(), work.end(), column), work.end());
}

// The grid grown until it holds the cell; growth at the front shifts the position.
void growToHold(ColumnGrid& grid, int& row, int& cell)
{
    const size_t width = grid.front().size();
    while (row < 0) {
        grid.push_front(GridRow(width, nullptr));
        ++row;
    }
    while (size_t(row) >= grid.size())
        grid.push_back(GridRow(width, nullptr));
    while (cell < 0) {
        for (GridRow& cells : grid)
            cells.push_front(nullptr);
        ++cell;
    }
    for (GridRow& cells : grid)
        while (size_t(cell) >= cells.size())
            cells.push_back(nullptr);
}

// The next cluster to the right of the grid, one empty cell apart where a row of the
// grid ends with a column.
void appendCluster(ColumnGrid& grid, const ColumnGrid& cluster)
{
    if (grid.empty()) {
        grid = cluster;
        return;
    }
    const bool endsWithColumn =
        std::any_of(grid.begin(), grid.end(), [](const GridRow& row) { return !row.empty() && row.back(); });
    if (endsWithColumn)
        for (GridRow& row : grid)
            row.push_back(nullptr);
    while (grid.size() < cluster.size())
        grid.push_back(GridRow(grid.front().size(), nullptr));
    for (size_t i = 0; i < cluster.size(); ++i)
        grid[i].insert(grid[i].end(), cluster[i].begin(), cluster[i].end());
}

} // namespace

bool LineArrayGroup::columnGrid(ColumnGrid& grid)
{
    if (columns_.empty())
        return true;
    std::vector<LineArray*> work = columns_;
    GridWalk walk{work, {}, {}, allItemsSubwoofers()};
    ColumnGrid whole;
    while (!work.empty()) {
        LineArray* start = work.front();
        work.erase(work.begin());
        ColumnGrid cluster;
        int row = 0;
        int cell = 0;
        placeInGrid(walk, cluster, start, row, cell);
        appendCluster(whole, cluster);
    }
    grid = std::move(whole);
    return true;
}

bool LineArrayGroup::arrayRows(ColumnGrid& rows)
{
    ColumnGrid grid;
    if (!columnGrid(grid))
        return false;
    rows.clear();
    for (const GridRow& row : grid) {
        GridRow placed;
        std::copy_if(row.begin(), row.end(), std::back_inserter(placed), [](LineArray* column) { return column; });
        if (!placed.empty())
            rows.push_back(std::move(placed));
    }
    return true;
}

bool LineArrayGroup::placeInGrid(std::vector<LineArray*>& work, ColumnGrid& grid, LineArray* column, int& row,
                                 int& cell)
{
    GridWalk walk{work, {}, {}, allItemsSubwoofers()};
    return placeInGrid(walk, grid, column, row, cell);
}

bool LineArrayGroup::placeInGrid(GridWalk& walk, ColumnGrid& grid, LineArray* column, int& row, int& cell)
{
    if (!column)
        return true;
    if (grid.empty()) {
        grid.push_back({column});
        walk.placed.insert(column);
        takeOut(walk.work, column);
    } else {
        growToHold(grid, row, cell);
        LineArray*& slot = grid[size_t(row)][size_t(cell)];
        if (slot == column)
            return true;
        if (!slot) {
            if (!walk.placed.insert(column).second)
                return true;
            slot = column;
            takeOut(walk.work, column);
        }
        // A cell another column holds: the walk goes on from there.
    }
    if (!walk.walked.insert(column).second)
        return true;
    for (const ColumnNeighbour& neighbour : attachedNeighbours(column)) {
        // A block is laid out in the group's frame.
        const double bearing =
            walk.subwoofers ? double(normalizeAngle(column->aimAngle() - aimAngle_ + float(neighbour.connection.theta)))
                            : neighbour.connection.theta;
        int nextRow = row;
        int nextCell = cell;
        switch (sideOfBearing(bearing)) {
        case FrontSide:
            --nextRow;
            break;
        case BackSide:
            ++nextRow;
            break;
        case RightSide:
            ++nextCell;
            break;
        case LeftSide:
            --nextCell;
            break;
        default:
            break;
        }
        const int rowBefore = nextRow;
        const int cellBefore = nextCell;
        const bool placed = placeInGrid(walk, grid, neighbour.neighbour, nextRow, nextCell);
        row += nextRow - rowBefore;
        cell += nextCell - cellBefore;
        if (!placed)
            return false;
    }
    return true;
}

void LineArrayGroup::gridPosition(int index, int& row, int& cell)
{
    row = 0;
    cell = 0;
    if (index < 0 || size_t(index) >= columns_.size())
        return;
    std::vector<LineArray*> work;
    ColumnGrid grid;
    placeInGrid(work, grid, columns_[size_t(index)], row, cell);
}

void LineArrayGroup::reorderColumns()
{
    ColumnGrid grid;
    columnGrid(grid);
    std::vector<LineArray*> order;
    for (const GridRow& cells : grid)
        for (LineArray* column : cells)
            if (column)
                order.push_back(column);
    if (order.size() != columns_.size() || order == columns_)
        return;
    columns_ = order;
    notifyChanged(true, false);
}

void LineArrayGroup::updateColumnLabels()
{
    static const std::string freshName = LineArray().name();
    static const QRegularExpression rowLabel(QStringLiteral("\\[col \\d+\\]"));
    static const QRegularExpression blockLabel(QStringLiteral("\\[col \\d+:\\d+\\]"));
    ColumnGrid grid;
    columnGrid(grid);
    const bool block = allItemsSubwoofers();
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t j = 0; j < grid[i].size(); ++j) {
            LineArray* column = grid[i][j];
            if (!column)
                continue;
            const QString label = block ? QStringLiteral("[col %1:%2]").arg(i + 1).arg(j + 1)
                                        : QStringLiteral("[col %1]").arg(j + 1);
            if (column->name() == freshName) {
                column->setName(name_ + " " + label.toStdString());
                continue;
            }
            QString name = QString::fromStdString(column->name());
            name.replace(block ? blockLabel : rowLabel, label);
            column->setName(name.toStdString());
        }
}

} // namespace zok
