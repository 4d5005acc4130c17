#pragma once

#include "core/Units.h"
#include "shell/properties/PointAxis.h"
#include "shell/properties/ViewModelAttributes.h"

#include <cmath>

// The declarations of those rows, enabled while the reader of that name says so.
#define VIEW_MODEL_POSITION_ROWS(enabledReader) \
    Q_PROPERTY(QString Location READ location USER true) \
    Q_PROPERTY(bool enabled READ enabledReader) \
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT) \
    Q_PROPERTY(double x READ x WRITE setX USER true) \
    VIEW_MODEL_LENGTH_ATTRIBUTES \
    Q_PROPERTY(double y READ y WRITE setY USER true) \
    VIEW_MODEL_LENGTH_ATTRIBUTES \
    Q_PROPERTY(double z READ z WRITE setZ USER true) \
    VIEW_MODEL_LENGTH_ATTRIBUTES

// The rows of a node placed at a point: its position as one text (the Location
// row) and as x, y and z in the display length, each written back alone through
// the node's position setter, which limits it and announces the move. For a view
// model that shows a Node with position() and setPosition(Point3D).
template <typename Node>
class PositionRows
{
public:
    QString location() const
    {
        const zok::Point3D p = node_->position();
        return formatPoint3D(p.x, p.y, p.z, true);
    }
    double x() const { return toDisplayLength(node_->position().x); }
    void setX(double value) { moveTo(PointAxis::X, value); }
    double y() const { return toDisplayLength(node_->position().y); }
    void setY(double value) { moveTo(PointAxis::Y, value); }
    double z() const { return toDisplayLength(node_->position().z); }
    void setZ(double value) { moveTo(PointAxis::Z, value); }

protected:
    explicit PositionRows(Node* node)
        : node_(node)
    {
    }

private:
    void moveTo(PointAxis axis, double value)
    {
        if (!std::isfinite(value))
            return;
        zok::Point3D position = node_->position();
        coordinate(position, axis) = fromDisplayLength(float(value));
        node_->setPosition(position);
    }

    Node* node_;
};
