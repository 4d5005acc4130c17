/*
 * Fills the group rows from the first group's settings and writes edits back to them. Edits of a
 * setting go through store(), which compares, assigns and then notifies, so choosing the value
 * already held causes no change. The drive rows are two opposite views of one flag, and so are the
 * steering rows. The obstruction rows share setObstruction(), which works from a table of flags.
 * Solo and lock bypass store() and go to the whole selection.
 */
#include "shell/properties/LineArrayGroupViewModelObject.h"

#include "core/WorkspaceSettings.h"
#include "model/LineArrayGroup.h"

#include <algorithm>

namespace {

// Four quarters make five entries, 0 to 4, because both ends count.
constexpr int goalQuarters = 4;
constexpr float goalQuarter = 0.25f;
constexpr int percent = 100;
// Has to equal the number of names in mixPositionNames(), since setMixPosition() checks its index
// against it.
constexpr int mixPositions = 3;

using Flag = bool zok::GroupSettings::*;

// Each obstruction's flag, the other flag of its steering, then the two of the
// other steering: the order in which setting one clears the others.
struct ObstructionFlags
{
    Flag own;
    // The value steeringType takes when this obstruction is switched on.
    bool standard;
    Flag cleared[3];
};

// Indexed by the Obstruction enum without a check, so the rows must stay in the enum's order:
// StandardGround, StandardCeiling, InvertedGround, InvertedCeiling.
const ObstructionFlags obstructionFlags[] = {
    {&zok::GroupSettings::tradGrnd, true,
     {&zok::GroupSettings::tradCeil, &zok::GroupSettings::invtGrnd, &zok::GroupSettings::invtCeil}},
    {&zok::GroupSettings::tradCeil, true,
     {&zok::GroupSettings::tradGrnd, &zok::GroupSettings::invtGrnd, &zok::GroupSettings::invtCeil}},
    {&zok::GroupSettings::invtGrnd, false,
     {&zok::GroupSettings::invtCeil, &zok::GroupSettings::tradGrnd, &zok::GroupSettings::tradCeil}},
    {&zok::GroupSettings::invtCeil, false,
     {&zok::GroupSettings::invtGrnd, &zok::GroupSettings::tradGrnd, &zok::GroupSettings::tradCeil}},
};

} // namespace

// ArrayRows is a base and is built before the members, so it reads groups.front() while the
// parameter still holds its elements; the move comes after. From then on only groups_ may be used,
// as group_ does. With an empty vector, front() is undefined behaviour.
LineArrayGroupViewModelObject::LineArrayGroupViewModelObject(std::vector<zok::LineArrayGroup*> groups)
    : ArrayRows(groups.front())
    , groups_(std::move(groups))
    , group_(groups_.front())
{
}

bool LineArrayGroupViewModelObject::isSingle() const
{
    return groups_.size() == 1;
}

bool LineArrayGroupViewModelObject::isEditable() const
{
    // One group locked in the tree is enough to make the whole selection not editable.
    return !isGloballyLocked()
           && std::none_of(groups_.begin(), groups_.end(),
                           [](const zok::LineArrayGroup* group) { return group->isMovementLockedInTree(); });
}

bool LineArrayGroupViewModelObject::isSingleEditable() const
{
    // Tests the first group's own movement lock on top of the tree locks that isEditable() looks
    // at.
    return isSingle() && !group_->isMovementLocked() && isEditable();
}

bool LineArrayGroupViewModelObject::isCoverageEditable() const
{
    return !group_->coverageFollowsFloors() && isSingleEditable();
}

bool LineArrayGroupViewModelObject::isCoverageHeightsEditable() const
{
    return isCoverageEditable() && group_->coverageOverrideZ();
}

bool LineArrayGroupViewModelObject::isSingleFlown() const
{
    return isSingle() && group_->isFlown();
}

bool LineArrayGroupViewModelObject::isSingleSubwoofers() const
{
    return isSingle() && group_->allItemsSubwoofers();
}

bool LineArrayGroupViewModelObject::isSingleColumns() const
{
    return isSingle() && !group_->allItemsSubwoofers();
}

bool LineArrayGroupViewModelObject::isBeta() const
{
    return isBetaModeEnabled();
}

bool LineArrayGroupViewModelObject::isMixPositionShown() const
{
    return isSingleColumns() && isBeta();
}

// The field must belong to the settings of group_, because the notification is sent for that
// group. Both parameters deduce the same type, so callers pass exactly the field's type, as with
// int(index) for the mix position.
template <typename Field>
void LineArrayGroupViewModelObject::store(Field& field, Field value)
{
    if (field == value)
        return;
    // Assigned before the notification, so that whoever reacts to it already reads the new value.
    field = value;
    group_->notifyChanged(false, true);
}

QString LineArrayGroupViewModelObject::coverage() const
{
    return formatLengthRange(toDisplayLength(group_->coverageStart()), toDisplayLength(group_->coverageEnd()));
}

QStringList LineArrayGroupViewModelObject::rejectionGoalNames()
{
    QStringList names;
    // Yields 0%, 25%, 50%, 75% and 100%. A quarter is exact in binary floating point, so the cast
    // to int cuts nothing off.
    for (int quarter = 0; quarter <= goalQuarters; ++quarter)
        names << QStringLiteral("%1%2").arg(int(quarter * goalQuarter * percent)).arg(QLatin1Char('%'));
    return names;
}

