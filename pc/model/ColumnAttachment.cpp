// Columns attached to each other by the connection records of their products: where
// a record puts a column, which records join the columns of a group, which are still
// free, attaching a new column and re-centring the group on its columns.

#include "model/ColumnAttachment.h"

#include "core/Units.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"

#include <QStringList>
#include <cmath>
#include <set>

namespace zok {

namespace {

constexpr double attachTurn = 6.283185307179586;
constexpr double attachHalfTurn = 3.141592653589793;
constexpr float attachTurnF = 6.2831855f;
// An eighth of a turn either side of each direction.
constexpr double sideHalfWidth = attachHalfTurn / 8.0;
// Two hang points this close on every axis stand at the same place.
constexpr float joinTolerance = 25.0f;
// A record this close to a neighbour's bearing points at that neighbour.
constexpr double takenBearing = 0.07;
constexpr ViewProjection attachPlanView{0, 0.0f, 0.0f, 0.0f};

// The order in which sides are named and taken out of a set.
constexpr int sideOrder[] = {FrontSide, BackSide, LeftSide, RightSide};

// Folded into [0, pi]: how far apart two directions are.
double foldedDistance(double from, double to)
{
    const double difference = normalizeAngle(from - to);
    return difference > attachHalfTurn ? attachTurn - difference : difference;
}

Point3D firstItemPosition(const LineArray& array)
{
    return array.itemPosition(array.firstItem(), false);
}

// The new array's first item takes the reference's current hang mode, or else the
// first mode by name that stacks or hangs as that one does.
void takeHangModeOf(const LineArray& reference, LineArray& newArray)
{
    const LineArrayItem* theirs = reference.firstItem();
    LineArrayItem* mine = newArray.firstItem();
    if (!theirs || !mine || !theirs->hangStyle() || !mine->hangStyle())
        return;
    const HangMode current = theirs->hangStyle()->currentMode();
    HangStyle& style = *mine->hangStyle();
    for (const HangMode& mode : style.modes())
        if (mode.name == current.name) {
            style.setStyle(current.name);
            return;
        }
    for (const QString& name : style.modeNames())
        if (style.findHangMode(name).buildup == current.buildup) {
            style.setStyle(name);
            return;
        }
}

} // namespace

int sideOfBearing(double theta)
{
    const double t = normalizeAngle(theta);
    if (t > attachTurn - sideHalfWidth || t <= sideHalfWidth)
        return FrontSide;
    if (t > sideHalfWidth && t <= attachHalfTurn - sideHalfWidth)
        return RightSide;
    if (t > attachHalfTurn - sideHalfWidth && t <= attachHalfTurn + sideHalfWidth)
        return BackSide;
    if (t > attachHalfTurn + sideHalfWidth && t <= attachTurn - sideHalfWidth)
        return LeftSide;
    return NoSide;
}

QString sideName(int sides)
{
    switch (sides) {
    case NoSide:
        return QStringLiteral("None");
    case FrontSide:
        return QStringLiteral("Front");
    case RightSide:
        return QStringLiteral("Right");
    case BackSide:
        return QStringLiteral("Back");
    case LeftSide:
        return QStringLiteral("Left");
    case AllSides:
        return QStringLiteral("All");
    default:
        break;
    }
    QStringList names;
    for (int remaining = sides & AllSides; remaining != NoSide;)
        names << sideName(popSide(remaining));
    return names.join(QLatin1Char('|'));
}

int popSide(int& sides)
{
    for (int side : sideOrder)
        if ((sides & side) != 0) {
            sides &= ~side;
            return side;
        }
    return NoSide;
}

Point3D LineArrayGroup::attachmentPoint(const LineArray& placed, const ColumnConnection& record,
                                        const LineArray& reference)
{
    const Point3D referenceItem = firstItemPosition(reference);
    Point3D placedItem = -firstItemPosition(placed);
    placedItem.rotate(0.0f, 0.0f, float(record.angle));
    // The placed hang point relative to the reference's first item, then to its hang
    // point, in the reference's frame.
    const Point3D offset = Point3D(float(record.rho * std::cos(record.theta)) + placedItem.x,
                                   float(record.rho * std::sin(record.theta)) + placedItem.y,
                                   float(record.z) + placedItem.z)
                           + referenceItem;
    const float distance = std::hypot(offset.x, offset.y);
    const float bearing = std::atan2(offset.y, offset.x) + reference.aimAngle();
    const Point3D hang = reference.hangPoint(true);
    return {distance * std::cos(bearing) + hang.x, distance * std::sin(bearing) + hang.y, hang.z + offset.z};
}

std::vector<ColumnNeighbour> LineArrayGroup::attachedNeighbours(LineArray* column) const
{
    std::vector<ColumnNeighbour> neighbours;
    if (!isColumn(column) || !column->firstItem())
        return neighbours;
    const ColumnConnectionMap table = column->columnConnections();
    for (LineArray* other : columns_) {
        if (other == column || !other->firstItem())
            continue;
        const auto records = table.find(other->firstItem()->productName());
        if (records == table.end())
            continue;
        const Point3D hang = other->hangPoint(true);
        for (const ColumnConnection& record : records->second) {
            const Point3D at = attachmentPoint(*other, record, *column);
            if (std::fabs(at.x - hang.x) < joinTolerance && std::fabs(at.y - hang.y) < joinTolerance
                && std::fabs(at.z - hang.z) < joinTolerance)
                neighbours.push_back({column, other, record});
        }
    }
    return neighbours;
}

ColumnConnectionMap LineArrayGroup::freeConnections(LineArray* column) const
{
    ColumnConnectionMap free;
    if (!column)
        return free;
    const std::vector<ColumnNeighbour> neighbours = attachedNeighbours(column);
    for (const auto& [product, records] : column->columnConnections())
        for (const ColumnConnection& record : records) {
            const bool taken = std::any_of(neighbours.begin(), neighbours.end(), [&record](const ColumnNeighbour& n) {
                return std::fabs(record.theta - n.connection.theta) < takenBearing;
            });
            if (!taken)
                free[product].push_back(record);
        }
    return free;
}

int LineArrayGroup::freeSides(LineArray* column, ColumnConnectionMap* out,
                              const IColumnConnectionFilter* filter) const
{
    if (out)
        out->clear();
    if (!column)
        return NoSide;
    int free = AllSides;
    for (const ColumnNeighbour& neighbour : attachedNeighbours(column))
        free &= ~sideOfBearing(neighbour.connection.theta);
    if (free == NoSide)
        return NoSide;
    int sides = NoSide;
    for (const auto& [product, records] : column->columnConnections())
        for (ColumnConnection record : records) {
            if (filter && !filter->accepts(column, this, record))
                continue;
            const int side = sideOfBearing(record.theta);
            if ((side & free) == 0)
                continue;
            sides |= side;
            if (out)
                (*out)[product].push_back(record);
        }
    return sides;
}

bool LineArrayGroup::findConnectionIndex(LineArray* newArray, LineArray* reference, double theta, double angle,
                                         int& index) const
{
    index = -1;
    if (!newArray)
        return false;
    if (!reference) {
        index = 0;
        return true;
    }
    const std::vector<ColumnConnection> records = reference->columnConnectionsWith(*newArray);
    const double wantedTheta = normalizeAngle(theta);
    const double wantedAngle = normalizeAngle(angle);
    double best = attachTurn;
    int chosen = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const double distance =
            foldedDistance(records[i].theta, wantedTheta) + foldedDistance(records[i].angle, wantedAngle);
        if (distance < best) {
            best = distance;
            chosen = int(i);
        }
    }
    if (chosen < 0)
        return false;
    // Matched exactly: a free record is the very record chosen, not one like it.
    const ColumnConnection& record = records[size_t(chosen)];
    const ColumnConnectionMap free = freeConnections(reference);
    const auto list = free.find(newArray->firstItem()->productName());
    if (list == free.end())
        return false;
    for (const ColumnConnection& candidate : list->second)
        if (candidate.theta == record.theta && candidate.angle == record.angle) {
            index = chosen;
            return true;
        }
    return false;
}

