// The rows of what a line array is to cover: distances or vertical angles, the
// heights, the horizontal limits and how far the coverage is extended.

#include "shell/properties/LineArrayViewModelObject.h"

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <array>
#include <cmath>

namespace {

// These two are positions in the list from coverageMethodNames(), so a change of order there has
// to be made here too.
constexpr int distanceEntry = 0;
constexpr int anglesEntry = 1;

// The extension types of the entries "Soft", "Medium", "Hard" and "No Extension".
constexpr std::array<int, 4> extensionTypes{3, 2, 1, 0};
// Position of type 2 in extensionTypes, which extensionEntry() falls back on.
constexpr int mediumEntry = 1;

} // namespace

bool LineArrayViewModelObject::hasSteerableItem() const
{
    return array_->hasSteerableItem();
}

bool LineArrayViewModelObject::hasHorizontalCoverageShape() const
{
    return array_->hasHorizontalCoverageQuad();
}

bool LineArrayViewModelObject::isCoverageShown() const
{
    // The cast gives null when the parent is no group, or when there is no parent; the array then
    // only has to be selected alone. Inside a group, the rows also go away when all the group's
    // items are subwoofers.
    const auto* group = dynamic_cast<const zok::LineArrayGroup*>(array_->parent());
    return isSingle() && (!group || !group->allItemsSubwoofers());
}

bool LineArrayViewModelObject::isCoverageMethodShown() const
{
    // Membership in a group is enough by itself: the row then shows even without a steerable item
    // or with a horizontal coverage shape.
    return (hasSteerableItem() && !hasHorizontalCoverageShape()) || isInGroup();
}

bool LineArrayViewModelObject::isCoverageEditable() const
{
    // The common condition for the coverage rows; the three narrower conditions below build on it,
    // so a change here reaches them as well.
    return isSingleUnlocked() && !array_->coverageFollowsFloors() && hasSteerableItem();
}

bool LineArrayViewModelObject::isCoverageHeightsEditable() const
{
    return isCoverageEditable() && array_->coverageOverrideZ();
}

bool LineArrayViewModelObject::isSubwooferCoverageEditable() const
{
    return isCoverageEditable() && array_->allItemsSubwoofers();
}

bool LineArrayViewModelObject::isCoverageAnglesEditable() const
{
    return isCoverageEditable() && !array_->allItemsSubwoofers() && !hasHorizontalCoverageShape();
}

bool LineArrayViewModelObject::isSteeredByAngles() const
{
    // Does not look at the horizontal coverage shape, whereas isSteeredByDistance() requires that
    // there is none.
    return hasSteerableItem() && array_->verticalCoverageAngle();
}

bool LineArrayViewModelObject::isSteeredByDistance() const
{
    return hasSteerableItem() && !array_->verticalCoverageAngle() && !hasHorizontalCoverageShape();
}

bool LineArrayViewModelObject::isOverrideZShown() const
{
    return !hasHorizontalCoverageShape() && (hasSteerableItem() || isInGroup());
}

bool LineArrayViewModelObject::isHorizontalCoverageShown() const
{
    return hasSteerableItem() && !array_->allItemsSubwoofers() && !hasHorizontalCoverageShape();
}

bool LineArrayViewModelObject::hasSteerableSubwoofers() const
{
    return hasSteerableItem() && array_->allItemsSubwoofers();
}

bool LineArrayViewModelObject::isExtensionShown() const
{
    return !array_->allItemsSubwoofers() && hasSteerableItem() && !hasHorizontalCoverageShape();
}

QString LineArrayViewModelObject::coverage() const
{
    // The order of the tests decides the text. A steerable array set to angles shows its angles,
    // with or without a horizontal shape; the shape's own text comes up only after both steered
    // cases have failed. The last line is left for arrays that have neither a steerable item nor a
    // shape.
    if (isSteeredByAngles())
        return formatValueRange(toDisplayAngle(array_->verticalCoverageStartAngle()),
                                toDisplayAngle(array_->verticalCoverageEndAngle()), 1, angleUnitSuffix());
    if (isSteeredByDistance())
        return formatLengthRange(toDisplayLength(array_->coverageStart()), toDisplayLength(array_->coverageEnd()));
    if (hasHorizontalCoverageShape())
        return tr("[Horizontal Mode]");
    return QStringLiteral("%1 - %2").arg(formatLength(array_->coverageStart(), 1),
                                         formatLength(array_->coverageEnd(), 1));
}

