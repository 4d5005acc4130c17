// Turning a design table into a line array, choosing the flybar's pick point, and
// the rigging safety test of generated arrays.

#include "acoustics/Wizard.h"

#include "acoustics/WizardUnits.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

using namespace wizard;

constexpr double radiansPerDegree = 0.017453292519943295;
// Two degrees in radians, the step of the tilt search in choosePickPosition.
constexpr float tiltStep = 0.034906585f;
// Larger than a real angular miss in degrees, so the first safe position is taken whatever its
// miss.
constexpr double noPositionYet = 9999.0;
constexpr int referenceDesignFactor = 10;
constexpr float ratingShare = 0.9f;
constexpr float tiltSearchLimit = 3.1415927f;

// In radians. A product without a definition or acoustic data gives 0, so its pick point is aimed
// by the box's tilt alone.
double upperCoverage(const LineArrayItem& item)
{
    const ZokDefinitionFile* definition = item.definition();
    return definition && definition->acousticData ? definition->acousticData->positive_vertical : 0.0;
}

// Both words must occur, in either case: "Front + Back" is searched by angle, while "Front" alone
// goes through the named positions.
bool isTiltedHang(const QString& mode)
{
    return mode.contains(QLatin1String("front"), Qt::CaseInsensitive)
           && mode.contains(QLatin1String("back"), Qt::CaseInsensitive);
}

} // namespace

// Hangs the flybar first, then appends the first count rows of the table from top to bottom, with
// adapters where two products don't connect directly. The caller owns the result; each failure
// reports an error, deletes the partly built array and returns null.
LineArray* CWizard::buildArray(int count, const QString& flybarIdent, const QString& style, double hangHeight)
{
    auto* array = new LineArray(venue ? venue->parent() : nullptr);
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library->findByIdent(flybarIdent)) {
        reportError(QStringLiteral("Internal error generating flybar."));
        delete array;
        return nullptr;
    }
    auto* top = new LineArrayItem(nullptr, flybarIdent);
    if (top->hangStyle())
        top->hangStyle()->setStyle(style);
    if (!array->insertItem(top, 0, false, false, false)) {
        // A refused item still belongs to this function; once inserted, it goes with the array.
        delete top;
        reportError(QStringLiteral("Internal error generating flybar."));
        delete array;
        return nullptr;
    }
    if (top->hangStyle())
        top->hangStyle()->setStyle(style);
    array->setHangRange(float(minTrimMm), float(maxHangMm));
    array->setStageHeight(float(stageHeightMm));
    array->setCoverageStart(coverageStartUnclamped, false);
    array->setCoverageEnd(coverageEnd, false);
    array->setHangPoint({0.0f, 0.0f, float(hangHeight * millimetresPerFootBack)});

    // Keeps the index inside the table; a count of 0 or below yields the flybar alone.
    count = std::clamp(count, 0, designTableSize);
    QString above = flybarIdent;
    for (int g = 0; g < count; ++g) {
        const DesignEntry& entry = table[size_t(g)];
        // A connection is looked up only where the product changes. For rows A, A, B that is at
        // the first row, against the flybar, and at the third, against A.
        if (g == 0 || entry.product != table[size_t(g - 1)].product) {
            const DefinitionLibrary::IdentSet below = library->connectionIdents(above, true, false);
            if (!below.count(entry.product)) {
                QStringList adapters;
                if (!library->findConnectionPath(above, entry.product, adapters, true, false)) {
                    reportError(
                        QStringLiteral("Your inventory does not include the adapter bar required to design the array."));
                    delete array;
                    return nullptr;
                }
                for (const QString& adapter : adapters)
                    if (!array->addItemForProduct(adapter, -1, false, false)) {
                        reportError(internalError());
                        delete array;
                        return nullptr;
                    }
            }
        }
        if (!array->addItemForProduct(entry.product, -1, false, false)) {
            reportError(internalError());
            delete array;
            return nullptr;
        }
        // The splay belongs to the box just appended, so this must follow the append directly. The
        // table holds degrees, the connection takes radians.
        array->items().back()->selectNearestConnection(toRadians(entry.splay), 0.0);
        above = entry.product;
    }
    return array;
}

