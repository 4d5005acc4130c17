#pragma once

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ViewModelAttributes.h"

namespace zok {
class EqualizerZone;
}

// One zone of an array's spatial equalizer: where it acts, by distances or by
// angles as the array's vertical coverage is given, and the heights it spans when
// it keeps its own. Every change makes an undo step; the zone keeps each value
// within its array's coverage and its neighbours.
class EqualizerZoneViewModelObject : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(QString Zone_Bounds_Method READ boundsMethod USER true)
    Q_PROPERTY(ChildCount 4 READ marker CONSTANT)
    Q_PROPERTY(double Zone_Start READ zoneStart WRITE setZoneStart USER true)
    Q_PROPERTY(bool visible READ isDistanceMethod)
    Q_PROPERTY(bool enabled READ yes CONSTANT)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Zone_End READ zoneEnd WRITE setZoneEnd USER true)
    Q_PROPERTY(bool visible READ isDistanceMethod)
    Q_PROPERTY(bool enabled READ yes CONSTANT)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double End_Angle READ endAngle WRITE setEndAngle USER true)
    Q_PROPERTY(bool visible READ isAngleMethod)
    Q_PROPERTY(bool enabled READ yes CONSTANT)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Start_Angle READ startAngle WRITE setStartAngle USER true)
    Q_PROPERTY(bool visible READ isAngleMethod)
    Q_PROPERTY(bool enabled READ yes CONSTANT)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool Override_Z_Bounds READ overridesZBounds WRITE setOverrideZBounds USER true)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    Q_PROPERTY(double Zone_Start_Z READ zoneStartZ WRITE setZoneStartZ USER true)
    Q_PROPERTY(bool enabled READ overridesZBounds)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(QString suffix READ lengthSuffix)
    Q_PROPERTY(double Zone_End_Z READ zoneEndZ WRITE setZoneEndZ USER true)
    Q_PROPERTY(bool enabled READ overridesZBounds)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(QString suffix READ lengthSuffix)

public:
    explicit EqualizerZoneViewModelObject(zok::EqualizerZone* zone);

    // "Angles" or "Distance".
    QString boundsMethod() const;
    double zoneStart() const;
    void setZoneStart(double value);
    double zoneEnd() const;
    void setZoneEnd(double value);
    // Each edit keeps the other angle.
    double endAngle() const;
    void setEndAngle(double degrees);
    double startAngle() const;
    void setStartAngle(double degrees);
    // Switching the zone's own heights off brings back the ones the venue gives.
    bool overridesZBounds() const;
    void setOverrideZBounds(bool on);
    double zoneStartZ() const;
    void setZoneStartZ(double value);
    double zoneEndZ() const;
    void setZoneEndZ(double value);

    // The zone's array gives its vertical coverage by angles.
    bool isAngleMethod() const;
    bool isDistanceMethod() const { return !isAngleMethod(); }

private:
    zok::EqualizerZone* zone_;
};
