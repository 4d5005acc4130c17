// The group's coverage goals: the horizontal limits, distances and heights with
// their notice rules, the range over its columns and the fitting to the venue.

#include "model/LineArrayGroup.h"

#include "model/LineArray.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float groupCoverageTurn = 6.2831855f;
constexpr float groupCoverageHalfTurn = 3.1415927f;
// A sector may be a whole turn and this much wider before it is taken as narrower.
constexpr double widestSector = 6.283195307179586;

} // namespace

// The internal flag reaches notifyChanged negated. The height calls in setCoverageOverrideZ pass
// true, so their notices carry false there, and that method then sends one notice of its own with
// true.
void LineArrayGroup::coverageNotice(bool internal)
{
    notifyChanged(!hasSteerableItem(), !internal);
}

// Brings the two limits into one form before storing them: positive not below negative, and the
// pair moved together by whole turns so that the sector keeps its width and direction. The steps
// depend on their order, since each one relies on the range left by those before it.
void LineArrayGroup::setHorizontalCoverage(float positive, float negative)
{
    // fmod keeps the sign of its input, so both limits now lie strictly between minus one turn and
    // plus one turn.
    positive = std::fmod(positive, groupCoverageTurn);
    negative = std::fmod(negative, groupCoverageTurn);
    // Limits given the wrong way round mean a sector across zero: positive 0.5 with negative 6.0
    // gives negative about -0.283.
    if (positive < negative)
        negative -= groupCoverageTurn;
    if (double(positive) - double(negative) > widestSector)
        negative += groupCoverageTurn;
    // The step down for swapped limits can leave negative more than a turn below zero. Positive -5
    // with negative -1 first gives negative -7.283, and here the pair becomes 1.283 and -1.
    if (negative < -groupCoverageTurn) {
        positive += groupCoverageTurn;
        negative += groupCoverageTurn;
    }
    // A sector lying wholly beyond the half turn is named from the other side: -3.5 and -4 become
    // about 2.783 and 2.283.
    if (positive < -groupCoverageHalfTurn) {
        positive += groupCoverageTurn;
        negative += groupCoverageTurn;
    }
    // The comparison comes after the folding, so it is the stored form that decides whether
    // anything changed.
    if (positive == horizontalPositive_ && negative == horizontalNegative_)
        return;
    horizontalPositive_ = positive;
    horizontalNegative_ = negative;
    update();
    notifyChanged(!hasSteerableItem(), true);
}

bool LineArrayGroup::setCoverageStart(float start, bool internal)
{
    if (start == coverageStart_)
        return false;
    // The new value must be stored before the other setter is called. With 10 to 30 and a new
    // start of 40, setCoverageEnd(40) finds the start already at 40, does not call back, and
    // computes the heights and sends the notice once for both.
    coverageStart_ = start;
    if (start > coverageEnd_) {
        setCoverageEnd(start, internal);
        return true;
    }
    // Forced, because heights derived for the old distances may still be marked valid. They must
    // be computed before they are applied.
    computeDerivedCoverageHeights(true);
    applyDerivedCoverageHeights();
    coverageNotice(internal);
    return true;
}

bool LineArrayGroup::setCoverageEnd(float end, bool internal)
{
    if (end == coverageEnd_)
        return false;
    coverageEnd_ = end;
    if (end < coverageStart_) {
        setCoverageStart(end, internal);
        return true;
    }
    computeDerivedCoverageHeights(true);
    applyDerivedCoverageHeights();
    coverageNotice(internal);
    return true;
}

bool LineArrayGroup::setCoverageStartZ(float z, bool internal)
{
    if (z == coverageStartZ_)
        return false;
    coverageStartZ_ = z;
    // The other height is moved directly and not through its setter, so a change to both still
    // gives one notice.
    if (z > coverageEndZ_)
        coverageEndZ_ = z;
    coverageNotice(internal);
    return true;
}

bool LineArrayGroup::setCoverageEndZ(float z, bool internal)
{
    if (z == coverageEndZ_)
        return false;
    coverageEndZ_ = z;
    if (z < coverageStartZ_)
        coverageStartZ_ = z;
    coverageNotice(internal);
    return true;
}

void LineArrayGroup::setCoverageOverrideZ(bool overrideZ)
{
    if (overrideZ == coverageOverrideZ_)
        return;
    coverageOverrideZ_ = overrideZ;
    // Giving up the override returns both heights to the derived ones. From 0 to 5 with derived 8
    // to 12, the first call gives 8 to 8 and the second 8 to 12.
    if (!overrideZ) {
        computeDerivedCoverageHeights(true);
        setCoverageStartZ(float(derivedCoverageStartZ()), true);
        setCoverageEndZ(float(derivedCoverageEndZ()), true);
    }
    notifyChanged(false, true);
}

void LineArrayGroup::setCoverageFollowsFloors(bool follows)
{
    if (follows == coverageFollowsFloors_)
        return;
    coverageFollowsFloors_ = follows;
    if (follows && !columns_.empty()) {
        float positive = 0.0f;
        float negative = 0.0f;
        for (const LineArray* column : columns_) {
            // A column without steering, or with subwoofers alone, asks for at least a quarter
            // turn each side. Using -positive also widens the negative side to match a positive
            // side that is already larger.
            if (!column->hasSteerableItem() || column->allItemsSubwoofers()) {
                positive = std::max(positive, quarterTurn);
                negative = std::min(negative, -positive);
                continue;
            }
            // A steerable column covers half its products' column step either side.
            for (const LineArray* other : columns_) {
                const float half = other->columnConnectionAngle() / 2.0f;
                negative = std::min(negative, -half);
                positive = std::max(positive, half);
            }
        }
        setHorizontalCoverage(positive, negative);
        // setHorizontalCoverage returns early when the limits come out the same, so the update is
        // asked for here as well.
        update();
    }
    notifyChanged(true, false);
}

// Once there are columns their own starts decide, and the group's coverageStart_ is not consulted.
// The search begins at the first column, so no made-up starting value can win.
float LineArrayGroup::coverageRangeStart() const
{
    if (columns_.empty())
        return coverageStart_;
    float start = columns_.front()->coverageStart();
    for (const LineArray* column : columns_)
        start = std::min(start, column->coverageStart());
    return start;
}

float LineArrayGroup::coverageRangeEnd() const
{
    if (columns_.empty())
        return coverageEnd_;
    float end = columns_.front()->coverageEnd();
    for (const LineArray* column : columns_)
        end = std::max(end, column->coverageEnd());
    return end;
}

void LineArrayGroup::update()
{
    const node::BaseNode* root = getRoot();
    // A call during teardown or a running update is dropped, not queued. The setters that call
    // this still send their notice.
    if (root->isDestroying() || root->isUpdating())
        return;
    AbstractLineArray::update();
    applyDerivedCoverageHeights();
}

} // namespace zok
