// The rows of how a line array hangs: its hang mode, rigging position, tilt and
// roll, and the pullback that pulls its lower end back.

#include "shell/properties/LineArrayViewModelObject.h"

#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <cmath>

namespace {

// The single-precision factors the pullback search steps with.
constexpr float degreesPerRadian = 57.2957763671875f;
constexpr float radiansPerDegree = 0.01745329238474369f;
// Both steps are in degrees. The coarse one brackets the angle in few passes and the fine one sets
// how closely setPullback ends up to it.
constexpr float coarseStep = 1.0f;
constexpr float fineStep = 0.1f;

} // namespace

// The hang of the whole array is held by its first item, so the rows for mode, position and tilt
// go through here. Null when the array is empty or that item has no style, and each caller has to
// allow for it.
zok::HangStyle* LineArrayViewModelObject::topStyle() const
{
    const zok::LineArrayItem* first = array_->firstItem();
    return first ? first->hangStyle() : nullptr;
}

bool LineArrayViewModelObject::hangsHorizontally() const
{
    const zok::HangStyle* style = topStyle();
    return style && style->isHorizontal();
}

QStringList LineArrayViewModelObject::hangStyleNames() const
{
    QStringList names;
    if (const zok::HangStyle* style = topStyle())
        for (const QString& name : style->modeNames())
            if (style->canUseHangMode(name))
                names << name;
    return names;
}

AbstractViewModelObject::ComboOption LineArrayViewModelObject::hangStyle() const
{
    const zok::HangStyle* style = topStyle();
    return ComboOption(style ? hangStyleNames().indexOf(style->currentMode().name) : NoComboOption);
}

void LineArrayViewModelObject::setHangStyle(ComboOption index)
{
    zok::HangStyle* style = topStyle();
    const QStringList names = hangStyleNames();
    if (style && index >= 0 && index < names.size())
        style->setStyle(names.at(index));
}

QStringList LineArrayViewModelObject::positionNames() const
{
    const zok::HangStyle* style = topStyle();
    return style ? style->positionNames() : QStringList();
}

AbstractViewModelObject::ComboOption LineArrayViewModelObject::position() const
{
    const zok::HangStyle* style = topStyle();
    return ComboOption(style ? style->positionNames().indexOf(style->currentPosition()) : NoComboOption);
}

void LineArrayViewModelObject::setPosition(ComboOption index)
{
    zok::HangStyle* style = topStyle();
    const QStringList names = positionNames();
    if (style && index >= 0 && index < names.size())
        style->setPosition(names.at(index));
}

bool LineArrayViewModelObject::isPositionShown() const
{
    // With two or more positions the position row shows; with one or none the tilt row takes its
    // place. isTiltShown holds the opposite limit, so change both together.
    return isSingle() && positionNames().size() > 1;
}

double LineArrayViewModelObject::tilt() const
{
    const zok::HangStyle* style = topStyle();
    return style ? toDisplayAngle(style->angle()) : 0.0;
}

void LineArrayViewModelObject::setTilt(double degrees)
{
    // Values that are not finite are dropped before conversion, as in the other setters for
    // numbers here, so a NaN never reaches the model.
    if (zok::HangStyle* style = topStyle(); style && std::isfinite(degrees))
        style->wrapAngle(fromDisplayAngle(float(degrees)));
}

bool LineArrayViewModelObject::isTiltShown() const
{
    return isSingle() && positionNames().size() <= 1;
}

bool LineArrayViewModelObject::isTiltEditable() const
{
    return isSingleEditable() && array_->hangModeHasTiltRange();
}

double LineArrayViewModelObject::roll() const
{
    return toDisplayAngle(array_->rollAngle());
}

void LineArrayViewModelObject::setRoll(double degrees)
{
    if (std::isfinite(degrees))
        array_->setRollAngle(fromDisplayAngle(float(degrees)));
}

bool LineArrayViewModelObject::isRollShown() const
{
    // An array of Qk5 items that hangs horizontally shows its roll without letting it be changed,
    // because isRollEditable excludes horizontal hangs.
    return isSingle() && (array_->isCgHang() || (array_->allItemsQk5() && hangsHorizontally()));
}

bool LineArrayViewModelObject::isRollEditable() const
{
    return isSingleEditable() && !hangsHorizontally();
}

bool LineArrayViewModelObject::usePullback() const
{
    return array_->pullupActive();
}

bool LineArrayViewModelObject::isUsePullbackShown() const
{
    return isSingleOutsideGroup() && array_->canUsePullup();
}

bool LineArrayViewModelObject::isPullbackInUse() const
{
    return array_->pullupActive();
}

bool LineArrayViewModelObject::isPullbackEditable() const
{
    return isEditable() && isPullbackInUse();
}

float LineArrayViewModelObject::normalisedPullup() const
{
    return array_->snapPullupAngle();
}

double LineArrayViewModelObject::pullback() const
{
    // Shows the angle the holes allow, which may differ from the one last set. Zero stands for a
    // pullback that is not in use.
    return isPullbackInUse() ? toDisplayAngle(normalisedPullup()) : 0.0;
}

// Takes the typed angle if it already brings the centre of gravity ahead of the pullback, and
// otherwise raises it until that holds or the holes allow no more. If the condition is first met
// at 4.35 degrees and snapping leaves the steps alone, typing 2 tries 3, 4 and 5, goes back to 4
// and then climbs by tenths to 4.4.
void LineArrayViewModelObject::setPullback(double degrees)
{
    if (!isPullbackInUse() || !std::isfinite(degrees))
        return;
    zok::LineArray& array = *array_;
    array.setPullupAngle(fromDisplayAngle(float(degrees)));
    if (array.cgAheadOfPullback())
        return;
    // Each pass climbs from the angle the holes allow; one that leaves it where it
    // was has reached their limit. Both searches therefore end.
    float climbed = 0.0f;
    for (;;) {
        const float before = normalisedPullup();
        climbed = before * degreesPerRadian + coarseStep;
        array.setPullupAngle(climbed * radiansPerDegree);
        // Each trial is read back through the snap. If 7 degrees still snaps to 6, the angle has
        // not moved and the loop ends; without this test an array that never meets the condition
        // would keep it running.
        if (normalisedPullup() == before || array.cgAheadOfPullback())
            break;
    }
    // Undoes the last coarse step, returning to the angle that pass began from, so the fine search
    // covers the degree that was jumped over.
    array.setPullupAngle((climbed - coarseStep) * radiansPerDegree);
    if (array.cgAheadOfPullback())
        return;
    for (;;) {
        const float before = normalisedPullup();
        array.setPullupAngle((before * degreesPerRadian + fineStep) * radiansPerDegree);
        if (normalisedPullup() == before || array.cgAheadOfPullback())
            break;
    }
}

double LineArrayViewModelObject::chainSpan() const
{
    return toDisplayLength(array_->chainMotorSpan());
}

void LineArrayViewModelObject::setChainSpan(double value)
{
    if (std::isfinite(value))
        array_->setChainMotorSpan(fromDisplayLength(float(value)));
}

bool LineArrayViewModelObject::isChainSpanShown() const
{
    // The span between the chain motors applies to a pullback in use on an array outside a group,
    // and not to a centre-of-gravity hang.
    return isSingleOutsideGroup() && !array_->isCgHang() && array_->pullupActive();
}
