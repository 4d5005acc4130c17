#include "shell/properties/MeshViewModelObject.h"

#include "model/Mesh.h"

#include <cmath>

MeshViewModelObject::MeshViewModelObject(zok::Mesh* mesh)
    : mesh_(mesh)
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

QString MeshViewModelObject::location() const
{
    const zok::Point3D p = mesh_->position();
    return formatPoint3D(p.x, p.y, p.z, true);
}

double MeshViewModelObject::x() const
{
    return toDisplayLength(mesh_->position().x);
}

void MeshViewModelObject::setX(double value)
{
    moveTo(PointAxis::X, value);
}

double MeshViewModelObject::y() const
{
    return toDisplayLength(mesh_->position().y);
}

void MeshViewModelObject::setY(double value)
{
    moveTo(PointAxis::Y, value);
}

double MeshViewModelObject::z() const
{
    return toDisplayLength(mesh_->position().z);
}

void MeshViewModelObject::setZ(double value)
{
    moveTo(PointAxis::Z, value);
}

void MeshViewModelObject::moveTo(PointAxis axis, double value)
{
    if (!std::isfinite(value))
        return;
    zok::Point3D position = mesh_->position();
    coordinate(position, axis) = fromDisplayLength(float(value));
    mesh_->setPosition(position);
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
    if (!std::isfinite(degrees))
        return;
    zok::Point3D rotation = mesh_->rotation();
    coordinate(rotation, axis) = fromDisplayAngle(float(degrees));
    mesh_->setRotation(rotation);
}
