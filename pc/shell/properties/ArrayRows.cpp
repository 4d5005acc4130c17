/*
 * Carries values between the property editor's rows and the first selected array. Getters read the
 * array at each call and turn millimetres and radians into display units. Number setters convert
 * back through millimetresOf or radiansOf and leave the array alone when the input is not finite.
 * Changes of position read the whole hang point, alter one coordinate and write the point back.
 */
#include "shell/properties/ArrayRows.h"

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/UnitsAndFormatting.h"

#include <cmath>

using zok::Point3D;

namespace {

// A display length typed into a row, in millimetres; false when it is no number.
bool millimetresOf(double value, float& millimetres)
{
    // NaN and infinity stop here, before the output is written.
    if (!std::isfinite(value))
        return false;
    // A finite double can still be too large for a float, such as 1e39, so the converted length is
    // tested again.
    millimetres = UnitsAndFormatting::fromDisplayLength(float(value));
    return std::isfinite(millimetres);
}

bool radiansOf(double degrees, float& radians)
{
    if (!std::isfinite(degrees))
        return false;
    radians = UnitsAndFormatting::fromDisplayAngle(float(degrees));
    return true;
}

double shown(float millimetres)
{
    return UnitsAndFormatting::toDisplayLength(millimetres);
}

double shownAngle(float radians)
{
    return UnitsAndFormatting::toDisplayAngle(radians);
}

} // namespace

// The pointer is kept as it is and used without a null test by the rows, so the array must exist
// and outlive this object.
ArrayRows::ArrayRows(zok::AbstractLineArray* first)
    : first_(first)
{
}

QString ArrayRows::name() const
{
    return QString::fromStdString(first_->name());
}

void ArrayRows::setName(const QString& name)
{
    first_->setName(name.toStdString());
}

QString ArrayRows::location() const
{
    const Point3D p = first_->hangPoint(true);
    return formatPoint3D(p.x, p.y, p.z, true);
}

double ArrayRows::x() const
{
    return shown(first_->hangPoint(true).x);
}

void ArrayRows::setX(double value)
{
    moveReferencePoint(PointAxis::X, value);
}

double ArrayRows::y() const
{
    return shown(first_->hangPoint(true).y);
}

void ArrayRows::setY(double value)
{
    moveReferencePoint(PointAxis::Y, value);
}

double ArrayRows::z() const
{
    return shown(first_->hangPoint(true).z);
}

void ArrayRows::setZ(double value)
{
    moveReferencePoint(PointAxis::Z, value);
}

void ArrayRows::moveReferencePoint(PointAxis axis, double value)
{
    float millimetres = 0.0f;
    if (!millimetresOf(value, millimetres))
        return;
    // Read afresh so that the other two coordinates go back as the array holds them now.
    Point3D point = first_->hangPoint(true);
    coordinate(point, axis) = millimetres;
    first_->setHangPoint(point);
}

float ArrayRows::bottom() const
{
    // Qt calls the edge with the smallest vertical value the top; where that value is a height, it
    // is the lowest point.
    return float(first_->viewBounds(sideViewProjection, true).top());
}

double ArrayRows::bottomHeight() const
{
    return shown(bottom());
}

void ArrayRows::setBottomHeight(double value)
{
    float millimetres = 0.0f;
    if (!millimetresOf(value, millimetres))
        return;
    Point3D point = first_->hangPoint(true);
    // With the hang point at 8000 mm, the bottom at 5000 mm and 6000 mm typed, the point rises by
    // 1000 to 9000 mm. The bottom cannot be set directly, as it follows from the hang point and
    // the array's shape.
    point.z += millimetres - bottom();
    first_->setHangPoint(point);
}

double ArrayRows::maxHang() const
{
    return shown(first_->hangMax());
}

void ArrayRows::setMaxHang(double value)
{
    // The condition both fills the variable and decides whether it is used; a rejected value
    // leaves the limit unchanged.
    if (float millimetres = 0.0f; millimetresOf(value, millimetres))
        first_->setHangMax(millimetres);
}

double ArrayRows::minTrim() const
{
    return shown(first_->hangMin());
}

void ArrayRows::setMinTrim(double value)
{
    if (float millimetres = 0.0f; millimetresOf(value, millimetres))
        first_->setHangMin(millimetres);
}

double ArrayRows::aim() const
{
    return shownAngle(first_->aimAngle());
}

void ArrayRows::setAim(double degrees)
{
    // The row works in degrees, the array in radians; 180 typed is stored as about 3.1416.
    if (float radians = 0.0f; radiansOf(degrees, radians))
        first_->setAimAngle(radians);
}

bool ArrayRows::modifyCoverage() const
{
    // The row shows the opposite of the stored flag: ticked means that the coverage does not
    // follow the floors.
    return !first_->coverageFollowsFloors();
}

void ArrayRows::setModifyCoverage(bool modify)
{
    // Only unticking clears the height override; ticking leaves it as it is, since hand-set
    // heights belong to hand-set coverage.
    if (!modify)
        first_->setCoverageOverrideZ(false);
    first_->setCoverageFollowsFloors(!modify);
}

double ArrayRows::coverageStart() const
{
    return shown(first_->coverageStart());
}

void ArrayRows::setCoverageStart(double value)
{
    if (float millimetres = 0.0f; millimetresOf(value, millimetres))
        first_->setCoverageStart(millimetres, false);
}

double ArrayRows::coverageEnd() const
{
    return shown(first_->coverageEnd());
}

void ArrayRows::setCoverageEnd(double value)
{
    if (float millimetres = 0.0f; millimetresOf(value, millimetres))
        first_->setCoverageEnd(millimetres, false);
}

bool ArrayRows::overrideZBounds() const
{
    return first_->coverageOverrideZ();
}

void ArrayRows::setOverrideZBounds(bool overrideZ)
{
    first_->setCoverageOverrideZ(overrideZ);
}

double ArrayRows::startZ() const
{
    return shown(first_->coverageStartZ());
}

void ArrayRows::setStartZ(double value)
{
    if (float millimetres = 0.0f; millimetresOf(value, millimetres))
        first_->setCoverageStartZ(millimetres, false);
}

double ArrayRows::endZ() const
{
    return shown(first_->coverageEndZ());
}

void ArrayRows::setEndZ(double value)
{
    if (float millimetres = 0.0f; millimetresOf(value, millimetres))
        first_->setCoverageEndZ(millimetres, false);
}

double ArrayRows::positiveHorizontal() const
{
    return shownAngle(first_->horizontalCoveragePositive());
}

void ArrayRows::setPositiveHorizontal(double degrees)
{
    // The array takes both sides in one call, so the negative side is read back and passed on
    // unchanged.
    if (float radians = 0.0f; radiansOf(degrees, radians))
        first_->setHorizontalCoverage(radians, first_->horizontalCoverageNegative());
}

double ArrayRows::negativeHorizontal() const
{
    return shownAngle(first_->horizontalCoverageNegative());
}

void ArrayRows::setNegativeHorizontal(double degrees)
{
    // The mirror case: the positive side is kept, and it must stay the first argument.
    if (float radians = 0.0f; radiansOf(degrees, radians))
        first_->setHorizontalCoverage(first_->horizontalCoveragePositive(), radians);
}

bool isHeldInPlace(const zok::ModelNode& node)
{
    // The node is asked for its own lock and then for one in its tree only when the global lock is
    // off.
    return isGloballyLocked() || node.isMovementLocked() || node.isMovementLockedInTree();
}
