// The aim of one column of a group against its neighbours: only the aims that every
// neighbour's records allow at the bearing where the column stands.

#include "model/LineArrayGroup.h"

#include "core/Units.h"
#include "model/LineArray.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zok {

namespace {

constexpr float agreementTolerance = 0.0001f;
constexpr float agreementFromAbove = 6.2830853f;
// A record this close to a neighbour's bearing places the column where it stands.
constexpr double standingBearing = 0.07;

bool anglesAgree(float a, float b)
{
    const float difference = normalizeAngle(a - b);
    return difference < agreementTolerance || difference > agreementFromAbove;
}

struct AllowedBy
{
    LineArray* neighbour;
    ColumnConnection record;
};

} // namespace

bool LineArrayGroup::setColumnConnectionAngle(LineArray* column, float angle)
{
    const float groupAim = aimAngle_;
    std::vector<std::set<float>> allowed;
    std::multimap<float, AllowedBy> candidates;
    for (const ColumnNeighbour& near : attachedNeighbours(column)) {
        LineArray* neighbour = near.neighbour;
        for (const ColumnNeighbour& back : attachedNeighbours(neighbour)) {
            if (back.neighbour != column)
                continue;
            std::set<float> aims;
            for (const ColumnConnection& record : neighbour->columnConnectionsWith(*column)) {
                if (!(std::fabs(record.theta - back.connection.theta) < standingBearing))
                    continue;
                const float aim = normalizeAngle(neighbour->aimAngle() - groupAim + float(record.angle));
                // A record that gives no angle allows none.
                if (!std::isfinite(aim))
                    continue;
                aims.insert(aim);
                candidates.emplace(aim, AllowedBy{neighbour, record});
            }
            allowed.push_back(std::move(aims));
        }
    }

    std::set<float> common = allowed.empty() ? std::set<float>() : allowed.front();
    for (size_t i = 1; i < allowed.size(); ++i) {
        std::set<float> kept;
        for (float aim : common)
            if (std::any_of(allowed[i].begin(), allowed[i].end(), [aim](float other) { return anglesAgree(aim, other); }))
                kept.insert(aim);
        common = std::move(kept);
    }
    const auto chosen =
        std::find_if(common.begin(), common.end(), [angle](float aim) { return anglesAgree(aim, angle); });
    if (chosen == common.end())
        return false;
    const auto entry = candidates.lower_bound(*chosen);
    if (entry == candidates.end() || entry->first != *chosen)
        return false;

    LineArray* neighbour = entry->second.neighbour;
    const ColumnConnection& record = entry->second.record;
    if (neighbour != column && findParentLineArrayGroup(neighbour) == this && findParentLineArrayGroup(column) == this) {
        column->setAimAngle(neighbour->aimAngle() + float(record.angle));
        column->setHangPoint(attachmentPoint(*column, record, *neighbour));
        column->setStageHeight(neighbour->stageHeight());
        // The group then lies on the columns' mean aim.
        float x = 0.0f;
        float y = 0.0f;
        for (const LineArray* each : columns_) {
            x += std::cos(each->aimAngle());
            y += std::sin(each->aimAngle());
        }
        placeOnColumns(std::atan2(y, x));
        updateColumnsHeight();
    }
    return true;
}

} // namespace zok
