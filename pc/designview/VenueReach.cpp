/*
 * Measures how far the edges of the venue's plan rectangle lie from the origin and takes the
 * largest.
 */
#include "designview/VenueReach.h"

#include "designview/AbstractDesignView.h"

#include "model/Venue.h"

#include <algorithm>
#include <cmath>

namespace zok {

double venuePlanReach(const Venue* venue)
{
    if (!venue)
        return 0.0;
    const QRectF b = venue->boundingRect(true, AbstractDesignView::topPlane);
    // An x of -3000 with a width of 5000 puts the edges 3000 and 2000 out, so 3000 counts.
    return std::max({std::fabs(b.x()), std::fabs(b.x() + b.width()), std::fabs(b.y()), std::fabs(b.y() + b.height())});
}

} // namespace zok
