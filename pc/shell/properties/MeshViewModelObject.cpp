/*
 * Passes the rows of one mesh through to the model, converting angles between display and model
 * units; the three angle setters share turnTo, while name and scale are written directly.
 */
#include "shell/properties/MeshViewModelObject.h"

#include <cmath>

MeshViewModelObject::MeshViewModelObject(zok::Mesh* mesh)
    : PositionRows(mesh)
    , mesh_(mesh)
{
}

bool MeshViewModelObject::isEditable() const
{
    return !mesh_->isMovementLocked() && !mesh_->isMovementLockedInTree() && !isGloballyLocked();
}

QString MeshViewModelObject::name() const
{
    return mesh_->name();
}

void MeshViewModelObject::setName(const QString& name)
{
    mesh_->setName(name);
}

double MeshViewModelObject::scale() const
{
    return mesh_->scale();
}

void MeshViewModelObject::setScale(double value)
{
    mesh_->setScale(float(value));
}

double MeshViewModelObject::rotation() const
{
    return toDisplayAngle(mesh_->rotation().z);
}

void MeshViewModelObject::setRotation(double degrees)
{
    turnTo(PointAxis::Z, degrees);
}

double MeshViewModelObject::inclination() const
{
    return toDisplayAngle(mesh_->rotation().y);
}

void MeshViewModelObject::setInclination(double degrees)
{
    turnTo(PointAxis::Y, degrees);
}

double MeshViewModelObject::roll() const
{
    return toDisplayAngle(mesh_->rotation().x);
}

void MeshViewModelObject::setRoll(double degrees)
{
    turnTo(PointAxis::X, degrees);
}

void MeshViewModelObject::turnTo(PointAxis axis, double degrees)
{
    // A NaN or infinite angle is dropped and the mesh keeps its rotation.
    if (!std::isfinite(degrees))
        return;
    // The rotation is set as a whole, so the present one is copied and one axis replaced; the
    // other two angles keep their values without a round trip through display units.
    zok::Point3D rotation = mesh_->rotation();
    coordinate(rotation, axis) = fromDisplayAngle(float(degrees));
    mesh_->setRotation(rotation);
}
