#pragma once

#include "model/Mesh.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/PositionRows.h"
#include "shell/properties/ViewModelAttributes.h"

// An imported 3-D model of the venue: its name, position, scale and the three
// angles it is turned by. Moving it makes an undo step; renaming, scaling and
// turning it do not.
class MeshViewModelObject : public AbstractViewModelObject, public PositionRows<zok::Mesh>
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    VIEW_MODEL_ON_EDIT_FINISHED
    VIEW_MODEL_POSITION_ROWS(isEditable)
    Q_PROPERTY(double Scale READ scale WRITE setScale USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(int decimals READ scaleDecimals CONSTANT)
    Q_PROPERTY(double singleStep READ scaleStep CONSTANT)
    Q_PROPERTY(double Rotation READ rotation WRITE setRotation USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Inclination READ inclination WRITE setInclination USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(double Roll READ roll WRITE setRoll USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    VIEW_MODEL_ANGLE_ATTRIBUTES

public:
    explicit MeshViewModelObject(zok::Mesh* mesh);

    QString name() const;
    void setName(const QString& name);
    double scale() const;
    void setScale(double value);
    // The angles about the z, y and x axes.
    double rotation() const;
    void setRotation(double degrees);
    double inclination() const;
    void setInclination(double degrees);
    double roll() const;
    void setRoll(double degrees);

    // Not locked against movement, itself, by a node above or by the global lock.
    bool isEditable() const;

private:
    static int scaleDecimals() { return 2; }
    static double scaleStep() { return 0.1; }
    // One angle of the rotation replaced by a display angle.
    void turnTo(PointAxis axis, double degrees);

    zok::Mesh* mesh_;
};
