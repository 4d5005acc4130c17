/*
 * Turns a line array into plain values: where it hangs and points, and what its coverage aims at.
 * ArrayAim folds its tilt on construction, while ArrayCoverageTarget picks one kind of target and
 * orders the array's end faces to match.
 */
#include "model/ArrayAim.h"

#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/Surface.h"

#include <cmath>
#include <utility>

namespace zok {

namespace {

constexpr float aimHalfTurn = 3.1415927f;
constexpr float aimQuarterTurn = 1.5707964f;

} // namespace

ArrayAim::ArrayAim(const LineArray& array)
    : Point3D(array.hangPoint(true))
    , azimuth(array.aimAngle())
    , tilt(array.hangModeHasTiltRange() ? array.tiltAngle() : 0.0f)
{
    foldTilt();
    // Without a speaker definition the name is left unset; all QK5 modules share one name.
    if (const ZokDefinitionFile* product = array.firstSpeakerDefinition())
        productName = isQk5Module(*product) ? std::string("QK5") : product->ident.toStdString();
}

ArrayAim::ArrayAim(float azimuth, float tilt, float x, float y, float z)
    : Point3D(x, y, z)
    , azimuth(azimuth)
    , tilt(tilt)
{
    foldTilt();
}

bool ArrayAim::isFinite() const
{
    return isFinitePoint(*this) && std::isfinite(azimuth) && std::isfinite(tilt);
}

// A tilt beyond a quarter turn is the same direction seen from behind: 2.0 becomes about 1.14 with
// the azimuth turned by half a turn. The azimuth is not wrapped afterwards.
void ArrayAim::foldTilt()
{
    if (tilt < -aimQuarterTurn) {
        tilt = -aimHalfTurn - tilt;
        azimuth += aimHalfTurn;
    } else if (tilt > aimQuarterTurn) {
        tilt = aimHalfTurn - tilt;
        azimuth += aimHalfTurn;
    }
}

ArrayCoverageTarget::ArrayCoverageTarget(const LineArray& array)
{
    // Angles take precedence over the array's own plane, and distances are the fallback.
    if (array.verticalCoverageAngle()) {
        kind = ByAngles;
        a = array.verticalCoverageStartAngle();
        b = array.verticalCoverageEndAngle();
    } else if (array.hasHorizontalCoverageQuad()) {
        kind = OwnPlane;
    } else {
        kind = ByDistances;
        a = array.coverageStart();
        b = array.coverageEnd();
    }
    array.endFaceCentres(start, end);
    const float tilt = array.tiltAngle();
    // Past a quarter turn the array is upside down, so its end faces trade places; the unfolded
    // tilt is needed to see this.
    const bool exchange = kind == OwnPlane ? array.horizontalCoverageInverted()
                                           : tilt < -aimQuarterTurn || tilt > aimQuarterTurn;
    if (exchange)
        std::swap(start, end);
}

ArrayCoverageTarget::ArrayCoverageTarget(float a, float b)
    : kind(ByDistances)
    , a(a)
    , b(b)
{
}

bool ArrayCoverageTarget::operator==(const ArrayCoverageTarget& other) const
{
    // Values are compared exactly, so a target containing NaN differs even from itself.
    return kind == other.kind && a == other.a && b == other.b && start == other.start && end == other.end;
}

bool ArrayCoverageTarget::isFinite() const
{
    return std::isfinite(a) && std::isfinite(b) && isFinitePoint(start) && isFinitePoint(end);
}

} // namespace zok
