/*
 * Reads the splay and column children of a connection section into sorted lists keyed by the other
 * product's item, and supplies the sort orders and the column equality that the connection index
 * reuses. readConnectionData turns each child into a record through readSplay or readColumn,
 * inserts it at its sorted place in working copies, and hands those over only once the whole
 * section has passed. What it fills are the source lists; splayList chooses among the derived
 * ones, which indexConnections builds from them.
 */
#include "definitions/ConnectionData.h"

#include "core/Units.h"
#include "definitions/DefinitionElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// Real products state a few hundred splays and columns at most; the connection index
// does work that grows with the square of a list, so a section beyond this is refused.
constexpr int maxSectionEntries = 2000;

// Brings a negative rotation into the positive turn for sorting only; the stored value keeps its
// sign. A rotation of -1.5708 sorts as about 4.7124, thus after 3.0 instead of before 0. The
// narrowing to float comes first, so rotations that differ only beyond single precision count as
// ties.
float turnedRotation(double rotation)
{
    const float value = static_cast<float>(rotation);
    return value < 0.0f ? value + 6.2831855f : value;
}

// Starts from the struct's defaults, so an absent child leaves its field as declared, for example
// connects_below true and splay_index -1. A repeated child overwrites the earlier one, and unknown
// children are passed over. Angles are taken as written here, unlike in readColumn.
ConnectionItem readSplay(const QDomElement& splay)
{
    ConnectionItem item;
    for (QDomElement child = splay.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (definition_elements::hasTag(child, "item"))
            item.item = child.text();
        else if (definition_elements::hasTag(child, "angle"))
            item.angle = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "rotation"))
            item.rotation = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "phi"))
            item.phi = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "ro"))
            item.ro = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "y"))
            item.y = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "front_text"))
            item.front_text = child.text();
        else if (definition_elements::hasTag(child, "rear_text"))
            item.rear_text = child.text();
        else if (definition_elements::hasTag(child, "top_down"))
            item.top_down = definition_elements::textFlag(child);
        else if (definition_elements::hasTag(child, "ground_up"))
            item.ground_up = definition_elements::textFlag(child);
        else if (definition_elements::hasTag(child, "connects_below"))
            item.connects_below = definition_elements::textFlag(child);
        else if (definition_elements::hasTag(child, "splay_index"))
            item.splay_index = definition_elements::textInteger(child);
        else if (definition_elements::hasTag(child, "splay_restriction"))
            item.splay_restriction = definition_elements::textInteger(child);
    }
    return item;
}

// Both angles go through normalizeAngle, as they do in reverseColumn, so that a stated entry and
// one derived from the neighbour can be compared by key.
ColumnConnection readColumn(const QDomElement& column)
{
    ColumnConnection entry;
    for (QDomElement child = column.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (definition_elements::hasTag(child, "item"))
            entry.item = child.text();
        else if (definition_elements::hasTag(child, "angle"))
            entry.angle = normalizeAngle(definition_elements::textNumber(child));
        else if (definition_elements::hasTag(child, "theta"))
            entry.theta = normalizeAngle(definition_elements::textNumber(child));
        else if (definition_elements::hasTag(child, "rho"))
            entry.rho = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "z"))
            entry.z = definition_elements::textNumber(child);
        else if (definition_elements::hasTag(child, "top_down"))
            entry.top_down = definition_elements::textFlag(child);
        else if (definition_elements::hasTag(child, "ground_up"))
            entry.ground_up = definition_elements::textFlag(child);
        else if (definition_elements::hasTag(child, "id"))
            entry.id = definition_elements::textInteger(child);
    }
    return entry;
}

} // namespace

ColumnConnection::Key ColumnConnection::key() const
{
    // Truncated toward zero; values beyond the integer range compare as its ends.
    const auto scaled = [](double value, double factor) {
        // An angle of 0.123456 scales to 12345.6 and is kept as 12345, and 0.123451 ends at the
        // same number, so the two compare equal.
        const double product = value * factor;
        if (std::isnan(product))
            return qint64(0);
        // The cut-off lies just below 2^63, about 9.22e18, so the cast further down receives only
        // values that fit; converting a double outside the range would be undefined behaviour.
        if (std::abs(product) >= 9.0e18)
            return product > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        return static_cast<qint64>(product);
    };
    // A tuple has an ordering as well as equality, which lets IndexBuilder keep these keys in a
    // std::set and use the same notion of sameness as operator==.
    return std::make_tuple(item, scaled(angle, 100000.0), scaled(theta, 100000.0), scaled(rho, 10.0),
                           scaled(z, 10.0), top_down, ground_up);
}

bool ColumnConnection::operator==(const ColumnConnection& other) const
{
    return key() == other.key();
}

const ConnectionItemMap& ConnectionData::splayList(bool flown, bool inverted) const
{
    if (flown)
        return inverted ? topDownInverted : topDown;
    return inverted ? groundUpInverted : groundUp;
}

// Compares exact doubles, not the scaled key. Entries that differ only in rho, z, id or the flags
// are ties and stay in insertion order.
bool columnLess(const ColumnConnection& a, const ColumnConnection& b)
{
    if (a.item != b.item)
        return a.item < b.item;
    if (a.theta != b.theta)
        return a.theta < b.theta;
    return a.angle < b.angle;
}

bool splayLessAscending(const ConnectionItem& a, const ConnectionItem& b)
{
    if (a.item != b.item)
        return a.item < b.item;
    if (a.angle != b.angle)
        return a.angle < b.angle;
    return turnedRotation(a.rotation) < turnedRotation(b.rotation);
}

// Only the angle is reversed; item and rotation still ascend. Two entries are therefore tied here
// exactly when they are tied in splayLessAscending, which IndexBuilder relies on when it sorts a
// list just once.
bool splayLessDescending(const ConnectionItem& a, const ConnectionItem& b)
{
    if (a.item != b.item)
        return a.item < b.item;
    if (a.angle != b.angle)
        return a.angle > b.angle;
    return turnedRotation(a.rotation) < turnedRotation(b.rotation);
}

bool readConnectionData(const QDomElement& element, ConnectionData& data, QString& message)
{
    // Work happens on copies of what data already holds, so a refusal halfway through leaves data
    // untouched and a further section adds to the earlier entries.
    ConnectionItemMap splays = data.splays;
    ColumnConnectionMap columns = data.columns;
    int entries = 0;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const bool splay = definition_elements::hasTag(child, "splay");
        if (!splay && !definition_elements::hasTag(child, "column"))
            continue;
        // Splays and columns share one count, which starts anew with each call; entry 2001 is the
        // first to be refused.
        if (++entries > maxSectionEntries) {
            message = QStringLiteral("connection_data holds more than %1 entries").arg(maxSectionEntries);
            return false;
        }
        // Inserting after the equal entries keeps the list as a stable sort of it
        // after each insertion would leave it.
        if (splay) {
            ConnectionItem item = readSplay(child);
            std::vector<ConnectionItem>& list = splays[item.item];
            // std::move is only a cast here, so upper_bound still sees an intact item, whichever
            // argument is evaluated first.
            list.insert(std::upper_bound(list.begin(), list.end(), item, splayLessAscending), std::move(item));
        } else {
            ColumnConnection entry = readColumn(child);
            std::vector<ColumnConnection>& list = columns[entry.item];
            list.insert(std::upper_bound(list.begin(), list.end(), entry, columnLess), std::move(entry));
        }
    }
    data.splays = std::move(splays);
    data.columns = std::move(columns);
    return true;
}

} // namespace zok