bool LineArrayGroup::chooseRecord(LineArray& newArray, LineArray& reference, int index,
                                  ColumnConnection& record) const
{
    record = ColumnConnection();
    record.id = 0;
    const ZokDefinitionFile* product = reference.firstItem()->definition();
    if (!product || !product->connectionData)
        return true;
    const ColumnConnectionMap& table =
        isFlown() ? product->connectionData->columnsTopDown : product->connectionData->columnsGroundUp;
    const auto list = table.find(newArray.firstItem()->productName());
    if (list == table.end() || index < 0 || size_t(index) >= list->second.size())
        // A steerable stack may stand anywhere beside another.
        return reference.isGroundStacked() && reference.hasSteerableItem();
    record = list->second[size_t(index)];
    return true;
}

bool LineArrayGroup::insertArrayAt(LineArray* newArray, LineArray* reference, int index, bool matchHangMode)
{
    if (!newArray || isColumn(newArray) || (reference && !isColumn(reference)))
        return false;
    if (reference && matchHangMode)
        takeHangModeOf(*reference, *newArray);
    if (!reference)
        reference = columns_.empty() ? newArray : columns_.back();
    if (columns_.empty()) {
        flownWhenEmpty_ = newArray->isFlown();
        setHangPoint(newArray->hangPoint(true));
    }
    if (!newArray->firstItem() || !reference->firstItem())
        return false;
    ColumnConnection record;
    if (!chooseRecord(*newArray, *reference, index, record))
        return false;
    const float step = newArray->columnConnectionAngle();

    newArray->addListener(this);
    columns_.push_back(newArray);
    newArray->setParent(this);
    if (newArray != reference) {
        const Point3D at = attachmentPoint(*newArray, record, *reference);
        newArray->setAimAngle(reference->aimAngle() + float(record.angle));
        newArray->setHangRange(reference->hangMin(), reference->hangMax());
        newArray->setHangPoint(at);
        newArray->setStageHeight(reference->stageHeight());
    }
    reorderColumns();
    recentre();
    newArray->setHorizontalCoverageWidth(step > attachHalfTurn ? attachTurnF - step : step);
    newArray->notifyAdded();
    updateColumnsHeight();
    updateColumnLabels();
    if (columns_.size() == 1)
        replaceEqualizerForColumns();
    newArray->setName(uniqueColumnName(newArray->name(), newArray));
    newArray->update();
    if (isSolo())
        if (Model* model = findModel())
            model->soloArray(newArray);
    return true;
}