AbstractViewModelObject::ComboOption LineArrayGroupViewModelObject::rejectionGoal() const
{
    // Adding 0.5 before the cast rounds to the nearest quarter: a stored 0.7 gives 2.8 + 0.5 =
    // 3.3, hence entry 3, or 75%. Reading does not alter the stored goal.
    return ComboOption(int(group_->settings().coverageRejectionGoal * goalQuarters + 0.5f));
}

void LineArrayGroupViewModelObject::setRejectionGoal(ComboOption index)
{
    // Entry 3 stores 0.75. An index outside the list is clamped instead of ignored: -1 stores 0
    // and 9 stores 1.
    store(group_->settings().coverageRejectionGoal, std::clamp(float(index) * goalQuarter, 0.0f, 1.0f));
}

bool LineArrayGroupViewModelObject::isDrivenUniformly() const
{
    return !group_->settings().matchSPL;
}

void LineArrayGroupViewModelObject::setDrivenUniformly(bool uniformly)
{
    // Unchecking this row sets matchSPL, which checks the other drive row; one of the two is on at
    // any time.
    store(group_->settings().matchSPL, !uniformly);
}

bool LineArrayGroupViewModelObject::isDrivenVelmaricly() const
{
    return group_->settings().matchSPL;
}

void LineArrayGroupViewModelObject::setDrivenVelmaricly(bool velmaricly)
{
    store(group_->settings().matchSPL, velmaricly);
}

bool LineArrayGroupViewModelObject::isStandardSteering() const
{
    return group_->settings().steeringType;
}

void LineArrayGroupViewModelObject::setStandardSteering(bool standard)
{
    store(group_->settings().steeringType, standard);
}

bool LineArrayGroupViewModelObject::isInvertedSteering() const
{
    return !group_->settings().steeringType;
}

void LineArrayGroupViewModelObject::setInvertedSteering(bool inverted)
{
    // The flag is stored negated, so that checking this row and unchecking the standard one have
    // the same effect.
    store(group_->settings().steeringType, !inverted);
}

void LineArrayGroupViewModelObject::setObstruction(Obstruction obstruction, bool on)
{
    const ObstructionFlags& flags = obstructionFlags[obstruction];
    zok::GroupSettings& settings = group_->settings();
    // The steering and the other flags are stored before the own flag, so no notification finds
    // two obstructions on together. With standard steering and tradGrnd set, switching on
    // InvertedCeiling changes steeringType, then tradGrnd, then invtCeil: three undo steps, as
    // unchanged fields send none.
    if (on) {
        store(settings.steeringType, flags.standard);
        for (Flag cleared : flags.cleared)
            store(settings.*cleared, false);
    }
    // Switching off reaches only this line: the steering stays as it was and the other
    // obstructions are untouched.
    store(settings.*flags.own, on);
}

bool LineArrayGroupViewModelObject::standardGround() const
{
    return group_->settings().tradGrnd;
}

void LineArrayGroupViewModelObject::setStandardGround(bool on)
{
    setObstruction(StandardGround, on);
}

bool LineArrayGroupViewModelObject::standardCeiling() const
{
    return group_->settings().tradCeil;
}

void LineArrayGroupViewModelObject::setStandardCeiling(bool on)
{
    setObstruction(StandardCeiling, on);
}

bool LineArrayGroupViewModelObject::invertedGround() const
{
    return group_->settings().invtGrnd;
}

void LineArrayGroupViewModelObject::setInvertedGround(bool on)
{
    setObstruction(InvertedGround, on);
}

bool LineArrayGroupViewModelObject::invertedCeiling() const
{
    return group_->settings().invtCeil;
}

void LineArrayGroupViewModelObject::setInvertedCeiling(bool on)
{
    setObstruction(InvertedCeiling, on);
}

QStringList LineArrayGroupViewModelObject::mixPositionNames()
{
    return {tr("close"), tr("near"), tr("far")};
}

AbstractViewModelObject::ComboOption LineArrayGroupViewModelObject::mixPosition() const
{
    return ComboOption(group_->settings().mixPosition);
}

void LineArrayGroupViewModelObject::setMixPosition(ComboOption index)
{
    // Unlike the rejection goal, an index outside 0 to 2 is ignored here, not clamped.
    if (index >= 0 && index < mixPositions)
        store(group_->settings().mixPosition, int(index));
}

Qt::CheckState LineArrayGroupViewModelObject::solo() const
{
    // Reads all the selected groups, so the row can stand for a mixed selection.
    return aggregateCheckState(groups_, [](const zok::LineArrayGroup* group) { return group->isSolo(); });
}

void LineArrayGroupViewModelObject::setSolo(Qt::CheckState state)
{
    for (zok::LineArrayGroup* group : groups_)
        group->setSolo(state != Qt::Unchecked);
}

Qt::CheckState LineArrayGroupViewModelObject::locked() const
{
    return lockState(groups_);
}

void LineArrayGroupViewModelObject::setLocked(Qt::CheckState state)
{
    storeLock(groups_, state);
}

QString LineArrayGroupViewModelObject::uniformTip()
{
    return tr("maximum output from all columns");
}

QString LineArrayGroupViewModelObject::velmaricTip()
{
    return tr("most consistent SPL at surfaces");
}

QString LineArrayGroupViewModelObject::standardTip()
{
    return tr("Convex Lens behavior");
}

QString LineArrayGroupViewModelObject::invertedTip()
{
    return tr("Concave Lens behavior");
}

QString LineArrayGroupViewModelObject::groundTip()
{
    return tr("Select when array has obstruction below. Mutes lower cells.");
}

QString LineArrayGroupViewModelObject::ceilingTip()
{
    return tr("Select when array has obstruction above. Mutes upper cells.");
}
