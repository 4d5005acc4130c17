#pragma once

#include "core/Point3D.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/CoordinateModes.h"
#include "shell/properties/PointAxis.h"
#include "shell/properties/ViewModelAttributes.h"

#include <QString>

#include <vector>

namespace zok {
class QuadSurface;
}

// The limits of a coordinate typed into a surface's position rows.
#define VIEW_MODEL_COORDINATE_LIMITS \
    Q_PROPERTY(double maximum READ coordinateMaximum) \
    Q_PROPERTY(double minimum READ coordinateMinimum)

// The four-cornered surfaces of a selection. Flags and ear heights apply to every
// selected surface, shape, position and priority to the first (the lead surface).
// Positions are entered in the coordinate mode the setting "measurementType" held
// when the view model was made: "cartesian" (both edge midpoints), "polar" (the
// front edge, length and inclination) or "laser" (distances and angles seen from an
// eye point at the height of the setting "eyeHeight" above the origin); any other
// text offers the front edge alone. Shape, position, audience, ear-height and
// priority changes make undo steps; names, comments, hiding and locking do not.
class QuadSurfaceViewModelObject : public AbstractViewModelObject, public CoordinateModeRows
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSingle)
    VIEW_MODEL_ON_EDIT_FINISHED
    Q_PROPERTY(QString Comments READ comments WRITE setComments USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSingle)

    Q_PROPERTY(QString Start READ startText USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isStartShown)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double x READ startX WRITE setStartX USER true)
    Q_PROPERTY(bool visible READ isNotLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_COORDINATE_LIMITS
    Q_PROPERTY(double y READ startY WRITE setStartY USER true)
    Q_PROPERTY(bool visible READ isNotLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_COORDINATE_LIMITS
    Q_PROPERTY(double z READ startZ WRITE setStartZ USER true)
    Q_PROPERTY(bool visible READ isNotLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_COORDINATE_LIMITS
    Q_PROPERTY(double Length READ length WRITE setLength USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSinglePolar)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Inclination_Angle READ inclination WRITE setInclination USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSinglePolar)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double maximum READ quarterTurn CONSTANT)
    Q_PROPERTY(double minimum READ minusQuarterTurn CONSTANT)

    Q_PROPERTY(QString End READ endText USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isEndShown)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double x_ READ endX WRITE setEndX USER true)
    Q_PROPERTY(bool visible READ isCartesianMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_COORDINATE_LIMITS
    Q_PROPERTY(double y_ READ endY WRITE setEndY USER true)
    Q_PROPERTY(bool visible READ isCartesianMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_COORDINATE_LIMITS
    Q_PROPERTY(double z_ READ endZ WRITE setEndZ USER true)
    Q_PROPERTY(bool visible READ isCartesianMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_COORDINATE_LIMITS

    Q_PROPERTY(QString Laser_Measurements READ startLaserText USER true)
    Q_PROPERTY(bool visible READ isLaserShown)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double Eye_Height READ eyeHeight WRITE setEyeHeight USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(QString Start_ READ startLaserText USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double Distance READ startDistance WRITE setStartDistance USER true)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Angle READ startAngle WRITE setStartAngle USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Rotation READ startRotation WRITE setStartRotation USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(QString End_ READ endLaserText USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isLaserMode)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double Distance_ READ endDistance WRITE setEndDistance USER true)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Angle_ READ endAngle WRITE setEndAngle USER true)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Rotation_ READ endRotation WRITE setEndRotation USER true)
    Q_PROPERTY(bool visible READ isLaserMode)
    VIEW_MODEL_ANGLE_ATTRIBUTES

    Q_PROPERTY(double Width READ width WRITE setWidth USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSingle)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Width_Rear READ rearWidth WRITE setRearWidth USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSingle)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Rotation_Angle READ rotationAngle WRITE setRotationAngle USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool visible READ isSingle)
    VIEW_MODEL_ANGLE_ATTRIBUTES

    Q_PROPERTY(Qt::CheckState Audience READ audience WRITE setAudience USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(double Ear_Height READ earHeight WRITE setEarHeight USER true)
    Q_PROPERTY(bool enabled READ isEarHeightEditable)
    Q_PROPERTY(bool visible READ allAudience)
    Q_PROPERTY(QString suffix READ lengthSuffix)
    Q_PROPERTY(QString specialValueText READ earHeightsDifferText)
    Q_PROPERTY(double minimum READ zero CONSTANT)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(double singleStep READ lengthStep CONSTANT)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(Qt::CheckState Floor READ floor WRITE setFloor USER true)
    Q_PROPERTY(Qt::CheckState Seated READ seated WRITE setSeated USER true)
    Q_PROPERTY(Qt::CheckState Standing READ standing WRITE setStanding USER true)
    Q_PROPERTY(Qt::CheckState Hidden READ hidden WRITE setHidden USER true)
    Q_PROPERTY(Qt::CheckState Locked READ locked WRITE setLocked USER true)
    Q_PROPERTY(bool enabled READ isTreeUnlocked)
    Q_PROPERTY(int Priority_Factor READ priorityFactor WRITE setPriorityFactor USER true)
    Q_PROPERTY(bool enabled READ isPriorityEditable)
    Q_PROPERTY(int singleStep READ priorityStep CONSTANT)
    Q_PROPERTY(int minimum READ priorityMinimum)
    Q_PROPERTY(QString suffix READ percentSuffix CONSTANT)

public:
    // The ear heights the presets set, in millimetres.
    static constexpr double floorEarHeight = 0.0;
    static constexpr double seatedEarHeight = 1066.0;
    static constexpr double standingEarHeight = 1524.0;
    // Angles above the level are held within this many degrees either way.
    static constexpr float steepestDegrees = 90.0f;

    // At least one surface; the first leads.
    QuadSurfaceViewModelObject(std::vector<zok::QuadSurface*> surfaces, const QString& mode);

    QString name() const;
    void setName(const QString& name);
    QString comments() const;
    void setComments(const QString& comments);

    // The front edge's midpoint; an edit moves the whole surface in polar mode and
    // the front edge alone otherwise.
    QString startText() const;
    double startX() const { return startCoordinate(PointAxis::X); }
    void setStartX(double value) { moveStart(PointAxis::X, value); }
    double startY() const { return startCoordinate(PointAxis::Y); }
    void setStartY(double value) { moveStart(PointAxis::Y, value); }
    double startZ() const { return startCoordinate(PointAxis::Z); }
    void setStartZ(double value) { moveStart(PointAxis::Z, value); }
    double length() const;
    void setLength(double value);
    double inclination() const;
    void setInclination(double degrees);
    // The rear edge's midpoint; an edit moves the rear edge alone.
    QString endText() const;
    double endX() const { return endCoordinate(PointAxis::X); }
    void setEndX(double value) { moveEnd(PointAxis::X, value); }
    double endY() const { return endCoordinate(PointAxis::Y); }
    void setEndY(double value) { moveEnd(PointAxis::Y, value); }
    double endZ() const { return endCoordinate(PointAxis::Z); }
    void setEndZ(double value) { moveEnd(PointAxis::Z, value); }

    // Distance and the two angles of an edge midpoint seen from the origin.
    QString startLaserText() const;
    QString endLaserText() const;
    // The setting "eyeHeight"; a change goes to the setting alone.
    double eyeHeight() const;
    void setEyeHeight(double value);
    // Measured from the eye point: the distance, and the angle above the level.
    // Each edit keeps the other two; the angle is held within a quarter turn.
    double startDistance() const;
    void setStartDistance(double value);
    double startAngle() const;
    void setStartAngle(double degrees);
    // The direction about the vertical axis through the origin.
    double startRotation() const;
    void setStartRotation(double degrees);
    double endDistance() const;
    void setEndDistance(double value);
    double endAngle() const;
    void setEndAngle(double degrees);
    double endRotation() const;
    void setEndRotation(double degrees);

    double width() const;
    void setWidth(double value);
    double rearWidth() const;
    void setRearWidth(double value);
    // Turns the lead surface about its centre and keeps it facing as it did.
    double rotationAngle() const;
    void setRotationAngle(double degrees);

    Qt::CheckState audience() const;
    void setAudience(Qt::CheckState state);
    // The ear height the surfaces share (a surface that is no audience one counts
    // with 0), 0 when they differ; written to every surface not locked itself,
    // held within 0 ... 100 m.
    double earHeight() const;
    void setEarHeight(double value);
    QString earHeightsDifferText() const;
    // The surfaces whose ear height lies within 1 mm of the preset; checking one
    // sets it exactly on every surface not locked itself.
    Qt::CheckState floor() const { return earHeightNear(floorEarHeight); }
    void setFloor(Qt::CheckState state) { setPresetEarHeight(floorEarHeight, state); }
    Qt::CheckState seated() const { return earHeightNear(seatedEarHeight); }
    void setSeated(Qt::CheckState state) { setPresetEarHeight(seatedEarHeight, state); }
    Qt::CheckState standing() const { return earHeightNear(standingEarHeight); }
    void setStanding(Qt::CheckState state) { setPresetEarHeight(standingEarHeight, state); }
    Qt::CheckState hidden() const;
    void setHidden(Qt::CheckState state);
    Qt::CheckState locked() const;
    // Notifies even when the flags stay, so that views redraw the locks.
    void setLocked(Qt::CheckState state);
    // The lead surface's priority in percent; 0 % and less are refused.
    int priorityFactor() const;
    void setPriorityFactor(int percent);
    // Grows as the lead surface shortens: 1 % for a surface of 0.5 m.
    int priorityMinimum() const;

    bool isSingle() const;
    // Neither the global lock nor a surface's own lock nor one above holds them.
    bool isEditable() const;
    // The surfaces' own locks do not count.
    bool isTreeUnlocked() const;
    bool isSingleEditable() const { return isSingle() && isEditable(); }
    bool isSinglePolar() const { return isSingle() && isPolarMode(); }
    bool isStartShown() const { return isSingle() && isNotLaserMode(); }
    bool isEndShown() const { return isSingle() && isCartesianMode(); }
    bool isLaserShown() const { return isSingle() && isLaserMode(); }
    bool isNotLaserMode() const { return !isLaserMode(); }
    // Every surface is an audience surface (also for none).
    bool allAudience() const;
    bool isEarHeightEditable() const { return allAudience() && isEditable(); }
    bool isPriorityEditable() const;

private:
    static double coordinateMaximum();
    static double coordinateMinimum();
    static double quarterTurn() { return steepestDegrees; }
    static double minusQuarterTurn() { return -steepestDegrees; }
    static double zero() { return 0.0; }
    static int priorityStep() { return 10; }
    static QString percentSuffix() { return QStringLiteral("%"); }

    zok::QuadSurface* lead() const { return surfaces_.front(); }
    double startCoordinate(PointAxis axis) const;
    double endCoordinate(PointAxis axis) const;
    void moveStart(PointAxis axis, double value);
    void moveEnd(PointAxis axis, double value);
    // The edge midpoint that the laser rows of the front or rear group measure, and
    // its move (the front or rear edge alone).
    zok::Point3D laserPoint(bool front) const;
    void moveLaserPoint(bool front, const zok::Point3D& point);
    double laserDistance(bool front) const;
    void setLaserDistance(bool front, double value);
    double laserAngle(bool front) const;
    void setLaserAngle(bool front, double degrees);
    double laserRotation(bool front) const;
    void setLaserRotation(bool front, double degrees);
    bool earHeightsDiffer() const;
    Qt::CheckState earHeightNear(double height) const;
    void setPresetEarHeight(double height, Qt::CheckState state);

    std::vector<zok::QuadSurface*> surfaces_;
};
