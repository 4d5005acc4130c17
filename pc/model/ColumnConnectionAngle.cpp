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

// The aims every neighbour allows, with the neighbour and record that allow each.
struct AllowedAims
{
    std::set<float> common;
    std::multimap<float, AllowedBy> candidates;
};

AllowedAims allowedAims(const LineArrayGroup& group, LineArray* column)
{
    const float groupAim = group.aimAngle();
    AllowedAims result;
    std::vector<std::set<float>> allowed;
    for (const ColumnNeighbour& near : group.attachedNeighbours(column)) {
        LineArray* neighbour = near.neighbour;
        for (const ColumnNeighbour& back : group.attachedNeighbours(neighbour)) {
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
                result.candidates.emplace(aim, AllowedBy{neighbour, record});
            }
            allowed.push_back(std::move(aims));
        }
    }

    if (!allowed.empty())
        result.common = allowed.front();
    for (size_t i = 1; i < allowed.size(); ++i) {
        std::set<float> kept;
        for (float aim : result.common)
            if (std::any_of(allowed[i].begin(), allowed[i].end(), [aim](float other) { return anglesAgree(aim, other); }))
                kept.insert(aim);
        result.common = std::move(kept);
    }
    return result;
}

} // namespace

std::vector<float> LineArrayGroup::columnConnectionAngles(LineArray* column) const
{
    const std::set<float> common = allowedAims(*this, column).common;
    return {common.begin(), common.end()};
}

bool LineArrayGroup::setColumnConnectionAngle(LineArray* column, float angle)
{
    const AllowedAims allowed = allowedAims(*this, column);
    const std::set<float>& common = allowed.common;
    const std::multimap<float, AllowedBy>& candidates = allowed.candidates;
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
