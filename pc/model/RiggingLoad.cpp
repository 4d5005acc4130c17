/*
 * Works out what load a rigging point may take and gathers points that nearly coincide in side
 * view into groups, whose total force can then be shared out evenly among their members.
 */
#include "model/RiggingLoad.h"

#include "core/WorkspaceSettings.h"

#include <QString>
#include <QVariant>

#include <cmath>

namespace zok {

namespace {

constexpr float groupDistance = 10.0f;
constexpr ViewProjection groupingView{1, 0.0f, 0.0f, 0.0f};
constexpr float referenceDesignFactor = 10.0f;

} // namespace

float allowedRiggingLoad(const RiggingLoadPoint& point, int designFactor)
{
    const float factor = designFactor > 0 ? float(designFactor) : referenceDesignFactor;
    // With a rated load of 500, a design factor of 5 gives 500 * (10 / 5) = 1000 and a factor of
    // 20 gives 250.
    return point.groundUp ? point.ratedLoad : point.ratedLoad * (referenceDesignFactor / factor);
}

int designFactorSetting()
{
    bool number = false;
    const int stored = WorkspaceSettings::instance()->value(QStringLiteral("designFactor")).toInt(&number);
    return number && stored > 0 ? stored : int(referenceDesignFactor);
}

void RiggingLoadGroup::distribute(float total, float angle)
{
    force = total;
    direction = angle;
    for (RiggingLoadPoint* member : members) {
        member->force = total / float(members.size());
        member->direction = angle;
    }
}

void groupRiggingLoadPoints(std::vector<RiggingLoadPoint>& points, std::vector<RiggingLoadGroup>& groups)
{
    for (RiggingLoadPoint& point : points) {
        const Point2D seen = point.position.toPoint2D(groupingView);
        RiggingLoadGroup* joined = nullptr;
        for (RiggingLoadGroup& group : groups)
            if (std::hypot(group.position.x - seen.x, group.position.y - seen.y) < groupDistance) {
                joined = &group;
                break;
            }
        if (joined) {
            joined->force += point.force;
            joined->members.push_back(&point);
        } else {
            // The group keeps this first point's position: of points at 0, 8 and 16 mm, the third
            // starts its own group although it lies 8 mm from the second. Members point into the
            // caller's vector, which must not be resized while the groups are in use.
            groups.push_back(RiggingLoadGroup{point.force, point.direction, seen, {&point}});
        }
    }
}

} // namespace zok