bool LineArrayGroup::insertArray(LineArray* newArray, LineArray* reference, float angle, float theta,
                                 bool matchHangMode)
{
    int index = -1;
    if (!findConnectionIndex(newArray, reference, theta, angle, index))
        return false;
    const bool inserted = insertArrayAt(newArray, reference, index, matchHangMode);
    if (inserted && !reference)
        newArray->setAimAngle(angle);
    return inserted;
}

bool LineArrayGroup::insertArrayAtBearing(LineArray* newArray, LineArray* reference, float aim, float bearing)
{
    if (!newArray)
        return false;
    const float turned = aimAngle_ + (reference ? reference->aimAngle() : 0.0f);
    const float relativeAim = normalizeAngle(aim - turned);
    const float relativeBearing = normalizeAngle(bearing - turned);
    int index = -1;
    if (!findConnectionIndex(newArray, reference, relativeBearing, relativeAim, index))
        return false;
    const bool inserted = insertArrayAt(newArray, reference, index, true);
    if (inserted && !reference)
        newArray->setAimAngle(relativeAim);
    return inserted;
}

void LineArrayGroup::placeOnColumns(float spanAim)
{
    if (columns_.empty())
        return;
    const float aim = aimAngle_;
    const Point3D hold = position_;
    if (isGroundStacked()) {
        // The reference point at the middle of the block's front edge, seen with the
        // aim at 0.
        setAimAngle(0.0f, true);
        const QRectF block = viewBounds(attachPlanView, true);
        setPosition({float(block.left() + block.width()), float(block.top() + block.height() / 2.0), hold.z},
                    false);
        setPosition(hold, true);
        setAimAngle(aim, true);
    } else {
        Point3D sum;
        for (const LineArray* column : columns_)
            sum += column->hangPoint(true);
        setPosition(sum * (1.0f / float(columns_.size())), false);
        setPosition(hold, true);
    }
    if (!allItemsSubwoofers()) {
        setAimAngle(spanAim, false);
        setAimAngle(aim, true);
    }
}

void LineArrayGroup::recentre()
{
    if (columns_.empty())
        return;
    const LineArray* first = columns_.front();
    const LineArray* last = columns_.back();
    float from = first->aimAngle();
    const float to = last->aimAngle();
    if (from > to) {
        // Whole turns down until it lies at or below the last aim.
        from -= attachTurnF * std::ceil((from - to) / attachTurnF);
        if (from > to)
            from -= attachTurnF;
    }
    from -= first->columnConnectionAngle() / 2.0f;
    placeOnColumns(from + ((last->columnConnectionAngle() / 2.0f + to) - from) / 2.0f);
}

void LineArrayGroup::reverseColumns()
{
    ColumnGrid grid;
    columnGrid(grid);
    if (grid.size() != 1)
        return;
    std::vector<LineArray*> reversed;
    std::set<const LineArray*> seen;
    for (auto cell = grid.front().rbegin(); cell != grid.front().rend(); ++cell)
        if (*cell && seen.insert(*cell).second)
            reversed.push_back(*cell);
    const Point3D hold = position_;
    columns_.clear();
    LineArray* previous = nullptr;
    for (LineArray* column : reversed) {
        column->removeListener(this);
        if (!previous) {
            // The group's own equalizer stays: only a new group takes the one its
            // first column calls for. The far end then stands at the reference point.
            flownWhenEmpty_ = column->isFlown();
            setHangPoint(column->hangPoint(true));
            column->addListener(this);
            columns_.push_back(column);
            setHangPoint(hold);
        } else if (!insertArray(column, previous, quarterTurn, quarterTurn, true)) {
            // A column that no record attaches any more stays where it stood.
            column->addListener(this);
            columns_.push_back(column);
        }
        previous = column;
    }
    notifyChanged(false, true);
}

} // namespace zok
