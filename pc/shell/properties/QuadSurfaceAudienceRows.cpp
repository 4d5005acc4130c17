/*
 * Feeds the audience, ear height, preset, flag and priority rows of the selected surfaces. Check
 * box rows fold one yes or no per surface into a single state, while the ear height is compared
 * with that of the lead surface. Typed heights and presets both end in storeEarHeight, which
 * passes over locked surfaces. The priority is read from and written to the lead surface alone.
 * Setters here notify a surface only after changing it.
 */
#include "model/QuadSurface.h"
#include "shell/properties/AggregateCheckState.h"
#include "shell/properties/NodeFlagRows.h"
#include "shell/properties/QuadSurfaceViewModelObject.h"
#include "shell/properties/TruncatedInt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double highestEarHeight = 100000.0;
// Ear heights this close to a preset count as the preset.
constexpr double presetTolerance = 1.0;

// Where the listeners' ears are above a surface: nowhere but on it for a surface
// that holds no audience.
double effectiveEarHeight(const zok::QuadSurface* surface)
{
    return surface->isAudience() ? surface->earHeight() : 0.0;
}

// The height is stored whether or not the surface holds an audience; for one that does not,
// effectiveEarHeight goes on giving 0.
void storeEarHeight(zok::QuadSurface* surface, double height)
{
    if (surface->isMovementLocked() || surface->earHeight() == height)
        return;
    surface->setEarHeight(height);
    surface->notifyChanged(false, true);
}

} // namespace

Qt::CheckState QuadSurfaceViewModelObject::audience() const
{
    return aggregateCheckState(surfaces_, [](const zok::QuadSurface* surface) { return surface->isAudience(); });
}

void QuadSurfaceViewModelObject::setAudience(Qt::CheckState state)
{
    // A partly checked box counts as checked, so only Unchecked takes the audience away.
    const bool audience = state != Qt::Unchecked;
    for (zok::QuadSurface* surface : surfaces_) {
        if (surface->isAudience() == audience)
            continue;
        surface->setAudience(audience);
        surface->notifyChanged(false, true);
    }
}

bool QuadSurfaceViewModelObject::allAudience() const
{
    return std::all_of(surfaces_.begin(), surfaces_.end(),
                       [](const zok::QuadSurface* surface) { return surface->isAudience(); });
}

bool QuadSurfaceViewModelObject::earHeightsDiffer() const
{
    // Comparing with the lead is enough, as heights that all equal the lead's equal each other.
    // The test is exact: 1066 and 1066.5 differ, though both count as seated.
    return std::any_of(surfaces_.begin(), surfaces_.end(), [this](const zok::QuadSurface* surface) {
        return effectiveEarHeight(surface) != effectiveEarHeight(lead());
    });
}

double QuadSurfaceViewModelObject::earHeight() const
{
    return earHeightsDiffer() ? 0.0 : toDisplayLength(float(effectiveEarHeight(lead())));
}

void QuadSurfaceViewModelObject::setEarHeight(double value)
{
    if (!std::isfinite(value))
        return;
    // The limits are in millimetres, so the value is converted before it is clamped: -5 becomes 0
    // and 250 m becomes 100000.
    const double height = std::clamp(double(fromDisplayLength(float(value))), 0.0, highestEarHeight);
    for (zok::QuadSurface* surface : surfaces_)
        storeEarHeight(surface, height);
}

QString QuadSurfaceViewModelObject::earHeightsDifferText() const
{
    // A Qt spin box shows its special text in place of the minimum, here 0, which is also what
    // earHeight gives for differing heights; the two must change together.
    return earHeightsDiffer() ? tr("<values differ>") : QString();
}

Qt::CheckState QuadSurfaceViewModelObject::earHeightNear(double height) const
{
    return aggregateCheckState(surfaces_, [height](const zok::QuadSurface* surface) {
        // With a preset of 1066, a height of 1066.8 is off by 0.8 and counts, while 1067.5 does
        // not. Surfaces without an audience count as 0 and so match the floor preset.
        return std::fabs(effectiveEarHeight(surface) - height) <= presetTolerance;
    });
}

void QuadSurfaceViewModelObject::setPresetEarHeight(double height, Qt::CheckState state)
{
    // Unchecking names no other height, so the surfaces keep theirs.
    if (state == Qt::Unchecked)
        return;
    for (zok::QuadSurface* surface : surfaces_)
        storeEarHeight(surface, height);
}

Qt::CheckState QuadSurfaceViewModelObject::hidden() const
{
    return aggregateCheckState(surfaces_, [](const zok::QuadSurface* surface) { return surface->isHidden(); });
}

void QuadSurfaceViewModelObject::setHidden(Qt::CheckState state)
{
    hideEach(surfaces_, state);
}

Qt::CheckState QuadSurfaceViewModelObject::locked() const
{
    return aggregateCheckState(surfaces_,
                               [](const zok::QuadSurface* surface) { return surface->isMovementLocked(); });
}

void QuadSurfaceViewModelObject::setLocked(Qt::CheckState state)
{
    lockEach(surfaces_, state);
}

int QuadSurfaceViewModelObject::priorityFactor() const
{
    return truncatedInt(float(lead()->audiencePriority()) * 100.0f);
}

void QuadSurfaceViewModelObject::setPriorityFactor(int percent)
{
    // Dividing by 100.0 keeps the fraction: 50 gives 0.5, where a whole-number division would give
    // 0 and be refused below.
    const double priority = percent / 100.0;
    if (priority <= 0.0 || priority == lead()->audiencePriority())
        return;
    lead()->setAudiencePriority(priority);
    lead()->notifyChanged(false, true);
}

int QuadSurfaceViewModelObject::priorityMinimum() const
{
    // A surface without length needs no least priority.
    const float metres = lead()->length() / 1000.0f;
    // Written as a negation so that a length that is not a number also ends here.
    if (!(metres > 0.0f))
        return 0;
    // Rounded up to a tenth first: 400 mm gives 0.5 / 0.4 = 1.25, then 1.3, which goes to
    // truncatedInt.
    return truncatedInt(std::ceil(0.5f / metres * 10.0f) / 10.0f);
}

bool QuadSurfaceViewModelObject::isPriorityEditable() const
{
    return isEditable() && lead()->isAudience();
}