QStringList LineArrayViewModelObject::coverageMethodNames()
{
    return {tr("Distance"), tr("Angles")};
}

AbstractViewModelObject::ComboOption LineArrayViewModelObject::coverageMethod() const
{
    return ComboOption(array_->verticalCoverageAngle() ? anglesEntry : distanceEntry);
}

void LineArrayViewModelObject::setCoverageMethod(ComboOption index)
{
    // An index other than 0 or 1, such as the -1 a combo box uses for no selection, leaves the
    // method as it is.
    if (index == distanceEntry || index == anglesEntry)
        array_->setVerticalCoverageMethod(index == anglesEntry);
}

double LineArrayViewModelObject::startAngle() const
{
    return toDisplayAngle(array_->verticalCoverageStartAngle());
}

void LineArrayViewModelObject::setStartAngle(double degrees)
{
    // The array takes the range as a pair, so the end angle goes back in stored units next to the
    // converted start. Input that is not finite changes nothing.
    if (std::isfinite(degrees))
        array_->setCoverageAngleRange(fromDisplayAngle(float(degrees)), array_->verticalCoverageEndAngle());
}

double LineArrayViewModelObject::endAngle() const
{
    return toDisplayAngle(array_->verticalCoverageEndAngle());
}

void LineArrayViewModelObject::setEndAngle(double degrees)
{
    if (std::isfinite(degrees))
        array_->setCoverageAngleRange(array_->verticalCoverageStartAngle(), fromDisplayAngle(float(degrees)));
}

double LineArrayViewModelObject::horizontalCoverage() const
{
    return toDisplayAngle(array_->horizontalCoverageWidth());
}

void LineArrayViewModelObject::setHorizontalCoverage(double degrees)
{
    if (std::isfinite(degrees))
        array_->setHorizontalCoverageWidth(fromDisplayAngle(float(degrees)));
}

QStringList LineArrayViewModelObject::extensionNames()
{
    // The order has to match extensionTypes, because an entry's position is the index into that
    // table: "Hard (0dB)" is entry 2 and stands for type 1.
    return {tr("Soft (-6dB)"), tr("Medium (-3dB)"), tr("Hard (0dB)"), tr("No Extension")};
}

AbstractViewModelObject::ComboOption LineArrayViewModelObject::extensionEntry(int type)
{
    // Searches the table backwards from type to entry: type 3 gives entry 0, type 0 gives entry 3.
    // A type that is not in the table, say 7, ends at the fallback and shows as entry 1, "Medium
    // (-3dB)".
    for (size_t entry = 0; entry < extensionTypes.size(); ++entry)
        if (extensionTypes[entry] == type)
            return ComboOption(int(entry));
    return ComboOption(mediumEntry);
}

AbstractViewModelObject::ComboOption LineArrayViewModelObject::extendFront() const
{
    // For an array of subwoofers only, type 0 is looked up in place of the stored type, so the row
    // reads "No Extension".
    return extensionEntry(array_->allItemsSubwoofers() ? 0 : array_->extendTargetCoverageTypeFront());
}

void LineArrayViewModelObject::setExtendFront(ComboOption index)
{
    storeExtension(index, true);
}

AbstractViewModelObject::ComboOption LineArrayViewModelObject::extendRear() const
{
    return extensionEntry(array_->allItemsSubwoofers() ? 0 : array_->extendTargetCoverageTypeRear());
}

void LineArrayViewModelObject::setExtendRear(ComboOption index)
{
    storeExtension(index, false);
}

// The array holds an all-subwoofer array's extensions at none itself.
void LineArrayViewModelObject::storeExtension(ComboOption index, bool front)
{
    // The range test has to come before the cast to size_t, which would turn -1 into a huge index
    // and read outside the table.
    if (index < 0 || index >= int(extensionTypes.size()))
        return;
    const int type = extensionTypes[size_t(index)];
    if (front)
        array_->setExtendTargetCoverageTypeFront(type);
    else
        array_->setExtendTargetCoverageTypeRear(type);
}
