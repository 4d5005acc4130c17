#pragma once

#include "model/AbstractLineArray.h"
#include "shell/properties/AggregateCheckState.h"
#include "shell/properties/PointAxis.h"
#include "shell/properties/ViewModelAttributes.h"

#include <QString>
#include <vector>

// The side view of the venue, in which arrays and items have their bottom.
inline constexpr zok::ViewProjection sideViewProjection{1, 0.0f, 0.0f, 0.0f};

// A length that is only shown: no step.
#define VIEW_MODEL_SHOWN_LENGTH_ATTRIBUTES \
    Q_PROPERTY(QString suffix READ lengthSuffix) \
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)

// The heights the coverage runs between, set by hand while the reader of that name
// says so.
#define VIEW_MODEL_COVERAGE_HEIGHT_ROWS(enabledReader) \
    Q_PROPERTY(double Start_Z READ startZ WRITE setStartZ USER true) \
    VIEW_MODEL_LENGTH_ATTRIBUTES \
    Q_PROPERTY(bool enabled READ enabledReader) \
    Q_PROPERTY(double End_Z READ endZ WRITE setEndZ USER true) \
    VIEW_MODEL_LENGTH_ATTRIBUTES \
    Q_PROPERTY(bool enabled READ enabledReader)

// A length that is never negative.
#define VIEW_MODEL_NOT_NEGATIVE Q_PROPERTY(double minimum READ zero CONSTANT)

// The rows that line arrays and groups of them share, read from the first array of
// the selection and written through the array interface: name, position, hang
// limits, aim and the coverage goals. The selection holds at least one array.
class ArrayRows
{
public:
    QString name() const;
    void setName(const QString& name);

    // The reference point: the hang point of a flown array, the position of a group.
    QString location() const;
    double x() const;
    void setX(double value);
    double y() const;
    void setY(double value);
    double z() const;
    void setZ(double value);
    // The lowest point of the array in the side view; a new one moves the reference
    // point up or down by the difference.
    double bottomHeight() const;
    void setBottomHeight(double value);
    double maxHang() const;
    void setMaxHang(double value);
    double minTrim() const;
    void setMinTrim(double value);
    double aim() const;
    void setAim(double degrees);

    // The coverage set by hand rather than following the audience floors; giving
    // that up gives up the hand-set heights first.
    bool modifyCoverage() const;
    void setModifyCoverage(bool modify);
    double coverageStart() const;
    void setCoverageStart(double value);
    double coverageEnd() const;
    void setCoverageEnd(double value);
    bool overrideZBounds() const;
    void setOverrideZBounds(bool overrideZ);
    double startZ() const;
    void setStartZ(double value);
    double endZ() const;
    void setEndZ(double value);
    double positiveHorizontal() const;
    void setPositiveHorizontal(double degrees);
    double negativeHorizontal() const;
    void setNegativeHorizontal(double degrees);

protected:
    explicit ArrayRows(zok::AbstractLineArray* first);

    // The reference point with one coordinate replaced by a display length.
    void moveReferencePoint(PointAxis axis, double value);
    // The lowest z of the array's side view, in millimetres.
    float bottom() const;
    static double zero() { return 0.0; }

private:
    zok::AbstractLineArray* first_;
};

// The movement locks of nodes as one check box.
template <typename Node>
Qt::CheckState lockState(const std::vector<Node*>& nodes)
{
    return aggregateCheckState(nodes, [](const Node* node) { return node->isMovementLocked(); });
}

// Every node locked unless the state is unchecked, each announced without an undo
// step even when its lock stays, so that views redraw it.
template <typename Node>
void storeLock(const std::vector<Node*>& nodes, Qt::CheckState state)
{
    for (Node* node : nodes) {
        node->setMovementLocked(state != Qt::Unchecked);
        node->notifyChanged(true, false);
    }
}

// A node or one above it is locked in place, or everything is.
bool isHeldInPlace(const zok::ModelNode& node);
