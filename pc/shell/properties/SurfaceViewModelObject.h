#pragma once

#include "core/Point3D.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/CoordinateModes.h"
#include "shell/properties/PointAxis.h"
#include "shell/properties/ViewModelAttributes.h"

#include <QString>

namespace zok {
class SimpleSurface;
}

// One segment of a straight surface of old projects, in the vertical section (x, z)
// with its width along y. Its position is entered in the coordinate mode of the
// setting "measurementType" when the view model was made: "polar" (start, length and
// angle), "cartesian" (start and end) or "laser" (distance and angle of each end
// from the origin); any other text offers no position. Position and shape changes
// make undo steps; names, comments and hiding do not.
class SurfaceViewModelObject : public AbstractViewModelObject, public CoordinateModeRows
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    VIEW_MODEL_ON_EDIT_FINISHED
    Q_PROPERTY(QString Comments READ comments WRITE setComments USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(QString Start_Location READ startText USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isStartShown)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    Q_PROPERTY(double Start_X READ startX WRITE setStartX USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Start_Z READ startZ WRITE setStartZ USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Length READ length WRITE setLength USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isPolarMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Angle READ angle WRITE setAngle USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isPolarMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(QString End_Location READ endText USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isCartesianMode)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    Q_PROPERTY(double End_X READ endX WRITE setEndX USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double End_Z READ endZ WRITE setEndZ USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Distance_1 READ startDistance WRITE setStartDistance USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Angle_1 READ startAngle WRITE setStartAngle USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Distance_2 READ endDistance WRITE setEndDistance USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Angle_2 READ endAngle WRITE setEndAngle USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Width READ width WRITE setWidth USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool Hidden READ isHidden WRITE setHidden USER true)

public:
    SurfaceViewModelObject(zok::SimpleSurface* surface, const QString& mode);

    QString name() const;
    void setName(const QString& name);
    QString comments() const;
    void setComments(const QString& comments);

    QString startText() const;
    double startX() const { return coordinateOf(true, PointAxis::X); }
    void setStartX(double value) { moveEnd(true, PointAxis::X, value); }
    double startZ() const { return coordinateOf(true, PointAxis::Z); }
    void setStartZ(double value) { moveEnd(true, PointAxis::Z, value); }
    // Held within 250 ... 500000 mm.
    double length() const;
    void setLength(double value);
    // Held within plus or minus a quarter turn.
    double angle() const;
    void setAngle(double degrees);
    QString endText() const;
    double endX() const { return coordinateOf(false, PointAxis::X); }
    void setEndX(double value) { moveEnd(false, PointAxis::X, value); }
    double endZ() const { return coordinateOf(false, PointAxis::Z); }
    void setEndZ(double value) { moveEnd(false, PointAxis::Z, value); }

    // Each end as the distance from the origin (never below 0) and the angle above
    // the level; an edit of one keeps the other.
    double startDistance() const;
    void setStartDistance(double value);
    double startAngle() const;
    void setStartAngle(double degrees);
    double endDistance() const;
    void setEndDistance(double value);
    double endAngle() const;
    void setEndAngle(double degrees);

    // Twice the start's y; a segment that continues another takes the width of
    // the chain and ignores the edit.
    double width() const;
    void setWidth(double value);
    bool isHidden() const;
    void setHidden(bool hidden);

    // Not locked against movement, itself, by a node above or by the global lock.
    bool isEditable() const;
    bool isStartShown() const { return isPolarMode() || isCartesianMode(); }

private:
    zok::Point3D endOf(bool start) const;
    double coordinateOf(bool start, PointAxis axis) const;
    // The start or end with one coordinate replaced.
    void moveEnd(bool start, PointAxis axis, double value);
    // The start or end moved to a point in the section at the distance and angle.
    void placeEnd(bool start, float distance, float angle);

    zok::SimpleSurface* surface_;
};