// Tries tilts or named positions on the array itself, since isSafeDesign judges it as it currently
// hangs. The target is in degrees.
void CWizard::choosePickPosition(double target, LineArray* array, bool* safe)
{
    *safe = false;
    if (!array || !array->firstItem()) {
        reportError(internalError());
        return;
    }
    HangStyle* style = array->firstItem()->hangStyle();
    if (!style)
        return;
    if (isTiltedHang(style->currentMode().name)) {
        LineArrayItem* q = topFullRangeItem(array);
        if (!q)
            return;
        // Without permitted overshoot, the top box's upward coverage is taken off the target, so
        // that tilt plus coverage meets it: target 3 and coverage 5 degrees start the search at
        // -2.
        const float reserve = allowUpperOvershoot ? 0.0f : float(upperCoverage(*q));
        // Limits and a start beyond a half turn tilt no further, and make the walk end:
        // far out a float no longer moves by a step.
        const float h0 = std::clamp(float(target * radiansPerDegree) - reserve, -tiltSearchLimit,
                                    tiltSearchLimit);
        const float maxA = std::clamp(style->tiltMax(), -tiltSearchLimit, tiltSearchLimit);
        const float minA = std::clamp(style->tiltMin(), -tiltSearchLimit, tiltSearchLimit);
        // Infinite limits have already become half turns, so this stops a limit that is no number.
        if (!std::isfinite(maxA) || !std::isfinite(minA))
            return;
        float up = h0, down = h0;
        // Walks outward from the start in both directions until both have passed their limits.
        // From 10 degrees it tries 10, 12, 8, 14, 6 and so on; the first safe tilt stays set, and
        // the upper one wins at equal distance.
        while (up <= maxA || down >= minA) {
            if (callback) {
                if (callback->isCancelled()) {
                    reportProgress(1.0);
                    return;
                }
                reportProgress(std::max((down - h0) / (minA - h0), (up - h0) / (maxA - h0)));
            }
            style->wrapAngle(up);
            if (isSafeDesign(array)) {
                *safe = true;
                return;
            }
            style->wrapAngle(down);
            if (isSafeDesign(array)) {
                *safe = true;
                return;
            }
            down -= tiltStep;
            up += tiltStep;
        }
        return;
    }

    const QStringList names = style->positionNames();
    double best = noPositionYet;
    int bestIndex = 0;
    for (int e = 0; e < names.size(); ++e) {
        if (callback) {
            if (callback->isCancelled()) {
                reportProgress(1.0);
                return;
            }
            reportProgress(double(e) / names.size());
        }
        style->setPosition(names[e]);
        LineArrayItem* q = topFullRangeItem(array);
        if (!q) {
            *safe = false;
            return;
        }
        const double tilt = toDegrees(array->itemTilt(q, true));
        const double reserve = allowUpperOvershoot ? 0.0 : toDegrees(upperCoverage(*q));
        const double off = std::fabs(target - (tilt + reserve));
        // The cheap comparison comes first, so the rigging check runs only for a position that
        // would improve the result. Of two equally close positions the earlier stays.
        if (off < best && isSafeDesign(array)) {
            best = off;
            bestIndex = e;
            *safe = true;
        }
    }
    // The loop leaves the last tried position set, so the best one is restored. With no safe
    // position this is the first, and safe stays false.
    if (!names.isEmpty())
        style->setPosition(names[bestIndex]);
}

bool holeOverloaded(float load, float rated, bool ratedAsIs, int designFactor)
{
    if (designFactor <= 0)
        designFactor = referenceDesignFactor;
    // Ratings refer to a design factor of 10 and scale inversely. At factor 5 a hole rated 1000
    // may carry 2 * 1000 * 0.9 = 1800; with ratedAsIs it may carry 900.
    const float factor = ratedAsIs ? 1.0f : float(referenceDesignFactor) / float(designFactor);
    // Written as a negated "within the limit" because comparisons with NaN are false, which makes
    // such a load count as overloaded.
    return !(load <= factor * rated * ratingShare);
}

bool isSafeDesign(LineArray* array)
{
    if (!array)
        return false;
    const std::vector<LineArrayItem*> items = array->getItems(false);
    if (items.empty())
        return false;
    if (array->hasRiggingWarning())
        return false;
    // A setting that is absent or not a number reads as 0, which holeOverloaded turns into 10.
    const int designFactor = WorkspaceSettings::instance()->value(QStringLiteral("designFactor")).toInt();
    for (const LineArrayItem* item : items) {
        std::vector<RiggingLoadPoint> loads;
        array->holeForces(item, loads);
        for (const RiggingLoadPoint& load : loads)
            if (holeOverloaded(load.force, load.ratedLoad, load.groundUp, designFactor))
                return false;
        if (item->tooManyItemsBelow())
            return false;
    }
    return true;
}

LineArrayItem* topFullRangeItem(LineArray* array)
{
    if (!array)
        return nullptr;
    for (LineArrayItem* item : array->speakerItems(false)) {
        const ZokDefinitionFile* definition = item->definition();
        // A definition without acoustic data also counts as full range.
        if (!definition || !definition->acousticData || definition->acousticData->type != AcousticType::Subwoofer)
            return item;
    }
    return nullptr;
}

} // namespace zok
