#include "assistant/DefaultCoverage.h"

#include "core/Point3D.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/Venue.h"

namespace zok {

bool defaultCoverage(const Venue* venue, const Point3D& hangPoint, float& start, float& end)
{
    if (!venue)
        return false;
    // A document of its own, so that placing the array touches neither the given
    // venue nor the user's document.
    Model scratch;
    scratch.venue()->copyFrom(*venue);
    auto* array = new LineArray(nullptr);
    scratch.addArray(array);
    array->setHangPoint(hangPoint);
    // Also when the point is where a new array hangs already.
    array->update();
    start = array->coverageStart();
    end = array->coverageEnd();
    return true;
}

} // namespace zok
