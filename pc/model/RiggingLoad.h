#pragma once

#include "core/Point3D.h"

#include <vector>

namespace zok {

class LineArrayItem;

// One point where an item's load is taken, with the load computed for it.
struct RiggingLoadPoint
{
    static constexpr float upwards = 1.5707964f;

    const LineArrayItem* item = nullptr;
    float force = 0.0f;
    // In the array's side view; upwards is straight up.
    float direction = upwards;
    // Item coordinates when made, array or venue coordinates once placed.
    Point3D position;
    float ratedLoad = 0.0f;
    float minimumLoad = 0.0f;
    // The rated load holds without the design factor.
    bool groundUp = false;
};

// The load the point may take under the design factor; a ground-up rating holds
// as it stands. A design factor of 0 or below counts as the reference factor 10: it
// would allow any load.
float allowedRiggingLoad(const RiggingLoadPoint& point, int designFactor);
// The "designFactor" setting; a stored value that is no number, 0 or below gives 10.
int designFactorSetting();

// Load points of one item that act as one support, seen from the side.
struct RiggingLoadGroup
{
    // Gives each member an equal share of the force.
    void distribute(float force, float direction);

    float force = 0.0f;
    float direction = RiggingLoadPoint::upwards;
    Point2D position;
    std::vector<RiggingLoadPoint*> members;
};

// Each point joins the first group whose first point lies less than 10 mm away in
// side view, else starts a group at the end of the list.
void groupRiggingLoadPoints(std::vector<RiggingLoadPoint>& points, std::vector<RiggingLoadGroup>& groups);

} // namespace zok
